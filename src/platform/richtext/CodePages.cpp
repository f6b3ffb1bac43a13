/*
 * Turns the bytes of RTF and HTML documents into text through ICU converters. DecodeCodePage
 * serves RTF's numbered code pages from a cache of one converter per page, resetting it before
 * each use. DecodeHtml picks an encoding from a byte-order mark or the page's declared charset,
 * hands the common cases to DecodeWindows1252 or the rule for text from outside, and opens a
 * converter of its own for any other charset. CodePageOfCharset maps RTF font character sets to
 * the code pages DecodeCodePage takes.
 */
#include "platform/richtext/CodePages.h"
#include "platform/runtime/TextFromOutside.h"

#include <QHash>
#include <QRegularExpression>

#include <unicode/ucnv.h>

#include <memory>

namespace jornix {
namespace {

struct ConverterClose
{
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterClose>;

// Returns null when ICU cannot open the name, closing whatever it handed back.
UConverter* open(const QByteArray& name)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

// One converter per code page for the whole program; documents are read on the GUI thread only.
UConverter* converterFor(int codePage)
{
    // Uses shared_ptr because QHash needs values it can copy. The cached converters are closed
    // only when the static hash is destroyed at program exit.
    static QHash<int, std::shared_ptr<UConverter>> converters;
    if (auto found = converters.constFind(codePage); found != converters.constEnd())
        return found->get();
    UConverter* converter = nullptr;
    // Code page 10000 is tried under ICU's macintosh name first; every page is then tried as
    // windows-N and as cpN.
    if (codePage == 10000)
        converter = open("macintosh");
    if (!converter)
        converter = open("windows-" + QByteArray::number(codePage));
    if (!converter)
        converter = open("cp" + QByteArray::number(codePage));
    // An unknown page gets 1252's converter but is not cached under its own number, so each call
    // tries its names again. If 1252 itself fails, null is cached.
    if (!converter && codePage != 1252)
        return converterFor(1252);
    converters.insert(codePage, std::shared_ptr<UConverter>(converter, ConverterClose()));
    return converter;
}

// The charset the page's head declares, lower case; empty when it declares none.
QByteArray declaredCharset(QByteArrayView bytes)
{
    static const QRegularExpression charset(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps each byte to one character, so the ASCII tags of any 8-bit encoding can be
    // matched. Only the first 4096 bytes are searched.
    const QString head = QString::fromLatin1(bytes.first(qMin<qsizetype>(bytes.size(), 4096)));
    // For example, a content attribute of text/html; charset=Shift_JIS gives shift_jis.
    return charset.match(head).captured(1).toLatin1().toLower();
}

} // namespace

QString DecodeHtml(QByteArrayView bytes)
{
    // A UTF-8 or UTF-16 byte-order mark decides on its own, whatever the page declares.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return DecodeTextFromOutside(bytes);
    const QByteArray name = declaredCharset(bytes);
    if (name.isEmpty() || name == "utf-8" || name == "utf8")
        return DecodeTextFromOutside(bytes);
    if (name == "iso-8859-1" || name == "latin1" || name == "us-ascii" || name == "ascii" ||
        name == "windows-1252" || name == "cp1252")
        return DecodeWindows1252(bytes);
    // A page written in UTF-16 has no bytes of ASCII to declare it by; one that claims it does is 8-bit.
    if (name.startsWith("utf-16") || name.startsWith("utf-32"))
        return DecodeTextFromOutside(bytes);
    UConverter* converter = open(name);
    if (!converter)
        return DecodeTextFromOutside(bytes);
    // Owns the converter, so it is closed on every return below.
    const Converter closed(converter);
    // ICU is given room for two UTF-16 units per byte, and both lengths are capped to fit its
    // int32 arguments.
    QString text(bytes.size() * 2, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()),
                                         int32_t(qMin<qsizetype>(text.size(), INT32_MAX)), bytes.data(),
                                         int32_t(qMin<qsizetype>(bytes.size(), INT32_MAX / 2)), &status);
    // Any ICU failure, such as a buffer that is too small, falls back to the rule for text from
    // outside.
    if (U_FAILURE(status))
        return DecodeTextFromOutside(bytes);
    text.truncate(length);
    return text;
}

QString DecodeCodePage(int codePage, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    // The converter comes from the shared cache. It is null only when even 1252 could not be
    // opened, and the bytes then read as Latin-1.
    UConverter* converter = converterFor(codePage);
    if (!converter)
        return QString::fromLatin1(bytes.data(), bytes.size());
    // Clears any state the last decode left in the shared converter.
    ucnv_reset(converter);
    // A byte never gives more than two UTF-16 units.
    QString text(bytes.size() * 2, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar*>(text.data()),
                                         int32_t(text.size()), bytes.data(), int32_t(bytes.size()), &status);
    // A failed conversion also reads as Latin-1, so the text is never left empty.
    if (U_FAILURE(status))
        return QString::fromLatin1(bytes.data(), bytes.size());
    text.truncate(length);
    return text;
}

// Charsets not listed, 0 among them, give 0. For example, 204 gives 1251 and 77 gives 10000.
int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0;
    }
}

} // namespace jornix
