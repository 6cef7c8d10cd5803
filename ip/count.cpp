#include "ip/count.h"

#include <algorithm>
#include <bit>

namespace ip {

Count Count::PowerOfTwo(int exponent)
{
    Count count;
    count.limbs_[static_cast<std::size_t>(exponent / 64)] = std::uint64_t{1} << (exponent % 64);
    return count;
}

Count &Count::operator+=(const Count &other)
{
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const uint128 sum = uint128{limbs_[i]} + other.limbs_[i] + carry;
        limbs_[i] = static_cast<std::uint64_t>(sum);
        carry = static_cast<std::uint64_t>(sum >> 64);
    }
    return *this;
}

Count &Count::operator-=(const Count &other)
{
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        const uint128 take = uint128{other.limbs_[i]} + borrow;
        borrow = limbs_[i] < take ? 1 : 0;
        limbs_[i] = static_cast<std::uint64_t>(limbs_[i] - take);
    }
    return *this;
}

std::strong_ordering operator<=>(const Count &a, const Count &b)
{
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
    return std::strong_ordering::equal;
}

std::string Count::Decimal() const
{
    constexpr std::uint64_t kChunk = 10'000'000'000'000'000'000u; // 10^19
    auto limbs = limbs_;
    const auto isZero = [&] { return std::all_of(limbs.begin(), limbs.end(), [](auto l) { return l == 0; }); };
    std::string digits;
    do {
        uint128 remainder = 0;
        for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
            const uint128 value = (remainder << 64) | *limb;
            *limb = static_cast<std::uint64_t>(value / kChunk);
            remainder = value % kChunk;
        }
        auto chunk = static_cast<std::uint64_t>(remainder);
        for (int i = 0; i < 19 && (chunk != 0 || !isZero()); ++i) {
            digits.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
        }
    } while (!isZero());
    if (digits.empty()) return "0";
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::optional<int> Count::Exponent() const
{
    std::optional<int> exponent;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
        if (limbs_[i] == 0) continue;
        if (exponent || !std::has_single_bit(limbs_[i])) return std::nullopt;
        exponent = static_cast<int>(64 * i) + std::countr_zero(limbs_[i]);
    }
    return exponent;
}

} // namespace ip
