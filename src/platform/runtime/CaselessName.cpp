#include "platform/runtime/CaselessName.h"

namespace jornix {

namespace {

// FNV-1a over UTF-16 units: ASCII letters lowered here (`ascii`), any other text folded by the caller.
size_t HashUnits(const QChar* units, qsizetype count, size_t seed, bool ascii)
{
    size_t hash = seed ^ size_t(1469598103934665603ULL);
    for (qsizetype at = 0; at < count; ++at) {
        char16_t unit = units[at].unicode();
        if (ascii && unit >= u'A' && unit <= u'Z')
            unit = char16_t(unit + (u'a' - u'A'));
        hash = (hash ^ unit) * size_t(1099511628211ULL);
    }
    return hash;
}

} // namespace

size_t qHash(const CaselessName& name, size_t seed)
{
    const QString& text = name.Text();
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            const QString folded = text.toCaseFolded();
            return HashUnits(folded.constData(), folded.size(), seed, false);
        }
    return HashUnits(text.constData(), text.size(), seed, true);
}

} // namespace jornix
