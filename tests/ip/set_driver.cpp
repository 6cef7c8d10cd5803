// Reads commands on standard input, one a line, and answers each with one
// line, for set_differential.py to hold against Python's ipaddress:
//   merge ITEM...            the merged set as prefixes
//   range FIRST LAST         the prefixes of the range
//   split LENGTH NETWORK     the count, the first and last subnet, and every
//                            subnet where there are at most 256
//   exclude NETWORK NETWORK  the first without the second, as prefixes
//   contains ITEM ITEM...    yes or no: the first item lies in the set of the rest
// An item that does not parse gives "error ITEM".
#include "ip/set.h"
#include "ip/grammar.h"

#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

void WritePrefixes(const ip::AddressSet &set)
{
    const char *separator = "";
    set.ForEachRange([&](const ip::Range &range) {
        ip::ForEachPrefix(range, [&](const ip::Prefix &p) {
            std::cout << separator << ip::Format(p);
            separator = " ";
        });
    });
}

std::optional<ip::AddressSet> SetOf(const std::vector<std::string> &items)
{
    ip::AddressSet set;
    for (const auto &item : items) {
        const auto range = ip::ParseItem(item);
        if (!range) {
            std::cout << "error " << item;
            return std::nullopt;
        }
        set.Add(*range);
    }
    return set;
}

void Answer(const std::string &command, const std::vector<std::string> &args)
{
    if (command == "merge") {
        if (const auto set = SetOf(args)) WritePrefixes(*set);
    } else if (command == "range" && args.size() == 2) {
        if (const auto set = SetOf({args[0] + "-" + args[1]})) WritePrefixes(*set);
    } else if (command == "exclude" && args.size() == 2) {
        auto set = SetOf({args[0]});
        const auto minus = set ? SetOf({args[1]}) : std::nullopt;
        if (!minus) return;
        set->Subtract(*minus);
        WritePrefixes(*set);
    } else if (command == "contains" && !args.empty()) {
        const auto item = ip::ParseItem(args[0]);
        const auto set = SetOf(std::vector<std::string>(args.begin() + 1, args.end()));
        if (!item) std::cout << "error " << args[0];
        else if (set) std::cout << (set->Contains(*item) ? "yes" : "no");
    } else if (command == "split" && args.size() == 2) {
        const auto network = ip::ParsePrefix(args[1]);
        const auto split = network ? ip::Split::Of(*network, std::stoi(args[0])) : std::nullopt;
        if (!split) {
            std::cout << "error " << args[0] << ' ' << args[1];
            return;
        }
        std::cout << split->Count() << ' ' << ip::Format(split->At(0)) << ' ' << ip::Format(split->At(split->LastIndex()));
        if (split->LastIndex() < 256)
            for (ip::uint128 i = 0; i <= split->LastIndex(); ++i) std::cout << ' ' << ip::Format(split->At(i));
    } else {
        std::cout << "error " << command;
    }
}

} // namespace

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command, word;
        std::vector<std::string> args;
        words >> command;
        while (words >> word) args.push_back(word);
        Answer(command, args);
        std::cout << '\n';
    }
    return 0;
}
