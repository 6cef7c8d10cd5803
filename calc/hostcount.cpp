#include "calc/hostcount.h"

#include "calc/convert.h"

#include <algorithm>
#include <cstdint>

namespace calc {

std::string HostCount(std::string_view octet1, std::string_view octet2,
                      std::string_view octet3, std::string_view octet4)
{
    std::int64_t block = 1; // at most 256^4, no overflow
    for (const auto text : {octet1, octet2, octet3, octet4}) {
        const std::int32_t octet = std::clamp(StrToInt(text), 0, 255);
        block *= 256 - octet;
    }
    return IntToStr(std::max<std::int64_t>(block - 2, 0));
}

} // namespace calc
