#pragma once

#include <QString>
#include <QStringView>

namespace jornix {

// Full case folding (Unicode's CaseFolding, statuses C and F): "Straße" and "STRASSE" both fold to
// "strasse". Searches compare texts folded so; the stored keys keep their own, simple folding.
QString FullCaseFolded(QStringView text);

// Whether the text's full folding differs from the folding of each UTF-16 unit on its own (QChar's simple
// folding): it holds a character that folds to more than one (ß, ligatures) or one beyond the BMP.
bool FoldsBeyondUnits(QStringView text);

} // namespace jornix
