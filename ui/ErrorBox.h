// The modal box in which a failed command reports its error.
#pragma once

#include <QString>

#include <exception>

class QWidget;

// The error's message as the box shows it, with its full stop (calc::WithFullStop).
QString ErrorBoxText(const std::exception &error);

// Shows the box over the whole application, owned by `window`, and once it
// is dismissed makes `window` active again with the focus where it was.
void ShowErrorBox(QWidget *window, const std::exception &error);
