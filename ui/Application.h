// Start-up of the application around its one window.
#pragma once

#include <exception>
#include <string_view>

class QWidget;

// Standard error as the program's entry writes it, handed in so that the
// window needs none of the terminal's code: UTF-8 text written in the
// locale's encoding, and whether the locale is Japanese (where it is not,
// each sentence is followed by the same in English).
struct StandardError {
    void (*write)(std::string_view utf8) = nullptr;
    bool japanese = true;
};

// Until the application object exists, Qt's messages are held back; a fatal
// one (no display, no platform plugin) ends the process with exit code 1, not
// an abort, after Qt's messages and one sentence naming the cause on
// standard error.
void GuardStartup(const StandardError &standardError);
// Hands Qt's messages back to the default handler, replaying held ones.
void EndStartupGuard();

// Title, icon, Qt's texts in Japanese and the Japanese font; call once the
// application object exists.
void ConfigureApplication();

// Makes Qt's own texts (the buttons and labels of its dialogs) Japanese, where
// its translations are installed; once, on the first call. Qt's texts are
// otherwise translated on the first context menu, so that the start-up does
// not wait for them.
void TranslateQt();

// The last-resort report of a window that could not be created, on standard
// error in the locale's encoding (with the same line in English where the
// locale is not Japanese) and in a box; returns the process's exit code.
int ReportStartupFailure(const std::exception &error, const StandardError &standardError);

// Centres the window by its outer size on the desktop spanning all screens
// just before it is first shown, and once more if a window manager's frame
// turns out to differ from what was known then.
void CentreOnDesktop(QWidget &window);
