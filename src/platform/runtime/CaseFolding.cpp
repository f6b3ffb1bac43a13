/*
 * Chooses between Qt's cheap per-unit folding and ICU's full folding: a table built once marks
 * each UTF-16 unit whose full folding ICU gives differently, and a scan of the text against it
 * decides which folding runs.
 */
#include "platform/runtime/CaseFolding.h"

#include <QChar>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <bitset>
#include <memory>

namespace jornix {
namespace {

// The UTF-16 units whose full folding is not their simple one: found once by folding each unit.
const std::bitset<0x10000>& UnitsBeyondSimple()
{
    // Built on the first call only; the table lives on the heap, as 65,536 bits.
    static const std::unique_ptr<std::bitset<0x10000>> units = [] {
        auto set = std::make_unique<std::bitset<0x10000>>();
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char16_t unit = char16_t(c);
            // Surrogates are marked, so any text beyond the BMP takes the ICU path.
            if (QChar::isSurrogate(unit)) {
                set->set(c);
                continue;
            }
            UChar folded[8];
            UErrorCode error = U_ZERO_ERROR;
            const int32_t length = u_strFoldCase(folded, 8, &unit, 1, U_FOLD_CASE_DEFAULT, &error);
            // A unit folding to two or more, such as ß to "ss", or to a different single unit is
            // marked.
            if (U_FAILURE(error) || length != 1 || folded[0] != QChar::toCaseFolded(unit))
                set->set(c);
        }
        return set;
    }();
    return *units;
}

} // namespace

QString FullCaseFolded(QStringView text)
{
    if (!FoldsBeyondUnits(text))
        return text.toString().toCaseFolded();
    // "Straße" has 6 units, so the buffer holds 19.
    QString folded(text.size() * 3 + 1, Qt::Uninitialized); // no character folds to more than three
    UErrorCode error = U_ZERO_ERROR;
    const int32_t length = u_strFoldCase(reinterpret_cast<UChar*>(folded.data()), int32_t(folded.size()),
                                         reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()),
                                         U_FOLD_CASE_DEFAULT, &error);
    // On an ICU error the simple folding is returned instead.
    if (U_FAILURE(error))
        return text.toString().toCaseFolded();
    folded.truncate(length);
    return folded;
}

bool FoldsBeyondUnits(QStringView text)
{
    const std::bitset<0x10000>& units = UnitsBeyondSimple();
    for (const QChar c : text)
        if (c.unicode() >= 0xDF && units.test(c.unicode()))
            return true;
    return false;
}

} // namespace jornix
