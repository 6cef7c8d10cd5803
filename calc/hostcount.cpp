#include "calc/hostcount.h"

#include "calc/convert.h"

#include <algorithm>
#include <cstdint>

namespace calc {

std::string HostCount(std::int32_t octet1, std::int32_t octet2, std::int32_t octet3, std::int32_t octet4)
{
    std::int64_t block = 1; // at most 256^4, no overflow
    for (const std::int32_t octet : {octet1, octet2, octet3, octet4}) block *= 256 - std::clamp(octet, 0, 255);
    return IntToStr(std::max<std::int64_t>(block - 2, 0));
}

} // namespace calc
