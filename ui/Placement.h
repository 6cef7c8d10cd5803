// Where a second window opens beside the first.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

// The frame of a window of the given frame size beside `main` (the main
// window's frame), at its top: to its right, else to its left, where it fits
// in the screen's available area; else narrowed to the wider side's room,
// down to `least`; else centred on the main window. Always kept within
// `available`.
QRect PlaceBeside(const QRect &main, const QSize &frame, const QSize &least, const QRect &available);

// A window's frame brought back within the screens: as it was where its
// title bar is on one of them (the band at its top a user grabs); else moved
// onto the nearest screen, shrunk to fit there.
QRect WithinScreens(const QRect &frame, const QList<QRect> &available);
