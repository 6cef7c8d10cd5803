// Text wrapped for a terminal by display width, as Japanese is set: a line
// may break at a blank or beside a wide character, never inside a word of
// narrow characters, before a closing mark (、。）) or a small kana (ィ), or
// after an opening mark (（「) or "=".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// The lines, each at most `columns` wide unless a word alone is wider, the
// blanks at the breaks dropped. A no-break space (U+00A0) is shown as a
// plain blank and never broken at: "A.B.C.D\u00a0M.M.M.M" stays on one line.
std::vector<std::string> Wrap(std::string_view utf8, std::size_t columns);

} // namespace cli
