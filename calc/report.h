// The results as plain text, for the clipboard and the command line.
#pragma once

#include "calc/sheet.h"

#include <string>

namespace calc {

// One item a line, UTF-8, labelled as in the window, octets joined with "."
// and the values aligned in one column by display width. Built from the
// field texts exactly as they stand, so it can only describe the inputs that
// are shown; where outputs are empty the last line says so.
std::string ResultReport(const AddressSheet &sheet);

} // namespace calc
