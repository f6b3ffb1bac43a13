/*
 * Tests TXEdit, which joins a RichTextControl to its button bar, ruler and status bar, and stores
 * documents as a 30-byte page header followed by the control's own format. helloBlob builds a
 * reference stored document with the HelloPage settings. The tests check that stored form byte for
 * byte, load it with and without its header, recognise it and strip it, write it to a BLOB field
 * of a table record, and carry formatting through a save and load. They also feed the loader
 * damaged and random data. Further tests cover loading files by extension, asking for the file
 * through a common-dialog sink, and the confirmation NewDocument asks for before clearing.
 */
#include "DocumentEditor.h"
#include "platform/framework/MessageRecorder.h"

#include "documents/TXEdit.h"
#include "platform/richtext/ButtonBar.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/Ruler.h"
#include "platform/richtext/StatusBar.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/store/Catalogue.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

using namespace jornix;

namespace {

// Every value is different, so a field saved to or loaded from the wrong place shows as a mismatch
// rather than passing by chance.
const PageSettings HelloPage{11800, 15000, 1000, 1100, 1200, 1300};

// Uses a new editor on every call, so each call should give the same bytes. Several tests rely on
// this by comparing against a second call.
QByteArray helloBlob()
{
    Editor editor;
    editor.control.SetPage(HelloPage);
    editor.control.setPlainText(QStringLiteral("Hello"));
    QByteArray blob;
    editor.edit.SaveToBlob(blob);
    return blob;
}

} // namespace

class StoredDocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    // Init must connect the control and the three bars both ways and give the page its default
    // settings. Kill must undo those connections on the bar's side and on the control's side.
    void initGivesThePageDefaultsAndJoinsTheBars()
    {
        RichTextControl control;
        ButtonBar buttonBar;
        Ruler ruler;
        StatusBar statusBar;
        TXEdit edit;
        edit.Init(&control, &buttonBar, &ruler, &statusBar);
        QVERIFY(edit.IsInitialised());
        QCOMPARE(control.Page(), (PageSettings{12626, 17557, 720, 720, 720, 720}));
        QCOMPARE(control.GetViewMode(), RichTextControl::ViewMode::Normal);
        QCOMPARE(buttonBar.Control(), &control);
        QCOMPARE(ruler.Control(), &control);
        QCOMPARE(statusBar.Control(), &control);
        QVERIFY(edit.WorkFileName().isEmpty());

        edit.Kill();
        QVERIFY(!edit.IsInitialised());
        QCOMPARE(buttonBar.Control(), nullptr);
        QCOMPARE(control.GetButtonBar(), nullptr);
    }

    // Without a control, Init raises a Stop box offering Abort and Ignore, and the recorder
    // answers Ignore. After that the object stays unusable: SaveToBlob leaves its argument
    // untouched and NewDocument returns 0.
    void initWithoutAControlStopsAndLeavesTheObjectUnusable()
    {
        jornix::test::MessageRecorder boxes({MessageButton::Ignore});
        TXEdit edit;
        edit.Init(nullptr);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text,
                 QStringLiteral(
                     "TXEdit: The FEQ was not passed into constructor, the control will not be created!"));
        QCOMPARE(boxes.boxes.first().icon, MessageIcon::Stop);
        QCOMPARE(boxes.boxes.first().buttons, MessageButton::Abort | MessageButton::Ignore);
        QVERIFY(!edit.IsInitialised());
        QByteArray blob("untouched");
        edit.SaveToBlob(blob);
        QCOMPARE(blob, QByteArray("untouched"));
        QCOMPARE(edit.NewDocument(1), 0);
    }

    void viewModeTakesOneAndTwoAndElseNormal_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("shown");
        QTest::newRow("page view") << 1 << 1;
        QTest::newRow("mode 2") << 2 << 2;
        QTest::newRow("5 gives normal") << 5 << 0;
    }
    // Modes 1 and 2 are kept as given, and any other value, such as 5, falls back to 0, the normal
    // view. PageView reports the stored mode as an int.
    void viewModeTakesOneAndTwoAndElseNormal()
    {
        QFETCH(int, mode);
        QFETCH(int, shown);
        Editor editor;
        editor.edit.SetViewMode(mode);
        QCOMPARE(editor.edit.PageView(), shown);
        QCOMPARE(int(editor.control.GetViewMode()), shown);
    }

    // The first 30 bytes are compared as a fixed header for HelloPage. The rest must equal the
    // own-format save of an editor with the same text and its default page, which shows that the
    // page settings live only in the header.
    void storedDocumentIsTheHeaderAndTheOwnFormat()
    {
        const QByteArray blob = helloBlob();
        QCOMPARE(blob.left(30).toHex(),
                 QByteArray("17000000e80300004c040000b004000014050000983a0000182e00000000"));
        Editor reference;
        reference.control.setPlainText(QStringLiteral("Hello"));
        // The size check ties SaveLength to what Save actually writes.
        QCOMPARE(blob.size(), 30 + reference.control.SaveLength(TextFormat::OwnFormat));
        QCOMPARE(blob.mid(30), reference.control.Save(TextFormat::OwnFormat).bytes);
    }

    void loadingAStoredDocumentRestoresItsPage()
    {
        Editor editor;
        editor.edit.LoadFromBlob(helloBlob());
        QCOMPARE(editor.control.Page(), HelloPage);
        QCOMPARE(editor.control.Text(), QStringLiteral("Hello"));
    }

    // Without the header there is no page to restore, so the page settings stay as they were
    // before the load.
    void aBareDocumentLoadsAndLeavesThePageAlone()
    {
        Editor editor;
        const PageSettings before = editor.control.Page();
        editor.edit.LoadFromBlob(helloBlob().mid(30));
        QCOMPARE(editor.control.Text(), QStringLiteral("Hello"));
        QCOMPARE(editor.control.Page(), before);
    }

    // A blob counts as a document only when its own-format part is complete. A header alone, a
    // cut-off document, or plain text behind a header all give 0.
    void whatCountsAsADocument_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<int>("document");

        const QByteArray blob = helloBlob();
        QTest::newRow("a stored document") << blob << 1;
        QTest::newRow("a bare document") << blob.mid(30) << 1;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("15 bytes") << blob.left(15) << 0;
        QTest::newRow("a header alone") << blob.left(30) << 0;
        QTest::newRow("a header and half a document") << blob.left(blob.size() / 2) << 0;
        QTest::newRow("a header and plain text") << blob.left(30) + "Hello, this is text" << 0;
        QTest::newRow("plain text") << QByteArray("Hello, this is text") << 0;
    }
    void whatCountsAsADocument()
    {
        QFETCH(QByteArray, blob);
        QFETCH(int, document);
        QCOMPARE(TXEdit::IsTXDocument(blob), document);
    }

    // Stripping happens only when the first field is 23 and at least one byte follows the 30-byte
    // header. Exactly 30 bytes, a first field of 24, or a blob with no header are left unchanged.
    void stripPageHeaderTakesOnlyAHeaderMarked23_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("stripped");

        const QByteArray blob = helloBlob();
        QTest::newRow("a stored document") << blob << 1;
        QTest::newRow("31 bytes with the mark") << blob.left(31) << 1;
        QTest::newRow("30 bytes with the mark") << blob.left(30) << 0;
        QTest::newRow("the mark 24") << QByteArray("\x18", 1) + blob.mid(1) << 0;
        QTest::newRow("a bare document") << blob.mid(30) << 0;
    }
    void stripPageHeaderTakesOnlyAHeaderMarked23()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, stripped);
        QByteArray changed = bytes;
        DocumentPageHeader header;
        QCOMPARE(TXEdit::StripPageHeader(changed, header), stripped);
        // On success the header fields come from HelloPage and the bytes lose their first 30. On
        // failure the bytes stay as they were and LVERSION reads 0.
        if (stripped) {
            QCOMPARE(changed, bytes.mid(30));
            QCOMPARE(header.LVERSION, 23);
            QCOMPARE(header.LWIDTH, HelloPage.width);
            QCOMPARE(header.LHEIGHT, HelloPage.height);
            QCOMPARE(header.LLEFTMARGIN, HelloPage.marginLeft);
            QCOMPARE(header.LBOTTOMMARGIN, HelloPage.marginBottom);
        } else {
            QCOMPARE(changed, bytes);
            QCOMPARE(header.LVERSION, 0);
        }
    }

    // The table's fields are a long, a memo, a string and a BLOB, and the buffer is cleared before
    // use. The number passed to the BLOB calls picks a field: here 2 reaches LogDoc, 1 the memo
    // and 3 nothing.
    void blobOperationsWorkOnTheThreadsRecordBuffer()
    {
        Catalogue catalogue;
        Table& log =
            catalogue.AddTable(QStringLiteral("LOG"), QStringLiteral("Jornix"), QStringLiteral("LogFile"), 0);
        log.AddLong(QStringLiteral("LogNum"))
            .AddMemo(QStringLiteral("LogMiniNotes"), 1000)
            .AddString(QStringLiteral("LogDescription"), 30)
            .AddBlob(QStringLiteral("LogDoc"));
        log.ClearBuffer();
        const int logDoc = log.FieldIndex(QStringLiteral("LogDoc"));

        Editor writer;
        writer.control.SetPage(HelloPage);
        writer.control.setPlainText(QStringLiteral("Hello"));
        writer.edit.SaveToBlob(log, 2);
        // The record gets exactly the bytes SaveToBlob produces for a plain byte array.
        QCOMPARE(log.Buffer().Blob(logDoc), helloBlob());
        QCOMPARE(TXEdit::IsTXDocument(log, 2), 1);
        QCOMPARE(TXEdit::IsTXDocument(log, 1), 0); // the memo
        QCOMPARE(TXEdit::IsTXDocument(log, 3), 0); // no such BLOB

        Editor reader;
        reader.edit.LoadFromBlob(log, 2);
        QCOMPARE(reader.control.Text(), QStringLiteral("Hello"));
        QCOMPARE(reader.control.Page(), HelloPage);
    }

    // Bold and coloured runs, a disc list, a page break, a table and an image are written into one
    // document, stored and loaded. Each one is then looked up again in the loaded document.
    void formattingSurvivesStoreAndLoad()
    {
        Editor writer;
        QTextCursor cursor(writer.control.document());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("Bold"), bold);
        QTextCharFormat red;
        red.setForeground(QColor(200, 0, 0));
        cursor.insertText(QStringLiteral(" red"), red);
        cursor.insertList(QTextListFormat::ListDisc);
        cursor.insertText(QStringLiteral("first item"), QTextCharFormat());
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("second item"));
        QTextBlockFormat afterBreak;
        afterBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(afterBreak); // a block format of its own: outside the list
        cursor.insertText(QStringLiteral("new page"));
        QTextTable* table = cursor.insertTable(2, 3);
        table->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("cell"));
        cursor.movePosition(QTextCursor::End);
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        cursor.insertImage(image, QStringLiteral("blue"));

        QByteArray blob;
        writer.edit.SaveToBlob(blob);
        Editor reader;
        QVERIFY(TXEdit::IsTXDocument(blob));
        reader.edit.LoadFromBlob(blob);
        QTextDocument* document = reader.control.document();

        QTextBlock first = document->begin();
        QCOMPARE(first.text(), QStringLiteral("Bold red"));
        auto fragment = first.begin();
        QVERIFY(fragment.fragment().charFormat().font().bold());
        ++fragment;
        QCOMPARE(fragment.fragment().charFormat().foreground().color(), QColor(200, 0, 0));

        QTextBlock item = first.next();
        QVERIFY(item.textList());
        QCOMPARE(item.textList()->format().style(), QTextListFormat::ListDisc);
        // Both items must still belong to a single list, which a page-break block left inside the
        // list would change.
        QCOMPARE(item.textList()->count(), 2);

        const QTextBlock page =
            document->findBlock(document->toPlainText().indexOf(QStringLiteral("new page")));
        QVERIFY(page.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);

        QTextCursor inTable(document);
        // The cursor is placed at the position of "cell" in the plain text, which lands inside the
        // table, in row 1.
        inTable.setPosition(document->toPlainText().indexOf(QStringLiteral("cell")));
        QVERIFY(inTable.currentTable());
        QCOMPARE(inTable.currentTable()->rows(), 2);
        QCOMPARE(inTable.currentTable()->columns(), 3);
        QCOMPARE(inTable.currentTable()->cellAt(inTable).row(), 1);

        // The image must come back both as a reference in the HTML and as a 6 by 4 resource that
        // is still blue.
        QVERIFY(document->toHtml().contains(QStringLiteral("<img src=\"blue\"")));
        const QImage back =
            document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("blue"))).value<QImage>();
        QCOMPARE(back.size(), QSize(6, 4));
        QCOMPARE(back.pixelColor(1, 1), QColor(0, 0, 255));
    }

    // Runs 1000 rounds, cycling through four kinds of bad input by round % 4. The fixed seed makes
    // a failing round repeatable. Each round loads the blob into an editor that already holds
    // text.
    void damagedAndRandomBlobsNeverCrashTheLoader()
    {
        const QByteArray valid = helloBlob();
        QRandomGenerator random(20240613);
        for (int round = 0; round < 1000; ++round) {
            QByteArray blob;
            switch (round % 4) {
            case 0: // random bytes
                blob.resize(random.bounded(200));
                for (char& byte : blob)
                    byte = char(random.bounded(256));
                break;
            case 1: // a stored document cut short
                // bounded(size) returns at most size - 1, so every cut-off copy is at least one
                // byte short.
                blob = valid.left(random.bounded(valid.size()));
                break;
            case 2: // a stored document with bytes changed
                blob = valid;
                for (int change = random.bounded(1, 6); change > 0; --change)
                    blob[random.bounded(blob.size())] = char(random.bounded(256));
                break;
            default: // a page header with random bytes behind it
                // The header plus 8 bytes of the own format, so the check for the first field
                // passes but the document behind it is random.
                blob = valid.left(30 + 8);
                for (int extra = random.bounded(100); extra > 0; --extra)
                    blob.append(char(random.bounded(256)));
                break;
            }
            Editor editor;
            editor.control.setPlainText(QStringLiteral("earlier"));
            const int isDocument = TXEdit::IsTXDocument(blob);
            editor.edit.LoadFromBlob(blob);
            QByteArray bare = blob;
            DocumentPageHeader header;
            TXEdit::StripPageHeader(bare, header);
            // When the blob minus any header is not the own format, the load leaves the document
            // empty rather than keeping "earlier".
            if (!IsOwnFormat(bare))
                QCOMPARE(editor.control.TextLength(), 0);
            // For blobs of 16 bytes or more, IsTXDocument must agree with IsOwnFormat on the
            // stripped bytes. Shorter blobs are not compared.
            if (blob.size() >= 16)
                QCOMPARE(isDocument, IsOwnFormat(bare) ? 1 : 0);
        }
    }

    // The extension picks the format regardless of case: htm and html load HTML, rtf loads RTF,
    // and everything else loads as plain text. When loading fails the earlier text stays.
    void loadFileTakesTheFormatFromTheExtension_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");

        const QByteArray html = "<p><b>bold</b> text</p>";
        QTest::newRow("htm") << "note.htm" << html << "bold text";
        QTest::newRow("html counts as htm") << "note.html" << html << "bold text";
        QTest::newRow("upper case") << "NOTE.HTM" << html << "bold text";
        QTest::newRow("txt is plain text") << "note.txt" << html << QString::fromLatin1(html);
        QTest::newRow("doc is plain text") << "note.doc" << html << QString::fromLatin1(html);
        QTest::newRow("no extension is plain text") << "note" << html << QString::fromLatin1(html);
        // The file is written under the trimmed name, while LoadFile receives the name with the
        // blank. So loading works only if the name is trimmed first, and WorkFileName must hold
        // the trimmed path.
        QTest::newRow("a trailing blank is not part of the name") << "note.htm " << html << "bold text";
        QTest::newRow("rtf") << "note.rtf" << QByteArray("{\\rtf1 x}") << "x";
        QTest::newRow("rtf that is no RTF loads nothing") << "note.rtf" << QByteArray("b}") << "earlier";
        // An empty name makes the test pass the path of "missing.txt", a file that is never
        // written.
        QTest::newRow("a missing file loads nothing") << "" << QByteArray() << "earlier";
    }
    void loadFileTakesTheFormatFromTheExtension()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        QTemporaryDir folder;
        QString path = folder.filePath(fileName.isEmpty() ? QStringLiteral("missing.txt") : fileName);
        if (!fileName.isEmpty()) {
            QFile file(path.trimmed());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Editor editor;
        editor.control.setPlainText(QStringLiteral("earlier"));
        jornix::test::MessageRecorder boxes;
        editor.edit.LoadFile(QString(), path, 0, 1);
        QCOMPARE(editor.control.Text(), text);
        QCOMPARE(editor.edit.WorkFileName(), path.trimmed());
        // What could not be loaded is said, with the file's name.
        QCOMPARE(boxes.boxes.size(), text == QLatin1String("earlier") ? 1 : 0);
        if (!boxes.boxes.isEmpty())
            QVERIFY(boxes.boxes.first().text.startsWith(
                QStringLiteral("The file \"%1\" could not be loaded: ").arg(path)));
    }

    // A picture of the file that cannot be shown as it came stays in the notes as a placeholder; the user is
    // told which one, with the file's name.
    void whatAFileHoldsThatCannotBeShownIsSaid()
    {
        // The path is built by joining string literals with the source-directory macro at compile
        // time.
        const QString path = QStringLiteral(JORNIX_SOURCE_DIR "/tests/data/foreign/picture-too-large.rtf");
        Editor editor;
        jornix::test::MessageRecorder boxes;
        editor.edit.LoadFile(QString(), path, 0, 1);
        // The picture too large to show is kept as one object-replacement character in the text.
        QCOMPARE(editor.control.Text(), QStringLiteral("Large: \uFFFC done."));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(
            boxes.boxes.first().text,
            QStringLiteral("The file \"%1\" was loaded, but not all of it can be shown:\nPicture 1 (20000 x "
                           "20000 pixels) is too large to show; it is kept as it came.")
                .arg(path));
        QCOMPARE(boxes.boxes.first().icon, jornix::MessageIcon::Exclamation);
    }

    // The third argument of LoadFile set to 1 asks for the file. With builtInMasks set to 1 the
    // built-in filter list is used and the given masks are ignored. With 0 the caller's masks are
    // used without their trailing blanks.
    void loadFileCanAskForTheFile_data()
    {
        QTest::addColumn<QString>("masks");
        QTest::addColumn<int>("builtInMasks");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("filters");

        const QString builtIn =
            "TX Format|*.TX;*.TXD|RTF Format|*.RTF|Text Document|*.TXT|HTML Format|*.HTM;*.HTML|"
            "All Files|*.*";
        QTest::newRow("the built-in masks") << "ignored" << 1 << false << builtIn;
        QTest::newRow("the caller's masks without trailing blanks")
            << "Notes|*.htm  " << 0 << false << "Notes|*.htm";
        QTest::newRow("cancel loads nothing") << "" << 1 << true << builtIn;
    }
    void loadFileCanAskForTheFile()
    {
        QFETCH(QString, masks);
        QFETCH(int, builtInMasks);
        QFETCH(bool, cancel);
        QFETCH(QString, filters);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("chosen.htm"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<p>chosen</p>");
        file.close();

        QList<CommonDialogRequest> asked;
        // The sink answers the open-file request in place of a real dialog and records what was
        // asked. It is removed after the load so later code is not answered by it.
        SetCommonDialogSink([&](const CommonDialogRequest& request) {
            asked.append(request);
            CommonDialogAnswer answer;
            answer.accepted = !cancel;
            answer.path = cancel ? QString() : path;
            return answer;
        });
        Editor editor;
        editor.control.setPlainText(QStringLiteral("earlier"));
        editor.edit.LoadFile(masks, QStringLiteral("given.txt"), 1, builtInMasks);
        SetCommonDialogSink({});

        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, CommonDialogRequest::Kind::OpenFile);
        QCOMPARE(asked.first().title, QStringLiteral("Open"));
        QCOMPARE(asked.first().filters, filters);
        QCOMPARE(editor.control.Text(), cancel ? QStringLiteral("earlier") : QStringLiteral("chosen"));
        // A cancelled request keeps the earlier text and leaves WorkFileName empty. The given name
        // "given.txt" is never used once the file is asked for.
        QCOMPARE(editor.edit.WorkFileName(), cancel ? QString() : path);
    }

    // Own-format files are recognised by a tx or txd extension in either case.
    void ownFormatFilesLoadByTheirExtension_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("tx") << "note.tx";
        QTest::newRow("txd") << "note.TXD";
    }
    void ownFormatFilesLoadByTheirExtension()
    {
        QFETCH(QString, fileName);
        QTemporaryDir folder;
        const QString path = folder.filePath(fileName);
        Editor writer;
        writer.control.setHtml(QStringLiteral("<p><i>own</i> format</p>"));
        QVERIFY(writer.control.SaveFile(path, TextFormat::OwnFormat));
        Editor reader;
        reader.edit.LoadFile(QString(), path, 0, 1);
        QCOMPARE(reader.control.Text(), QStringLiteral("own format"));
        QVERIFY(reader.control.document()->begin().begin().fragment().charFormat().font().italic());
    }

    // The answer column is the button the recorder returns. A 0 there goes unused, because no box
    // is raised in those rows.
    void newDocumentAsksBeforeItClears_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("clearWithoutAsking");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("textAfter");

        QTest::newRow("No keeps the text") << "notes" << 0 << int(MessageButton::No) << 0 << true << "notes";
        QTest::newRow("Yes clears it") << "notes" << 0 << int(MessageButton::Yes) << 1 << true << "";
        QTest::newRow("told to clear it does not ask") << "notes" << 1 << 0 << 1 << false << "";
        QTest::newRow("an empty document needs no question") << "" << 0 << 0 << 1 << false << "";
    }
    void newDocumentAsksBeforeItClears()
    {
        QFETCH(QString, text);
        QFETCH(int, clearWithoutAsking);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, asked);
        QFETCH(QString, textAfter);
        Editor editor;
        // The text is written in bold, so the check after clearing can tell whether the character
        // format was reset as well.
        editor.control.setHtml(text.isEmpty() ? QString() : QStringLiteral("<b>%1</b>").arg(text));
        jornix::test::MessageRecorder boxes({answer});
        QCOMPARE(editor.edit.NewDocument(clearWithoutAsking), result);
        QCOMPARE(editor.control.Text(), textAfter);
        QCOMPARE(boxes.boxes.size(), asked ? 1 : 0);
        if (asked) {
            const MessageBoxRequest& box = boxes.boxes.first();
            QCOMPARE(box.caption, QStringLiteral("TX Text"));
            QCOMPARE(box.text, QStringLiteral("Are you sure you want to start over on this document?\n"
                                              "All text and formatting will be lost!"));
            QCOMPARE(box.icon, MessageIcon::Stop);
            QCOMPARE(box.buttons, MessageButton::Yes | MessageButton::No);
            QCOMPARE(box.defaultButton, int(MessageButton::No));
        }
        // Clearing must also reset the format at the caret, not only remove the text.
        if (result == 1) {
            // Cleared means cleared: no bold left at the caret either.
            QVERIFY(!editor.control.currentCharFormat().font().bold());
        }
    }
};

// StoredDocumentsTest is declared in this .cpp with Q_OBJECT, so the generated moc file has to be
// included here.
QTEST_MAIN(StoredDocumentsTest)
#include "tst_StoredDocuments.moc"
