#pragma once

#include "platform/richtext/PageSettings.h"

#include <QByteArray>
#include <QStringList>

class QTextCursor;
class QTextDocument;

// Rich Text Format, read and written over a QTextDocument.
//
// The subset both ways: font and colour tables, the code page (\ansicpg, \'hh) and Unicode (\uN with its
// fallback), character formats (font, size, bold, italic, underline, strike-through, colours, super- and
// subscript), paragraph formats (alignment as the page sees it, direction \rtlpar/\ltrpar, indents, spacing,
// tab stops, page break before), \tab, \line, \page, bullet and numbered lists (\listtable with \ls and
// \ilvl; a level of \levelnfc255 has no marker and makes no list), tables (\trowd, \cellx, \intbl, \cell,
// \row; each cell in the column its right boundary ends in), pictures (\pict), and the paper size and
// margins of the page. PNG and JPEG pictures show as they are; others (Windows metafiles, drawn by libwmf;
// enhanced metafiles and the rest, shown as a placeholder of their size) keep their bytes (KeptPicture.h)
// and are written back as they came. The reader also takes field results (\fldrslt), the older \pn lists,
// the pictures of \shppict and of shapes (\shp, at the text position the shape is anchored to), and
// footnotes, whose text goes to the end of the document after their number; it skips destinations it does
// not know when they are marked with "\*", and headers, footers, style sheet and document information.
// Damaged or cut RTF reads as far as it goes; it never fails for that.
namespace jornix {

// The widest a table may be, in twips: 22 inches, the widest page RTF writers make. Cell boundaries beyond it
// are taken as this, so that no sum of them can overflow.
constexpr int MaxRtfTableTwips = 31680;

// Whether the bytes start as RTF does: a group that opens with a control word ("{\rtf1", though some
// writers leave that out), blanks before it allowed.
bool IsRtf(const QByteArray& bytes);

// Replaces the document's content with the RTF. The page values the RTF gives (\paperw, \paperh, \margl,
// \margr, \margt, \margb) go into page when it is given; the others stay. Bytes that are no RTF leave the
// document as it was and give false. What could not be read as it came (a picture too large to hold, or
// damaged) goes into problems, one sentence each naming it; the document shows it as a placeholder.
bool ReadRtf(const QByteArray& bytes, QTextDocument& document, PageSettings* page = nullptr,
             QStringList* problems = nullptr);

// The RTF in place of the cursor's selection, its pictures brought along; false, and nothing changed, for
// bytes that are no RTF.
bool InsertRtf(const QByteArray& bytes, QTextCursor& cursor, QStringList* problems = nullptr);

// The document, or with selection given the cursor's selection alone, as RTF: 7-bit text, everything
// outside ASCII as \uN with "?" for readers that do not know it. The page goes into the document's
// paper size and margins (a page of zero width writes none).
QByteArray WriteRtf(const QTextDocument& document, const PageSettings& page);
QByteArray WriteRtf(const QTextCursor& selection);

// A text as RTF data, never as control words: "\", "{" and "}" escaped, tabs and line breaks as \tab and
// \line, the no-break space and hyphens as their control symbols, other control characters left out, and
// everything outside ASCII as \uN with "?" after it.
QByteArray RtfText(const QString& text);

} // namespace jornix
