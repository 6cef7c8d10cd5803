// A network of either family drawn from the fuzzer's bytes: the family, an
// address and a length, in that order.
#pragma once

#include "ip/prefix.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

inline ip::Prefix DrawNetwork(FuzzedDataProvider &data)
{
    const ip::Family family = data.ConsumeBool() ? ip::Family::V4 : ip::Family::V6;
    const ip::uint128 value =
        (ip::uint128{data.ConsumeIntegral<std::uint64_t>()} << 64 | data.ConsumeIntegral<std::uint64_t>()) &
        ip::MaxValue(family);
    return ip::Prefix::Of(ip::Address{family, value}, data.ConsumeIntegralInRange(0, ip::Bits(family)));
}
