// The modal box in which a failed command reports its error.
#pragma once

#include <QString>

#include <exception>

class QWidget;

// The error's message as the box shows it: "." follows a last character
// that sorts after ".". That rule is the desktop's classic error report,
// which the program's users know: it ends with a full stop a message that
// has no closing punctuation of its own, deciding by comparing the last
// character's Shift-JIS bytes with ".". So every Japanese message (each byte
// of a double-byte character is above ".") gets one, even one ending in "。",
// while one ending in ".", "!", ")" or a space does not.
QString ErrorBoxText(const std::exception &error);

// Shows the box over the whole application, owned by `window`, and once it
// is dismissed makes `window` active again with the focus where it was.
void ShowErrorBox(QWidget *window, const std::exception &error);
