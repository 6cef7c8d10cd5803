// The calculation run behind the Calculate command.
#pragma once

#include "calc/sheet.h"

namespace calc {

// Fills the output fields from the inputs in a fixed order of steps, each
// reading its operands back from the sheet and writing its result at once.
// When a step fails, the outputs the run has not reached are emptied, so that
// no result of earlier inputs stands beside the new ones, and the step's
// exception then leaves the run unchanged. Input fields are never written.
void RunCalculation(AddressSheet &sheet);

} // namespace calc
