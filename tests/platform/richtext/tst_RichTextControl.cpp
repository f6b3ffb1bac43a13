/*
 * Drives RichTextControl as a widget and checks what a user or a host program sees. This covers
 * saving and loading in several formats, refusing formats it cannot load, selection by start and
 * length, page view, change and key signals, and pictures kept as document data across loads. It
 * also covers the font new text takes, white paper under a dark palette, Tab in tables, and the
 * button bar, ruler and status bar attached to the control. The helpers write single-colour
 * pictures to temporary folders, read each picture's colour from the document's resources, and
 * find the table cell that holds the caret.
 */
#include "platform/richtext/ButtonBar.h"
#include "platform/richtext/DocumentImages.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/Ruler.h"
#include "platform/richtext/StatusBar.h"

#include "DarkPalette.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QToolButton>
#include <QtTest>

using namespace jornix;

namespace {

// Writes a 12 by 8 picture of one colour; QImage::save picks the file format from the name's
// suffix, PNG for the names used here.
QString writePicture(const QString& folder, const QString& name, QColor colour)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    image.save(path);
    return path;
}

// The colours of the document's pictures in document order; an invalid colour for a picture whose data the
// document does not hold.
QList<QColor> pictureColours(const QTextDocument& document)
{
    QList<QColor> colours;
    for (const QString& name : ImageNames(document)) {
        const QImage image = ImageResource(document, name);
        // Pixel (0, 0) stands for the whole picture because each is filled with one colour; a
        // missing resource maps to an invalid QColor, which equals none of the expected colours.
        colours << (image.isNull() ? QColor() : image.pixelColor(0, 0));
    }
    return colours;
}

// The font that the notes are written in, unlike the control's own.
QTextCharFormat notesFont()
{
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Times New Roman")});
    format.setFontPointSize(12);
    return format;
}

// Gives an invalid cell when the caret is outside any table.
QTextTableCell caretCell(const RichTextControl& control)
{
    const QTextCursor caret = control.textCursor();
    return caret.currentTable() ? caret.currentTable()->cellAt(caret) : QTextTableCell();
}

} // namespace

class RichTextControlTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a text and the exact bytes expected, in which every paragraph, the last
    // included, ends in '\n'.
    void plainTextEndsEveryParagraphWithALineBreak_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("plainText");

        QTest::newRow("two paragraphs") << "alpha\nbeta" << QByteArray("alpha\nbeta\n");
        QTest::newRow("an empty document is one byte long") << "" << QByteArray("\n");
        // ü and ß take two bytes each in UTF-8. The literal is split so that "e" is not read as
        // one more hex digit of the "\x9f" escape.
        QTest::newRow("UTF-8") << QString::fromUtf8("Grüße")
                               << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                             "e\n");
    }
    void plainTextEndsEveryParagraphWithALineBreak()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, plainText);
        RichTextControl control;
        control.setPlainText(text);
        QCOMPARE(control.Save(TextFormat::PlainText).bytes, plainText);
        // SaveLength must equal the size of the bytes that Save gives.
        QCOMPARE(control.SaveLength(TextFormat::PlainText), plainText.size());

        // Loading the plain text back gives the same paragraphs, not one more.
        RichTextControl loaded;
        QVERIFY(loaded.Load(plainText, TextFormat::PlainText));
        QCOMPARE(loaded.Text(), text);
    }

    // Start 6 and length 4 cover "beta" in "alpha beta gamma". Passing true to Save converts only
    // the selection, and the own format must also carry its bold.
    void aSelectionConvertsAlone()
    {
        RichTextControl control;
        control.setHtml(QStringLiteral("<p>alpha <b>beta</b> gamma</p>"));
        control.SetSelStart(6);
        control.SetSelLength(4);
        QCOMPARE(control.SelText(), QStringLiteral("beta"));
        QCOMPARE(control.Save(TextFormat::PlainText, true).bytes, QByteArray("beta"));

        RichTextControl pasted;
        QVERIFY(pasted.Load(control.Save(TextFormat::OwnFormat, true).bytes, TextFormat::OwnFormat));
        QCOMPARE(pasted.Text(), QStringLiteral("beta"));
        // The first fragment of the first block holds the pasted word, so its format shows whether
        // the bold survived.
        QVERIFY(pasted.document()->begin().begin().fragment().charFormat().font().bold());
    }

    // Each row gives a format number, whether IsSupportedTextFormat holds for it, and the exact
    // error text; 9 and 12 are known formats that cannot be loaded, while 2 is not known at all.
    void formatsTheControlCannotLoadAreRefusedClearly_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QString>("message");

        QTest::newRow("Word") << 9 << true << "Format 9 (Word) cannot be loaded.";
        QTest::newRow("PDF") << 12 << true << "Format 12 (PDF) cannot be loaded.";
        QTest::newRow("an unknown number") << 2 << false << "Format 2 is not supported.";
    }
    void formatsTheControlCannotLoadAreRefusedClearly()
    {
        QFETCH(int, format);
        QFETCH(bool, saves);
        QFETCH(QString, message);
        RichTextControl control;
        control.setPlainText(QStringLiteral("kept"));
        QString error;
        // A failed Load must report the error and keep the earlier text.
        QVERIFY(!control.Load("{\\rtf1 x}", format, &error));
        QCOMPARE(error, message);
        QCOMPARE(control.Text(), QStringLiteral("kept"));
        QCOMPARE(IsSupportedTextFormat(format), saves);
        // Only an unknown number also fails to save, with the same message and a SaveLength of 0.
        if (!saves) {
            const Conversion conversion = control.Save(format);
            QVERIFY(!conversion.ok());
            QCOMPARE(conversion.error, message);
            QCOMPARE(control.SaveLength(format), 0);
        }
    }

    void pageViewShowsThePagesAndStaysEditable()
    {
        RichTextControl control;
        control.SetPage({12240, 7200, 720, 720, 720, 720}); // half a page high: 816 x 480
        QTextCursor cursor(control.document());
        cursor.insertText(QStringLiteral("first page"));
        QTextBlockFormat newPage;
        newPage.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(newPage);
        cursor.insertText(QStringLiteral("second page"));
        control.document()->setModified(false);
        // The spy starts after setModified(false), so switching the view mode must neither emit
        // Changed nor mark the document modified.
        QSignalSpy changed(&control, &RichTextControl::Changed);
        control.SetViewMode(RichTextControl::ViewMode::Page);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!control.document()->isModified());
        control.resize(900, 1100);
        control.show();
        // With pages 480 high and a forced break before the second paragraph, the text fills
        // exactly two pages.
        QCOMPARE(control.document()->pageCount(), 2);

        const QImage shot = control.grab().toImage();
        // The screenshot is only written out for inspection; nothing is asserted on the file.
        shot.save(QDir::temp().filePath("jornix-page-view.png"));
        // The grab covers the whole widget, so viewport point (400, 0) is mapped into widget
        // coordinates before pixels are read.
        const QPoint inside = control.viewport()->mapTo(&control, QPoint(400, 0));
        const QColor white(Qt::white);
        QCOMPARE(shot.pixelColor(inside + QPoint(0, 100)), white);               // in the first page
        QVERIFY(shot.pixelColor(inside + QPoint(0, 480)) != white);              // the gap between the pages
        QCOMPARE(shot.pixelColor(inside + QPoint(0, 480 + 100)), white);         // in the second page
        // 400 + (816 - 400 + 40) = 856 viewport pixels across, 40 beyond the 816-wide page.
        QVERIFY(shot.pixelColor(inside + QPoint(816 - 400 + 40, 100)) != white); // beside the page
        // The text of the second page starts below its top margin.
        const QRectF second =
            control.document()->documentLayout()->blockBoundingRect(control.document()->lastBlock());
        // Dividing by 15 turns the page values into the pixels that the comment on SetPage gives
        // (12240 into 816, 7200 into 480), and the 720 top margin into 48; so the second page's
        // text starts at 480 + 48.
        QCOMPARE(qRound(second.top()), 480 + 48);

        control.setFocus();
        control.moveCursor(QTextCursor::End);
        QTest::keyClicks(&control, QStringLiteral("!"));
        QCOMPARE(control.Text(), QStringLiteral("first page\nsecond page!"));
        // The page's margins are the view's: a document saved in page view has the plain ones.
        QVERIFY(!control.Save(TextFormat::Html).bytes.contains("-qt-table-type: root"));
        control.SetViewMode(RichTextControl::ViewMode::Normal);
        // Leaving page view must give the root frame the document's plain margin again.
        QCOMPARE(control.document()->rootFrame()->frameFormat().leftMargin(),
                 control.document()->documentMargin());
    }

    // Loading emits no Changed and leaves no undo step, and a failed load empties the document
    // just as quietly. Each typed key then emits Changed once, two for "ab", and ClearDocument
    // emits once more.
    void loadingIsNoEditButTypingIs()
    {
        RichTextControl control;
        QSignalSpy changed(&control, &RichTextControl::Changed);
        QVERIFY(control.Load("<p>loaded</p>", TextFormat::Html));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!control.document()->isUndoAvailable());
        QVERIFY(!control.Load("damaged", TextFormat::OwnFormat));
        QCOMPARE(control.TextLength(), 0);
        QCOMPARE(changed.count(), 0);

        QTest::keyClicks(&control, QStringLiteral("ab"));
        QCOMPARE(changed.count(), 2);
        control.ClearDocument();
        QCOMPARE(changed.count(), 3);
        QCOMPARE(control.TextLength(), 0);
    }

    void keyEventsReportKeyAndShiftStateAndACancelledKeyIsNotTyped()
    {
        RichTextControl control;
        QSignalSpy down(&control, &RichTextControl::KeyDown);
        QSignalSpy up(&control, &RichTextControl::KeyUp);
        // A KeyPress handler that sets the character to 0 cancels the key, so the 'x' never
        // reaches the text.
        connect(&control, &RichTextControl::KeyPress, this, [](KeyPressEvent* press) {
            if (press->character == 'x')
                press->character = 0;
        });
        QTest::keyClick(&control, 'A', Qt::ShiftModifier);
        QTest::keyClick(&control, 'x');
        QTest::keyClick(&control, 'b');
        QCOMPARE(control.Text(), QStringLiteral("Ab"));
        // The Shift key itself comes as a key of its own, as on a keyboard.
        const QList<QVariantList> keys = {down.begin(), down.end()};
        // The A key is searched for rather than taken first, because the Shift key arrives as a
        // KeyDown of its own before it.
        const auto a = std::find_if(keys.begin(), keys.end(),
                                    [](const QVariantList& key) { return key.at(0).toInt() == Qt::Key_A; });
        QVERIFY(a != keys.end());
        QCOMPARE(a->at(1).toInt(), int(ShiftState::Shift));
        QCOMPARE(down.last().at(0).toInt(), int(Qt::Key_B));
        // 'b' is typed without modifiers, so its shift state is 0.
        QCOMPARE(down.last().at(1).toInt(), 0);
        // Every KeyDown, including those of the Shift key and the cancelled 'x', is matched by a
        // KeyUp.
        QCOMPARE(up.count(), down.count());
    }

    // Rows work on "alpha beta gamma", 16 characters long. A length of -1 runs to the end, a
    // length past the end is cut there, and a start past the end leaves an empty selection at the
    // end, so "X" is appended.
    void selectionByStartAndLength_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("replaced");

        QTest::newRow("a word") << 6 << 4 << "beta"
                                << "alpha X gamma";
        QTest::newRow("-1 selects to the end") << 6 << -1 << "beta gamma"
                                               << "alpha X";
        QTest::newRow("a length beyond the end stops there") << 11 << 50 << "gamma"
                                                             << "alpha beta X";
        QTest::newRow("a start beyond the end selects nothing") << 99 << 3 << ""
                                                                << "alpha beta gammaX";
    }
    void selectionByStartAndLength()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, selected);
        QFETCH(QString, replaced);
        RichTextControl control;
        control.setPlainText(QStringLiteral("alpha beta gamma"));
        control.SetSelStart(start);
        control.SetSelLength(length);
        QCOMPARE(control.SelText(), selected);
        // SelLength reports the length actually selected, not the one requested.
        QCOMPARE(control.SelLength(), selected.size());
        control.SetSelText(QStringLiteral("X"));
        QCOMPARE(control.Text(), replaced);
    }

    // A picture is data of the document from the moment it is inserted or loaded, whatever file was loaded
    // before and wherever it lay.
    void aPictureStaysDataOfTheDocumentThroughEveryLoad_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("pictureInFile");
        // Each format is tried twice: with a picture inserted only after loading, and with a
        // picture already saved in the file.
        const std::tuple<const char*, int, const char*> formats[] = {
            {"RTF", TextFormat::Rtf, "rtf"},
            {"own format", TextFormat::OwnFormat, "tx"},
            {"HTML", TextFormat::Html, "html"},
            {"text", TextFormat::PlainText, "txt"}};
        for (const auto& [name, format, suffix] : formats) {
            QTest::newRow(qPrintable(QStringLiteral("%1: load, then insert").arg(name)))
                << format << suffix << false;
            QTest::newRow(qPrintable(QStringLiteral("%1: insert, save, load elsewhere").arg(name)))
                << format << suffix << true;
        }
    }
    void aPictureStaysDataOfTheDocumentThroughEveryLoad()
    {
        QFETCH(int, format);
        QFETCH(QString, suffix);
        QFETCH(bool, pictureInFile);
        QTemporaryDir pictures, saved, elsewhere;
        const QString red = writePicture(pictures.path(), QStringLiteral("red.png"), Qt::red);
        const QString green = writePicture(pictures.path(), QStringLiteral("green.png"), Qt::green);
        const QString file = QDir(saved.path()).filePath(QStringLiteral("notes.") + suffix);
        {
            RichTextControl source;
            source.SetImageSaveMode(0); // HTML with its pictures in files beside it
            source.setPlainText(QStringLiteral("Notes "));
            source.moveCursor(QTextCursor::End);
            if (pictureInFile)
                QVERIFY(source.InsertImageFile(red, {}));
            QVERIFY(source.SaveFile(file, format));
        }
        // Plain text drops the red picture, so only the green one inserted after loading is
        // expected then.
        const bool formatHoldsPictures = format != TextFormat::PlainText;
        QList<QColor> expected;
        if (pictureInFile && formatHoldsPictures)
            expected << QColor(Qt::red);
        expected << QColor(Qt::green);

        RichTextControl control;
        QVERIFY(control.LoadFile(file, format));
        // HTML's pictures are taken into the document on loading: the files beside it may go.
        for (const QString& beside : QDir(saved.path()).entryList({QStringLiteral("*.png")}))
            QVERIFY(QFile::remove(QDir(saved.path()).filePath(beside)));
        // The green picture is always inserted at the end after the load, so it is always the last
        // colour expected.
        control.moveCursor(QTextCursor::End);
        QVERIFY(control.InsertImageFile(green, {}));
        QCOMPARE(pictureColours(*control.document()), expected);

        // The saved bytes hold the pictures: those of the own format, as notes are stored, and the file's.
        RichTextControl stored;
        // The own-format round trip checks that every picture's data travels in the bytes
        // themselves.
        QVERIFY(stored.Load(control.Save(TextFormat::OwnFormat).bytes, TextFormat::OwnFormat));
        QCOMPARE(pictureColours(*stored.document()), expected);
        // Saving into another temporary folder, after the picture files beside the first save were
        // removed, shows that the pictures no longer depend on any file.
        if (formatHoldsPictures) {
            const QString again = QDir(elsewhere.path()).filePath(QStringLiteral("again.") + suffix);
            QVERIFY(control.SaveFile(again, format));
            RichTextControl reloaded;
            QVERIFY(reloaded.LoadFile(again, format));
            QCOMPARE(pictureColours(*reloaded.document()), expected);
        }
    }

    // Text typed after an inserted picture, in the cells of a new table and in the paragraph after it, and
    // plain text loaded, are in the font of the text at the caret, not in the control's own.
    void newTextTakesTheFontAtTheCaret_data()
    {
        // Each row names a case that the test branches on below.
        QTest::addColumn<QString>("insertion");
        QTest::newRow("after a picture") << "picture";
        QTest::newRow("after a picture, the notes saved and loaded again") << "reloaded";
        QTest::newRow("in the first cell of a new table") << "table";
        QTest::newRow("in a new table in empty notes") << "empty";
        QTest::newRow("in a row that Tab added to a new table") << "row";
        QTest::newRow("in the paragraph after a new table") << "after table";
        QTest::newRow("after plain text loaded") << "plain";
    }
    void newTextTakesTheFontAtTheCaret()
    {
        QFETCH(QString, insertion);
        QTemporaryDir pictures;
        RichTextControl control;
        // The notes font is set before anything is typed and differs from the control's own, so
        // the typed text shows where its format came from.
        control.setCurrentCharFormat(notesFont());
        // "empty" types nothing first, so the table goes into empty notes.
        if (insertion != QLatin1String("empty"))
            QTest::keyClicks(&control, QStringLiteral("See "));
        if (insertion == QLatin1String("picture") || insertion == QLatin1String("reloaded")) {
            QVERIFY(control.InsertImageFile(writePicture(pictures.path(), QStringLiteral("red.png"), Qt::red),
                                            {}));
            if (insertion == QLatin1String("reloaded")) {
                const Conversion saved = control.Save(TextFormat::OwnFormat, false);
                QVERIFY(control.Load(saved.bytes, TextFormat::OwnFormat));
                control.moveCursor(QTextCursor::End);
            }
        } else if (insertion == QLatin1String("plain")) {
            QVERIFY(control.Load(QByteArrayLiteral("Loaded text\r\n"), TextFormat::PlainText));
            // The loaded plain text itself must take the 12-point notes font, not the control's
            // own.
            QCOMPARE(control.document()->begin().begin().fragment().charFormat().fontPointSize(), 12.0);
            control.moveCursor(QTextCursor::End);
        } else {
            // One row of two cells; the rows below expect the caret in the table's first cell
            // afterwards.
            QVERIFY(control.TableInsert(1, 2));
            if (insertion == QLatin1String("after table"))
                control.moveCursor(QTextCursor::End);
            if (insertion == QLatin1String("row")) {
                // The first Tab reaches the second cell; the second Tab, in the last cell, adds a
                // row, giving 2 rows.
                QTest::keyClick(&control, Qt::Key_Tab);
                QTest::keyClick(&control, Qt::Key_Tab);
                QCOMPARE(control.TableRows(1), 2);
            }
        }
        QTest::keyClicks(&control, QStringLiteral("typed"));
        QTextCursor typed = control.textCursor();
        // Selecting the last typed character, 'd', reads the format that the typing actually gave.
        typed.movePosition(QTextCursor::PreviousCharacter);
        typed.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        QCOMPARE(typed.selectedText(), QStringLiteral("d"));
        QCOMPARE(typed.charFormat().fontFamilies().toStringList(), QStringList{"Times New Roman"});
        QCOMPARE(typed.charFormat().fontPointSize(), 12.0);
    }

    // Typed into a new document on a dark desktop, text in the document's default colour, and in the black
    // that the notes' own font gives, reads on white paper.
    void aDocumentIsWhitePaperWhateverThePalette_data()
    {
        QTest::addColumn<bool>("blackFont");
        QTest::newRow("no colour of its own") << false;
        QTest::newRow("the notes' black") << true;
    }
    void aDocumentIsWhitePaperWhateverThePalette()
    {
        QFETCH(bool, blackFont);
        // The object lives until the end of the test, so the control is built, shown and grabbed
        // while it exists.
        const test::DarkDesktop dark;
        RichTextControl control;
        control.resize(300, 120);
        if (blackFont) {
            QTextCharFormat black = notesFont();
            black.setForeground(QColor(Qt::black));
            control.setCurrentCharFormat(black);
        }
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        QTest::keyClicks(&control, QStringLiteral("Written on a dark desktop"));
        const QImage page = control.viewport()->grab().toImage();
        QCOMPARE(test::GroundOf(page, page.rect()), QColor(Qt::white));
        // The failure message prints the measured contrast so that a failing run shows how far off
        // it was.
        QVERIFY2(test::InkContrast(page) >= 4.5, qPrintable(QString::number(test::InkContrast(page))));
    }

    // Tab and Shift+Tab move between the cells of a table, selecting the text of the cell they reach; Tab in
    // the last cell adds a row; Ctrl+Tab types a tab character.
    void tabMovesBetweenTheCellsOfATable_data()
    {
        // Each row gives the start cell, the key and modifiers sent, the cell the caret must
        // reach, the table's row count afterwards, and the text left in the start cell.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toColumn");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("cellText"); // the text of the cell left
        const int none = 0, shift = int(Qt::ShiftModifier), ctrl = int(Qt::ControlModifier);
        QTest::newRow("Tab: the next cell") << 0 << 0 << int(Qt::Key_Tab) << none << 0 << 1 << 2 << "a";
        QTest::newRow("Tab at a row's end: the next row")
            << 0 << 1 << int(Qt::Key_Tab) << none << 1 << 0 << 2 << "b";
        QTest::newRow("Tab in the last cell adds a row")
            << 1 << 1 << int(Qt::Key_Tab) << none << 2 << 0 << 3 << "d";
        QTest::newRow("Shift+Tab: the cell before")
            << 1 << 0 << int(Qt::Key_Backtab) << shift << 0 << 1 << 2 << "c";
        QTest::newRow("Shift+Tab in the first cell stays")
            << 0 << 0 << int(Qt::Key_Backtab) << shift << 0 << 0 << 2 << "a";
        // Ctrl+Tab types "\t" at the start of the cell, turning "a" into "\ta", and the caret
        // stays in that cell.
        QTest::newRow("Ctrl+Tab types a tab") << 0 << 0 << int(Qt::Key_Tab) << ctrl << 0 << 0 << 2 << "\ta";
    }
    void tabMovesBetweenTheCellsOfATable()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, toRow);
        QFETCH(int, toColumn);
        QFETCH(int, rows);
        QFETCH(QString, cellText);
        RichTextControl control;
        QVERIFY(control.TableInsert(2, 2));
        QTextTable* table = control.TableOf(1);
        const QStringList texts = {"a", "b", "c", "d"};
        // Cell index n goes to row n / 2 and column n % 2: 0 is (0,0) "a", 1 is (0,1) "b", 2 is
        // (1,0) "c", 3 is (1,1) "d".
        for (int cell = 0; cell < 4; ++cell)
            table->cellAt(cell / 2, cell % 2).firstCursorPosition().insertText(texts[cell]);
        control.setTextCursor(table->cellAt(row, column).firstCursorPosition());
        // The event carries "\t" as its text in every row, so that Ctrl+Tab has a character to
        // type.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QStringLiteral("\t"));
        QApplication::sendEvent(&control, &press);
        QCOMPARE(control.TableRows(1), rows);
        QCOMPARE(caretCell(control).row(), toRow);
        QCOMPARE(caretCell(control).column(), toColumn);
        const QTextTableCell reached = table->cellAt(toRow, toColumn);
        QTextCursor text = reached.firstCursorPosition();
        text.setPosition(reached.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        // A caret that stays in its cell selects nothing; otherwise the selection must be the
        // whole text of the reached cell, which is empty in an added row.
        QCOMPARE(control.SelText(), toRow == row && toColumn == column ? QString() : text.selectedText());
        QTextCursor left = table->cellAt(row, column).firstCursorPosition();
        left.setPosition(table->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QCOMPARE(left.selectedText(), cellText);
    }

    // A document that can only be read offers no formatting: the button bar is disabled, whether it was
    // attached before or after, and comes back when the document may be edited again.
    void aReadOnlyDocumentDisablesTheButtonBar_data()
    {
        QTest::addColumn<bool>("attachedFirst");
        QTest::newRow("bar attached before") << true;
        QTest::newRow("bar attached after") << false;
    }
    void aReadOnlyDocumentDisablesTheButtonBar()
    {
        QFETCH(bool, attachedFirst);
        RichTextControl control;
        ButtonBar buttonBar;
        control.setPlainText(QStringLiteral("first"));
        if (attachedFirst)
            control.SetButtonBar(&buttonBar);
        // Edit mode 1 makes the document read-only, which the checks below show by the bar turning
        // disabled; 0 makes it editable again.
        control.SetEditMode(1);
        if (!attachedFirst)
            control.SetButtonBar(&buttonBar);
        QVERIFY(!buttonBar.isEnabled());
        control.SetSelStart(0);
        control.SetSelLength(5);
        // Clicking Bold on the disabled bar must leave the text unchanged.
        QTest::mouseClick(buttonBar.findChild<QToolButton*>(QStringLiteral("bold")), Qt::LeftButton);
        QVERIFY(!control.document()->begin().begin().fragment().charFormat().font().bold());
        control.SetEditMode(0);
        QVERIFY(buttonBar.isEnabled());
    }

    void barsFollowTheControl()
    {
        RichTextControl control;
        ButtonBar buttonBar;
        Ruler ruler;
        StatusBar statusBar;
        control.SetButtonBar(&buttonBar);
        control.SetRuler(&ruler);
        control.SetStatusBar(&statusBar);
        control.setPlainText(QStringLiteral("first\nsecond"));

        control.SetSelStart(8);
        QCOMPARE(statusBar.Text(), QStringLiteral("Line 2, Column 3"));

        control.SetSelStart(0);
        control.SetSelLength(5);
        buttonBar.findChild<QToolButton*>(QStringLiteral("bold"))->click();
        QVERIFY(control.document()->begin().begin().fragment().charFormat().font().bold());
        control.SetSelStart(8);
        // Moving the caret into text that is not bold must uncheck the Bold button.
        QVERIFY(!buttonBar.findChild<QToolButton*>(QStringLiteral("bold"))->isChecked());

        ruler.SetScaleUnits(7);
        // After SetScaleUnits(7), the unit read back is Millimetres.
        QCOMPARE(ruler.ScaleUnits(), int(Ruler::Millimetres));

        // Detaching with nullptr disables the bar and clears its link to the control.
        control.SetButtonBar(nullptr);
        QVERIFY(!buttonBar.isEnabled());
        QCOMPARE(buttonBar.Control(), nullptr);
    }
};

QTEST_MAIN(RichTextControlTest)
#include "tst_RichTextControl.moc"
