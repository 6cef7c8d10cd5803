#include "Application.h"
#include "CommandLine.h"
#include "Results.h"
#include "Terminal.h"
#include "Unit1.h"
#include "WindowEntry.h"

#include <QApplication>
#include <QCoreApplication>

#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <clocale>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Where a Wayland session also offers X11 (XWayland), the window takes X11,
// where it can centre itself and keeps the compositor's title bar; a platform
// the user chose stands.
bool PreferX11(const CommandLine &line)
{
    return !line.platformChosen && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace

extern "C" Q_DECL_EXPORT int YonamiruWindowMain(int argc, char *argv[])
{
    // As the application object would; --print and the messages before it
    // need the locale's encoding too.
    std::setlocale(LC_ALL, "");
    CommandLine line = ReadCommandLine(argc, argv);
    if (line.action == CommandLine::Action::Print) return PrintResults(*line.address);
    if (line.action != CommandLine::Action::Window) {
        // Read once more with Qt's part of the texts (usage, unknown options)
        // in Japanese, which needs an application object but no display.
        QCoreApplication core(argc, argv);
        TranslateQtTexts();
        line = ReadCommandLine(argc, argv);
        const bool refused = line.action == CommandLine::Action::Refuse;
        WriteText(refused ? stderr : stdout, line.text);
        return refused ? 2 : 0;
    }

    std::vector<char *> arguments(argv, argv + argc);
    char platformOption[] = "-platform";
    char x11[] = "xcb";
    if (PreferX11(line)) arguments.insert(arguments.begin() + 1, {platformOption, x11});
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
    GuardStartup();
    QApplication application(count, arguments.data());
    EndStartupGuard();
    if (fontConfiguration.joinable()) fontConfiguration.join();
    ConfigureApplication();

    std::unique_ptr<TForm1> Form1;
    try {
        Form1 = std::make_unique<TForm1>();
    } catch (const std::exception &error) {
        return ReportStartupFailure(error);
    }
    if (line.address) Form1->CalculateFor(*line.address);
    CentreOnDesktop(*Form1);
    Form1->show();
    return QApplication::exec();
}
