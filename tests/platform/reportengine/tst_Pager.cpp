/*
 * Tests the report engine's paging by driving ReportJobs through complete print runs and reading
 * the PDF it writes back as text. Each test writes a layout into a temporary folder and starts a
 * PDF run. It then defines fields and prints records, ends the run, and checks the page text with
 * PdfPages, PdfPageCount and Captures, plus the pdftotext and pdffonts tools. The calls keep one
 * order: start the run, LlPrint, define fields and print each record, LlPrintFieldsEnd where used,
 * then LlPrintEnd, and only after that read the file. Shared helpers build zero-padded numbers and
 * a grouped list layout whose footer shows the page number and the last page.
 */
#include "platform/reportengine/ProgressBox.h"
#include "platform/runtime/ProgramThreads.h"

#include "platform/reportengine/ReportRuns.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

using namespace jornix;
using namespace jornix::test;
using namespace ReportResult;

namespace {

QString Number(int value)
{
    // Pads to three digits with zeros, so 7 gives "007". The tests' patterns match exactly three
    // digits, and the padding makes a plain text sort follow numeric order.
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

QStringList NumberedLines(const QString& word, int count)
{
    // Produces "word 001" up to the given count. A count of zero or less gives an empty list.
    QStringList lines;
    for (int line = 1; line <= count; ++line)
        lines << word + QLatin1Char(' ') + Number(line);
    return lines;
}

QStringList Numbers(int from, int to)
{
    // Both ends are included, so Numbers(1, 3) is {"001", "002", "003"}. That is the form Captures
    // returns for the three-digit patterns.
    QStringList numbers;
    for (int number = from; number <= to; ++number)
        numbers << Number(number);
    return numbers;
}

ReportLayout ListLayout()
{
    ReportLayout layout;
    layout.projectType = ProjectType::List;
    LayoutObject table;
    table.kind = ObjectKind::Table;
    table.frame = QRectF(0, 0, 190, 255);
    table.table.columns = {{"Name", 80}, {"Note", 100}};
    table.table.groupFormula = "Rec.Letter";
    table.table.groupHeaderLines = {Line({"\"Letter \" & Rec.Letter"})};
    table.table.dataLines = {Line({"Rec.Name", "Rec.Note"})};
    table.table.footerLines = {Line({"\"End of list\""})};
    layout.Layer(LayoutLayer::EveryPage).push_back(table);
    layout.Layer(LayoutLayer::EveryPage)
        .push_back(
            TextObject(QRectF(0, 265, 190, 6), {"\"Page \" & Str$(Page()) & \" of \" & Str$(LastPage())"}));
    return layout;
}

ProgressBox* TheProgressBox()
{
    // Finds the progress box only while it is visible, so a null result after LlPrintEnd shows
    // that the box was closed.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<ProgressBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

// Each test function writes its layout and PDF under its own names in the shared temporary folder,
// so no test reads another's output.
class TestPager : public QObject
{
    Q_OBJECT

    QTemporaryDir folder_;
    QString Path(const QString& name) const { return folder_.filePath(name); }

private slots:
    // Qt Test calls this once, after the last test function.
    void cleanupTestCase() { EndProgramThreads(); }

    void aListPrintsEveryRecordOnceWithGroupsAndPageFooters()
    {
        Write(ListLayout(), Path("list.rpt"));
        ReportJobs engine;
        const int job = StartPdf(engine, 2, Path("list.rpt"), folder_.path(), "list.pdf");
        QCOMPARE(engine.LlPrint(job), Ok);
        int overflows = 0;
        for (int record = 1; record <= 250; ++record) {
            // Twenty-five records per letter: records 1 to 25 get A, 26 to 50 get B, and record
            // 250 gets J. That gives ten groups.
            const QString letter = QString(QChar('A' + (record - 1) / 25));
            engine.LlDefineFieldExtA(job, "Rec.Letter", letter, ReportItemType::Text, 0);
            engine.LlDefineFieldExtA(job, "Rec.Name", letter + "-Record " + Number(record),
                                     ReportItemType::Text, 0);
            engine.LlDefineFieldExtA(job, "Rec.Note", "note", ReportItemType::Text, 0);
            // The result is summed as the number of page breaks this record asked for. Below, the
            // sum must equal one fewer than the page count.
            overflows += PrintListRecord(engine, job);
            // The percent grows with the record: record 125 reports 50 and record 250 reports 100.
            // Each call answers Ok because nothing cancels the run.
            QCOMPARE(engine.LlPrintSetBoxTextA(job, "Printing...", record * 100 / 250), Ok);
        }
        QCOMPARE(engine.LlPrintFieldsEnd(job), Ok);
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        QString files;
        // Once the run has ended, FilesWritten must name exactly the one PDF.
        engine.LlGetOptionStringA(job, ReportOptionString::FilesWritten, files, 10240);
        QCOMPARE(files, Path("list.pdf"));

        const QStringList pages = PdfPages(Path("list.pdf"));
        const int count = PdfPageCount(Path("list.pdf"));
        QVERIFY(count > 2);
        QCOMPARE(pages.size(), count);
        QCOMPARE(overflows, count - 1); // every new page was asked for by a record that did not fit
        const QString all = pages.join(QLatin1Char('\n'));
        // Every record appears exactly once and in order across all pages, so none is lost or
        // repeated at a page break.
        QCOMPARE(Captures(all, "Record (\\d{3})"), Numbers(1, 250));
        // There is one group header per letter, A to J, so a group that spans a page break does
        // not reprint its header.
        QCOMPARE(Captures(all, "Letter ([A-Z])"), QString("ABCDEFGHIJ").split("", Qt::SkipEmptyParts));
        for (int page = 1; page <= count; ++page) {
            QCOMPARE(Captures(pages[page - 1], "(Page \\d+ of \\d+)"),
                     QStringList{QString("Page %1 of %2").arg(page).arg(count)});
            QVERIFY2(pages[page - 1].contains("Name"), "the column titles head every page");
        }
        // The table footer prints once, and only on the last page.
        QCOMPARE(all.count("End of list"), 1);
        QVERIFY(pages.last().contains("End of list"));
        // At least one font row from pdffonts must answer yes in one of its flag columns.
        QVERIFY(Run("pdffonts", {Path("list.pdf")}).contains(" yes "));
    }

    void aTallRecordIsSplitAndEveryLineIsPrintedOnce_data()
    {
        QTest::addColumn<int>("projectType");
        QTest::addColumn<QList<int>>("overflowCounters");
        // The list case keeps an empty counter list, because only the card loop appends to it. The
        // card case expects 0, 1, 2, which is three sheets.
        QTest::newRow("list line taller than two pages") << 2 << QList<int>{};
        QTest::newRow("card text over three pages") << 3 << QList<int>{0, 1, 2};
    }

    void aTallRecordIsSplitAndEveryLineIsPrintedOnce()
    {
        QFETCH(int, projectType);
        QFETCH(QList<int>, overflowCounters);
        ReportLayout layout = ListLayout();
        // 160 lines run past more than two list pages. 60 lines fill the card's 100-high text
        // frame across three sheets.
        const int lineCount = projectType == 2 ? 160 : 60;
        if (projectType == 3) {
            layout = ReportLayout();
            layout.projectType = ProjectType::Card;
            LayoutObject text = TextObject(QRectF(0, 20, 190, 100), {"Rec.Note"});
            // The text carries on to the next sheet instead of being cut. The header prints only
            // while Flags.PageOverFlow is 0, and the bottom text shows the sheet number.
            text.continuesOnNextPage = true;
            layout.Layer(LayoutLayer::EveryPage) = {
                TextObject(QRectF(0, 0, 190, 8), {"\"Card of \" & Rec.Name"}, "Flags.PageOverFlow = 0"), text,
                TextObject(QRectF(0, 130, 190, 8), {"\"Sheet \" & Str$(Flags.PageOverFlow)"})};
        }
        const QString file = QString("tall%1").arg(projectType);
        Write(layout, Path(file + ".rpt"));
        ReportJobs engine;
        const int job = StartPdf(engine, projectType, Path(file + ".rpt"), folder_.path(), file + ".pdf");
        // Rec.Letter stays "A", so the group never changes and no group header lands between the
        // three records.
        const auto declare = [&](const QString& name, const QString& note) {
            engine.LlDefineFieldExtA(job, "Rec.Letter", "A", ReportItemType::Text, 0);
            engine.LlDefineFieldExtA(job, "Rec.Name", name, ReportItemType::Text, 0);
            engine.LlDefineFieldExtA(job, "Rec.Note", note, ReportItemType::Text, 0);
        };
        QList<int> counters;
        if (projectType == 2) {
            engine.LlPrint(job);
            declare("first", "short");
            QCOMPARE(PrintListRecord(engine, job), 0);
            declare("second", NumberedLines("Line", lineCount).join('\n'));
            // The tall record alone must ask for at least three breaks, while the short records
            // before and after it fit without one.
            QVERIFY(PrintListRecord(engine, job) >= 3);
            declare("third", "short");
            QCOMPARE(PrintListRecord(engine, job), 0);
            engine.LlPrintFieldsEnd(job);
        } else {
            declare("one", NumberedLines("Line", lineCount).join('\n'));
            int counter = 0;
            // The variable is defined before each LlPrint because the layout reads it on the sheet
            // that call prints. It is 0 for the first sheet.
            engine.LlDefineVariableExtA(job, "Flags.PageOverFlow", "0", ReportItemType::Numeric, 0);
            counters << counter;
            // RecordDidNotFit means the text goes on, so the counter is raised and LlPrint runs
            // again until it answers otherwise. With 60 lines this records 0, 1, 2. The limit of
            // 100 stops an endless loop if the record never finishes.
            while (engine.LlPrint(job) == RecordDidNotFit) {
                engine.LlDefineVariableExtA(job, "Flags.PageOverFlow", QString::number(++counter),
                                            ReportItemType::Numeric, 0);
                counters << counter;
                QVERIFY(counter < 100);
            }
        }
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        QCOMPARE(counters, overflowCounters);

        const QStringList pages = PdfPages(Path(file + ".pdf"));
        const QString all = pages.join('\n');
        // Each line of the tall note is printed once and in order, wherever the breaks fall.
        QCOMPARE(Captures(all, "Line (\\d{3})"), Numbers(1, lineCount));
        if (projectType == 2) {
            QVERIFY(pages.size() >= 3);
            // Records keep their order around the split. "first" comes before the note's first
            // line, and the note's last line comes before "third".
            QVERIFY(all.indexOf("first") < all.indexOf("Line 001"));
            QVERIFY(all.indexOf("Line " + Number(lineCount)) < all.indexOf("third"));
        } else {
            QCOMPARE(pages.size(), 3);
            // The conditional header appears only on the first sheet, while the bottom text
            // numbers the sheets 0, 1 and 2.
            QCOMPARE(all.count("Card of one"), 1);
            QCOMPARE(Captures(all, "Sheet (\\d)"), QStringList({"0", "1", "2"}));
        }
    }

    void layersPrintOnTheirPages()
    {
        ReportLayout layout = ListLayout();
        // The cover page carries the cover objects and the every-page footer. The first-page and
        // following-page layers go only on record pages.
        layout.Layer(LayoutLayer::CoverPage)
            .push_back(TextObject(QRectF(0, 100, 190, 10), {"\"Cover sheet\""}));
        layout.Layer(LayoutLayer::FirstPage)
            .push_back(TextObject(QRectF(0, 258, 100, 6), {"\"First of the list\""}));
        layout.Layer(LayoutLayer::FollowingPages)
            .push_back(TextObject(QRectF(0, 258, 100, 6), {"\"Continued from \" & Str$(Page() - 1)"}));
        Write(layout, Path("layers.rpt"));
        ReportJobs engine;
        const int job = StartPdf(engine, 2, Path("layers.rpt"), folder_.path(), "layers.pdf");
        engine.LlPrint(job);
        for (int record = 1; record <= 100; ++record) {
            engine.LlDefineFieldExtA(job, "Rec.Name", "Record " + Number(record), ReportItemType::Text, 0);
            PrintListRecord(engine, job);
        }
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        const QStringList pages = PdfPages(Path("layers.pdf"));
        // A hundred records fill three record pages, and the cover makes four. The cover counts in
        // Page(), so it reads "Page 1 of 4".
        QCOMPARE(pages.size(), 4);
        QCOMPARE(Captures(pages[0], "(Cover sheet|Record|First|Continued|Page \\d of \\d)"),
                 QStringList({"Cover sheet", "Page 1 of 4"}));
        QVERIFY(pages[1].contains("First of the list") && pages[1].contains("Record 001"));
        for (int page = 2; page < 4; ++page) {
            QVERIFY(!pages[page].contains("First of the list"));
            // On the third sheet Page() is 3, so it reads "Continued from 2". The list index
            // equals Page() - 1.
            QVERIFY(pages[page].contains(QString("Continued from %1").arg(page)));
        }
    }

    void theCoverPagePrintsWhenTheRunAsksForItAndTheLayoutHasOne_data()
    {
        QTest::addColumn<bool>("coverObjects");
        QTest::addColumn<int>("option"); // -1: never set
        QTest::addColumn<bool>("coverPrinted");
        QTest::newRow("cover objects, option on") << true << 1 << true;
        // An unset option prints the cover just as 1 does. A layout without cover objects gets no
        // cover even when the option asks for one.
        QTest::newRow("cover objects, option never set") << true << -1 << true;
        QTest::newRow("cover objects, option off") << true << 0 << false;
        QTest::newRow("no cover objects, option on") << false << 1 << false;
        QTest::newRow("no cover objects, option off") << false << 0 << false;
    }
    void theCoverPagePrintsWhenTheRunAsksForItAndTheLayoutHasOne()
    {
        QFETCH(bool, coverObjects);
        QFETCH(int, option);
        QFETCH(bool, coverPrinted);
        ReportLayout layout = ListLayout();
        if (coverObjects)
            layout.Layer(LayoutLayer::CoverPage)
                .push_back(TextObject(QRectF(0, 100, 190, 10), {"\"Cover sheet\""}));
        layout.Layer(LayoutLayer::FirstPage)
            .push_back(TextObject(QRectF(0, 258, 100, 6), {"\"First of the list\""}));
        Write(layout, Path("cover.rpt"));
        ReportJobs engine;
        // The job is opened by hand so the cover option can be set before LlPrintWithBoxStartA
        // starts the run.
        const int job = engine.LlJobOpen(1);
        if (option >= 0)
            QCOMPARE(engine.LlSetOption(job, ReportOption::PrintCoverPage, option), Ok);
        engine.LlXSetParameterA(job, 1, "PDF", "Export.File", "cover.pdf");
        engine.LlXSetParameterA(job, 1, "PDF", "Export.Path", folder_.path());
        QCOMPARE(engine.LlPrintWithBoxStartA(job, 2, Path("cover.rpt"), 0x800, 0, nullptr, "Cover"), Ok);
        engine.LlPrintSetOptionStringA(job, ReportOptionString::PrintTarget, "PDF");
        QCOMPARE(engine.LlPrint(job), Ok);
        for (int record = 1; record <= 60; ++record) { // two pages of records
            engine.LlDefineFieldExtA(job, "Rec.Name", "Record " + Number(record), ReportItemType::Text, 0);
            PrintListRecord(engine, job);
        }
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);

        const QStringList pages = PdfPages(Path("cover.pdf"));
        // Sixty records take two pages. A printed cover adds a third page and moves the first
        // record page to index 1.
        const int count = coverPrinted ? 3 : 2;
        QCOMPARE(pages.size(), count);
        QCOMPARE(pages[0].contains("Cover sheet"), coverPrinted);
        QCOMPARE(pages[0].contains("Record 001"), !coverPrinted);
        const QString& firstOfRecords = pages[coverPrinted ? 1 : 0];
        QVERIFY(firstOfRecords.contains("Record 001") && firstOfRecords.contains("First of the list"));
        // The cover counts in the numbering, so with a cover the pages read 1 to 3 of 3.
        for (int page = 1; page <= count; ++page)
            QCOMPARE(Captures(pages[page - 1], "(Page \\d+ of \\d+)"),
                     QStringList{QString("Page %1 of %2").arg(page).arg(count)});
    }

    void aLineTallerThanAnEmptyPageStillAdvances()
    {
        ReportLayout layout = ListLayout();
        // A 1000-point Name cell makes every data line taller than an empty page.
        layout.Layer(LayoutLayer::EveryPage)[0].table.dataLines[0].cells[0].style.pointSize = 1000;
        Write(layout, Path("huge.rpt"));
        ReportJobs engine;
        const int job = StartPdf(engine, 2, Path("huge.rpt"), folder_.path(), "huge.pdf");
        engine.LlPrint(job);
        for (int record = 1; record <= 3; ++record) {
            engine.LlDefineFieldExtA(job, "Rec.Name", "W", ReportItemType::Text, 0);
            // Record 1 goes on the empty first page without a break. Each later record asks for
            // exactly one new page and is placed there instead of asking again without end, so
            // three records give three pages.
            QCOMPARE(PrintListRecord(engine, job), record == 1 ? 0 : 1);
        }
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        QCOMPARE(PdfPageCount(Path("huge.pdf")), 3);
    }

    void labelsFillTheGridRowByRowAndANewSheetWhenFull()
    {
        ReportLayout layout;
        layout.projectType = ProjectType::Label;
        layout.labels = {5, 2, 100, 55, 5, 10, 95, 50};
        layout.Layer(LayoutLayer::EveryPage)
            .push_back(TextObject(QRectF(5, 5, 80, 8), {"\"Label \" & Rec.Num"}));
        Write(layout, Path("labels.lbl"));
        ReportJobs engine;
        const int job = engine.LlJobOpen(1);
        engine.LlSetFileExtensionsA(job, 1, "lbl", "lbp", "lbb");
        engine.LlXSetParameterA(job, 1, "PDF", "Export.Path", folder_.path());
        engine.LlXSetParameterA(job, 1, "PDF", "Export.File", "labels.pdf");
        QCOMPARE(engine.LlPrintWithBoxStartA(job, 1, Path("labels"), 0x800, 3, nullptr, "Labels"), Ok);
        engine.LlPrintSetOptionStringA(job, 2, "PDF");
        for (int label = 1; label <= 23; ++label) {
            engine.LlDefineFieldExtA(job, "Rec.Num", Number(label), ReportItemType::Text, 0);
            // For labels, each LlPrint places one label. At ten per sheet, 23 labels need three
            // sheets.
            QCOMPARE(engine.LlPrint(job), Ok);
        }
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        QCOMPARE(PdfPageCount(Path("labels.pdf")), 3);

        // Each label's place on its sheet, from the words' boxes.
        const QString boxes = Run("pdftotext", {"-bbox", Path("labels.pdf"), "-"});
        QStringList places;
        int sheet = 0;
        for (const QString& line : boxes.split('\n')) {
            // Each page element in the bbox output starts the next sheet, so the sheet count
            // begins at 1.
            if (line.contains("<page "))
                ++sheet;
            const QRegularExpressionMatch word =
                QRegularExpression("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\".*>(\\d{3})</word>").match(line);
            if (!word.hasMatch())
                continue;
            // pdftotext gives coordinates in points, and multiplying by 25.4 / 72 turns them into
            // millimetres. The column is the offset from x 5 in steps of 100, and the row the
            // offset from y 10 in steps of 55.
            const double x = word.captured(1).toDouble() * 25.4 / 72;
            const double y = word.captured(2).toDouble() * 25.4 / 72;
            // Both %2 and %3 take the sheet, which matches the expected string that uses %2 twice.
            places << QString("%1:%2 sheet %3 column %4 row %5")
                          .arg(word.captured(3))
                          .arg(sheet)
                          .arg(sheet)
                          .arg(int((x - 5) / 100))
                          .arg(int((y - 10) / 55));
        }
        places.sort(); // by label number; the words come in reading order
        // The zero-padded number leads each entry, so the sort above is by label number.
        QCOMPARE(places.size(), 23);
        for (int label = 1; label <= 23; ++label) {
            // Ten labels per sheet, two per row. Label 13 is cell 2 on sheet 2, column 0, row 1.
            const int cell = (label - 1) % 10;
            QCOMPARE(places[label - 1], QString("%1:%2 sheet %2 column %3 row %4")
                                            .arg(Number(label))
                                            .arg((label - 1) / 10 + 1)
                                            .arg(cell % 2)
                                            .arg(cell / 2));
        }
    }

    // The box opens over the window that started the run, away from the screen's corner.
    void cancelInTheBoxAnswersCancelledAndLeavesNoFile()
    {
        Write(ListLayout(), Path("cancel.rpt"));
        // This test uses a folder of its own, so the final empty check sees no other test's files.
        QDir out(Path("cancelled"));
        QVERIFY(out.mkpath("."));
        QWidget owner;
        // The owner sits away from the screen's corner, so a box placed at the corner would fail
        // the centre check.
        owner.setGeometry(500, 350, 500, 400);
        owner.show();
        QApplication::setActiveWindow(&owner);
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        ReportJobs engine;
        const int job = StartPdf(engine, 2, Path("cancel.rpt"), out.path());
        engine.LlPrint(job);
        ProgressBox* box = TheProgressBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QString("Jornix - Test"));
        QVERIFY2(owner.frameGeometry().contains(box->frameGeometry().center()),
                 qPrintable(QString("%1,%2").arg(box->x()).arg(box->y())));
        engine.LlDefineFieldExtA(job, "Rec.Name", "one", ReportItemType::Text, 0);
        QCOMPARE(engine.LlPrintFields(job), Ok);
        QCOMPARE(engine.LlPrintSetBoxTextA(job, "Printing...", 40), Ok);
        QCOMPARE(box->Text(), QString("Printing..."));
        QCOMPARE(box->Percent(), 40);
        SavePicture(box, "progress box");
        // After the click, the next box update and the next record both answer Cancelled.
        // LlPrintEnd still answers Ok, closes the box and leaves no file.
        box->findChild<QPushButton*>("cancelButton")->click();
        QCOMPARE(engine.LlPrintSetBoxTextA(job, "Printing...", 50), Cancelled);
        QCOMPARE(engine.LlPrintFields(job), Cancelled);
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        QVERIFY(!TheProgressBox());
        QCOMPARE(out.entryList(QDir::Files), QStringList());
        // The string starts out non-empty, so the check proves the call clears it.
        QString files = "x";
        engine.LlGetOptionStringA(job, ReportOptionString::FilesWritten, files, 10240);
        QCOMPARE(files, QString());
    }

    void aMissingPictureAndARefusedBarcodePrintTheRestOfThePage()
    {
        QFile damaged(Path("damaged.png"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // The file holds text rather than a usable picture.
        damaged.write("\x89PNG\r\n\x1a\n this is no picture");
        damaged.close();
        ReportLayout layout;
        layout.projectType = ProjectType::Card;
        LayoutObject missing;
        missing.kind = ObjectKind::Picture;
        missing.frame = QRectF(0, 0, 40, 40);
        missing.pictureFile = Path("nowhere.png");
        LayoutObject broken = missing;
        broken.pictureFile = "damaged.png"; // beside the layout
        // This picture comes from the Rec.Picture field, which is defined below with the damaged
        // file.
        LayoutObject byItem = missing;
        byItem.pictureFile.clear();
        byItem.pictureItem = "Rec.Picture";
        LayoutObject barcode;
        barcode.kind = ObjectKind::Barcode;
        barcode.frame = QRectF(0, 50, 60, 20);
        barcode.symbology = "EAN13";
        // A formula without digits, which the EAN13 symbology is expected to refuse.
        barcode.barcodeFormula = "\"not digits\"";
        layout.Layer(LayoutLayer::EveryPage) = {
            missing, broken, byItem, barcode,
            TextObject(QRectF(0, 80, 190, 8), {"\"The rest of the page\""})};
        Write(layout, Path("pictures.rpt"));
        ReportJobs engine;
        const int job = StartPdf(engine, 3, Path("pictures.rpt"), folder_.path(), "pictures.pdf");
        engine.LlDefineFieldExtA(job, "Rec.Picture", Path("damaged.png"), ReportItemType::Drawing, 0);
        // The failing objects do not stop the page, and the call still answers Ok.
        QCOMPARE(engine.LlPrint(job), Ok);
        QCOMPARE(engine.LlPrintEnd(job, 0), Ok);
        // value(0) gives an empty string when the PDF has no pages, so the check fails instead of
        // indexing out of range.
        QVERIFY(PdfPages(Path("pictures.pdf")).value(0).contains("The rest of the page"));
    }
};

QTEST_MAIN(TestPager)
#include "tst_Pager.moc"
