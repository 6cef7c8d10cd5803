// The calculation run behind the Calculate command.
#pragma once

#include "sheet.h"

namespace calc {

// Fills the 29 output fields from the 8 inputs in a fixed order of steps, each
// reading its operands back from the sheet and writing its result at once.
// The first failing step's exception leaves unchanged, after every output the
// run has not yet written is emptied, so no result from other inputs remains.
// Input fields are never written.
void RunCalculation(AddressSheet &sheet);

} // namespace calc
