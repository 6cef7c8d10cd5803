#include "calc/visible.h"

#include <algorithm>

namespace calc {

std::string VisibleControls(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            const char32_t symbol = c == 0x7F ? 0x2421 : 0x2400 + c;
            out += static_cast<char>(0xE0 | symbol >> 12);
            out += static_cast<char>(0x80 | (symbol >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (symbol & 0x3F));
        } else {
            out += ch;
        }
    }
    return out;
}

bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x20000;
}

Decoded DecodeAt(std::string_view utf8, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(utf8[at]);
    char32_t c = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) c = lead & 0x07, length = 4;
    else if (lead >= 0xE0) c = lead & 0x0F, length = 3;
    else if (lead >= 0xC0) c = lead & 0x1F, length = 2;
    length = std::min(length, utf8.size() - at);
    for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[at + k]) & 0x3F);
    return {c, length};
}

std::size_t DisplayWidth(std::string_view utf8)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded decoded = DecodeAt(utf8, i);
        i += decoded.length;
        width += IsWide(decoded.c) ? 2 : 1;
    }
    return width;
}

} // namespace calc
