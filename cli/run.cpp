#include "cli/run.h"

#include "calc/visible.h"
#include "cli/answer.h"
#include "cli/output.h"
#include "cli/sets.h"
#include "cli/terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {
namespace {

constexpr calc::BitMarks kColours{"\x1b[36m", "\x1b[33m", "\x1b[0m"}; // network cyan, host yellow

// Colour where asked, or by default where standard output is a terminal and
// NO_COLOR is not set (an explicit --color=always wins over it).
const calc::BitMarks *MarksFor(const Command &command)
{
    if (command.json || command.colour == Colour::Never) return nullptr;
    if (command.colour == Colour::Always) return &kColours;
    const char *noColour = std::getenv("NO_COLOR");
    if (noColour && *noColour) return nullptr;
    return isatty(STDOUT_FILENO) ? &kColours : nullptr;
}

std::size_t HelpColumns()
{
    winsize size{};
    if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return std::clamp<std::size_t>(size.ws_col, 40, 100);
    return 80;
}

void Complain(std::string_view sentence)
{
    WriteInLocale(stderr, "yonamiru: " + std::string(sentence) + "\n");
}

// Standard output as far as it could be written: a reader that went away
// (a closed pipe) ends the run quietly, any other failure with a sentence.
enum class Written { Fully, Closed, Failed };

Written Flush()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return Written::Fully;
    return errno == EPIPE ? Written::Closed : Written::Failed;
}

int ExitAfter(Written written, int code)
{
    return ExitAfterWriting(written == Written::Failed ? errno : 0, code);
}

std::string Answer(const Command &command, const Target &target, const calc::BitMarks *marks)
{
    return command.json ? JsonReport(target) : TextReport(target, marks);
}

// Each line of standard input answered as it comes: whatever complete lines
// a read brings are answered and flushed before the next read, which may
// wait, so that a program on the other end of a pipe gets each answer at
// once while a file is not flushed line by line. Memory stays that of one
// buffer: a line too long for any address is taken as a bad one in pieces.
int PrintEachLine(const Command &command)
{
    const calc::BitMarks *marks = MarksFor(command);
    constexpr std::size_t kBuffer = 1 << 16;
    constexpr std::size_t kLongest = 256; // longer than any address and mask, blanks aside
    std::string buffer(kBuffer, '\0');
    std::size_t filled = 0;
    std::size_t lineNumber = 0;
    bool refused = false;
    bool answered = false;
    bool overlong = false; // the current line passed kLongest and its head was reported
    std::string out;

    const auto answer = [&](std::string_view line) {
        ++lineNumber;
        if (overlong) {
            overlong = false;
            return;
        }
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) return;
        const auto target = ReadTarget(line);
        if (!target) {
            refused = true;
            Complain(std::to_string(lineNumber) + " 行目: " + NotAnAddress(line));
            return;
        }
        if (answered && !command.json) out += '\n';
        out += Answer(command, *target, marks);
        answered = true;
    };

    while (true) {
        const ssize_t got = read(STDIN_FILENO, buffer.data() + filled, buffer.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            Complain(std::string("標準入力を読めません: ") + std::strerror(errno));
            return ExitAfter(Flush(), 2);
        }
        const bool end = got == 0;
        filled += static_cast<std::size_t>(got);
        const std::string_view data(buffer.data(), filled);
        std::size_t start = 0;
        for (std::size_t newline; (newline = data.find('\n', start)) != std::string_view::npos; start = newline + 1)
            answer(data.substr(start, newline - start));
        if (end && start < filled) {
            answer(data.substr(start));
            start = filled;
        }
        // What is left is the head of a line; one too long for an address is
        // reported now and the rest of it skipped.
        if (filled - start > kLongest && !overlong) {
            refused = true;
            Complain(std::to_string(lineNumber + 1) + " 行目: " +
                     NotAnAddress(calc::VisibleControls(data.substr(start, 40)) + "…"));
            overlong = true;
            start = filled;
        } else if (overlong) {
            start = filled;
        }
        buffer.erase(0, start);
        buffer.resize(kBuffer);
        filled -= start;

        if (!out.empty()) {
            WriteInLocale(stdout, out);
            out.clear();
        }
        if (const Written written = Flush(); written != Written::Fully) return ExitAfter(written, refused ? 2 : 0);
        if (end) return refused ? 2 : 0;
    }
}

} // namespace

int Run(const Command &command)
{
    // A reader that goes away shows as EPIPE on writing, not as a signal.
    std::signal(SIGPIPE, SIG_IGN);
    switch (command.action) {
    case Action::Refuse:
        Complain(command.message);
        return 2;
    case Action::Help: WriteInLocale(stdout, HelpText(HelpColumns())); return ExitAfter(Flush(), 0);
    case Action::Version: WriteInLocale(stdout, VersionText()); return ExitAfter(Flush(), 0);
    case Action::Print:
        if (command.fromStandardInput) return PrintEachLine(command);
        WriteInLocale(stdout, Answer(command, *command.target, MarksFor(command)));
        return ExitAfter(Flush(), 0);
    case Action::Split:
    case Action::Plan:
    case Action::Merge:
    case Action::Contains: return RunSets(command);
    case Action::Window: break;
    }
    return 2;
}

} // namespace cli
