#pragma once

#include <QByteArrayView>
#include <QString>

// Windows code pages, as RTF names them, decoded through ICU's converters.
namespace jornix {

// The text of bytes in the code page; an unknown code page reads as 1252. Bytes that have no character in
// the code page become U+FFFD.
QString DecodeCodePage(int codePage, QByteArrayView bytes);

// The code page of an RTF font character set (\fcharset); 0 for the document's own code page.
int CodePageOfCharset(int charset);

// An HTML page from outside as text: a byte-order mark first, else the charset its head declares (a meta
// charset or the content type of http-equiv, in the first kilobytes), else the rule for text from outside
// (TextFromOutside.h). A page that declares Latin-1 or ASCII is read as Windows-1252, as browsers do; a
// declared charset that no converter knows, or UTF-8 that is not valid, falls back to the rule.
QString DecodeHtml(QByteArrayView bytes);

} // namespace jornix
