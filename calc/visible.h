// Text shown on one line: in a report line, a message or a box.
#pragma once

#include <string>
#include <string_view>

namespace calc {

// The UTF-8 text with each control character (C0 and DEL) replaced by its
// visible symbol from the U+2400 block, so that a pasted line break or tab
// neither breaks the line nor hides.
std::string VisibleControls(std::string_view utf8);

} // namespace calc
