// The results of one address for the command line.
#pragma once

#include "calc/address.h"

// Runs the calculation on the address, with the window's initial mask where
// it gives none, and writes the results report on standard output in the
// locale's encoding; returns the process's exit code.
int PrintResults(const calc::ParsedAddress &address);
