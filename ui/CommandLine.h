// The program's command line: an address to open the window with, or --print
// to write the results without any window. Qt's own options (-platform,
// -display, -style, ...) are known to it and left to the application object.
#pragma once

#include "calc/address.h"

#include <optional>
#include <string>

struct CommandLine {
    enum class Action {
        Window,  // open the window, with the address if one is given
        Print,   // write the results for the address and end
        Help,    // write the help and end
        Version, // write the version and end
        Refuse,  // write the message and end with code 2
    };
    Action action = Action::Window;
    std::optional<calc::ParsedAddress> address;
    bool platformChosen = false; // -platform given
    std::string text;            // UTF-8, one line or more, ending in a line break
};

// Reads the arguments. It needs no application object; with one, and Qt's
// texts translated, Qt's own part of the help and of its messages is Japanese.
CommandLine ReadCommandLine(int argc, const char *const argv[]);
