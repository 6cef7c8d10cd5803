// What --split, --plan, --merge and --contains do: sets of addresses read
// from the command line and standard input, answers on standard output,
// without Qt.
#pragma once

#include "cli/grammar.h"

namespace cli {

// Runs a command of the actions Split, Plan, Merge and Contains on standard
// input and output, text in the locale's encoding. Exit codes: 0 done (for
// Contains: every item inside), 1 a plan that does not fit, an item outside
// the set or a failed write, 2 a bad input. A bad input writes nothing on
// standard output. Run calls it, with SIGPIPE already ignored.
int RunSets(const Command &command);

} // namespace cli
