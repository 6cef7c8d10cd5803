// Exact numbers of addresses: the whole IPv6 space holds 2^128, one more
// than a 128-bit number does, and sums of counts go further.
#pragma once

#include "ip/address.h"

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

namespace ip {

// A non-negative number below 2^192.
class Count {
public:
    constexpr Count() = default;
    constexpr explicit Count(uint128 value)
        : limbs_{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64), 0}
    {
    }
    static Count PowerOfTwo(int exponent);

    Count &operator+=(const Count &other);
    friend Count operator+(Count a, const Count &b) { return a += b; }
    // Less than other: a count of addresses less another part of them.
    Count &operator-=(const Count &other);
    friend Count operator-(Count a, const Count &b) { return a -= b; }
    friend std::strong_ordering operator<=>(const Count &a, const Count &b);
    friend bool operator==(const Count &, const Count &) = default;

    std::string Decimal() const;
    // n where the number is 2^n.
    std::optional<int> Exponent() const;

private:
    std::array<std::uint64_t, 3> limbs_{}; // least significant first
};

} // namespace ip
