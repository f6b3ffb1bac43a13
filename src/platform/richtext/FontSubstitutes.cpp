/*
 * Puts the Liberation font of the same widths first in Qt's substitute list for six common serif,
 * sans and monospace family names. Qt's substitution table is shared across the process, so the
 * change applies to fonts resolved after the call.
 */
#include "platform/richtext/FontSubstitutes.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace jornix {

void PreferMetricCompatibleFonts()
{
    static const struct
    {
        const char* family;
        const char* sameWidths;
    } substitutes[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},
        {"Courier", "Liberation Mono"},
    };
    for (const auto& [family, sameWidths] : substitutes) {
        const QString name = QString::fromLatin1(family);
        QStringList list = QFont::substitutes(name);
        const QString first = QString::fromLatin1(sameWidths);
        // Any earlier entry of the Liberation font is removed first, so it appears once, ahead of
        // the substitutes already set, and a second call leaves the same lists.
        list.removeAll(first);
        list.prepend(first);
        QFont::removeSubstitutions(name);
        QFont::insertSubstitutions(name, list);
    }
}

} // namespace jornix
