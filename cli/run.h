// Carries out the command's terminal actions: everything but the window.
#pragma once

#include "cli/grammar.h"

namespace cli {

// Writes the answer (standard output) or the refusal (standard error) and
// returns the exit code: 0 answered, 1 the answer is "no" or cannot be
// written, 2 a refused input. A closed standard output ends it quietly.
int Run(const Command &command);

} // namespace cli
