#include "platform/store/TextValues.h"

#include <unicode/ucol.h>

#include <memory>

namespace jornix {
namespace {

// Raised when the way the keys are made from the collation's sort keys changes.
constexpr int KeyMaking = 1;

struct CollatorClose
{
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using Collator = std::unique_ptr<UCollator, CollatorClose>;

// The root collation (the same in every locale, so that a shared data folder has one order), at secondary
// strength: case is folded away before.
Collator MakeCollator()
{
    UErrorCode error = U_ZERO_ERROR;
    Collator collator(ucol_open("", &error));
    if (U_FAILURE(error))
        return nullptr;
    ucol_setStrength(collator.get(), UCOL_SECONDARY);
    return collator;
}

// One collator for each OS thread: worker reads sort on threads of their own.
UCollator* ThreadCollator()
{
    thread_local const Collator collator = MakeCollator();
    return collator.get();
}

} // namespace

QString CutToWidth(const QString& text, int width)
{
    if (width < 0 || text.size() <= width)
        return text;
    qsizetype end = width;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

QString FoldedKeyText(const QString& text)
{
    const QString folded = StripTrailingBlanks(text.toCaseFolded());
    UCollator* collator = ThreadCollator();
    if (folded.isEmpty() || !collator)
        return folded;
    // The sort key's bytes (1 to 255, then a 0) as the characters U+0002 to U+0100, then U+0001: in UTF-8
    // these compare byte by byte as the sort key does; the folded text after them breaks ties.
    uint8_t buffer[512];
    const auto* source = reinterpret_cast<const UChar*>(folded.utf16());
    const int32_t length = int32_t(folded.size());
    int32_t size = ucol_getSortKey(collator, source, length, buffer, int32_t(sizeof buffer));
    std::unique_ptr<uint8_t[]> larger;
    const uint8_t* bytes = buffer;
    if (size > int32_t(sizeof buffer)) {
        larger.reset(new uint8_t[size_t(size)]);
        size = ucol_getSortKey(collator, source, length, larger.get(), size);
        bytes = larger.get();
    }
    QString key;
    key.reserve(size + folded.size());
    for (int32_t at = 0; at < size && bytes[at] != 0; ++at)
        key += QChar(char16_t(bytes[at] + 1));
    key += QChar(char16_t(1));
    key += folded;
    return key;
}

QString KeyOrderVersion()
{
    UCollator* collator = ThreadCollator();
    UVersionInfo version{};
    if (collator)
        ucol_getVersion(collator, version);
    return QStringLiteral("%1_%2_%3_%4_%5")
        .arg(KeyMaking)
        .arg(version[0])
        .arg(version[1])
        .arg(version[2])
        .arg(version[3]);
}

} // namespace jornix
