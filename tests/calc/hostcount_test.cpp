#include "calc/hostcount.h"
#include "calc/convert.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace {

struct Mask {
    std::array<std::string, 4> octets;
    std::string hosts;
    friend void PrintTo(const Mask &m, std::ostream *os)
    {
        *os << m.octets[0] << '.' << m.octets[1] << '.' << m.octets[2] << '.' << m.octets[3];
    }
};

class HostCountOf : public testing::TestWithParam<Mask> {};

TEST_P(HostCountOf, Mask)
{
    const auto &o = GetParam().octets;
    EXPECT_EQ(calc::HostCount(calc::StrToInt(o[0]), calc::StrToInt(o[1]), calc::StrToInt(o[2]), calc::StrToInt(o[3])),
              GetParam().hosts);
}

INSTANTIATE_TEST_SUITE_P(Masks, HostCountOf, testing::Values(
    Mask{{"255", "255", "255", "0"}, "254"},
    Mask{{"255", "255", "255", "128"}, "126"},
    Mask{{"255", "255", "255", "252"}, "2"},
    Mask{{"255", "255", "240", "0"}, "4094"},
    Mask{{"255", "255", "0", "0"}, "65534"},
    Mask{{"255", "0", "0", "0"}, "16777214"},
    Mask{{"0", "0", "0", "0"}, "4294967294"},
    Mask{{"255", "0", "255", "0"}, "65534"},       // not contiguous: counted as is
    Mask{{"255", "255", "255", "254"}, "0"},       // /31
    Mask{{"255", "255", "255", "255"}, "0"},       // /32
    // Octets count as their bit strings show them: 255 from 256 up, 0 below 0.
    Mask{{"300", "255", "255", "0"}, "254"},
    Mask{{"256", "255", "255", "0"}, "254"},
    Mask{{"255", "255", "255", "300"}, "0"},
    Mask{{"65792", "65792", "0", "0"}, "65534"},
    Mask{{"999", "999", "999", "999"}, "0"},
    Mask{{"0", "0", "0", "54975838"}, "16777214"},
    Mask{{"-1", "255", "255", "0"}, "65534"},
    Mask{{"-2147483648", "-5", "0", "0"}, "4294967294"},
    Mask{{"$FF", "0xff", " 255", "0"}, "254"}));

} // namespace
