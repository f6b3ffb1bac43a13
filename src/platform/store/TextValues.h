#pragma once

#include "platform/runtime/TrailingBlanks.h"

#include <QString>

// How the store keeps texts: cut to the field's width in characters and without trailing blanks, so that
// trailing blanks never count in comparisons. Keys that compare without regard to case use an order key of
// the text, which sorts by code point (SQLite's BINARY) in the order of the collation: letters first without
// their accents (ärger before émile before ewald), then by their accents, then by the case-folded text
// itself, which the key ends with, so that two texts have one key only when they fold alike (Müller and
// Muller are two keys).
namespace jornix {

QString CutToWidth(const QString& text, int width); // never splits a surrogate pair
QString FoldedKeyText(const QString& text);         // the order key; blank for a blank text

// The version of the order keys: the collation's and that of their making. A file whose keys were made by
// another has them made again at its open.
QString KeyOrderVersion();

} // namespace jornix
