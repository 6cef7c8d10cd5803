#include "cli/wrap.h"

#include "calc/utf8.h"

namespace cli {
namespace {

bool IsClosing(char32_t c)
{
    for (const char32_t closing : U"、。，．）」』】〕！？：；ー…・ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ),.;:!?%")
        if (c == closing) return true;
    return false;
}

bool IsOpening(char32_t c)
{
    for (const char32_t opening : U"（「『【〔([=")
        if (c == opening) return true;
    return false;
}

// A run that no line may break: its text, columns, and whether a blank
// stands before it.
struct Group {
    std::string text;
    std::size_t width = 0;
    bool blankBefore = false;
};

std::vector<Group> Groups(std::string_view utf8)
{
    std::vector<Group> groups;
    bool blank = false;
    bool previousWide = false;
    char32_t previous = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const calc::Decoded decoded = calc::DecodeAt(utf8, i);
        const std::string_view character = utf8.substr(i, decoded.length);
        i += decoded.length;
        if (decoded.character == U' ') {
            blank = true;
            continue;
        }
        const bool wide = calc::IsWide(decoded.character);
        const bool breakable = groups.empty() || blank ||
                               ((wide || previousWide) && !IsClosing(decoded.character) && !IsOpening(previous));
        if (breakable) groups.push_back({{}, 0, blank && !groups.empty()});
        Group &group = groups.back();
        group.text += decoded.character == U'\u00a0' ? std::string_view(" ") : character;
        group.width += wide ? 2 : 1;
        blank = false;
        previousWide = wide;
        previous = decoded.character;
    }
    return groups;
}

} // namespace

std::vector<std::string> Wrap(std::string_view utf8, std::size_t columns)
{
    std::vector<std::string> lines;
    std::size_t width = 0;
    for (const Group &group : Groups(utf8)) {
        const std::size_t needed = group.width + (group.blankBefore ? 1 : 0);
        if (lines.empty() || (width > 0 && width + needed > columns)) {
            lines.push_back(group.text);
            width = group.width;
            continue;
        }
        if (group.blankBefore) lines.back() += ' ';
        lines.back() += group.text;
        width += needed;
    }
    return lines;
}

} // namespace cli
