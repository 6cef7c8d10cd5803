// The modal box in which a failed command reports its error.
#pragma once

#include <QString>

#include <exception>

class QWidget;

// The error's message as the box shows it: a long quoted text is cut to its
// head, an ellipsis and its length, and "." follows a last character that
// sorts after "." (any non-ASCII one included).
QString ErrorBoxText(const std::exception &error);

// Shows the box over the whole application and, once it is dismissed, gives
// the focus back to the widget that had it.
void ShowErrorBox(QWidget *window, const std::exception &error);
