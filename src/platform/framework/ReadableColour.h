#pragma once

#include <QColor>

// Colours of texts and marks drawn on a ground that the program does not choose (a desktop palette, a user's
// colour): the contrast of two colours as WCAG measures it, and a colour near the one asked for that reads on
// the ground.
namespace jornix {

// (L1 + 0.05) / (L2 + 0.05) of the relative luminances, the lighter over the darker: 1 to 21.
double ContrastRatio(const QColor& one, const QColor& other);

// The colour itself when it has the contrast with the ground; else the colour mixed toward black (on a light
// ground) or white (on a dark one) no further than it needs to reach the contrast.
QColor ReadableOn(const QColor& colour, const QColor& ground, double contrast = 4.5);

} // namespace jornix
