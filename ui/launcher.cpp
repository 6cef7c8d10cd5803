// The command users start. A plain `yonamiru --print ADDRESS [MASK]` is
// answered from the core alone: loading Qt would take several times the
// whole run. Everything else, the window, the help, every refusal, goes to
// the window program, whose command-line parser decides. The window program
// is loaded into this process, not started as another one: a second start
// of a process would add a few per cent to the window's start-up.
#include "Results.h"
#include "Terminal.h"
#include "WindowEntry.h"
#include "cli/sets.h"

#include <clocale>
#include <dlfcn.h>
#include <limits.h>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// One --print (or -p) and nothing else but arguments that together read as
// an address; the window program reads anything else the same way, so this
// only spares it the start-up.
std::optional<calc::ParsedAddress> PlainPrint(int argc, char *argv[])
{
    bool print = false;
    int given = 0;
    std::string text;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (!print && (argument == "--print" || argument == "-p")) {
            print = true;
            continue;
        }
        if (argument.empty() || argument.front() == '-') return std::nullopt;
        if (given++) text += ' ';
        text += argument;
    }
    if (!print || !given) return std::nullopt;
    return calc::ParseAddress(text);
}

// The window program beside this one in the build tree, or where it is
// installed relative to this one.
std::string WindowProgram()
{
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return YONAMIRU_WINDOW_PROGRAM;
    std::string folder(self, static_cast<std::size_t>(length));
    folder.erase(folder.rfind('/') + 1);
    const std::string beside = folder + "yonamiru-window.so";
    if (access(beside.c_str(), F_OK) == 0) return beside;
    return folder + YONAMIRU_WINDOW_PROGRAM;
}

} // namespace

int main(int argc, char *argv[])
{
    // The locale is read only for what this command writes itself: the
    // window program reads it anew, and the hand-over is on every start.
    if (const auto address = PlainPrint(argc, argv)) {
        std::setlocale(LC_ALL, "");
        return PrintResults(*address);
    }
    if (const auto code = cli::RunSetCommand(argc, argv, InLocaleEncoding)) return *code;

    const std::string program = WindowProgram();
    if (void *window = dlopen(program.c_str(), RTLD_LAZY | RTLD_LOCAL)) {
        if (auto *enter = reinterpret_cast<decltype(&YonamiruWindowMain)>(dlsym(window, kWindowEntry)))
            return enter(argc, argv);
    }
    std::setlocale(LC_ALL, "");
    const char *failure = dlerror();
    const std::string reason = failure ? failure : kWindowEntry;
    WriteText(stderr, "yonamiru: ウィンドウのプログラム " + program + " を起動できません: " + reason + "\n");
    if (!LocaleIsJapanese())
        WriteText(stderr, "yonamiru: cannot start the window program " + program + ": " + reason + "\n");
    return 1;
}
