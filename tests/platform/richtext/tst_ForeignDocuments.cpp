#include "platform/richtext/DocumentImages.h"
#include "platform/richtext/HtmlNesting.h"
#include "platform/richtext/KeptPicture.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/Rtf.h"
#include "platform/richtext/TextFormat.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

using namespace jornix;

namespace {

// JORNIX_SOURCE_DIR must be a string literal, since it is joined to the path by literal
// concatenation.
QString fixture(const QString& name)
{
    return QStringLiteral(JORNIX_SOURCE_DIR "/tests/data/foreign/") + name;
}

// Chosen by the name's ending alone; every other file, such as the .txt fixtures, is read as plain
// text.
int formatOf(const QString& name)
{
    if (name.endsWith(QLatin1String(".rtf")))
        return TextFormat::Rtf;
    if (name.endsWith(QLatin1String(".html")))
        return TextFormat::Html;
    return TextFormat::PlainText;
}

// Only the two list styles the fixtures use get names; any other shows as its enum number, so it
// can't match an expected name.
QString listStyleName(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("bullet");
    case QTextListFormat::ListDecimal:
        return QStringLiteral("decimal");
    default:
        return QString::number(int(style));
    }
}

// What the user sees of the document, one line per paragraph: its text with its pictures (the size they are
// shown at, and for a picture kept as it came its kind and the digest of its bytes), then where it stands
// (the alignment as it shows on the page, the direction, the list, the table cell).
QString describe(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        // Fragments are walked in order; an image fragment adds a bracketed description instead of
        // its object character.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) {
                text += it.fragment().text();
                continue;
            }
            const QTextImageFormat image = format.toImageFormat();
            // ImageResource finds the picture by its name in the document; a null result is marked
            // missing.
            const QImage shown = ImageResource(document, image.name());
            // The size is the one the image format shows it at, rounded, as in "[picture 96x48]",
            // not the pixel size of the picture.
            text += QStringLiteral("[picture %1x%2").arg(qRound(image.width())).arg(qRound(image.height()));
            if (shown.isNull())
                text += QStringLiteral(" missing");
            // For a picture kept as it came: its kind, its own stated width and height, and the
            // first eight hex digits of the SHA-1 of its bytes, as in "kept wmetafile8 5292x2646
            // e0f12f6c".
            if (const std::optional<KeptPicture> kept = KeptPictureOf(shown))
                text +=
                    QStringLiteral(" kept %1 %2x%3 %4")
                        .arg(QString::fromLatin1(kept->kind))
                        .arg(kept->width)
                        .arg(kept->height)
                        .arg(QString::fromLatin1(
                            QCryptographicHash::hash(kept->data, QCryptographicHash::Sha1).toHex().left(8)));
            text += QLatin1Char(']');
        }
        QStringList marks;
        const QTextBlockFormat format = block.blockFormat();
        // The direction the paragraph shows in: its own, or for one that says none, that of its text.
        const bool rightToLeft = block.textDirection() == Qt::RightToLeft;
        const Qt::Alignment alignment = format.alignment();
        // Centre and justify are named in either direction. "right" is written when the text
        // stands at the right: AlignRight in a left-to-right paragraph, or any alignment but
        // AlignRight in a right-to-left one unless AlignAbsolute, since Qt mirrors it there. A
        // right-to-left paragraph with the default AlignLeft gives false != true, so "right rtl".
        if (alignment & Qt::AlignHCenter)
            marks << QStringLiteral("centre");
        else if (alignment & Qt::AlignJustify)
            marks << QStringLiteral("justify");
        else if (bool(alignment & Qt::AlignRight) != (rightToLeft && !(alignment & Qt::AlignAbsolute)))
            marks << QStringLiteral("right");
        if (rightToLeft)
            marks << QStringLiteral("rtl");
        if (const QTextList* list = block.textList())
            marks << QStringLiteral("list=%1").arg(listStyleName(list->format().style()));
        // A cursor at the block's start finds the table it stands in; the cell at the block's
        // position gives row and column from zero.
        if (const QTextTable* table = QTextCursor(block).currentTable()) {
            const QTextTableCell cell = table->cellAt(block.position());
            marks << QStringLiteral("cell=%1,%2").arg(cell.row()).arg(cell.column());
        }
        // A paragraph with nothing to mark shows its text alone, so an empty one gives an empty
        // line.
        lines << (marks.isEmpty() ? text : text + QStringLiteral(" | ") + marks.join(QLatin1Char(' ')));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class ForeignDocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    // Files that other programs wrote, each with one construct: what the notes show of it, and that the
    // notes saved as RTF, as HTML and in the own format (as they are stored) show the same when read back.
    void documentsOfOtherProgramsComeInWhole_data()
    {
        // Each row names a fixture and what describe must give for it, once loaded and again after
        // each save is read back.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");

        // The text files hold the same words in different encodings and marks; the expected text
        // is the decoded characters, with no byte-order mark among them.
        QTest::newRow("a text file of the Windows era")
            << "notepad-windows-1252.txt" << QString::fromUtf8("Grüße aus Köln\n“Zitat” – 5 €");
        QTest::newRow("UTF-16, little-endian, with its mark")
            << "utf16le-with-mark.txt" << QString::fromUtf8("Grüße aus Köln\nשלום | right rtl");
        QTest::newRow("UTF-16, big-endian, with its mark")
            << "utf16be-with-mark.txt" << QString::fromUtf8("Grüße aus Köln\nשלום | right rtl");
        QTest::newRow("UTF-8 with its mark") << "utf8-with-mark.txt" << QString::fromUtf8("Grüße aus Köln");
        QTest::newRow("a page that declares no charset")
            << "page-without-charset.html" << QString::fromUtf8("Grüße aus Köln – 5 € ");
        QTest::newRow("a page in the charset it declares")
            << "page-windows-1251.html" << QString::fromUtf8("Привет из Москвы ");
        // A page's line break after its end is a blank, as browsers show it.
        QTest::newRow("a page that declares Latin-1")
            << "page-declares-latin1.html" << QString::fromUtf8("Café “chez” moi ");
        QTest::newRow("a picture anchored in a shape")
            << "picture-in-a-shape.rtf" << QString("Before the shape [picture 96x48]after the shape.");
        QTest::newRow("a picture of the shppict pair")
            << "picture-pair.rtf" << QString("A picture [picture 96x48] in its paragraph.");
        // The picture rows name the size shown in the document and, for a picture kept as it came,
        // its kind, stated size and digest; these three files are the ones the unrtf test also
        // reads.
        QTest::newRow("a Windows metafile")
            << "windows-metafile.rtf"
            << QString("Drawn: [picture 200x100 kept wmetafile8 5292x2646 e0f12f6c] done.");
        QTest::newRow("an enhanced metafile")
            << "enhanced-metafile.rtf"
            << QString("Kept: [picture 100x50 kept emfblip 2646x1323 748400c2] done.");
        QTest::newRow("a picture too large to hold")
            << "picture-too-large.rtf"
            << QString("Large: [picture 96x96 kept pngblip 20000x20000 126b8339] done.");
        QTest::newRow("outline headings")
            << "outline-headings.rtf" << QString("Heading one\nA bullet under it | list=bullet\nHeading two");
        // Each cell is a line of its own with its row and column; cells with no text give lines
        // that begin " | cell=".
        QTest::newRow("merged cells") << "merged-cells.rtf"
                                      << QString("\na | cell=0,0\nb | cell=0,1\nc | cell=0,2\nmerged | "
                                                 "cell=1,0\n | cell=1,1\nc2 | cell=1,2\n"
                                                 "wide | cell=2,0\n | cell=2,1\nc3 | cell=2,2\na4 | "
                                                 "cell=3,0\nspans | cell=3,1\n | cell=3,2\nafter");
        QTest::newRow("right to left")
            << "right-to-left.rtf"
            << QString::fromUtf8("שלום עולם | right rtl\nLeft to right.\nמרכז | centre rtl");
        QTest::newRow("footnotes")
            << "footnotes.rtf"
            << QString::fromUtf8(
                   "The text1 goes on2.\nLast paragraph.\n1 First note, café.\n2 Second\u2028note.");
    }
    void documentsOfOtherProgramsComeInWhole()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        RichTextControl control;
        QString error;
        // LoadFile fills error when it fails, and the message shows it.
        QVERIFY2(control.LoadFile(fixture(file), formatOf(file), &error), qPrintable(error));
        QCOMPARE(describe(*control.document()), expected);
        // Each save is read into a fresh control; QVERIFY2 rather than QCOMPARE so a failure names
        // the format number and what it read.
        for (const int format : {int(TextFormat::Rtf), int(TextFormat::Html), int(TextFormat::OwnFormat)}) {
            RichTextControl again;
            QVERIFY(again.Load(control.Save(format).bytes, format));
            QVERIFY2(
                describe(*again.document()) == expected,
                qPrintable(QStringLiteral("format %1: %2").arg(format).arg(describe(*again.document()))));
        }
    }

    // A picture the notes keep as it came is written back unchanged: another reader (unrtf, which writes
    // each picture of an RTF file to a file of its own) finds the same bytes as in the file that was read.
    void picturesKeptAsTheyCameAreWrittenBackUnchanged_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("picture");
        QTest::newRow("a Windows metafile") << "windows-metafile.rtf"
                                            << "pict001.wmf";
        QTest::newRow("an enhanced metafile") << "enhanced-metafile.rtf"
                                              << "pict001.emf";
        QTest::newRow("a picture too large to hold") << "picture-too-large.rtf"
                                                     << "pict001.png";
    }
    void picturesKeptAsTheyCameAreWrittenBackUnchanged()
    {
        QFETCH(QString, file);
        QFETCH(QString, picture);
        // unrtf runs in the given folder as its working directory and writes a file for each
        // picture there, under names such as pict001.wmf; false if it does not finish within 30
        // seconds or exits other than with zero.
        const auto picturesOf = [](const QString& folder, const QString& rtf) {
            QProcess unrtf;
            unrtf.setWorkingDirectory(folder);
            unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), rtf});
            return unrtf.waitForFinished(30000) && unrtf.exitCode() == 0;
        };
        // Two folders, so the pictures of the fixture and those of the written file can have the
        // same names.
        QTemporaryDir original, written;
        QVERIFY(picturesOf(original.path(), fixture(file)));
        RichTextControl notes;
        QVERIFY(notes.LoadFile(fixture(file), TextFormat::Rtf));
        // As the notes are stored and read again, then saved as RTF.
        RichTextControl stored;
        // The notes go through the own format first, as they are stored, and only then are written
        // as RTF.
        QVERIFY(stored.Load(notes.Save(TextFormat::OwnFormat).bytes, TextFormat::OwnFormat));
        QVERIFY(stored.SaveFile(written.filePath(QStringLiteral("notes.rtf")), TextFormat::Rtf));
        QVERIFY(picturesOf(written.path(), written.filePath(QStringLiteral("notes.rtf"))));
        QFile before(original.filePath(picture)), after(written.filePath(picture));
        QVERIFY(before.open(QIODevice::ReadOnly));
        QVERIFY2(after.open(QIODevice::ReadOnly), qPrintable(after.fileName()));
        // The bytes must match one for one.
        QCOMPARE(after.readAll(), before.readAll());
    }

    // The pictures of a page that cannot be read are named; the page loads all the same.
    void picturesOfAPageThatCannotBeReadAreSaid()
    {
        // A page with three pictures: shown.png a readable 4 by 2 picture, gone.png never written,
        // large.png the PNG bytes of the too-large RTF fixture.
        QTemporaryDir folder;
        QFile page(folder.filePath(QStringLiteral("page.html")));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<p>a<img src=\"shown.png\">b<img src=\"gone.png\">c<img src=\"large.png\"></p>");
        page.close();
        QImage shown(4, 2, QImage::Format_RGB32);
        shown.fill(Qt::blue);
        QVERIFY(shown.save(folder.filePath(QStringLiteral("shown.png"))));
        QFile large(folder.filePath(QStringLiteral("large.png")));
        QVERIFY(large.open(QIODevice::WriteOnly));
        QFile tooLarge(fixture(QStringLiteral("picture-too-large.rtf")));
        QVERIFY(tooLarge.open(QIODevice::ReadOnly));
        const QByteArray rtf = tooLarge.readAll();
        // The fixture holds the picture as hex; the run from the PNG signature's first bytes up to
        // the next closing brace is turned back into bytes.
        const qsizetype start = rtf.indexOf("89504e");
        large.write(QByteArray::fromHex(rtf.mid(start, rtf.indexOf('}', start) - start)));
        large.close();
        RichTextControl control;
        QVERIFY(control.LoadFile(page.fileName(), TextFormat::Html));
        // Every picture, read or not, stays in the text as one U+FFFC object character.
        QCOMPARE(control.document()->toPlainText(), QStringLiteral("a\uFFFCb\uFFFCc\uFFFC"));
        // Only the two that fail are named, in the page's order; the readable picture gives no
        // problem.
        QCOMPARE(control.LoadProblems(), QStringList({"The picture \"gone.png\" cannot be read.",
                                                      "The picture \"large.png\" cannot be read."}));
    }

    void deepHtmlIsFlattenedBeyondTheDepthKept_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // Every row is read with a depth of 3, and html and body count in it, so one level of
        // element is left inside the body.
        const QString page = QStringLiteral("<html><body>%1</body></html>");
        QTest::newRow("a page that nests no deeper stays as it is")
            << page.arg("<div>x</div><b>y</b>") << page.arg("<div>x</div><b>y</b>");
        // The outer div is the third level and stays; the inner div and the b go, and their text x
        // and y is kept.
        QTest::newRow("deeper elements go, their text stays")
            << page.arg("<div><div><b>x</b>y</div></div>z") << page.arg("<div>xy</div>z");
        // Fifty unclosed <p> tags stand side by side, not nested, so none is removed.
        QTest::newRow("a paragraph closes the one before it")
            << page.arg(QStringLiteral("<p>a").repeated(50)) << page.arg(QStringLiteral("<p>a").repeated(50));
        QTest::newRow("elements without content count no depth")
            << page.arg("<div><br><img src=\"a.png\"><hr/>x</div>")
            << page.arg("<div><br><img src=\"a.png\"><hr/>x</div>");
        // Tags inside a comment and a script are not counted, and the "<b" inside the script is no
        // tag.
        QTest::newRow("comments and scripts pass whole")
            << page.arg("<!-- <div><div> --><script>if (a<b) x();</script><div>x</div>")
            << page.arg("<!-- <div><div> --><script>if (a<b) x();</script><div>x</div>");
        // The > in the quoted title does not end the tag, so the span still counts as the fourth
        // level and goes.
        QTest::newRow("a > inside an attribute's quotes")
            << page.arg("<div title=\"a>b\"><span>x</span></div>") << page.arg("<div title=\"a>b\">x</div>");
        // The </div> closes the span and the i too, so y stands back at the depth of the body and
        // is kept.
        QTest::newRow("end tags that close inner elements too")
            << page.arg("<div><span><i>x</div>y") << page.arg("<div>x</div>y");
    }
    void deepHtmlIsFlattenedBeyondTheDepthKept()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        QCOMPARE(FlattenDeepHtml(html, 3), expected);
    }

    // A page nested thousands deep, and a stored document of the same, load with their text: the HTML Qt
    // reads nests no deeper than the depth kept.
    void deepHtmlLoadsWithItsText_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::addColumn<QString>("head");
        // The row's depth comes from its open tag: 20,000 for <div>, 4,000 otherwise.
        QTest::newRow("20,000 nested divisions") << "<div>"
                                                 << "</div>"
                                                 << "";
        QTest::newRow("4,000 nested elements with a style sheet") << "<b>"
                                                                  << "</b>"
                                                                  << "<style>b { color: red }</style>";
    }
    void deepHtmlLoadsWithItsText()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        QFETCH(QString, head);
        const int depth = open == QLatin1String("<div>") ? 20000 : 4000;
        const QString html = QStringLiteral("<html><head>%1</head><body>%2deep%3</body></html>")
                                 .arg(head, open.repeated(depth), close.repeated(depth));
        // Flattened with the default depth, the page holds no more of the open tag than
        // MaxHtmlDepth.
        const QString flattened = FlattenDeepHtml(html);
        QVERIFY(flattened.count(open) <= MaxHtmlDepth);
        RichTextControl page;
        // The text "deep" alone comes through the flattening; the same HTML inside the own
        // format's container loads to the same text.
        QVERIFY(page.Load(html.toUtf8(), TextFormat::Html));
        QCOMPARE(page.document()->toPlainText(), QStringLiteral("deep"));
        OwnFormatContent stored;
        stored.html = html;
        RichTextControl notes;
        QVERIFY(notes.Load(EncodeOwnFormat(stored), TextFormat::OwnFormat));
        QCOMPARE(notes.document()->toPlainText(), QStringLiteral("deep"));
    }
};

QTEST_MAIN(ForeignDocumentsTest)
#include "tst_ForeignDocuments.moc"
