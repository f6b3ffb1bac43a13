#pragma once

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <cmath>

// A dark desktop palette (Fusion's dark scheme as desktops set it) and the contrast of what is drawn on it,
// measured in pictures of the widgets as WCAG measures it.
namespace jornix::test {

inline QPalette DarkPalette()
{
    QPalette dark;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), link(0x2a, 0x82, 0xda);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Link, link);
    dark.setColor(QPalette::Highlight, link);
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    dark.setColor(QPalette::Midlight, QColor(0x45, 0x45, 0x45));
    dark.setColor(QPalette::Mid, QColor(0x25, 0x25, 0x25));
    dark.setColor(QPalette::Dark, QColor(0x1a, 0x1a, 0x1a));
    dark.setColor(QPalette::Shadow, Qt::black);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return dark;
}

// The application runs with the dark palette while this lives.
struct DarkDesktop
{
    QPalette before = QApplication::palette();
    DarkDesktop() { QApplication::setPalette(DarkPalette()); }
    ~DarkDesktop() { QApplication::setPalette(before); }
    DarkDesktop(const DarkDesktop&) = delete;
    DarkDesktop& operator=(const DarkDesktop&) = delete;
};

inline double RelativeLuminance(const QColor& colour)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

inline double Contrast(const QColor& one, const QColor& other)
{
    const double a = RelativeLuminance(one), b = RelativeLuminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The ground of a part of a picture (its commonest colour).
inline QColor GroundOf(const QImage& picture, const QRect& part)
{
    QHash<QRgb, int> counts;
    const QRect within = part.intersected(picture.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    return QColor::fromRgb(commonest);
}

// The contrast of the text in a part of a picture with its ground: of the pixel that stands out most from
// the commonest colour (the middle of a stroke of the text); 1 when the part shows nothing.
inline double InkContrast(const QImage& picture, const QRect& part)
{
    const QColor ground = GroundOf(picture, part);
    double most = 1;
    const QRect within = part.intersected(picture.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            most = std::max(most, Contrast(picture.pixelColor(x, y), ground));
    return most;
}

inline double InkContrast(const QImage& picture)
{
    return InkContrast(picture, picture.rect());
}

} // namespace jornix::test
