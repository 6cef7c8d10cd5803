// What --intersect, --compare, --count, --reduce and --hosts do: sets of
// addresses held against each other, counted and shrunk, and the hosts of
// a network, without Qt.
#pragma once

#include "cli/grammar.h"

namespace cli {

// Runs a command of the actions Intersect, Compare, Count, Reduce and
// Hosts on standard input and output, with RunSets' manners. Exit codes:
// 0 done (for Compare: the same addresses), 1 for Compare sets that differ
// and for a failed write elsewhere, 2 a bad input, which writes nothing on
// standard output, and Compare's failed write, which 1 would not tell from
// the answer.
int RunAlgebra(const Command &command);

} // namespace cli
