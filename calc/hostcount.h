// Number of usable hosts in one block of a subnet mask.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

// (256 - o1)(256 - o2)(256 - o3)(256 - o4) - 2, never below 0, where each mask
// octet counts as its bit string shows it (256 or more as 255, negatives as 0).
// The octets are converted in order; the first non-integer text throws
// EConvertError naming it.
std::string HostCount(std::string_view octet1, std::string_view octet2,
                      std::string_view octet3, std::string_view octet4);
// The same for the octets' values, once converted.
std::string HostCount(std::int32_t octet1, std::int32_t octet2, std::int32_t octet3, std::int32_t octet4);

} // namespace calc
