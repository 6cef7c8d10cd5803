// The window program: the module the command loads for the window. It reads
// the same command line for the address and Qt's options, and hands the
// window the terminal's way of writing standard error.
#include "Application.h"
#include "Unit1.h"
#include "app/WindowEntry.h"
#include "cli/grammar.h"
#include "cli/terminal.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Where a Wayland session also offers X11 (XWayland), the window takes X11,
// where it can centre itself and keeps the compositor's title bar; a platform
// the user chose stands.
bool PreferX11(const cli::Command &command)
{
    return !command.platformChosen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

void WriteToStandardError(std::string_view utf8)
{
    cli::WriteInLocale(stderr, utf8);
}

int RunWindow(int argc, char *argv[])
{
    // As the application object would; the messages before it need the
    // locale's encoding too.
    std::setlocale(LC_ALL, "");
    // The command answers every other form before it loads this program, so
    // that none of the terminal's writers is in the window's memory.
    const cli::Command command = cli::ReadCommand(argc, argv);
    if (command.action != cli::Action::Window) return 2;
    const StandardError standardError{WriteToStandardError, cli::LocaleIsJapanese()};

    // The application object gets Qt's options alone, the address being
    // the command line's.
    std::vector<std::string> given{argv[0]};
    if (PreferX11(command)) given.insert(given.end(), {"-platform", "xcb"});
    given.insert(given.end(), command.qtArguments.begin(), command.qtArguments.end());
    std::vector<char *> arguments;
    for (std::string &argument : given) arguments.push_back(argument.data());
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    // fontconfig reads its configuration, the largest part of the start-up,
    // while Qt connects to the display; the fonts are first needed after.
    // Without a thread to spare, Qt has it read when it needs the fonts.
    // One heap serves every thread: one of its own for that thread would
    // keep what the reading left free from the window for good.
    mallopt(M_ARENA_MAX, 1);
    std::thread fontConfiguration;
    try {
        fontConfiguration = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
    }
    GuardStartup(standardError);
    QApplication application(count, arguments.data());
    EndStartupGuard();
    if (fontConfiguration.joinable()) fontConfiguration.join();
    ConfigureApplication();

    std::unique_ptr<TForm1> Form1;
    try {
        Form1 = std::make_unique<TForm1>();
    } catch (const std::exception &error) {
        return ReportStartupFailure(error, standardError);
    }
    if (command.target) Form1->CalculateFor(std::get<calc::ParsedAddress>(*command.target));
    CentreOnDesktop(*Form1);
    Form1->show();
    return QApplication::exec();
}

} // namespace

// The command carries its own copy of the C++ library, so no exception may
// leave here: the command could not catch it.
extern "C" Q_DECL_EXPORT int YonamiruWindowMain(int argc, char *argv[])
{
    try {
        return RunWindow(argc, argv);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "yonamiru: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "yonamiru: an unknown exception ended the window program\n");
    }
    return 1;
}
