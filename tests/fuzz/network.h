// A network of either family drawn from the fuzzer's bytes: the family, an
// address and a length (from the family's shortest given up), in that order.
#pragma once

#include "ip/prefix.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

inline ip::Prefix DrawNetwork(FuzzedDataProvider &data, int shortestV4 = 0, int shortestV6 = 0)
{
    const ip::Family family = data.ConsumeBool() ? ip::Family::V4 : ip::Family::V6;
    const ip::uint128 value =
        (ip::uint128{data.ConsumeIntegral<std::uint64_t>()} << 64 | data.ConsumeIntegral<std::uint64_t>()) &
        ip::MaxValue(family);
    const int shortest = family == ip::Family::V4 ? shortestV4 : shortestV6;
    return ip::Prefix::Of(ip::Address{family, value}, data.ConsumeIntegralInRange(shortest, ip::Bits(family)));
}
