// The answer to one address: the text report or one JSON object.
#pragma once

#include "calc/report.h"
#include "cli/grammar.h"

#include <string>

namespace cli {

// The report, one item a line, ending in a line break; the binary rows
// marked where marks are given. IPv4 is the window's report of the address,
// calculated with the window's initial mask where none is given; IPv6 a
// report of its own in the same style, /128 where no length is given.
std::string TextReport(const Target &target, const calc::BitMarks *marks);

// One JSON object on one line, with its line break.
std::string JsonReport(const Target &target);

} // namespace cli
