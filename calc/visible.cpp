#include "calc/visible.h"

#include "calc/utf8.h"

namespace calc {

std::string VisibleControls(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            const char32_t symbol = c == 0x7F ? 0x2421 : 0x2400 + c;
            AppendUtf8(out, symbol);
        } else {
            out += ch;
        }
    }
    return out;
}

std::string WithFullStop(std::string_view utf8)
{
    std::string text(utf8);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

} // namespace calc
