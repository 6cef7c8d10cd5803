// The templates of set.h; included from there alone.
#pragma once

#include <bit>
#include <cstdint>

namespace ip {

namespace set_detail {

// Trailing zero bits of a 128-bit number, 128 for zero. std::countr_zero
// takes no 128-bit type in standard C++, so it goes by halves.
constexpr int TrailingZeros(uint128 value)
{
    const auto low = static_cast<std::uint64_t>(value);
    if (low != 0) return std::countr_zero(low);
    return 64 + std::countr_zero(static_cast<std::uint64_t>(value >> 64));
}

// The index of the highest bit set; the value is not zero.
constexpr int HighestBit(uint128 value)
{
    const auto high = static_cast<std::uint64_t>(value >> 64);
    if (high != 0) return 127 - std::countl_zero(high);
    return 63 - std::countl_zero(static_cast<std::uint64_t>(value));
}

} // namespace set_detail

template <class Emit>
void ForEachPrefix(const Range &range, Emit &&emit)
{
    const Family family = range.first.family;
    const int bits = Bits(family);
    uint128 first = range.first.value;
    const uint128 last = range.last.value;
    for (;;) {
        // The largest block that starts at first, is aligned to its size and
        // ends by last: its host bits are limited by first's alignment and by
        // how many addresses are left (last - first + 1, which is 2^128 for
        // the whole IPv6 space, hence the special case).
        const uint128 rest = last - first;
        int hostBits = first == 0 ? bits : set_detail::TrailingZeros(first);
        if (rest != MaxValue(family)) {
            const int fit = set_detail::HighestBit(rest + 1);
            if (fit < hostBits) hostBits = fit;
        }
        emit(Prefix::Of(Address{family, first}, bits - hostBits));
        const uint128 end = hostBits == 128 ? MaxValue(family) : first + ((uint128{1} << hostBits) - 1);
        if (end == last) return;
        first = end + 1;
    }
}

template <class Emit>
void AddressSet::ForEachRange(Emit &&emit) const
{
    Normalize();
    for (const V4Range &r : v4_) emit(Range{Address{Family::V4, r.first}, Address{Family::V4, r.second}});
    for (const V6Range &r : v6_) emit(Range{Address{Family::V6, r.first}, Address{Family::V6, r.second}});
}

} // namespace ip
