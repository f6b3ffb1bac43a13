/*
 * Writes a QTextDocument as RTF. Write first walks the document into body_: writeFrame hands
 * tables to writeTable, goes into nested frames and writes each block with writeBlock. Along the
 * way the font, colour and list tables (fonts_, colours_, lists_) grow as each new format is met.
 * Only after that walk does Write build the header from those tables and put body_ after it, so
 * the walk must come first. The selection overload copies the selection, with its images, into a
 * fresh document and writes that.
 */
#include "platform/richtext/DocumentImages.h"
#include "platform/richtext/KeptPicture.h"
#include "platform/richtext/Rtf.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace jornix {
namespace {

// A text width for tables whose columns have no fixed width and whose page gives none: 6.25 inches.
constexpr int FallbackTextWidth = 9000;

// Bounded before the conversion: a width of a document from outside may be any number.
int twipsOf(qreal layoutUnits)
{
    // A NaN fails every comparison, so it reaches the branch below and gives 0. Values at or below
    // -1e9 twips clamp to -1000000000 and values at or above 1e9 clamp to 1000000000, which keeps
    // qRound within int.
    const qreal twips = layoutUnits * TwipsPerLayoutUnit;
    if (!(twips > -1e9))
        return twips < 0 ? -1000000000 : 0; // also NaN
    return twips < 1e9 ? qRound(twips) : 1000000000;
}

// Maps a Qt list style to the \levelnfc number that Write puts in each list level. Every style not
// listed (disc, circle, square and others) gives 23, which Write then writes as a bullet level.
int levelFormatOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return 0;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        return 23;
    }
}

class RtfWriter
{
public:
    // Registers the default family first, so it gets font number 0, which the header's \deff0
    // names as the default font.
    RtfWriter(const QTextDocument& document, const PageSettings& page) : document_(document), page_(page)
    {
        fontNumber(document.defaultFont().family());
    }

    QByteArray Write();

private:
    void writeFrame(const QTextFrame* frame, bool inTable);
    void writeTable(const QTextTable* table);
    void writeCellContent(QTextFrame::iterator begin, QTextFrame::iterator end, const char* ending);
    void writeBlock(const QTextBlock& block, bool inTable);
    void writeCharacterFormat(const QTextCharFormat& format);
    void writeText(const QString& text);
    void writeImage(const QTextImageFormat& format);
    int fontNumber(const QString& family);
    int colourNumber(const QColor& colour);
    int listNumber(const QTextList* list);
    void writeNumber(const char* word, int value);

    // Fonts are numbered by their index in fonts_, colours by index + 1 in colours_, and lists by
    // index + 1 in lists_, matched by pointer.
    const QTextDocument& document_;
    PageSettings page_;
    QByteArray body_;
    QStringList fonts_;
    QList<QColor> colours_;
    QList<const QTextList*> lists_;
};

// Writes the word and its number with no delimiter after them, e.g. ("fs", 24) gives "\fs24" and
// ("li", -360) gives "\li-360". The caller must end the sequence with a space or another control
// word.
void RtfWriter::writeNumber(const char* word, int value)
{
    body_ += '\\';
    body_ += word;
    body_ += QByteArray::number(value);
}

// An empty family stands for the document's default font. A family already in the table returns
// its existing number, so each family appears once.
int RtfWriter::fontNumber(const QString& family)
{
    const QString name = family.isEmpty() ? document_.defaultFont().family() : family;
    qsizetype at = fonts_.indexOf(name);
    if (at < 0) {
        at = fonts_.size();
        fonts_.append(name);
    }
    return int(at);
}

int RtfWriter::colourNumber(const QColor& colour)
{
    // Converted to RGB first, so one colour given in different colour specs is compared as the
    // same table entry.
    const QColor plain = colour.toRgb();
    qsizetype at = colours_.indexOf(plain);
    if (at < 0) {
        at = colours_.size();
        colours_.append(plain);
    }
    return int(at) + 1; // entry 0 of the table is the automatic colour
}

int RtfWriter::listNumber(const QTextList* list)
{
    qsizetype at = lists_.indexOf(list);
    if (at < 0) {
        at = lists_.size();
        lists_.append(list);
    }
    // Numbers start at 1, because Write gives list i the ids i + 1 in \listid and \ls.
    return int(at) + 1;
}

void RtfWriter::writeText(const QString& text)
{
    body_ += RtfText(text);
}

void RtfWriter::writeCharacterFormat(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    // Every run states its font and size in full, so one run's format never depends on the run
    // before it.
    writeNumber("f", fontNumber(families.isEmpty() ? QString() : families.first()));
    qreal points = format.fontPointSize();
    if (points <= 0)
        points = document_.defaultFont().pointSizeF() > 0 ? document_.defaultFont().pointSizeF() : 12;
    // \fs counts half points: 10.5 pt gives 21. A run with no size takes the document's size, or
    // 12 pt if the document has none.
    writeNumber("fs", qRound(points * 2));
    if (format.fontWeight() > QFont::Medium)
        body_ += "\\b";
    if (format.fontItalic())
        body_ += "\\i";
    if (format.fontUnderline())
        body_ += "\\ul";
    if (format.fontStrikeOut())
        body_ += "\\strike";
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        writeNumber("cf", colourNumber(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        writeNumber("highlight", colourNumber(format.background().color()));
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        body_ += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        body_ += "\\sub";
    // The space ends the last control word, so the run's text cannot run into it.
    body_ += ' ';
}

void RtfWriter::writeImage(const QTextImageFormat& format)
{
    // A name with no image resource writes nothing.
    const QImage image = ImageResource(document_, format.name());
    if (image.isNull())
        return;
    const qreal width = format.width() > 0 ? format.width() : image.width();
    const qreal height = format.height() > 0 ? format.height() : image.height();
    // A picture another program wrote in a format of its own goes back as it came.
    const std::optional<KeptPicture> kept = KeptPictureOf(image);
    body_ += "{\\pict\\" + (kept ? kept->kind : QByteArray("pngblip"));
    writeNumber("picw", kept ? kept->width : image.width());
    writeNumber("pich", kept ? kept->height : image.height());
    writeNumber("picwgoal", twipsOf(width));
    writeNumber("pichgoal", twipsOf(height));
    const QByteArray hex = (kept ? kept->data : PngBytes(image)).toHex();
    // The hex is split into lines of 128 characters (64 bytes). RTF readers ignore line breaks
    // inside picture data.
    for (qsizetype at = 0; at < hex.size(); at += 128) {
        body_ += '\n';
        body_ += hex.mid(at, 128);
    }
    body_ += "}";
}

void RtfWriter::writeBlock(const QTextBlock& block, bool inTable)
{
    const QTextBlockFormat format = block.blockFormat();
    // \pard resets the paragraph properties, so nothing carries over from the paragraph before.
    body_ += "\\pard";
    if (inTable)
        body_ += "\\intbl";
    // RTF's left and right are the page's: an alignment that follows the paragraph's direction is mirrored
    // in a right-to-left paragraph.
    const bool rightToLeft = format.layoutDirection() == Qt::RightToLeft;
    if (rightToLeft)
        body_ += "\\rtlpar";
    else if (format.hasProperty(QTextFormat::LayoutDirection) && format.layoutDirection() == Qt::LeftToRight)
        body_ += "\\ltrpar";
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    // Example: a right-to-left paragraph aligned AlignLeft without AlignAbsolute is mirrored and
    // gives \qr. The same paragraph aligned AlignRight gives \ql. A left-aligned left-to-right
    // paragraph writes no alignment word.
    const bool mirrored = rightToLeft && !(alignment & Qt::AlignAbsolute);
    if (alignment & Qt::AlignHCenter)
        body_ += "\\qc";
    else if (alignment & Qt::AlignJustify)
        body_ += "\\qj";
    else if (bool(alignment & Qt::AlignRight) != mirrored)
        body_ += "\\qr";
    else if (rightToLeft)
        body_ += "\\ql";
    // Zero margins and indents are left out, since zero is RTF's default.
    if (int twips = twipsOf(format.leftMargin()))
        writeNumber("li", twips);
    if (int twips = twipsOf(format.rightMargin()))
        writeNumber("ri", twips);
    if (int twips = twipsOf(format.textIndent()))
        writeNumber("fi", twips);
    if (int twips = twipsOf(format.topMargin()))
        writeNumber("sb", twips);
    if (int twips = twipsOf(format.bottomMargin()))
        writeNumber("sa", twips);
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            body_ += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            body_ += "\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            body_ += "\\tqdec";
        // A left tab writes only \tx and its position. Any other kind of tab writes its kind word
        // just before it.
        writeNumber("tx", twipsOf(tab.position));
    }
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        body_ += "\\pagebb";
    if (const QTextList* list = block.textList()) {
        writeNumber("ls", listNumber(list));
        // Qt list indents start at 1 and RTF levels at 0. The result is clamped to 0..8, matching
        // the nine levels Write defines for every list.
        writeNumber("ilvl", qBound(0, list->format().indent() - 1, 8));
    }
    body_ += ' ';
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat charFormat = fragment.charFormat();
        if (charFormat.isImageFormat()) {
            // Each object character of the fragment is one picture.
            for (int i = 0; i < fragment.length(); ++i)
                writeImage(charFormat.toImageFormat());
            continue;
        }
        // Each fragment is its own group, so its character format ends with the closing brace.
        body_ += '{';
        writeCharacterFormat(charFormat);
        writeText(fragment.text());
        body_ += '}';
    }
}

// Nested frames and tables in a cell are flattened into their blocks, in document order, by
// walking blocks from the frame's first position to its last. Their table structure is lost.
// Paragraphs are separated by \par, and the last one ends with ending (here \cell) instead of
// \par.
void RtfWriter::writeCellContent(QTextFrame::iterator it, QTextFrame::iterator end, const char* ending)
{
    bool first = true;
    // Tables inside a cell are written as the cell's paragraphs.
    QList<QTextBlock> blocks;
    for (; it != end; ++it) {
        if (it.currentFrame()) {
            for (QTextBlock block = it.currentFrame()->firstCursorPosition().block();
                 block.isValid() && block.position() <= it.currentFrame()->lastPosition();
                 block = block.next())
                blocks << block;
        } else if (it.currentBlock().isValid()) {
            blocks << it.currentBlock();
        }
    }
    for (const QTextBlock& block : blocks) {
        if (!first)
            body_ += "\\par\n";
        writeBlock(block, true);
        first = false;
    }
    // An empty cell still gets a \pard\intbl paragraph, so its \cell is read inside the table.
    if (blocks.isEmpty())
        body_ += "\\pard\\intbl ";
    body_ += ending;
}

void RtfWriter::writeTable(const QTextTable* table)
{
    const QTextTableFormat format = table->format();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    // Example: page text width 9000 and three columns with no constraints give widths of 3000 each
    // and boundaries 3000, 6000, 9000. A 50% constraint would give 4500.
    const int textWidth =
        page_.width > 0 ? page_.width - page_.marginLeft - page_.marginRight : FallbackTextWidth;
    // A table wider than any page is written as wide as the widest: its boundaries stay positive and rising.
    QList<int> boundaries;
    int right = 0;
    for (int column = 0; column < table->columns(); ++column) {
        int width = qMax(1, textWidth) / table->columns();
        if (column < constraints.size()) {
            const QTextLength length = constraints[column];
            if (length.type() == QTextLength::FixedLength)
                width = twipsOf(length.rawValue());
            else if (length.type() == QTextLength::PercentageLength)
                width = int(qBound(0.0, textWidth * length.rawValue() / 100, double(MaxRtfTableTwips)));
        }
        // Each boundary grows by at least 1 and is capped at MaxRtfTableTwips + column + 1.
        // Because the previous boundary is at most MaxRtfTableTwips + column, the boundaries keep
        // rising strictly even after the cap.
        right = qMin(right + qBound(1, width, MaxRtfTableTwips), MaxRtfTableTwips + column + 1);
        boundaries << right;
    }
    // Every cell carries the table's border; a cell's background is its own.
    QByteArray border;
    // A table border is written on all four sides of every cell, as a single line whose width is
    // clamped to 1..255 twips. It takes the border brush's colour, or black when there is no
    // brush.
    if (format.border() > 0) {
        const QByteArray width = QByteArray::number(qBound(1, twipsOf(format.border()), 255));
        const QBrush brush = format.borderBrush();
        const QByteArray colour = QByteArray::number(
            colourNumber(brush.style() == Qt::NoBrush ? QColor(Qt::black) : brush.color()));
        for (const char* side : {"t", "l", "b", "r"})
            border += QByteArray("\\clbrdr") + side + "\\brdrs\\brdrw" + width + "\\brdrcf" + colour;
    }
    for (int row = 0; row < table->rows(); ++row) {
        // This writes "\trowd\trgaph" followed by the padding, starting each row's definition
        // afresh.
        writeNumber("trowd\\trgaph", twipsOf(format.cellPadding()));
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // cellAt returns a spanning cell at every column it covers. Only its first column
            // writes it.
            if (cell.column() != column)
                continue; // inside a cell that spans columns
            body_ += border;
            const QBrush background = cell.format().background();
            if (background.style() != Qt::NoBrush)
                writeNumber("clcbpat", colourNumber(background.color()));
            // A spanning cell's \cellx is the boundary of its last column: a cell at column 0 with
            // span 2 gets boundaries[1].
            writeNumber("cellx", boundaries[qMin(column + cell.columnSpan(), table->columns()) - 1]);
        }
        body_ += '\n';
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.column() != column)
                continue;
            if (cell.row() != row) {
                // The rows below the first one of a row-spanning cell get an empty cell at that
                // place, so the columns after it keep their places.
                body_ += "\\pard\\intbl \\cell"; // a cell that spans rows shows its text in its first row
                continue;
            }
            writeCellContent(cell.begin(), cell.end(), "\\cell\n");
        }
        body_ += "\\row\n";
    }
}

// Frames that are not tables are written as their blocks, keeping inTable. Each block outside a
// table ends with \par.
void RtfWriter::writeFrame(const QTextFrame* frame, bool inTable)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextTable* table = qobject_cast<const QTextTable*>(it.currentFrame())) {
            writeTable(table);
        } else if (it.currentFrame()) {
            writeFrame(it.currentFrame(), inTable);
        } else if (it.currentBlock().isValid()) {
            writeBlock(it.currentBlock(), inTable);
            body_ += "\\par\n";
        }
    }
}

QByteArray RtfWriter::Write()
{
    writeFrame(document_.rootFrame(), false);

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil ";
        // body_ is swapped with out so that writeText escapes the family name into the header. It
        // is then swapped back. Semicolons are removed because ';' ends a font entry.
        std::swap(out, body_);
        writeText(QString(fonts_[i]).remove(QLatin1Char(';')));
        std::swap(out, body_);
        out += ";}";
    }
    // The leading ';' is the empty entry 0, which is why colourNumber starts at 1.
    out += "}\n{\\colortbl ;";
    for (const QColor& colour : colours_)
        out += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green()) +
               "\\blue" + QByteArray::number(colour.blue()) + ';';
    out += "}\n";
    if (!lists_.isEmpty()) {
        QByteArray overrides = "{\\*\\listoverridetable";
        out += "{\\*\\listtable";
        for (int i = 0; i < lists_.size(); ++i) {
            const QByteArray id = QByteArray::number(i + 1);
            const int levelFormat = levelFormatOf(lists_[i]->format().style());
            out += "{\\list\\listtemplateid" + id;
            // Every list gets nine levels. Level n is indented 720 × (n + 1) twips with a hanging
            // first line of -360: level 0 has \li720 and level 2 has \li2160.
            for (int level = 0; level < 9; ++level) {
                out += "{\\listlevel\\levelnfc" + QByteArray::number(levelFormat) +
                       "\\leveljc0\\levelfollow0\\levelstartat1";
                if (levelFormat == 23)
                    out += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                else
                    out += "{\\leveltext\\'02\\'0" + QByteArray::number(level) + ".;}{\\levelnumbers\\'01;}";
                out += "\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + '}';
            }
            out += "\\listid" + id + "}\n";
            overrides += "{\\listoverride\\listid" + id + "\\listoverridecount0\\ls" + id + '}';
        }
        out += "}\n" + overrides + "}\n";
    }
    // Paper size and margins are written only when the page gives a positive width and height.
    if (page_.width > 0 && page_.height > 0)
        out += "\\paperw" + QByteArray::number(page_.width) + "\\paperh" + QByteArray::number(page_.height) +
               "\\margl" + QByteArray::number(page_.marginLeft) + "\\margr" +
               QByteArray::number(page_.marginRight) + "\\margt" + QByteArray::number(page_.marginTop) +
               "\\margb" + QByteArray::number(page_.marginBottom) + '\n';
    out += body_;
    out += "}\n";
    return out;
}

} // namespace

QByteArray WriteRtf(const QTextDocument& document, const PageSettings& page)
{
    return RtfWriter(document, page).Write();
}

QByteArray WriteRtf(const QTextCursor& selection)
{
    // The selection is copied with its images into its own document, and written with
    // default-constructed page settings.
    QTextDocument copy;
    copy.setDefaultFont(selection.document()->defaultFont());
    QTextCursor target(&copy);
    InsertWithImages(target, *selection.document(), selection.selection());
    return WriteRtf(copy, PageSettings());
}

QByteArray RtfText(const QString& text)
{
    QByteArray rtf;
    rtf.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            rtf += '\\';
            rtf += char(u);
        } else if (u == '\t') {
            rtf += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            rtf += "\\line ";
        } else if (u == 0x00A0) {
            rtf += "\\~";
        } else if (u == 0x00AD) {
            rtf += "\\-";
        } else if (u == 0x2011) {
            rtf += "\\_";
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter || u == QChar::ParagraphSeparator) {
            continue;
        } else if (u < 0x7F) {
            rtf += char(u);
        } else {
            rtf += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return rtf;
}

} // namespace jornix
