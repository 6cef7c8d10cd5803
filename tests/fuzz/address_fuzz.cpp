// Reads arbitrary text with calc::ParseAddress. Whatever it accepts must be
// made of the grammar's characters only, and formatting what it read and
// reading that again must give the same octets.
#include "calc/address.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool SameOctets(const calc::ParsedAddress &a, const calc::ParsedAddress &b)
{
    return a.address == b.address && a.mask == b.mask;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto parsed = calc::ParseAddress(text);
    if (!parsed) return 0;

    if (text.find_first_not_of("0123456789./ \t") != std::string_view::npos) __builtin_trap();
    const auto again = calc::ParseAddress(calc::FormatAddress(*parsed));
    if (!again || !SameOctets(*parsed, *again)) __builtin_trap();
    return 0;
}
