// What --split, --plan, --merge and --contains do: sets of addresses read
// from the command line and standard input, answers on standard output,
// without Qt.
#pragma once

#include "cli/grammar.h"

#include <optional>
#include <string>
#include <string_view>

namespace cli {

// UTF-8 text as the terminal takes it: in the locale's encoding.
using Encoder = std::string (*)(std::string_view utf8);

// Runs the command on standard input and output where it is a split, a plan,
// a merge or a containment question, and also writes the refusal of a
// command line that names one of them; returns the exit code. Nothing for
// any other command line. Sets the locale from the environment for the
// encoder.
std::optional<int> RunSetCommand(int argc, const char *const argv[], Encoder encode);

// Runs a command of the actions Split, Plan, Merge and Contains. Exit codes:
// 0 done (for Contains: every item inside), 1 a plan that does not fit, an
// item outside the set or a failed write, 2 a bad input. A bad input writes
// nothing on standard output.
int RunSets(const Command &command, Encoder encode);

} // namespace cli
