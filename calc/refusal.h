// The sentence that refuses a text the grammar (ip/grammar.h) did not read:
// the text as given, quoted with its control characters made visible, what
// it was read as, and the reason.
#pragma once

#include "ip/parsed.h"

#include <string>
#include <string_view>

namespace calc {

// "'010.8.8.8' はアドレスではありません: 1 番目のオクテット '010' が 0 で始まっています（…）。"
// `given` is the text exactly as the parser received it.
std::string Refusal(std::string_view given, const ip::Reason &reason);

// The text in single quotes, its control characters visible (VisibleControls).
std::string Quoted(std::string_view text);

} // namespace calc
