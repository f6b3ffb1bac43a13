/*
 * Tests the RTF reader and writer (ReadRtf, WriteRtf) and the PDF writer against hand-written RTF,
 * foreign files, damaged bytes and external tools. The helper describe flattens a document into
 * one line per paragraph and per run, so two documents compare as strings. The helper
 * fillWholeSubset builds a document with the supported formatting, and the round-trip tests write
 * it, read it back and compare both descriptions. The helper runTool runs unrtf, pdfinfo or
 * pdftotext and returns their output, so the written files are also checked by readers other than
 * this one.
 */
#include "platform/richtext/PagePainter.h"
#include "platform/richtext/Rtf.h"

#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

using namespace jornix;

namespace {

// What a reader has to keep of a document, one line per paragraph and one per run, so that a failed
// comparison shows where the documents part.
QString describe(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        // Only the horizontal alignment bits are kept, and margins are rounded to whole numbers,
        // so floating-point drift from a write and read does not count as a difference. Tab stops
        // are compared by count only, and break is 1 only when the AlwaysBefore bit is set.
        QString line = QStringLiteral("block align=%1 li=%2 ri=%3 fi=%4 sb=%5 sa=%6 tabs=%7 break=%8")
                           .arg(int(format.alignment() & Qt::AlignHorizontal_Mask))
                           .arg(qRound(format.leftMargin()))
                           .arg(qRound(format.rightMargin()))
                           .arg(qRound(format.textIndent()))
                           .arg(qRound(format.topMargin()))
                           .arg(qRound(format.bottomMargin()))
                           .arg(format.tabPositions().size())
                           .arg(format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore ? 1 : 0);
        // Only the list's style and indent are described, not the list object, so two separate
        // lists with equal formats describe the same.
        if (const QTextList* list = block.textList())
            line +=
                QStringLiteral(" list=%1/%2").arg(int(list->format().style())).arg(list->format().indent());
        QTextCursor at(block);
        if (const QTextTable* table = at.currentTable()) {
            // cellAt by position finds the cell holding this block's start, so each paragraph of a
            // multi-paragraph cell names the same cell.
            const QTextTableCell cell = table->cellAt(block.position());
            line += QStringLiteral(" cell=%1,%2 of %3x%4")
                        .arg(cell.row())
                        .arg(cell.column())
                        .arg(table->rows())
                        .arg(table->columns());
        }
        lines << line;
        // Each fragment is a run of one character format, so a change of format anywhere in a
        // paragraph shows as a new line.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                const QTextImageFormat image = f.toImageFormat();
                // The pixel size comes from the document's resource, so both the display size and
                // the stored image must survive; a missing resource gives a null image, described
                // as 0x0.
                const QImage picture =
                    document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
                lines << QStringLiteral("  image %1x%2 of %3x%4")
                             .arg(qRound(image.width()))
                             .arg(qRound(image.height()))
                             .arg(picture.width())
                             .arg(picture.height());
                continue;
            }
            // The weight counts as bold only above Medium, and colours print "-" when the brush
            // property is unset, so an explicit black and no colour at all differ.
            lines << QStringLiteral("  run \"%1\" %2 %3pt b=%4 i=%5 u=%6 s=%7 fg=%8 bg=%9 v=%10")
                         .arg(it.fragment().text(), f.fontFamilies().toStringList().value(0))
                         .arg(f.fontPointSize())
                         .arg(f.fontWeight() > QFont::Medium)
                         .arg(f.fontItalic())
                         .arg(f.fontUnderline())
                         .arg(f.fontStrikeOut())
                         .arg(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name()
                                                                          : "-")
                         .arg(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color().name()
                                                                          : "-")
                         .arg(int(f.verticalAlignment()));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// A character format carrying only a font family and a point size, which the other formats build
// on.
QTextCharFormat run(const QString& family, qreal points)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(points);
    return format;
}

// A document that uses every part of the subset.
void fillWholeSubset(QTextDocument& document)
{
    // The cursor starts in the document's first block, so setBlockFormat formats that block rather
    // than adding one.
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(8);
    centred.setBottomMargin(4);
    cursor.setBlockFormat(centred);
    QTextCharFormat bold = run("Arial", 14);
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Heading "), bold);
    QTextCharFormat coloured = run("Courier New", 10);
    coloured.setForeground(QColor(0, 128, 0));
    coloured.setBackground(QColor(255, 255, 0));
    coloured.setFontItalic(true);
    // Non-ASCII letters, the euro sign, braces and a backslash are the characters the writer must
    // escape; the round-trip test also checks that the output stays 7-bit.
    cursor.insertText(QStringLiteral("Grüße € {braces} \\ back"), coloured);

    QTextBlockFormat indented;
    indented.setLeftMargin(48);
    indented.setRightMargin(24);
    // A negative first-line indent gives a hanging first line within the 48-point left margin.
    indented.setTextIndent(-12);
    indented.setAlignment(Qt::AlignJustify);
    indented.setTabPositions(
        {QTextOption::Tab(96, QTextOption::LeftTab), QTextOption::Tab(200, QTextOption::RightTab)});
    cursor.insertBlock(indented);
    QTextCharFormat under = run("Arial", 12);
    under.setFontUnderline(true);
    cursor.insertText(QStringLiteral("a\tb"), under);
    QTextCharFormat struck = run("Arial", 12);
    struck.setFontStrikeOut(true);
    // QChar::LineSeparator breaks the line without ending the paragraph, so the paragraph holds
    // two lines.
    cursor.insertText(QStringLiteral(" struck") + QChar::LineSeparator + QStringLiteral("next line"), struck);
    QTextCharFormat superscript = run("Arial", 12);
    superscript.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    cursor.insertText(QStringLiteral("2"), superscript);
    QTextCharFormat subscript = run("Arial", 12);
    subscript.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    cursor.insertText(QStringLiteral("x"), subscript);

    // An empty block format is passed because insertBlock without one copies the current block's
    // format, and the margins and tabs above would carry over.
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("first bullet"), run("Arial", 12));
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    bullets.setIndent(1);
    cursor.createList(bullets);
    // Without a format, insertBlock keeps the current block format and its list, so the second
    // bullet joins the same list.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("second bullet"), run("Arial", 12));
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("numbered inside"), run("Arial", 12));
    QTextListFormat numbers;
    numbers.setStyle(QTextListFormat::ListDecimal);
    numbers.setIndent(2);
    // Indent 2 against the bullets' 1 makes the numbered item a nested level.
    cursor.createList(numbers);

    QTextBlockFormat newPage;
    newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(newPage);
    cursor.insertText(QStringLiteral("On a new page "), run("Arial", 12));
    // An 8x4 image shown at 32x16, so describe can tell whether the display size and the pixel
    // size each survive.
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The resource is registered under the same name that the image format refers to; without it
    // the image would read back as 0x0.
    document.addResource(QTextDocument::ImageResource, QUrl("picture.png"), picture);
    QTextImageFormat image;
    image.setName(QStringLiteral("picture.png"));
    image.setWidth(32);
    image.setHeight(16);
    cursor.insertImage(image);

    cursor.insertBlock(QTextBlockFormat());
    QTextTableFormat tableFormat;
    // Fixed widths of 100, 120 and 80 give the writer exact column widths to turn into cell
    // boundaries.
    tableFormat.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                           QTextLength(QTextLength::FixedLength, 120),
                                           QTextLength(QTextLength::FixedLength, 80)});
    QTextTable* table = cursor.insertTable(2, 3, tableFormat);
    // Each cell is filled through its own cursor; cell (1,2) also gets a second paragraph, so a
    // cell of two blocks is covered.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
            cell.insertText(QStringLiteral("r%1c%2").arg(row).arg(column), run("Arial", 12));
            if (row == 1 && column == 2) {
                cell.insertBlock();
                cell.insertText(QStringLiteral("second paragraph"), run("Arial", 12));
            }
        }
    // End moves to the document's last block, after the table, so the closing text falls outside
    // every cell.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("after the table"), run("Arial", 12));
}

// Returns the program's standard output, or a bracketed failure text holding its standard error,
// so the failing check prints what went wrong.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that fails to start or runs past 30 seconds makes waitForFinished return false, so
    // it counts as a failure just like a non-zero exit.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every field holds a distinct value, so a round trip that drops or swaps any field fails the page
// comparison.
const PageSettings WidePage{11800, 15000, 1000, 1100, 1200, 1300};

} // namespace

class RtfTest : public QObject
{
    Q_OBJECT

private slots:
    // Cell boundaries from outside may be any number: what is written back stays positive and rising, and
    // no sum of widths overflows.
    void tableWidthsFromOutsideAreBounded_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::newRow("a boundary beyond every int")
            << QByteArray("\\cellx2999999999000\\cellx2999999999000");
        QTest::newRow("the largest int, twice") << QByteArray("\\cellx2147483647\\cellx2147483647");
        QTest::newRow("a small one, then the largest")
            << QByteArray("\\cellx100\\cellx2147483647\\cellx2147483647");
        QTest::newRow("negative") << QByteArray("\\cellx-2147483647\\cellx-5");
        QTest::newRow("sixty cells of the largest") << QByteArray("\\cellx2147483647").repeated(60);
    }
    void tableWidthsFromOutsideAreBounded()
    {
        QFETCH(QByteArray, cells);
        // One row with the given boundaries and two cells, "a" and "b", wrapped in the least RTF
        // the reader accepts.
        const QByteArray rtf = "{\\rtf1\\ansi\\trowd" + cells + " \\pard\\intbl a\\cell b\\cell\\row}";
        QTextDocument document;
        QVERIFY(ReadRtf(rtf, document));
        const QByteArray written = WriteRtf(document, PageSettings{});
        const QRegularExpression boundary(QStringLiteral("\\\\cellx(-?\\d+)"));
        int previous = 0, count = 0;
        for (const QRegularExpressionMatch& match : boundary.globalMatch(QString::fromLatin1(written))) {
            // The value is parsed as a 64-bit number, so a boundary written beyond the int range
            // is still compared as it stands rather than wrapped.
            const qlonglong value = match.captured(1).toLongLong();
            // The bound must be strictly greater than the previous one; previous starts at 0, so
            // the first boundary must also be positive.
            QVERIFY2(value > previous && value <= MaxRtfTableTwips + 64, written.constData());
            previous = int(value);
            ++count;
        }
        // At least one boundary must be written, so a table dropped altogether fails instead of
        // passing with no matches.
        QVERIFY2(count > 0, written.constData());
    }

    void charactersReadAsTheyAreMeant_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");

        QTest::newRow("the document's code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252 Caf\\'e9}") << "Café";
        QTest::newRow("another code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}") << "При";
        QTest::newRow("a double-byte code page")
            << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << "あ";
        QTest::newRow("the code page of the font's character set")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset204 Arial;}}\\f1 \\'c4\\'e0}") << "Да";
        QTest::newRow("Unicode skips its fallback") << QByteArray("{\\rtf1 \\u8364?x\\u-257?}") << "€x\uFEFF";
        QTest::newRow("a longer fallback") << QByteArray("{\\rtf1\\uc2 \\u8364\\'80\\'80y}") << "€y";
        // The group closes before three characters are skipped, so the count ends there and "z" is
        // kept.
        QTest::newRow("a fallback ends with its group") << QByteArray("{\\rtf1\\uc3 {\\u8364}z}") << "€z";
        // Expected mapping: \~ becomes a no-break space, \tab a tab, \line U+2028, and \emdash and
        // \bullet their Unicode characters.
        QTest::newRow("escapes and special characters")
            << QByteArray("{\\rtf1 \\{a\\}\\\\\\~b\\tab c\\line d\\emdash\\bullet}")
            << "{a}\\\u00A0b\tc\u2028d\u2014\u2022";
        QTest::newRow("skipped destinations")
            << QByteArray(
                   "{\\rtf1{\\stylesheet{\\s1 Normal;}}{\\info{\\title T}}{\\*\\unknown x}{\\header h}shown}")
            << "shown";
        // The footnote mark becomes the number 1 in the text, and the footnote body becomes a
        // paragraph at the end, led by that same number.
        QTest::newRow("a footnote goes to the end after its number")
            << QByteArray("{\\rtf1 a{\\super\\chftn}{\\footnote{\\super\\chftn} f\\'e9 \\u8364?}b\\par c}")
            << "a1b\nc\n1 fé €";
        QTest::newRow("a footnote inside a table cell")
            << QByteArray(
                   "{\\rtf1\\trowd\\cellx1000\\pard\\intbl x{\\chftn}{\\footnote\\par note}\\cell\\row}")
            << QString::fromUtf16(u"\uFDD0x1\uFDD11 note"); // with the marks of the table's start and end
        QTest::newRow("the result of a field")
            << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}} after}")
            << "link after";
        QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v hidden}b}") << "ab";
        // Both \page and \sect start a new paragraph, just as \par does.
        QTest::newRow("paragraphs and a page break")
            << QByteArray("{\\rtf1 one\\par two\\page three\\sect four}") << "one\ntwo\nthree\nfour";
        QTest::newRow("without the rtf word") << QByteArray("{\\b X}") << "X";
        // Bytes after the brace that closes the document are not read.
        QTest::newRow("after the end nothing") << QByteArray("{\\rtf1 in}out") << "in";
    }
    void charactersReadAsTheyAreMeant()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QTextDocument document;
        QVERIFY(ReadRtf(rtf, document));
        // toRawText keeps the table's start and end marks, and paragraph separators become
        // newlines so the expected strings can be written plainly.
        QCOMPARE(document.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), text);
    }

    void listsOfBothKindsBecomeLists_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<int>("style");
        QTest::newRow("numbered, the older kind")
            << QByteArray("{\\rtf1 {\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}one\\par}")
            << int(QTextListFormat::ListDecimal);
        QTest::newRow("bullets, the older kind")
            << QByteArray("{\\rtf1 {\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}one\\par}")
            << int(QTextListFormat::ListDisc);
        // The paragraph's \ls2 names an override, which points through \listid7 to the list whose
        // level format the style must come from.
        QTest::newRow("by the list table")
            << QByteArray("{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc4}\\listid7}}"
                          "{\\*\\listoverridetable{\\listoverride\\listid7\\ls2}}{\\listtext a)}\\ls2\\ilvl0 "
                          "one\\par}")
            << int(QTextListFormat::ListLowerAlpha);
    }
    void listsOfBothKindsBecomeLists()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(int, style);
        QTextDocument document;
        QVERIFY(ReadRtf(rtf, document));
        // Only "one" remains, so the number text from \pntext or \listtext is not kept as text.
        QCOMPARE(document.toPlainText(), QStringLiteral("one"));
        QVERIFY(document.begin().textList());
        QCOMPARE(int(document.begin().textList()->format().style()), style);
    }

    // A row of far more cells than a table has columns: the table stays as wide as a table can be and the
    // cells beyond go into its last column, none of their text lost.
    void aRowOfThousandsOfCellsKeepsEveryCell()
    {
        // There are 5000 boundaries 10 twips apart, and then 5000 cells.
        QByteArray rtf = "{\\rtf1\\trowd";
        for (int cell = 1; cell <= 5000; ++cell)
            rtf += "\\cellx" + QByteArray::number(cell * 10);
        rtf += "\\pard\\intbl ";
        for (int cell = 0; cell < 5000; ++cell)
            rtf += "c" + QByteArray::number(cell) + "\\cell ";
        rtf += "\\row}";
        QTextDocument document;
        QVERIFY(ReadRtf(rtf, document));
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::NextBlock);
        const QTextTable* table = cursor.currentTable();
        QVERIFY(table);
        QCOMPARE(table->rows(), 1);
        // However many cells the row has, the table gets at most 64 columns.
        QVERIFY(table->columns() <= 64);
        const QString text = document.toPlainText();
        // Every 499th cell (0, 499, ... 4990) must still appear in the text, ending a paragraph or
        // the whole text.
        for (int cell = 0; cell < 5000; cell += 499)
            QVERIFY2(text.contains(QStringLiteral("c%1\n").arg(cell)) ||
                         text.endsWith(QStringLiteral("c%1").arg(cell)),
                     qPrintable(QString::number(cell)));
        // The first cell holds exactly "c0", so any surplus text lands elsewhere and not at the
        // start.
        QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("c0"));
    }

    // Left and right are the page's: a paragraph's direction is written, and its alignment as it shows.
    void directionAndAlignmentAreWrittenAsTheyShow_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QByteArray>("words");
        // AlignLeft without AlignAbsolute means the paragraph's start, which in right-to-left text
        // is the page's right, hence \qr.
        QTest::newRow("right to left, at its start")
            << int(Qt::RightToLeft) << int(Qt::AlignLeft) << QByteArray("\\pard\\rtlpar\\qr ");
        // In right-to-left text the end is the page's left, hence \ql.
        QTest::newRow("right to left, at its end")
            << int(Qt::RightToLeft) << int(Qt::AlignRight) << QByteArray("\\pard\\rtlpar\\ql ");
        // AlignAbsolute makes right mean the page's right whatever the direction, so \qr is
        // written unchanged.
        QTest::newRow("right to left, at the page's right")
            << int(Qt::RightToLeft) << int(Qt::AlignRight | Qt::AlignAbsolute)
            << QByteArray("\\pard\\rtlpar\\qr ");
        QTest::newRow("right to left, centred")
            << int(Qt::RightToLeft) << int(Qt::AlignHCenter) << QByteArray("\\pard\\rtlpar\\qc ");
        QTest::newRow("left to right, said so")
            << int(Qt::LeftToRight) << int(Qt::AlignRight) << QByteArray("\\pard\\ltrpar\\qr ");
    }
    void directionAndAlignmentAreWrittenAsTheyShow()
    {
        QFETCH(int, direction);
        QFETCH(int, alignment);
        QFETCH(QByteArray, words);
        QTextDocument document;
        QTextBlockFormat format;
        format.setLayoutDirection(Qt::LayoutDirection(direction));
        format.setAlignment(Qt::Alignment(alignment));
        QTextCursor(&document).setBlockFormat(format);
        QTextCursor(&document).insertText(QStringLiteral("text"));
        const QByteArray rtf = WriteRtf(document, PageSettings{});
        // The control words must come directly before an opening brace, so their exact order and
        // spacing is checked.
        QVERIFY2(rtf.contains(words + "{"), rtf.constData());
    }

    void picturesThatCannotBeShownAreSaid()
    {
        QFile file(QStringLiteral(JORNIX_SOURCE_DIR "/tests/data/foreign/picture-too-large.rtf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        QStringList problems;
        // No page settings are passed in; the problems list collects one message per picture that
        // cannot be shown.
        QVERIFY(ReadRtf(file.readAll(), document, nullptr, &problems));
        QCOMPARE(
            problems,
            QStringList{"Picture 1 (20000 x 20000 pixels) is too large to show; it is kept as it came."});
        QStringList none;
        // The same document is read into again, and the text check shows that only the new content
        // remains. Two pictures with unreadable bytes yield a single message, while each still
        // leaves an object replacement character in the text.
        QVERIFY(ReadRtf("{\\rtf1 a{\\pict\\pngblip 0011}{\\pict\\emfblip 0011}b}", document, nullptr, &none));
        QCOMPARE(none, QStringList{"Picture 1 cannot be read; it is kept as it came."});
        QCOMPARE(document.toPlainText(), QStringLiteral("a\uFFFC\uFFFCb"));
    }

    void whatIsNoRtfChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain text") << QByteArray("just text");
        QTest::newRow("a brace and text") << QByteArray("{ text }");
        QTest::newRow("nothing") << QByteArray();
    }
    void whatIsNoRtfChangesNothing()
    {
        QFETCH(QByteArray, bytes);
        QTextDocument document;
        document.setPlainText(QStringLiteral("kept"));
        PageSettings page = WidePage;
        // When the input is not RTF, ReadRtf returns false and leaves both the document and the
        // page settings as they were.
        QVERIFY(!ReadRtf(bytes, document, &page));
        QCOMPARE(document.toPlainText(), QStringLiteral("kept"));
        QCOMPARE(page, WidePage);
    }

    void ourRtfReadsBackWithTheSameStructure()
    {
        QTextDocument original;
        fillWholeSubset(original);
        const QByteArray rtf = WriteRtf(original, WidePage);
        // Every byte must be below 0x80, which the non-ASCII text in fillWholeSubset puts to the
        // test.
        for (const char c : rtf)
            QVERIFY2(uchar(c) < 0x80, "RTF is 7-bit text");

        QTextDocument read;
        PageSettings page;
        QVERIFY(ReadRtf(rtf, read, &page));
        QCOMPARE(describe(read), describe(original));
        QCOMPARE(page, WidePage);
        // Writing the document that was read must give the very same bytes, so the writer is
        // deterministic and the reader keeps all that it writes.
        QCOMPARE(WriteRtf(read, page), rtf);
    }

    void anotherReaderSeesTheSameText()
    {
        QTextDocument original;
        fillWholeSubset(original);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("whole.rtf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(WriteRtf(original, WidePage));
        file.close();

        // unrtf writes its text after a line of dashes, a table cell by cell, and "?" for every character
        // outside ASCII.
        const QString output =
            runTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), QStringLiteral("--nopict"), path});
        const QString separator = QStringLiteral("-----------------\n");
        QVERIFY2(output.contains(separator), qPrintable(output));
        // Only what follows the first separator is taken, and every "###" up to the end of its
        // line is removed before comparing.
        const QString seen = output.mid(output.indexOf(separator) + separator.size())
                                 .remove(QRegularExpression(QStringLiteral("###[^\\n]*")));
        QString expected;
        // The image's replacement character is left out and each non-ASCII character becomes "?";
        // simplified on both sides ignores differences in line breaks and spacing.
        for (const QChar c : original.toPlainText())
            if (c != QChar::ObjectReplacementCharacter)
                expected += c.unicode() < 0x80 ? c : QLatin1Char('?');
        QCOMPARE(seen.simplified(), expected.simplified());
    }

    void theSelectionIsWrittenAlone()
    {
        QTextDocument document;
        fillWholeSubset(document);
        QTextCursor selection(&document);
        selection.setPosition(0);
        // Positions 0 to 7 select "Heading" without its trailing space, so only the bold run is
        // written.
        selection.setPosition(7, QTextCursor::KeepAnchor);
        QTextDocument read;
        QVERIFY(ReadRtf(WriteRtf(selection), read));
        QCOMPARE(read.toPlainText(), QStringLiteral("Heading"));
        QVERIFY(read.begin().begin().fragment().charFormat().fontWeight() == QFont::Bold);
    }

    void damagedRtfNeverCrashesTheReader()
    {
        QTextDocument whole;
        fillWholeSubset(whole);
        const QByteArray rtf = WriteRtf(whole, WidePage);
        // The step grows as 1 + cut/40, so short prefixes are tried one by one and longer ones
        // more sparsely; at cut 400 the step is 11.
        for (int cut = 0; cut < rtf.size(); cut += 1 + cut / 40) {
            QTextDocument document;
            // Prefixes under two bytes are read as two bytes, and only these may be refused.
            QVERIFY(ReadRtf(rtf.left(cut < 2 ? 2 : cut), document) || cut < 2);
        }
        // Changed bytes, without the picture: a picture changed inside only makes the image reader complain.
        QByteArray withoutPicture = rtf;
        const qsizetype picture = withoutPicture.indexOf("{\\pict");
        // The picture group is removed, from "{\pict" through the first closing brace after it.
        withoutPicture.remove(picture, withoutPicture.indexOf('}', picture) + 1 - picture);
        const QByteArray alphabet = "{}\\'ab0123-*; \\uc\\u\\bin\\cell\\row\\intbl\\par\\pict\\trowd";
        // A fixed seed makes the same changes each run, so a failure can be repeated.
        QRandomGenerator random(23);
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = withoutPicture;
            for (int change = 0; change < 20; ++change)
                bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
            QByteArray noise = "{\\";
            for (int i = 0; i < 200; ++i)
                noise += alphabet[random.bounded(int(alphabet.size()))];
            QTextDocument document;
            // The first two bytes are put back as "{\" after the random changes, so the input
            // still starts like RTF and the reader must accept it.
            QVERIFY(ReadRtf("{\\" + bytes.mid(2), document));
            QVERIFY(ReadRtf(noise, document));
        }
        QTextDocument deep;
        // There are 100000 opening braces that never close, and the reader must still return the
        // text inside them.
        QVERIFY(ReadRtf("{\\rtf1 " + QByteArray(100000, '{') + "deep", deep));
        QCOMPARE(deep.toPlainText(), QStringLiteral("deep"));
    }

    void aPdfHasThePagesOfTheDocument()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextBlockFormat newPage;
        newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertText(QStringLiteral("alpha"));
        cursor.insertBlock(newPage);
        cursor.insertText(QStringLiteral("beta"));
        cursor.insertBlock(newPage);
        cursor.insertText(QStringLiteral("gamma"));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("pages.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The page is 11800 by 15000 twips; at 20 twips to the point that is the 590 x 750 points
        // pdfinfo must report.
        file.write(WritePdf(document, {11800, 15000, 1440, 1440, 1440, 1440}));
        file.close();

        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        // Each of the two forced page breaks starts a page, so three pages in all.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
        QVERIFY2(info.contains(QLatin1String("590 x 750 pts")), qPrintable(info));
        const QStringList words{"alpha", "beta", "gamma"};
        for (int page = 1; page <= 3; ++page) {
            // -f and -l limit pdftotext to a single page, and "-" sends its text to standard
            // output.
            const QString text = runTool(QStringLiteral("pdftotext"), {"-f", QString::number(page), "-l",
                                                                       QString::number(page), path, "-"});
            QCOMPARE(text.simplified(), words[page - 1]);
        }
    }
};

QTEST_MAIN(RtfTest)
#include "tst_Rtf.moc"
