// Finds the addresses in arbitrary text with ip::AddressesIn and holds each
// to what the scanner promises: it lies inside the text, after the one
// before, reads back as the address reported, and stands alone (past any
// dots beside it, no letter, digit or "_"). Then an address written after
// the text with a blank before and after it must be the last one found,
// whatever the text was.
#include "ip/grammar.h"
#include "ip/scan.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Check(bool ok)
{
    if (!ok) __builtin_trap();
}

bool WordByte(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The last address found, after checking each.
std::optional<ip::Found> CheckAll(std::string_view text)
{
    ip::AddressesIn addresses(text);
    std::optional<ip::Found> last;
    std::size_t end = 0;
    while (const auto found = addresses.Next()) {
        Check(found->size > 0 && found->offset >= end && found->offset + found->size <= text.size());
        const std::string_view written = text.substr(found->offset, found->size);
        Check(ip::ParseAddress(written) == found->address);
        Check((written.find(':') != std::string_view::npos) == (found->address.family == ip::Family::V6));
        std::size_t before = found->offset;
        while (before > 0 && text[before - 1] == '.') --before;
        std::size_t after = found->offset + found->size;
        while (after < text.size() && text[after] == '.') ++after;
        Check(before == 0 || !WordByte(text[before - 1]));
        Check(after == text.size() || !WordByte(text[after]));
        end = found->offset + found->size;
        last = found;
    }
    return last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(bytes), size);
    CheckAll(text);

    // An address of either family made of the text's first bytes, written
    // after it: IPv6 bracketed, as with a port.
    ip::uint128 value = 0;
    for (std::size_t i = 0; i < 16; ++i) value = value << 8 | (i < size ? bytes[i] : 0);
    const bool v6 = size > 0 && bytes[size - 1] % 2 == 1;
    const ip::Address address = v6 ? ip::Address{ip::Family::V6, value} : ip::Address{ip::Family::V4, value >> 96};
    const std::string written = ip::Format(address);
    const std::string appended = std::string(text) + (v6 ? " [" : " ") + written + (v6 ? "]:80 " : " ");
    const auto last = CheckAll(appended);
    Check(last && last->address == address && last->offset == size + (v6 ? 2 : 1) && last->size == written.size());
    return 0;
}
