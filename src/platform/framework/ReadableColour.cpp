/*
 * Measures the contrast of two colours from their relative luminances. When a colour falls short
 * of the contrast asked for on a ground, it is mixed toward black or white in thirty-second steps
 * until it reads.
 */
#include "platform/framework/ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace jornix {
namespace {

double Linear(double channel)
{
    // Undoes the sRGB gamma of one channel in 0 to 1: a channel of 0.02 lies below the knee and
    // gives 0.02 / 12.92, about 0.0015.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

QColor Mixed(const QColor& from, const QColor& to, double share)
{
    const QColor a = from.toRgb(), b = to.toRgb();
    // Moves each channel that share of the way and rounds: 200 toward 0 at 0.5 gives 100. The
    // alpha stays that of from.
    const auto mix = [share](int x, int y) { return int(std::lround(x + (y - x) * share)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()), a.alpha());
}

} // namespace

double ContrastRatio(const QColor& one, const QColor& other)
{
    const double a = Luminance(one), b = Luminance(other);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableOn(const QColor& colour, const QColor& ground, double contrast)
{
    if (!colour.isValid() || !ground.isValid() || ContrastRatio(colour, ground) >= contrast)
        return colour;
    // Toward the end that lies further from the ground in luminance.
    const QColor black(Qt::black), white(Qt::white);
    const QColor end = ContrastRatio(black, ground) >= ContrastRatio(white, ground) ? black : white;
    constexpr int Steps = 32;
    for (int step = 1; step < Steps; ++step) {
        const QColor mixed = Mixed(colour, end, double(step) / Steps);
        if (ContrastRatio(mixed, ground) >= contrast)
            return mixed;
    }
    // Reached only when no step short of the end has the contrast: the colour becomes plain black
    // or white.
    return Mixed(colour, end, 1.0);
}

} // namespace jornix
