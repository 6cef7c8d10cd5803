// What --grep does: the lines of text (logs, CSV, mail headers) that hold
// an address in a set, without Qt.
#pragma once

#include "cli/grammar.h"

namespace cli {

// Writes the lines of the files (standard input for none, or for `-`) that
// hold an address in the set, unchanged and in order, as they are read
// (with -v: the lines that hold none; with --label: each after the label
// and the network of the entry that holds its first such address). Exit
// codes as grep's: 0 a line written, 1 none, 2 an error (a bad item, a file
// that cannot be read, a line too long, a failed write), each said on
// standard error; a file that cannot be read is skipped, the others read.
int RunGrep(const Command &command);

} // namespace cli
