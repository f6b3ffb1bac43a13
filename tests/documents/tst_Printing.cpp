/*
 * Tests the printing of a rich-text document and the page pictures it renders. Printing can go
 * through the "Select Printer" dialog, answered here by a sink set with SetCommonDialogSink, or
 * straight to a given printer, and a printer that cannot print must be reported. Page pictures are
 * QPicture files named TXF* in the temporary folder. The helpers read a picture back three ways:
 * its size in inches from a bounding rectangle counted in twips, the words of Words it holds, and
 * the height of its ink when painted at 96 dots per inch. initTestCase points the temporary folder
 * at one owned by the test, so pictures can be listed and counted, and cleanup deletes them and
 * removes the dialog sink after every test.
 */
#include "platform/framework/MessageRecorder.h"
#include "reports/FormattedNotes.h"
#include "ThreePages.h"

#include "documents/TXEdit.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/runtime/ProgramPrinter.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

using namespace jornix;

namespace {

// The size a page picture gives itself, in inches: its bounding rectangle counts twips.
QSizeF pictureInches(const QString& path)
{
    // 1440 twips to the inch: a bounding rectangle of 12240 by 15840 gives 8.5 by 11.
    const QByteArray bytes = contentOf(path);
    QPicture picture;
    picture.setData(bytes.constData(), uint(bytes.size()));
    return QSizeF(picture.boundingRect().size()) / 1440.0;
}

// The words of the list that a page picture shows as text.
QStringList wordsIn(const QString& path)
{
    QStringList found;
    const QByteArray picture = contentOf(path);
    // Searches the picture's raw bytes for each word's encoded text; the result follows the order
    // of Words, not of the page.
    for (const QString& word : Words)
        if (picture.contains(pictureText(word)))
            found << word;
    return found;
}

// The height in inches of what the picture draws, painted at 96 dots per inch on its own size.
double inkHeightInches(const QString& path)
{
    const QByteArray bytes = contentOf(path);
    QPicture picture;
    picture.setData(bytes.constData(), uint(bytes.size()));
    const QSizeF inches = pictureInches(path);
    // A letter page, 8.5 by 11 inches, becomes an image of 816 by 1056 pixels.
    QImage image(qRound(inches.width() * 96), qRound(inches.height() * 96), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Maps the picture's twips onto pixels at 96 per inch.
    painter.scale(96.0 / 1440, 96.0 / 1440);
    picture.play(&painter);
    painter.end();
    // top starts past the last row and bottom before the first, so a blank image keeps bottom
    // below top and yields 0.
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                top = std::min(top, y);
                bottom = y;
                // One inked pixel marks the whole row, so the rest of it is skipped.
                break;
            }
    // Ink on rows 100 to 115 gives 16 rows, 16 / 96 ≈ 0.167 inch.
    return bottom < top ? 0.0 : (bottom - top + 1) / 96.0;
}

// Empty paragraphs for text to run through, cursor's own first; within names their kind: "table" three rows
// of a table between paragraphs of the main text, "nested table" the rows of a table in a table's cell,
// "lists" items of a list in the main text and of one in a table's cell, "frame" a frame's paragraph. One
// paragraph, cursor's, for anything else.
QList<QTextCursor> runsWithin(QTextCursor cursor, const QString& within)
{
    // One format for every table made below: a border, padding and full width.
    QTextTableFormat table;
    table.setBorder(1);
    table.setCellPadding(4);
    table.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextDocument& document = *cursor.document();
    if (within == "table") {
        cursor.insertTable(3, 1, table);
    } else if (within == "nested table") {
        // An outer table of two rows whose first cell holds a table of two rows.
        QTextCursor cell = cursor.insertTable(2, 1, table)->cellAt(0, 0).firstCursorPosition();
        cell.insertTable(2, 1, table);
    } else if (within == "lists") {
        // Makes the cursor's paragraph a list item, then adds a second item; the table after it
        // holds a one-cell list of two items.
        cursor.createList(QTextListFormat::ListDisc);
        cursor.insertBlock();
        QTextCursor cell = cursor.insertTable(1, 1, table)->cellAt(0, 0).firstCursorPosition();
        cell.createList(QTextListFormat::ListSquare);
        cell.insertBlock();
    } else if (within == "frame") {
        QTextFrameFormat frame;
        frame.setBorder(2);
        frame.setPadding(6);
        frame.setBackground(QColor(240, 240, 200));
        cursor.insertFrame(frame);
    } else {
        // Any other value, such as "", "pictures", "paragraphs" or "stored", gives a single run:
        // the words all go into the cursor's paragraph.
        return {cursor};
    }
    // Each paragraph holds its place as text goes into those before it.
    QList<QTextCursor> runs;
    // One cursor at the start of each paragraph of the whole document, in document order.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        runs << QTextCursor(block);
    return runs;
}

// Full paths of the TXF* files in a folder, sorted by name for comparison with a sorted MetaList.
QStringList picturesIn(const QString& folder)
{
    QStringList names;
    for (const QString& name : QDir(folder).entryList({"TXF*"}, QDir::Files, QDir::Name))
        names << QDir(folder).filePath(name);
    return names;
}

} // namespace

class PrintingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temporaryFolder_;

private slots:
    void initTestCase()
    {
        // Page pictures go to the system's temporary folder: here one of the test's own.
        qputenv("TMPDIR", temporaryFolder_.path().toLocal8Bit());
        QCOMPARE(QDir::tempPath(), temporaryFolder_.path());
    }

    void cleanup()
    {
        // Removes the pictures a test left behind, and the sink, so no later test is answered by a
        // lambda holding its dead locals.
        TXEdit::DeleteTempMetafiles();
        SetCommonDialogSink({});
    }

    void printingPrintsTheChosenPagesOnTheDocumentsPage_data()
    {
        // from and to of 0 mean every page; copies of 0 are expected to print once.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("all pages") << 0 << 0 << 1 << Words;
        // A range past the last page ends at page 3, giving beta and gamma.
        QTest::newRow("from 2 to past the last") << 2 << 99 << 1 << QStringList{"beta", "gamma"};
        QTest::newRow("from 1 to 2") << 1 << 2 << 1 << QStringList{"alpha", "beta"};
        QTest::newRow("0 copies print once") << 0 << 0 << 0 << Words;
        // Two copies of page 3 give two pages, both gamma.
        QTest::newRow("two copies") << 3 << 3 << 2 << QStringList{"gamma", "gamma"};
    }
    void printingPrintsTheChosenPagesOnTheDocumentsPage()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(QStringList, pages);
        QTemporaryDir folder;
        const QString path = folder.filePath("printed.pdf");
        Editor editor;
        fillThreePages(editor);
        // Saved to check that the edit's printer is restored after printing.
        const QPrinter::OutputFormat format = editor.edit.Printer().outputFormat();
        const QPageLayout layout = editor.edit.Printer().pageLayout();
        QList<CommonDialogRequest> asked;
        SetCommonDialogSink([&](const CommonDialogRequest& request) {
            asked << request;
            // What the user picks in the dialog: a PDF printer, the pages and the copies.
            request.printer->setOutputFormat(QPrinter::PdfFormat);
            request.printer->setOutputFileName(path);
            request.printer->setFromTo(from, to);
            request.printer->setCopyCount(copies);
            CommonDialogAnswer answer;
            answer.accepted = true;
            return answer;
        });
        // With 0 the dialog is asked once, as checked below; the return is 1 on success.
        QCOMPARE(editor.edit.PrintDocument(0), 1);

        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, CommonDialogRequest::Kind::Printer);
        QCOMPARE(asked.first().title, QStringLiteral("Select Printer"));
        // The request carries the document's page count.
        QCOMPARE(asked.first().pageCount, 3);
        const QString info = runTool("pdfinfo", {path});
        // The "\n" after the number keeps "Pages: 2" from matching "Pages: 20".
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages.size()))),
                 qPrintable(info));
        // 590 by 750 points is 11800 by 15000 twips, the document's page, whatever page the
        // dialog's printer had.
        QVERIFY2(info.contains("590 x 750 pts"), qPrintable(info));
        for (int page = 0; page < pages.size(); ++page)
            QCOMPARE(pdfPageText(path, page + 1), pages[page]);
        // The printer is as it was before the call.
        QCOMPARE(editor.edit.Printer().outputFileName(), QString());
        QCOMPARE(editor.edit.Printer().outputFormat(), format);
        QVERIFY(editor.edit.Printer().pageLayout().isEquivalentTo(layout));
        // The range and copies set in the dialog do not stay on the printer.
        QCOMPARE(editor.edit.Printer().fromPage(), 0);
        QCOMPARE(editor.edit.Printer().copyCount(), 1);
    }

    void cancelInSelectPrinterPrintsNothing()
    {
        QTemporaryDir folder;
        Editor editor;
        fillThreePages(editor);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("before.pdf"));
        editor.edit.SetPrinter(&printer);
        // Changes the printer's file, then answers with a default answer, which is not accepted.
        SetCommonDialogSink([&](const CommonDialogRequest& request) {
            request.printer->setOutputFileName(folder.filePath("chosen.pdf"));
            return CommonDialogAnswer();
        });
        // A cancelled dialog still returns 1.
        QCOMPARE(editor.edit.PrintDocument(0), 1);
        // Neither the printer's file nor the one chosen in the dialog is written.
        QVERIFY(QDir(folder.path()).isEmpty());
        QCOMPARE(printer.outputFileName(), folder.filePath("before.pdf"));
    }

    void printingWithoutTheDialogUsesThePrinterAsItIs()
    {
        QTemporaryDir folder;
        Editor editor;
        fillThreePages(editor);
        editor.edit.SetViewMode(1); // the pages as the editor shows them
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("direct.pdf"));
        editor.edit.SetPrinter(&printer);
        SetCommonDialogSink(
            [](const CommonDialogRequest&) -> CommonDialogAnswer { qFatal("no dialog expected"); });
        QCOMPARE(editor.edit.PrintDirect(1), 1);
        for (int page = 0; page < 3; ++page)
            QCOMPARE(pdfPageText(folder.filePath("direct.pdf"), page + 1), Words[page]);
    }

    void aDocumentWithoutAPrinterOfItsOwnPrintsOnTheProgramsPrinter()
    {
        QTemporaryDir folder;
        Editor editor;
        fillThreePages(editor);
        // What the frame's "Printer Setup" chose holds for every document of the program.
        SetCommonDialogSink([&](const CommonDialogRequest& request) {
            request.printer->setOutputFormat(QPrinter::PdfFormat);
            request.printer->setOutputFileName(folder.filePath("chosen.pdf"));
            CommonDialogAnswer answer;
            answer.accepted = true;
            return answer;
        });
        // The dialog, answered by the sink, sets the program printer to write chosen.pdf.
        QVERIFY(AskPrinter(ProgramPrinter(), QStringLiteral("Printer Setup")));
        SetCommonDialogSink({});
        // An edit with no printer of its own uses the program printer object itself.
        QCOMPARE(&editor.edit.Printer(), &ProgramPrinter());
        QCOMPARE(editor.edit.PrintDocument(1), 1);
        // Page 3 holding gamma shows the whole document went to that printer.
        QCOMPARE(pdfPageText(folder.filePath("chosen.pdf"), 3), Words[2]);
    }

    void aPrinterThatCannotPrintIsReported_data()
    {
        QTest::addColumn<QString>("outputFile");
        QTest::addColumn<QString>("message");
        QTest::newRow("a PDF printer without a file") << ""
                                                      << "Failed to get printer device context handle.  Make "
                                                         "sure you have installed a default printer.";
        // The file lies in a folder that does not exist, so it cannot be created.
        QTest::newRow("a file that cannot be made") << "missing/folder/out.pdf"
                                                    << "StartDoc function failed.";
    }
    void aPrinterThatCannotPrintIsReported()
    {
        QFETCH(QString, outputFile);
        QFETCH(QString, message);
        QTemporaryDir folder;
        Editor editor;
        fillThreePages(editor);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile.isEmpty() ? QString() : folder.filePath(outputFile));
        editor.edit.SetPrinter(&printer);
        jornix::test::MessageRecorder boxes;
        // Printing fails with 0 and exactly one message box.
        QCOMPARE(editor.edit.PrintDocument(1), 0);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text, message);
    }

    void pagePicturesShowOnePageEach_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("letter") << 8.5 << 11.0;
        QTest::newRow("7.5 x 6.5") << 7.5 << 6.5;
    }
    void pagePicturesShowOnePageEach()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        Editor editor;
        fillThreePages(editor);
        // Sizes are in inches; the return is 1 on success.
        QCOMPARE(editor.edit.RenderPageMetafiles(width, height), 1);
        const QStringList pictures = editor.edit.MetaList();
        QCOMPARE(editor.edit.MetaItems(), 3);
        QStringList sorted = pictures;
        sorted.sort();
        // Only the three rendered pictures exist in the temporary folder.
        QCOMPARE(picturesIn(QDir::tempPath()), sorted);
        for (int page = 0; page < 3; ++page) {
            QVERIFY(QFileInfo(pictures[page]).fileName().startsWith("TXF"));
            const QSizeF inches = pictureInches(pictures[page]);
            // Compared to a hundredth of an inch: 8.5 becomes 850.
            QCOMPARE(qRound(inches.width() * 100), qRound(width * 100));
            QCOMPARE(qRound(inches.height() * 100), qRound(height * 100));
            QCOMPARE(wordsIn(pictures[page]), QStringList{Words[page]});
            // One line of text at its own size: about a sixth of an inch, not a text blown up to inches.
            const double ink = inkHeightInches(pictures[page]);
            QVERIFY2(ink > 0.05 && ink < 0.4, qPrintable(QString::number(ink)));
        }
        // Removes the files as well as emptying the list.
        editor.edit.DeleteMetafiles();
        QVERIFY(editor.edit.MetaList().isEmpty());
        QVERIFY(picturesIn(QDir::tempPath()).isEmpty());
    }

    void aParagraphAcrossPagesIsPrintedOncePerWord_data()
    {
        QTest::addColumn<double>("width"); // of the page pictures, in inches
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("pointSize");
        QTest::addColumn<double>("lineHeight"); // per cent
        QTest::addColumn<int>("largerEvery");   // every so many words larger and bold; 0 for none
        QTest::addColumn<QString>("within"); // pictures in the lines, paragraphs, blocks, or the notes stored
        // A page of 4.25 by 2.75 inches holds few lines, so 1500 words run over many pages.
        QTest::newRow("10 points") << 4.25 << 2.75 << 10.0 << 100.0 << 0 << "";
        QTest::newRow("11.5 points, lines at 130 per cent") << 4.25 << 2.75 << 11.5 << 130.0 << 0 << "";
        QTest::newRow("detail pictures, words in larger type") << 7.5 << 6.5 << 10.0 << 100.0 << 7 << "";
        QTest::newRow("larger pictures, 9 points and 15") << 7.5 << 8.5 << 9.0 << 100.0 << 11 << "";
        QTest::newRow("with pictures in its lines") << 7.5 << 6.5 << 10.0 << 100.0 << 0 << "pictures";
        QTest::newRow("spaced paragraphs") << 7.5 << 6.5 << 10.0 << 100.0 << 0 << "paragraphs";
        QTest::newRow("stored") << 7.5 << 6.5 << 10.0 << 100.0 << 0 << "stored";
        QTest::newRow("in the rows of a table") << 4.25 << 2.75 << 10.0 << 100.0 << 0 << "table";
        QTest::newRow("in a table, words in larger type") << 4.25 << 2.75 << 9.0 << 100.0 << 7 << "table";
        QTest::newRow("in a table in a table") << 4.25 << 2.75 << 10.0 << 100.0 << 0 << "nested table";
        QTest::newRow("in lists, in the text and in a table")
            << 4.25 << 2.75 << 10.0 << 115.0 << 0 << "lists";
        QTest::newRow("in a frame") << 4.25 << 2.75 << 10.0 << 100.0 << 0 << "frame";
    }
    void aParagraphAcrossPagesIsPrintedOncePerWord()
    {
        // A PDF keeps the text of a line drawn outside the clip: search and copy would find it on two pages.
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, pointSize);
        QFETCH(double, lineHeight);
        QFETCH(int, largerEvery);
        QFETCH(QString, within);
        Editor editor;
        QTextCursor cursor(editor.control.document());
        // Registered as a resource so insertImage finds "dot.png" in the document.
        const QImage image = QImage(QSize(40, 30), QImage::Format_RGB32);
        editor.control.document()->addResource(QTextDocument::ImageResource, QUrl("dot.png"), image);
        QTextCharFormat font;
        font.setFontPointSize(pointSize);
        QTextCharFormat larger;
        // 1.6 times the size and bold: 10 points become 16.
        larger.setFontPointSize(pointSize * 1.6);
        larger.setFontWeight(QFont::Bold);
        QTextBlockFormat lines;
        lines.setLineHeight(lineHeight, QTextBlockFormat::ProportionalHeight);
        cursor.setBlockFormat(lines);
        // The paragraphs the words run through, each over pages: those of the main text, table cells, lists
        // or frames, in the document's order.
        const QList<QTextCursor> runs = runsWithin(cursor, within);
        QStringList words;
        QList<QPair<QString, QString>> runEnds; // the first and last word of each
        // Four-digit numbers, w0001 to w1500, so sorting the names as text sorts them by number.
        for (int word = 1; word <= 1500; ++word) {
            words << QStringLiteral("w%1").arg(word, 4, 10, QLatin1Char('0'));
            if (runs.size() > 1) {
                // With five runs, words 1 to 300 go to run 0 and word 301, (300 × 5) / 1500 = 1,
                // starts run 1.
                const int run = int((word - 1) * runs.size() / 1500);
                cursor = runs[run];
                // Only the first call grows the list; later calls keep the same size.
                runEnds.resize(runs.size());
                if (runEnds[run].first.isEmpty())
                    runEnds[run].first = words.last();
                runEnds[run].second = words.last();
            }
            cursor.insertText(words.last(), largerEvery && word % largerEvery == 0 ? larger : font);
            cursor.insertText(QStringLiteral(" "), font);
            // A picture in the line after every 150th word, ten in all.
            if (within == "pictures" && word % 150 == 0)
                cursor.insertImage(QStringLiteral("dot.png"));
            // A new paragraph with margins above and below after every 40th word.
            if (within == "paragraphs" && word % 40 == 0) {
                QTextBlockFormat spaced = lines;
                spaced.setTopMargin(7.3);
                spaced.setBottomMargin(3.7);
                cursor.insertBlock(spaced);
            }
        }

        // Replaces the document with stored notes; the expected words become those of the notes.
        if (within == "stored") {
            const jornix::test::FormattedNotes notes = jornix::test::MakeLongParagraph(1500);
            editor.edit.LoadFromBlob(notes.stored);
            words = notes.words;
        }
        QVERIFY(editor.edit.RenderPageMetafiles(width, height) == 1);
        const QStringList pictures = editor.edit.MetaList();
        // At least two pages, so the paragraph really crosses a page break.
        QVERIFY(pictures.size() > 1);

        QTemporaryDir folder;
        const QString pdf = folder.filePath("pages.pdf");
        {
            QPdfWriter writer(pdf);
            // 72 points per inch; ExactMatch keeps the size from snapping to a standard paper, so
            // 4.25 by 2.75 stays 306 by 198 points.
            writer.setPageSize(
                QPageSize(QSizeF(width * 72, height * 72), QPageSize::Point, {}, QPageSize::ExactMatch));
            writer.setPageMargins({});
            QPainter painter(&writer);
            for (int page = 0; page < pictures.size(); ++page) {
                if (page > 0)
                    writer.newPage();
                const QByteArray bytes = contentOf(pictures[page]);
                QPicture picture;
                picture.setData(bytes.constData(), uint(bytes.size()));
                painter.save();
                // As the report engine replays it into a frame of the page's size.
                painter.scale(writer.width() / (width * 1440), writer.height() / (height * 1440));
                // Corrects for the picture's logical resolution differing from the writer's.
                painter.scale(double(picture.logicalDpiX()) / writer.logicalDpiX(),
                              double(picture.logicalDpiY()) / writer.logicalDpiY());
                picture.play(&painter);
                painter.restore();
            }
        }
        // In the order the pages draw their text (the reading order of mixed sizes is a reader's guess), a
        // form feed after each page.
        const QStringList pages = runTool("pdftotext", {"-raw", pdf, "-"}).split('\f');
        // pdftotext ends every page with a form feed, leaving one empty piece after the last page.
        QCOMPARE(pages.size(), pictures.size() + 1);
        QStringList printed;
        QHash<QString, int> seen; // the page of each word
        for (int page = 0; page < pictures.size(); ++page) {
            QStringList onPage = pages[page].simplified().split(' ', Qt::SkipEmptyParts);
            QVERIFY2(!onPage.isEmpty(), qPrintable(QString::number(page)));
            // The lines a page continues in a cell or frame are drawn after the cells, over their
            // backgrounds: the numbered words of such a page sort into the document's order.
            if (runs.size() > 1)
                onPage.sort();
            for (const QString& word : onPage) {
                // A word drawn on two pages would be found here on the second.
                QVERIFY2(!seen.contains(word),
                         qPrintable(word + " again on page " + QString::number(page + 1)));
                seen.insert(word, page);
            }
            // Nor does the picture hold it where the clip hides it: a reader of the picture would find it.
            if (!printed.isEmpty())
                QVERIFY2(!contentOf(pictures[page]).contains(pictureText(printed.last())),
                         qPrintable(printed.last() + " in the picture of page " + QString::number(page + 1)));
            printed << onPage;
        }
        // Every word printed once, none lost, in the document's order.
        QCOMPARE(printed, words);
        for (const auto& [first, last] : std::as_const(runEnds))
            QVERIFY2(seen.value(first) < seen.value(last),
                     qPrintable(first + " to " + last + " on one page"));
    }

    void renderingsNeverTakeANameThatExists()
    {
        Editor editor;
        fillThreePages(editor);
        QCOMPARE(editor.edit.RenderPageMetafiles(8.5, 11), 1);
        const QStringList first = editor.edit.MetaList();
        QCOMPARE(editor.edit.RenderPageMetafiles(8.5, 11), 1);
        // The first pictures still exist, as DeleteMetafiles has not run, and no new name takes
        // theirs.
        for (const QString& name : editor.edit.MetaList())
            QVERIFY(!first.contains(name));
        // Deletes only the current list's files; the first set stays readable.
        editor.edit.DeleteMetafiles();
        for (const QString& name : first)
            QCOMPARE(wordsIn(name).size(), 1); // the first pictures are untouched
        QCOMPARE(editor.edit.RenderPageMetafiles(8.5, 11), 1);
        // A rendering after deletion still makes three pictures under new names.
        QCOMPARE(editor.edit.MetaList().size(), 3);
        for (const QString& name : editor.edit.MetaList())
            QVERIFY(!first.contains(name));
    }

    void aPageWithoutSizeHasNoPages_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("no width") << 0.0 << 11.0;
        QTest::newRow("no height") << 8.5 << 0.0;
        // 0.0005 inch is 0.72 twip, less than one.
        QTest::newRow("under a twip") << 0.0005 << 11.0;
    }
    void aPageWithoutSizeHasNoPages()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        Editor editor;
        fillThreePages(editor);
        QCOMPARE(editor.edit.RenderPageMetafiles(8.5, 11), 1);
        const QStringList before = editor.edit.MetaList();
        jornix::test::MessageRecorder boxes;
        QCOMPARE(editor.edit.RenderPageMetafiles(width, height), 0);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text, QStringLiteral("No pages to print."));
        // A refused rendering keeps the pictures already made.
        QCOMPARE(editor.edit.MetaList(), before);
    }

    void storedDocumentsAndFilesBecomePictures()
    {
        Editor editor;
        fillThreePages(editor);
        QByteArray blob;
        editor.edit.SaveToBlob(blob);
        Editor printer;
        // The first 15 bytes of a stored document are refused: 0 and no pictures.
        const QByteArray shortBlob = blob.left(15);
        QCOMPARE(printer.edit.RenderBlobOrFileMetafiles(&shortBlob, QString(), 8500, 11000), 0);
        QVERIFY(printer.edit.MetaList().isEmpty());
        QCOMPARE(printer.edit.RenderBlobOrFileMetafiles(&blob, QString(), 8500, 11000), 1);
        QCOMPARE(printer.edit.MetaItems(), 3);
        QCOMPARE(wordsIn(printer.edit.MetaList().at(1)), QStringList{"beta"});

        QTemporaryDir folder;
        editor.edit.SaveToFile(folder.filePath("three.rtf"), TextFormat::Rtf);
        QCOMPARE(printer.edit.RenderBlobOrFileMetafiles(nullptr, folder.filePath("three.rtf"), 8500, 11000),
                 1);
        QCOMPARE(printer.edit.MetaItems(), 3);
        // A new rendering replaces the pictures instead of adding to them: one page of text leaves
        // one picture.
        QCOMPARE(printer.edit.RenderTextMetafiles(8500, 11000, QStringLiteral("plain words"), 0), 1);
        QCOMPARE(printer.edit.MetaItems(), 1);
        QCOMPARE(printer.edit.RenderBlobMetafiles(8500, 11000, blob), 1);
        QCOMPARE(printer.edit.MetaItems(), 1);
        // A single picture holding "alpha" is expected, though the stored document has three
        // pages.
        QCOMPARE(wordsIn(printer.edit.MetaList().first()), QStringList{"alpha"});
    }

    void printablePicturesUseNoFileOfTheCurrentFolder()
    {
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        Editor editor;
        fillThreePages(editor);
        QCOMPARE(editor.edit.RenderPrintableMetafiles(), 1);
        // Restored before any check, so a failing check cannot leave the process in a folder that
        // is about to be removed.
        QDir::setCurrent(previous);
        QVERIFY(QDir(folder.path()).isEmpty());
        QCOMPARE(editor.edit.MetaItems(), 3);
        // The text area of 11800 - 2 x 1440 by 15000 - 2 x 1440 twips.
        const QSizeF inches = pictureInches(editor.edit.MetaList().first());
        // 11800 − 2880 = 8920 twips, about 6.19 inches.
        QCOMPARE(qRound(inches.width() * 1440), 11800 - 2880);
        QCOMPARE(qRound(inches.height() * 1440), 15000 - 2880);
    }

    void theClearingDeletesOnlyOurPictures()
    {
        // A TXF file made outside the editor, which the clearing must leave in place.
        const QString other = QDir(QDir::tempPath()).filePath("TXFother.pic");
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Editor editor;
        fillThreePages(editor);
        QCOMPARE(editor.edit.RenderPageMetafiles(8.5, 11), 1);
        TXEdit::DeleteTempMetafiles();
        // Only the editor's pictures are removed; the foreign one remains.
        QCOMPARE(picturesIn(QDir::tempPath()), QStringList{other});
        QFile::remove(other);
    }

    void onePageIntoANamedFile_data()
    {
        // The text area loses both margins, 2 × 1440 twips on each side; the other page loses one
        // margin on each side.
        QTest::addColumn<bool>("textArea");
        QTest::addColumn<QSize>("twips");
        QTest::newRow("the text area") << true << QSize(11800 - 2880, 15000 - 2880);
        QTest::newRow("the page less its right and bottom margins")
            << false << QSize(11800 - 1440, 15000 - 1440);
    }
    void onePageIntoANamedFile()
    {
        QFETCH(bool, textArea);
        QFETCH(QSize, twips);
        QTemporaryDir folder;
        const QString path = folder.filePath("page.pic");
        Editor editor;
        fillThreePages(editor);
        // Page 2 of the three holds "beta".
        QCOMPARE(textArea ? editor.edit.SavePageAsMetafile(path, 2) : editor.edit.SavePageToFile(path, 2), 1);
        const QSizeF inches = pictureInches(path);
        QCOMPARE(qRound(inches.width() * 1440), twips.width());
        QCOMPARE(qRound(inches.height() * 1440), twips.height());
        QCOMPARE(wordsIn(path), QStringList{"beta"});
        jornix::test::MessageRecorder boxes;
        // Page 4 does not exist: 0 and the "No pages to print." box.
        QCOMPARE(editor.edit.SavePageAsMetafile(path, 4), 0);
        QCOMPARE(boxes.boxes.first().text, QStringLiteral("No pages to print."));
    }
};

QTEST_MAIN(PrintingTest)
#include "tst_Printing.moc"
