// Reads arbitrary text with ip::ParseV4 and ip::ParseV6 and holds both against
// glibc's inet_pton, both ways: each accepts what the other accepts (the text
// with its full-width forms as ASCII), with the same value; a refusal's
// reason lies within the text. Every address read, and the first 16 bytes taken as an IPv6
// address, must read back from Format and FormatFull, and Format must write
// what inet_ntop writes, except where glibc departs from RFC 5952.
#include "ip/address.h"
#include "ip/grammar.h"

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

ip::uint128 FromBytes(const unsigned char *bytes, int count)
{
    ip::uint128 value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

void ToBytes(ip::uint128 value, unsigned char *bytes, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = static_cast<unsigned char>(value);
        value >>= 8;
    }
}

// glibc writes an IPv4-compatible address (::/96 beyond ::ffff, deprecated by
// RFC 4291) with its IPv4 address, ::102:304 as ::1.2.3.4; RFC 5952 writes hex.
bool GlibcWritesDotted(const ip::Address &address)
{
    return address.family == ip::Family::V6 && address.value >> 32 == 0 && address.value >> 16 != 0;
}

void CheckFormat(const ip::Address &address)
{
    const std::string text = ip::Format(address);
    const auto again = ip::ParseAddress(text);
    const auto full = ip::ParseAddress(ip::FormatFull(address));
    if (!again || *again != address || !full || *full != address) __builtin_trap();
    if (GlibcWritesDotted(address)) return;

    const bool v4 = address.family == ip::Family::V4;
    unsigned char bytes[16];
    ToBytes(address.value, bytes, v4 ? 4 : 16);
    char glibc[INET6_ADDRSTRLEN];
    if (!inet_ntop(v4 ? AF_INET : AF_INET6, bytes, glibc, sizeof glibc)) __builtin_trap();
    if (text != glibc) __builtin_trap();
}

// The family's parse and inet_pton agree on the text.
void CheckParse(const ip::Parsed<ip::Address> &parsed, int af, const std::string &text, bool hasNul)
{
    if (!parsed && parsed.Why().problem != ip::Problem::TooLong &&
        parsed.Why().at + parsed.Why().size > text.size())
        __builtin_trap();
    if (hasNul) {
        // inet_pton would stop at the NUL; the text as a whole is no address.
        if (parsed) __builtin_trap();
        return;
    }
    unsigned char bytes[16];
    const bool glibc = inet_pton(af, text.c_str(), bytes) == 1;
    if (glibc != static_cast<bool>(parsed)) __builtin_trap();
    if (parsed && parsed->value != FromBytes(bytes, af == AF_INET ? 4 : 16)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view view(reinterpret_cast<const char *>(data), size);
    const std::string text = ip::AsciiForms(view);
    const bool hasNul = view.find('\0') != std::string_view::npos;

    const auto v4 = ip::ParseV4(view);
    const auto v6 = ip::ParseV6(view);
    CheckParse(v4, AF_INET, text, hasNul);
    CheckParse(v6, AF_INET6, text, hasNul);
    if (v4 && v6) __builtin_trap();
    const auto either = ip::ParseAddress(view);
    if (static_cast<bool>(either) != (v4 || v6)) __builtin_trap();
    if (either && *either != (v4 ? *v4 : *v6)) __builtin_trap();
    if (v4) CheckFormat(*v4);
    if (v6) CheckFormat(*v6);

    if (size >= 16) CheckFormat({ip::Family::V6, FromBytes(data, 16)});
    if (size >= 4) CheckFormat({ip::Family::V4, FromBytes(data, 4)});
    return 0;
}
