#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

// Window layouts are given in twips (1/1440 inch); on screen we place them at
// 96 dots per inch, 15 twips to the pixel, whatever the monitor reports.
namespace ui {

inline constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips)
{
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

// Named fonts with look-alikes for systems that lack them.
QFont verdana(qreal points, bool bold = false);
QFont msSansSerif(qreal points, bool bold = false);
QFont arial(qreal points, bool bold = false);

} // namespace ui
