#include "calc/visible.h"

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

} // namespace calc
