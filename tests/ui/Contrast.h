// What the widget tests measure contrast with: the dark palettes they apply,
// and the text and background read off drawn pixels.
#pragma once

#include "Theme.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

// Colours of the 21 palette roles in QPalette::ColorRole order, as qt6ct
// writes its schemes: the qt6ct "darker" scheme, and what Qt's gtk3 platform
// theme gives with Adwaita-dark.
inline const char kDarker[] = "#ffffff #424245 #979797 #5e5c5b #302f2e #4a4947 #ffffff #ffffff #ffffff #3d3d3d #222020 "
                              "#e7e4e0 #12608a #f9f9f9 #0986d3 #a70b06 #5c5b5a #ffffff #3f3f36 #ffffff #ffffff";
inline const char kAdwaitaDark[] = "#f0f0f0 #323232 #4b4b4b #2a2a2a #212121 #262626 #f0f0f0 #4b4b4b #f0f0f0 #242424 #323232 "
                                   "#191919 #308cc6 #f0f0f0 #308cc6 #ff00ff #2b2b2b #000000 #ffffdc #000000 #f0f0f0";

inline QPalette Scheme(const char *colours)
{
    QPalette palette;
    const auto names = QByteArray(colours).split(' ');
    for (int role = 0; role < names.size(); ++role)
        palette.setColor(static_cast<QPalette::ColorRole>(role), QColor(QString::fromLatin1(names[role])));
    return palette;
}

struct Seen {
    QColor background; // the commonest pixel
    QColor text;       // the pixel that stands out most from it
    double ratio = 0;
};

// The commonest pixel is the background, the one standing out most from it
// the text.
inline Seen Measure(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    Seen seen;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), seen.background = QColor(it.key());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = ContrastRatio(QColor(it.key()), seen.background);
        if (ratio > seen.ratio) seen.ratio = ratio, seen.text = QColor(it.key());
    }
    return seen;
}
