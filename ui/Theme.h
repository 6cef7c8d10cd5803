// The window's face and colours, fitted to the fonts and palette of the desktop.
#pragma once

class QColor;
class QString;
class QWidget;

// The face the window is drawn in: the designed face where it is installed,
// else the first installed Japanese proportional stand-in. Decided once, on
// first use, and from then on the face of every window made; where there is
// no Japanese face at all, warns once.
const QString &WindowFace();

// Sizes the form's labels to their text where the face is not the one they
// were sized in, and gives the widgets the colours they name in their `color`
// and `fontColor` properties, again whenever the palette changes.
void ApplyTheme(QWidget &form);

// WCAG 2 contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);
