/*
 * Tests the control's own document format, a byte container that starts with a four-byte mark and
 * two 16-bit little-endian version numbers, followed by sections. Each section is a four-byte tag,
 * a 32-bit little-endian length and that many payload bytes. The helpers build such bytes by hand
 * to make exact good and damaged inputs, or take them from a RichTextControl save so that they
 * match what the control really writes. The cases check that IsOwnFormat and DecodeOwnFormat
 * agree, that a failed ReadOwnFormat leaves an empty document, and that images, named styles and
 * paragraph frames survive WriteOwnFormat and ReadOwnFormat. They also check that
 * PlainTextOfOwnFormat either equals the built document's text or declines, and that a file path
 * named in stored HTML is never read.
 */
#include "platform/richtext/HeadersFooters.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/ParagraphFrames.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/TextFormat.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QtTest>

using namespace jornix;

namespace {

// Frames a payload as one section: the tag's first four bytes, the payload size as a 32-bit
// little-endian count, then the payload. The tag must have at least four characters because
// exactly four are copied. For example, section("HTML", Html) is 4 + 4 + 12 = 20 bytes.
QByteArray section(const char* tag, const QByteArray& payload)
{
    char length[4];
    qToLittleEndian(quint32(payload.size()), length);
    return QByteArray(tag, 4) + QByteArray(length, 4) + payload;
}

// Builds the eight-byte start of a document: the mark, then major and minor as 16-bit
// little-endian values. The defaults give version 1.0, the version the accepted rows use.
QByteArray prefix(quint16 major = 1, quint16 minor = 0)
{
    char versions[4];
    qToLittleEndian(major, versions);
    qToLittleEndian(minor, versions + 2);
    return QByteArray("JXRT", 4) + QByteArray(versions, 4);
}

// An image section's payload: a 16-bit little-endian name length, the name, then the PNG bytes.
// The PNG bytes carry no length of their own, so they run to the end of the section.
QByteArray imagePayload(const QByteArray& name, const QByteArray& png)
{
    char length[2];
    qToLittleEndian(quint16(name.size()), length);
    return QByteArray(length, 2) + name + png;
}

// Twelve bytes whose text "Hello" is what the load tests expect to read back from every hand-built
// document.
const QByteArray Html = "<p>Hello</p>";

// A document as the control stores it, made by `make`.
QByteArray Written(const std::function<void(RichTextControl&)>& make)
{
    // The lambda fills a fresh control, so each document is made only of what `make` puts in.
    RichTextControl control;
    make(control);
    // Only the bytes of the Conversion are kept, and its error text is not looked at here; a save
    // that went wrong shows up later as bytes that do not load.
    return control.Save(TextFormat::OwnFormat).bytes;
}

QByteArray WrittenText(const QString& text)
{
    return Written([&](RichTextControl& control) { control.setPlainText(text); });
}

QByteArray WrittenHtml(const QString& html)
{
    return Written([&](RichTextControl& control) { control.setHtml(html); });
}

} // namespace

// Each slot is a Qt Test case; a slot ending in _data fills rows that the slot of the same name
// reads with QFETCH and runs once per row.
class OwnFormatTest : public QObject
{
    Q_OBJECT

private slots:
    // Checks that no written document, empty or not, starts with four bytes that read as the
    // little-endian 32-bit value 23. This is the value that leads the "stored document with its
    // page header" row below, so bare documents and header-wrapped ones cannot be confused. The
    // output must still classify as the own format.
    void writtenDocumentsNeverStartWithThePageHeaderMark()
    {
        QTextDocument empty;
        QTextDocument text;
        text.setPlainText(QStringLiteral("Hello"));
        for (const QTextDocument* document : {&empty, &text}) {
            const QByteArray bytes = WriteOwnFormat(*document);
            QVERIFY(qFromLittleEndian<qint32>(bytes.constData()) != 23);
            QVERIFY(IsOwnFormat(bytes));
        }
    }

    // Each row pairs bytes with whether both readers must accept them. The rows show the rules:
    // the sections must fill the bytes exactly, an unknown major version is refused, exactly one
    // HTML section is required, and a later minor version may add sections of unknown tags.
    void classifierTellsOwnDocumentsFromOthers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ownFormat");

        const QByteArray valid = prefix() + section("HTML", Html);
        QTest::newRow("a document") << valid << true;
        QTest::newRow("with a section of a later minor version")
            << prefix(1, 3) + section("HTML", Html) + section("XTRA", "later") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("the prefix alone") << prefix() << false;
        // Dropping the last byte leaves the HTML section's stated length of 12 one byte past the
        // end.
        QTest::newRow("cut short by one byte") << valid.chopped(1) << false;
        QTest::newRow("a byte after the last section") << valid + 'x' << false;
        // left(8) keeps only the tag and the length; the length still says 12, but no payload
        // follows.
        QTest::newRow("a section length beyond the end") << prefix() + section("HTML", Html).left(8) << false;
        QTest::newRow("a major version it does not know") << prefix(2) + section("HTML", Html) << false;
        QTest::newRow("two HTML sections") << valid + section("HTML", Html) << false;
        // The tag "IMG " has a trailing space to fill its four bytes; a well-formed image section
        // alone does not make a document without HTML.
        QTest::newRow("no HTML section") << prefix() + section("IMG ", imagePayload("a", "")) << false;
        QTest::newRow("an RTF text") << QByteArray("{\\rtf1\\ansi Hello}") << false;
        // A valid document behind 30 leading bytes (four that read as 23, then 26 zeros) must be
        // refused as a whole: the classifier does not skip such a header.
        QTest::newRow("a stored document with its page header")
            << QByteArray("\x17\0\0\0", 4) + QByteArray(26, '\0') + valid << false;
    }
    void classifierTellsOwnDocumentsFromOthers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ownFormat);
        // IsOwnFormat and DecodeOwnFormat must give the same answer on every row.
        QCOMPARE(IsOwnFormat(bytes), ownFormat);
        QCOMPARE(DecodeOwnFormat(bytes).has_value(), ownFormat);
    }

    // Rows whose framing is sound up to the image sections, but whose content cannot be built into
    // a document.
    void damagedDocumentsLoadAsNoDocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("an image that is no PNG") << prefix() + section("HTML", "<img src=\"a\">") +
                                                        section("IMG ", imagePayload("a", "not a png"));
        // The name length reads little-endian as 255, but only one byte follows it.
        QTest::newRow("an image name longer than its section")
            << prefix() + section("HTML", Html) + section("IMG ", QByteArray("\xff\x00", 2) + "a");
        // A one-byte payload is too short to hold the two-byte name length.
        QTest::newRow("an image section without a name length")
            << prefix() + section("HTML", Html) + section("IMG ", "a");
        QTest::newRow("foreign bytes") << QByteArray("PK\x03\x04 a zip file");
    }
    void damagedDocumentsLoadAsNoDocument()
    {
        QFETCH(QByteArray, bytes);
        QTextDocument document;
        // The document is filled first, so the test sees that a failed read empties it rather than
        // leaving the earlier text.
        document.setPlainText(QStringLiteral("earlier text"));
        QVERIFY(!ReadOwnFormat(bytes, document));
        QVERIFY(document.isEmpty());
    }

    // Round trip of an inserted image: WriteOwnFormat stores the resource as PNG under its name,
    // DecodeOwnFormat exposes that name and data, and EncodeOwnFormat rebuilds the bytes.
    // ReadOwnFormat must then register the image as a document resource under the same name.
    void imagesTravelAsDataWithTheirNames()
    {
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(Qt::red);
        QTextDocument source;
        QTextCursor(&source).insertImage(image, QStringLiteral("picture-1"));
        const std::optional<OwnFormatContent> content = DecodeOwnFormat(WriteOwnFormat(source));
        QVERIFY(content);
        QCOMPARE(content->images.size(), 1);
        QCOMPARE(content->images.first().name, QStringLiteral("picture-1"));
        // Every PNG file begins with byte 0x89 followed by "PNG", so this shows the data was
        // stored as PNG and not in some other encoding.
        QVERIFY(content->images.first().png.startsWith("\x89PNG"));

        QTextDocument loaded;
        QVERIFY(ReadOwnFormat(EncodeOwnFormat(*content), loaded));
        const QImage back =
            loaded.resource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture-1"))).value<QImage>();
        QCOMPARE(back.size(), QSize(7, 5));
        // Pixel (3, 2) lies inside the 7 by 5 image, so the colour checks decoded pixels, not only
        // the size.
        QCOMPARE(back.pixelColor(3, 2), QColor(Qt::red));
    }

    // The first style sets every kind of property, including explicit false values for underline
    // and strike-out. The second sets one property only, to show that unset properties stay unset
    // after the round trip.
    void namedStylesTravelWithTheDocument()
    {
        QTextDocument source;
        QTextCursor cursor(&source);
        cursor.insertText(QStringLiteral("Heading"));
        NamedStyle heading;
        heading.name = QStringLiteral("Heading");
        heading.character.setFontFamilies({QStringLiteral("DejaVu Serif")});
        heading.character.setFontPointSize(18.5);
        heading.character.setFontWeight(QFont::Bold);
        heading.character.setFontItalic(true);
        heading.character.setFontUnderline(false);
        heading.character.setFontStrikeOut(false);
        heading.character.setForeground(QColor(0x80, 0, 0));
        heading.paragraph.setAlignment(Qt::AlignHCenter);
        heading.paragraph.setLeftMargin(48); // half an inch in layout units
        heading.paragraph.setTextIndent(-24);
        heading.paragraph.setTopMargin(8); // 6 points
        heading.paragraph.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        NamedStyle quote;
        quote.name = QStringLiteral("Quote");
        quote.character.setFontItalic(true); // a style may set only some properties
        const QList<NamedStyle> styles = {heading, quote};

        QVERIFY(!WriteOwnFormat(source).contains("STYL")); // no section without styles
        const QByteArray bytes = WriteOwnFormat(source, styles);
        // The styles must come back equal both through DecodeOwnFormat and through the list that
        // ReadOwnFormat fills.
        const std::optional<OwnFormatContent> content = DecodeOwnFormat(bytes);
        QVERIFY(content);
        QCOMPARE(content->styles, styles);
        QTextDocument loaded;
        QList<NamedStyle> read;
        QVERIFY(ReadOwnFormat(bytes, loaded, &read));
        QCOMPARE(read, styles);
        QCOMPARE(loaded.toPlainText(), QStringLiteral("Heading"));
        // " quote " finds index 1, the "Quote" entry, so the lookup ignores letter case and
        // surrounding spaces.
        QCOMPARE(FindNamedStyle(read, QStringLiteral(" quote ")), 1);
    }

    // Every row must still load its text even though no style in it is readable in full. A 1.0
    // document has no styles section, a section that is not valid JSON yields no styles, and the
    // third row rejects entries one at a time.
    void documentsWithoutReadableStylesStillLoad_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("styles");

        QTest::newRow("a document of version 1.0") << prefix(1, 0) + section("HTML", Html) << QStringList();
        QTest::newRow("a styles section that is no JSON")
            << prefix(1, 1) + section("HTML", Html) + section("STYL", "{\"styles\": [") << QStringList();
        // " " is a blank name and 5 is no object, so both are dropped; "NOTE" repeats "Note" apart
        // from case, so the first of the two is kept. "Small" is kept, but its string size,
        // alignment 9 and left margin 1e9 are each dropped.
        QTest::newRow("styles without a name, twice named or no object")
            << prefix(1, 1) + section("HTML", Html) +
                   section("STYL", R"({"styles": [{"name": " "}, {"name": "Note"}, 5, {"name": "NOTE"},
                                     {"name": "Small", "size": "big", "alignment": 9, "left": 1e9}]})")
            << QStringList{QStringLiteral("Note"), QStringLiteral("Small")};
    }
    void documentsWithoutReadableStylesStillLoad()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, styles);
        QTextDocument document;
        // The list starts with an entry, so the test sees that ReadOwnFormat replaces the list
        // rather than appending; with nothing readable, it ends empty.
        QList<NamedStyle> read = {NamedStyle{QStringLiteral("earlier"), {}, {}}};
        QVERIFY(ReadOwnFormat(bytes, document, &read));
        QCOMPARE(document.toPlainText(), QStringLiteral("Hello"));
        QStringList names;
        for (const NamedStyle& style : read) {
            // Every surviving style must lack the three properties that were given with a wrong
            // kind or out of range.
            names.append(style.name);
            // A value of the wrong kind or out of its range is passed over.
            QVERIFY(!style.character.hasProperty(QTextFormat::FontPointSize));
            QVERIFY(!style.paragraph.hasProperty(QTextFormat::BlockAlignment));
            QVERIFY(!style.paragraph.hasProperty(QTextFormat::BlockLeftMargin));
        }
        QCOMPARE(names, styles);
    }

    // Qt reads the HTML back with a paragraph more behind a table: the frames stay on their paragraphs.
    void paragraphFramesStayOnTheirParagraphsBehindTables()
    {
        // Builds a document with a list item "before", then a 2 by 2 table, then the original
        // "after" paragraph. The loop then frames the block after the first ("before") and the
        // last block ("after").
        QTextDocument source;
        source.setPlainText(QStringLiteral("after"));
        QTextCursor cursor(&source);
        cursor.insertList(QTextListFormat::ListDisc);
        cursor.insertText(QStringLiteral("before"));
        cursor.insertBlock();
        QTextTable* table = cursor.insertTable(2, 2);
        table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("cell"));
        for (const QTextCursor::MoveOperation paragraph : {QTextCursor::Start, QTextCursor::End}) {
            cursor.movePosition(paragraph);
            if (paragraph == QTextCursor::Start)
                cursor.movePosition(QTextCursor::NextBlock); // "before"
            SetParagraphFrames(cursor, FrameStyle::Left | FrameStyle::Bottom, 60, 20);
        }
        // Lists the texts of framed blocks in document order, so a frame that slipped onto a
        // neighbouring paragraph, such as the extra one behind the table, changes the list.
        const auto framed = [](const QTextDocument& document) {
            QStringList texts;
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
                if (block.blockFormat().hasProperty(FrameProperty::Style))
                    texts.append(block.text());
            return texts;
        };
        QCOMPARE(framed(source), (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
        QTextDocument loaded;
        QVERIFY(ReadOwnFormat(WriteOwnFormat(source), loaded));
        QCOMPARE(framed(loaded), framed(source));
        QTextDocument again; // and stored once more, with the paragraph Qt added
        // A second round trip starts from a document that already holds the added paragraph;
        // frames must still not drift.
        QVERIFY(ReadOwnFormat(WriteOwnFormat(loaded), again));
        QCOMPARE(framed(again), framed(source));
    }

    // The plain text read straight from the stored HTML is the built document's, character for character;
    // documents of more than paragraphs of text are left to the built document.
    void thePlainTextReadStraightIsTheBuiltDocumentsText_data()
    {
        // Rows marked true must be read straight to the built document's text. Rows marked false
        // must give no text even when the document loads; this covers headings, lists, tables,
        // pictures, headers, fields, a trailing line break, HTML the control did not write,
        // damaged bytes and foreign bytes.
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("straight");
        QTest::newRow("lines") << WrittenText("Buy milk\nand bread") << true;
        QTest::newRow("empty lines between") << WrittenText("one\n\n\nfour\n") << true;
        QTest::newRow("empty document") << WrittenText(QString()) << true;
        QTest::newRow("spaces and tabs") << WrittenText("  two  spaces\tand\t\ttabs  \n \n\t") << true;
        QTest::newRow("a paragraph of spaces") << WrittenText("one\n   \ntwo") << true;
        QTest::newRow("escapes") << WrittenText("a < b > c & d \"quoted\" 'single' &amp; <p>") << true;
        QTest::newRow("no-break spaces") << WrittenText("a\u00a0b \u00a0\u00a0c") << true;
        // Holds a combining accent and a ligature, so the comparison shows that characters are
        // passed through as they are, neither composed nor split.
        QTest::newRow("beyond ASCII") << WrittenText("Grüße, straße 😀 naïve e\u0301 ﬁ") << true;
        QTest::newRow("formatted") << WrittenHtml("<p><b>bold</b> and <i>italic</i> <span style='color:red;"
                                                  "font-size:20pt'>red</span><sup>up</sup></p>")
                                   << true;
        QTest::newRow("a link") << WrittenHtml("<p>see <a href='http://x.test/a?b=1&amp;c=\"2\"'>the <b>page"
                                               "</b></a> now</p>")
                                << true;
        QTest::newRow("line breaks in a paragraph")
            << WrittenText(QStringLiteral("one\u2028two\u2028 three\u2028\u2028four")) << true;
        // A leading line break and line breaks inside the text read straight, but a trailing one
        // (further below) does not.
        QTest::newRow("a leading line break") << WrittenText(QStringLiteral("\u2028start")) << true;
        QTest::newRow("aligned") << WrittenHtml("<p align=center>centred</p><p align=right dir=rtl>right</p>")
                                 << true;
        QTest::newRow("a trailing line break") << WrittenText(QStringLiteral("end\u2028")) << false;
        QTest::newRow("a heading") << WrittenHtml("<h1>Title</h1><p>text</p>") << false;
        QTest::newRow("a list") << WrittenHtml("<p>before</p><ul><li>first</li><li>second</li></ul>")
                                << false;
        QTest::newRow("a table") << WrittenHtml("<table><tr><td>one</td><td>two</td></tr></table>") << false;
        QTest::newRow("a picture") << Written([](RichTextControl& control) {
            control.setPlainText("before after");
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            control.document()->addResource(QTextDocument::ImageResource, QUrl("picture.png"), image);
            QTextCursor cursor(control.document());
            // Position 7 falls between "before " and "after", so the picture sits inside the text.
            cursor.setPosition(7);
            cursor.insertImage("picture.png");
        }) << false;
        QTest::newRow("a header") << Written([](RichTextControl& control) {
            control.setPlainText("body text");
            control.SetHeaderFooterOn(HeaderFooter::Header, true);
            control.SetHeaderFooterText(HeaderFooter::Header, "the header");
        }) << false;
        QTest::newRow("a field") << Written([](RichTextControl& control) {
            control.setPlainText("body text");
            QTextCursor cursor(control.document());
            cursor.movePosition(QTextCursor::End);
            control.Fields().Insert(cursor, "field text");
        }) << false;
        // Valid content that the control did not write itself: it loads, but it must not be read
        // straight.
        OwnFormatContent other;
        other.html = QStringLiteral("<p>Hello</p>");
        QTest::newRow("HTML of another writer") << EncodeOwnFormat(other) << false;
        QByteArray damaged = WrittenText("damaged");
        // Cutting 30 bytes leaves the sections short, so the document neither loads nor reads
        // straight.
        damaged.chop(30);
        QTest::newRow("damaged") << damaged << false;
        QTest::newRow("no document") << QByteArray("plain words") << false;
    }
    void thePlainTextReadStraightIsTheBuiltDocumentsText()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, straight);
        const std::optional<QString> read = PlainTextOfOwnFormat(document);
        QTextDocument built;
        // When the bytes do not build a document, the straight reader must give nothing as well;
        // only documents that load go on to the text comparison.
        if (!ReadOwnFormat(document, built)) {
            QCOMPARE(read, std::nullopt);
            return;
        }
        // The straight text has no object replacement characters and ends its last paragraph with
        // '\n'. So "Buy milk\nand bread" is expected as "Buy milk\nand bread\n", and an empty
        // document as "\n".
        const QString text =
            built.toPlainText().remove(QChar::ObjectReplacementCharacter) + QLatin1Char('\n');
        QCOMPARE(read.has_value(), straight);
        if (read)
            QCOMPARE(*read, text);
    }

    // A green 4 by 4 picture is written to disk and named by absolute path in the stored HTML.
    // Loading, laying out and saving must never bring the file's pixels into the document.
    void aStoredDocumentNeverReadsAFileItNames()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/outside.png");
        QImage outside(4, 4, QImage::Format_RGB32);
        outside.fill(Qt::green);
        QVERIFY(outside.save(path));

        OwnFormatContent content;
        content.html = QStringLiteral("<p>Look <img src=\"%1\"></p>").arg(path);
        QTextEdit view; // a laid-out document, as the editor shows it
        QVERIFY(ReadOwnFormat(EncodeOwnFormat(content), *view.document()));
        view.resize(300, 200);
        // Showing the view lays the document out, which is when Qt asks for image resources; the
        // check below comes after that.
        view.show();
        const QImage shown =
            view.document()->resource(QTextDocument::ImageResource, QUrl(path)).value<QImage>();
        // A 1 by 1 image rather than the file's 4 by 4 shows that the resource did not come from
        // the file.
        QCOMPARE(shown.size(), QSize(1, 1));
        const std::optional<OwnFormatContent> saved = DecodeOwnFormat(WriteOwnFormat(*view.document()));
        QVERIFY(saved);
        // Every stored picture is checked; a save that stores no picture passes as well.
        for (const OwnFormatImage& picture : saved->images) {
            QImage image;
            QVERIFY(image.loadFromData(picture.png, "PNG"));
            QCOMPARE(image.size(), QSize(1, 1)); // the file's picture never travels with the document
        }
    }
};

// QTEST_MAIN supplies main() and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(OwnFormatTest)
#include "tst_OwnFormat.moc"
