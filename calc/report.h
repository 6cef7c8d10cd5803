// The results as plain text, for the clipboard and the command line.
#pragma once

#include "calc/record.h"
#include "calc/sheet.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

struct ReportLine {
    std::string label;
    // The first value beside the label, the others each on a line of its
    // own below it; none leaves the label alone.
    std::vector<std::string> values;
    // For a binary row: the mask bits in the same places as the value's
    // digits, 1 marking a network bit and 0 a host bit; empty otherwise.
    std::string maskBits;
};

// Text put around the runs of network and host bits of a binary row (a
// terminal's colours), `end` after the row.
struct BitMarks {
    std::string_view network;
    std::string_view host;
    std::string_view end;
};

// The lines one item a line, UTF-8, the values aligned in one column by
// display width; the binary rows marked where marks are given.
std::string FormatReport(std::span<const ReportLine> lines, const BitMarks *marks = nullptr);

// The IPv4 report: the window's ten lines, labelled as in the window, octets
// joined with "." and built from the field texts of `window` exactly as they
// stand, with the record's usable host count beside the window's; then the
// record's usable host range, number of addresses, wildcard mask, class,
// address space, reverse zones (and for a /32 its pointer name), and the
// address in hex and as an integer. `window` holds the window's calculation
// of the record's address and mask. Where outputs are empty the last line
// says so. The binary rows marked where marks are given.
std::string V4Report(const Record &record, const AddressSheet &window, const BitMarks *marks = nullptr);

// The IPv6 report in the same style, from the record alone.
std::string V6Report(const Record &record, const BitMarks *marks = nullptr);

// The window's report, for the clipboard: V4Report of the record of the
// address and mask bits that the window shows, or, where either row is not
// wholly shown, the window's ten lines alone.
std::string ResultReport(const AddressSheet &sheet, const BitMarks *marks = nullptr);

} // namespace calc
