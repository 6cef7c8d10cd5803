// Number of usable hosts in one block of a subnet mask.
#pragma once

#include <cstdint>
#include <string>

namespace calc {

// (256 - o1)(256 - o2)(256 - o3)(256 - o4) - 2, never below 0, where each mask
// octet counts as its bit string shows it (256 or more as 255, negatives as 0).
std::string HostCount(std::int32_t octet1, std::int32_t octet2, std::int32_t octet3, std::int32_t octet4);

} // namespace calc
