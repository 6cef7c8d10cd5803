// Reads one text a line and writes, a line each, what the prefix engine makes
// of it, for tests/ip/differential.py to hold against Python's ipaddress:
//   an address:  "4|6 CANONICAL FULL REVERSE-ZONE... | POINTER CATEGORY" (the
//                zones of its /32 or /128, its pointer name, its category token)
//   "A/N":       "net PREFIX COUNT LAST"
//   "X%ZONE":    "zone CANONICAL ZONE", as --print reads it
//   refused:     "bad"
#include "ip/grammar.h"
#include "ip/prefix.h"
#include "ip/registry.h"
#include "ip/reverse.h"

#include <iostream>
#include <string>

int main()
{
    std::ios::sync_with_stdio(false);
    std::string line;
    std::string out;
    while (std::getline(std::cin, line)) {
        out.clear();
        if (line.find('%') != std::string::npos && line.find('/') == std::string::npos) {
            if (const auto target = ip::ParseTarget(line)) {
                if (const auto *v6 = std::get_if<ip::ZonedV6>(&*target))
                    out = "zone " + ip::Format(v6->address) + ' ' + v6->zone;
            }
        } else if (line.find('/') != std::string::npos) {
            if (const auto prefix = ip::ParsePrefix(line)) {
                out = "net " + ip::Format(*prefix) + ' ' + ip::AddressCount(*prefix) + ' '
                    + ip::Format(ip::Last(*prefix));
            }
        } else if (const auto address = ip::ParseAddress(line)) {
            out = address->family == ip::Family::V4 ? "4 " : "6 ";
            out += ip::Format(*address) + ' ' + ip::FormatFull(*address);
            for (const auto &zone : ip::ReverseZones(ip::Prefix::Of(*address, ip::Bits(address->family))))
                out += ' ' + zone;
            out += " | " + ip::ReversePointer(*address) + ' ';
            out += ip::Token(ip::AddressSpace(*address).category);
        }
        std::cout << (out.empty() ? "bad" : out) << '\n';
    }
    return 0;
}
