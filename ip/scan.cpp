#include "ip/scan.h"

#include "ip/grammar.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace ip {
namespace {

enum Class : std::uint8_t { kOther = 0, kAddress = 1, kWord = 2 };

// Hex digits, dots and colons make up addresses; letters and "_" make up
// the words that an address must not be glued to.
constexpr std::array<std::uint8_t, 256> MakeClasses()
{
    std::array<std::uint8_t, 256> classes{};
    for (int c = 'a'; c <= 'z'; ++c) classes[c] = classes[c - 'a' + 'A'] = kWord;
    classes['_'] = kWord;
    for (int c = '0'; c <= '9'; ++c) classes[c] = kAddress;
    for (int c = 0; c < 6; ++c) classes['a' + c] = classes['A' + c] = kAddress;
    classes['.'] = classes[':'] = kAddress;
    return classes;
}
constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

bool Is(char c, Class wanted)
{
    return kClasses[static_cast<unsigned char>(c)] == wanted;
}

// The first dot or colon at or after `from`, the text's size for none:
// every address has one, and most of a log's bytes are neither, so eight
// bytes are tested at a time (a byte is zero after the XOR where it
// matched; the lowest marked byte of the word is exact).
std::size_t NextSeparator(std::string_view text, std::size_t from)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const char *p = text.data() + from;
    const char *const end = text.data() + text.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        const std::uint64_t dots = word ^ (kOnes * '.');
        const std::uint64_t colons = word ^ (kOnes * ':');
        const std::uint64_t marks = (((dots - kOnes) & ~dots) | ((colons - kOnes) & ~colons)) & kHighs;
        if (marks == 0) continue;
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(marks) : std::countl_zero(marks);
        return static_cast<std::size_t>(p - text.data()) + static_cast<std::size_t>(bit / 8);
    }
    for (; p != end; ++p)
        if (*p == '.' || *p == ':') return static_cast<std::size_t>(p - text.data());
    return text.size();
}

std::size_t Find(std::string_view text, char c, std::size_t begin, std::size_t end)
{
    const void *found = std::memchr(text.data() + begin, c, end - begin);
    return found ? static_cast<std::size_t>(static_cast<const char *>(found) - text.data()) : end;
}

} // namespace

std::optional<Found> AddressesIn::Next()
{
    if (auto v4 = NextV4()) return v4;
    const char *const s = text_.data();
    const std::size_t n = text_.size();
    while (at_ < n) {
        const std::size_t separator = NextSeparator(text_, at_);
        if (separator == n) break;
        // The first separator since at_: only hex digits stand before it.
        std::size_t begin = separator;
        while (begin > at_ && Is(s[begin - 1], kAddress)) --begin;
        bool colons = s[separator] == ':';
        std::size_t end = separator + 1;
        for (; end < n && Is(s[end], kAddress); ++end) colons = colons || s[end] == ':';
        at_ = end;
        const bool gluedBefore = begin > 0 && Is(s[begin - 1], kWord);
        const bool gluedAfter = end < n && Is(s[end], kWord);
        if (!colons) {
            // Most runs of a log: an IPv4 address alone, or none.
            if (gluedBefore || gluedAfter) continue;
            pieces_ = begin;
            piecesEnd_ = end;
            if (auto v4 = NextV4()) return v4;
            continue;
        }

        // Glued to a word: what comes before the first colon (or after the
        // last) belongs to the word.
        if (gluedBefore) {
            const std::size_t colon = Find(text_, ':', begin, end);
            if (colon == end) continue;
            begin = colon + 1;
        }
        if (gluedAfter) {
            const std::size_t colon = text_.substr(begin, end - begin).rfind(':');
            if (colon == std::string_view::npos) continue;
            end = begin + colon;
        }

        std::size_t b = begin;
        std::size_t e = end;
        while (e > b && s[e - 1] == '.') --e;
        while (b < e && s[b] == '.') ++b;
        if (e - b >= 2 && s[e - 1] == ':' && s[e - 2] != ':') --e;
        if (e - b >= 2 && s[b] == ':' && s[b + 1] != ':') ++b;
        const std::string_view run = text_.substr(b, e - b);
        const std::size_t firstColon = run.find(':');
        if (firstColon != std::string_view::npos && run.find(':', firstColon + 1) != std::string_view::npos) {
            if (const auto address = ParseV6(run)) return Found{b, e - b, *address};
        }
        pieces_ = begin;
        piecesEnd_ = end;
        if (auto v4 = NextV4()) return v4;
    }
    at_ = n;
    return std::nullopt;
}

std::optional<Found> AddressesIn::NextV4()
{
    constexpr std::size_t kShortest = 7; // "0.0.0.0"
    constexpr std::size_t kLongest = 15; // "255.255.255.255"
    while (pieces_ < piecesEnd_) {
        std::size_t b = pieces_;
        std::size_t e = Find(text_, ':', b, piecesEnd_);
        pieces_ = e == piecesEnd_ ? e : e + 1;
        while (e > b && text_[e - 1] == '.') --e;
        while (b < e && text_[b] == '.') ++b;
        if (e - b < kShortest || e - b > kLongest) continue;
        if (const auto address = ParseV4(text_.substr(b, e - b))) return Found{b, e - b, *address};
    }
    return std::nullopt;
}

} // namespace ip
