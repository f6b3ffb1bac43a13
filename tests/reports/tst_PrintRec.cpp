/*
 * Tests the print-options window that PrintRec opens for a single record in each of six areas, as
 * a Qt test case. One PrintOptionsFixture lives for the whole case. It is reset before each test,
 * and the "PrintRec" window is closed after each one. A test adds layouts with AddLayouts, opens
 * the window through Open, and then reads its controls by name. Scripted file dialogs, recorded
 * message boxes and the print jobs the fixture collects stand in for the user and the printer.
 */
#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/PrintRec.h"
#include "core/Procedures.h"
#include "core/SharedState.h"
#include "platform/framework/TableRelations.h"
#include "platform/runtime/FileFolders.h"
#include "reports/CallPrintProcess.h"
#include "reports/ReportLayoutList.h"
#include "reports/ReportsProcedures.h"

#include "core/DataFolder.h"
#include "platform/framework/WindowDriver.h"
#include "reports/PrintOptionsTest.h"

#include <QComboBox>
#include <QImage>
#include <QTest>

using namespace jornix;
using namespace jornix::testing;
using jornix::test::AddLayouts;
using jornix::test::Layout;
using jornix::test::LayoutRows;

// The print options for one record as the user meets them from a list's Print button.
namespace {

// Gives the position of a format value in the OutputFormatItems list, which is the row Choose
// needs in the format combo box; returns -1 when no item carries that value.
int FormatPlace(int format)
{
    const std::vector<ListItem> items = OutputFormatItems();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].value.toInt() == format)
            return int(i);
    return -1;
}

} // namespace

// Slots run in Qt's order: initTestCase once, then init, the test and cleanup around each test
// function or data row.
class tst_PrintRec : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::PrintOptionsFixture> fixture;

    // Starts PrintRec for the given area and record number, then looks the window up by name, so a
    // null result means the window never opened, as happens when access is refused.
    WindowController* Open(int area, qint32 number)
    {
        Start([area, number] { PrintRec(area, number); });
        return FindWindow("PrintRec");
    }
    bool Enabled(WindowController& window, const char* name)
    {
        return window.window.IsEnabled(ControlNumber(window, name));
    }
    // Reads Qt's "checked" property, so it is meaningful only for checkable widgets such as check
    // boxes.
    bool Checked(WindowController& window, const char* name)
    {
        return window.window.Widget(ControlNumber(window, name))->property("checked").toBool();
    }
    // Returns the combo box's shown text, not the format value, so the tests compare against names
    // like "PDF".
    QString Format(WindowController& window)
    {
        return qobject_cast<QComboBox*>(window.window.Widget(ControlNumber(window, "RPT:OUTPUTFORMAT")))
            ->currentText();
    }

private slots:
    void initTestCase()
    {
        // If the fixture cannot open, every later test is meaningless, so the check fails the
        // whole case here.
        fixture = std::make_unique<test::PrintOptionsFixture>();
        QVERIFY(fixture->open);
    }
    void cleanupTestCase() { fixture.reset(); }
    void init() { fixture->Reset(); }
    void cleanup()
    {
        fixture->Close("PrintRec");
        // Catches any window a test leaves open, so the next test starts with none.
        QVERIFY(WindowController::OpenWindows().empty());
    }

    // Each row string holds the list's columns separated by bars. "Mine" has format 9, type 2 and
    // style 3, and shows PDF, Card and One Rec. The factory-default "Event Detail" shows "lock" in
    // the first column and is listed before "Mine", although it was added after it.
    void captionAndLayoutsFollowTheArea_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("log events") << 1 << "Print Options - Log Events"
                                    << QStringList{"lock|Event Detail|List|Preview|Detail",
                                                   "|Mine|Card|PDF|One Rec"};
        QTest::newRow("tasks") << 2 << "Print Options - Tasks" << QStringList{"|Odd codes|||"};
        QTest::newRow("contacts") << 3 << "Print Options - Contacts"
                                  << QStringList{"|Addresses|Label|TXT|Summary"};
        QTest::newRow("reminders") << 4 << "Print Options - Reminders" << QStringList{};
        QTest::newRow("sticky notes") << 5 << "Print Options - Sticky Notes" << QStringList{};
        QTest::newRow("scrap book") << 6 << "Print Options - Scrap Book" << QStringList{};
    }
    void captionAndLayoutsFollowTheArea()
    {
        QFETCH(int, area);
        // Layouts exist only for areas 1 to 3, so areas 4 to 6 show an empty list; the layouts of
        // other areas never appear.
        AddLayouts({{.area = 1, .description = "Mine", .outputFormat = 9, .type = 2, .style = 3},
                    {.area = 1, .description = "Event Detail", .factoryDefault = 1},
                    {.area = 2, .description = "Odd codes", .outputFormat = 14, .type = 4, .style = 0},
                    {.area = 3, .description = "Addresses", .outputFormat = 13, .type = 3, .style = 1}});
        WindowController* window = Open(area, 1);
        QVERIFY(window);
        QTEST(window->window.Caption(), "caption");
        QTEST(LayoutRows(*window), "rows");
        // Print is enabled only when the list has at least one layout.
        QCOMPARE(Enabled(*window, "PRINT"), !LayoutRows(*window).isEmpty());
        // Compares the window with a reference picture named after the area, e.g. PrintRec-3.
        test::CheckPicture(*window, QStringLiteral("PrintRec-%1").arg(area));
    }

    // The descriptions of the layouts show whole: the column takes the width the others leave.
    void theDescriptionsShowWhole()
    {
        // Long descriptions that share a long prefix, so clipping would make them look alike.
        const QStringList descriptions{"Summary Report Grouped by Log Date",
                                       "Summary Report Grouped by Log Type"};
        for (const QString& description : descriptions)
            AddLayouts({{.area = 1, .description = description}});
        WindowController* window = Open(1, 1);
        QVERIFY(window);
        // Lets the list finish laying out before its column widths are measured.
        WaitIdle();
        const QString problem = test::DescriptionColumnProblem(*window, descriptions);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // The words are what the refusal message names; the scrap book row includes its article.
    void aUserWithoutAccessIsRefused_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("access");
        QTest::addColumn<QString>("words");
        QTest::newRow("log events") << 1 << int(AccessArea::LogEvents) << "Log Events";
        QTest::newRow("tasks") << 2 << int(AccessArea::Tasks) << "Tasks";
        QTest::newRow("contacts") << 3 << int(AccessArea::Contacts) << "Contacts";
        QTest::newRow("reminders") << 4 << int(AccessArea::Reminders) << "Reminders";
        QTest::newRow("sticky notes") << 5 << int(AccessArea::StickyNotes) << "Sticky Notes";
        QTest::newRow("scrap book") << 6 << int(AccessArea::ScrapBook) << "the Scrap Book";
    }
    void aUserWithoutAccessIsRefused()
    {
        QFETCH(int, area);
        QFETCH(int, access);
        QFETCH(QString, words);
        // Only the area's own level counts.
        CurrentUserAccess.fill(0);
        // Level 1 in the area's own slot, with every other slot at 0, still opens the window.
        CurrentUserAccess[std::size_t(access)] = 1;
        QVERIFY(Open(area, 1));
        // Closes the window through its own thread, and WaitIdle lets it go before the next Open.
        PostEvent(Event::CloseWindow, 0, FindWindow("PrintRec")->Thread());
        WaitIdle();
        CurrentUserAccess.fill(2);
        // The reverse case: 2 everywhere except 0 in the area's own slot is refused, so other
        // areas' levels grant nothing.
        CurrentUserAccess[std::size_t(access)] = 0;
        // Captures message boxes instead of showing them, so the refusal can be checked without
        // blocking.
        test::MessageRecorder boxes;
        QVERIFY(!Open(area, 1));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Access Denied"));
        QCOMPARE(boxes.boxes[0].text, "You are not allowed to view or edit " + words +
                                          ". Please contact your system administrator to request access.");
        QCOMPARE(boxes.boxes[0].icon, MessageIcon::Exclamation);
    }

    // The choices are the highlighted layout's; Open Output File only for a format that writes a file.
    void theChoicesFollowTheHighlightedLayout()
    {
        // Layout A has format 3, shown as Printer, and layout B has format 5, shown as HTML; both
        // have Open Output File set.
        AddLayouts({{.area = 3,
                     .description = "A printed",
                     .outputFormat = 3,
                     .printerOptions = 1,
                     .openOutputFile = 1},
                    {.area = 3, .description = "B web page", .outputFormat = 5, .openOutputFile = 1}});
        WindowController* window = Open(3, 1);
        QVERIFY(window);
        QCOMPARE(Format(*window), QStringLiteral("Printer"));
        QVERIFY(Checked(*window, "RPT:PRINTEROPTIONS"));
        // A printer format writes no file, so the box is disabled even though the layout has it
        // checked.
        QVERIFY(!Enabled(*window, "RPT:OPENOUTPUTFILE"));
        Choose(*window, ControlNumber(*window, "RPT:OUTPUTFORMAT"), FormatPlace(9));
        QVERIFY(Enabled(*window, "RPT:OPENOUTPUTFILE"));
        QVERIFY(Checked(*window, "RPT:OPENOUTPUTFILE")); // the layout's value, kept while disabled
        // Highlighting B replaces the format chosen by hand with B's stored values.
        PickRow(*window, ControlNumber(*window, "List"), 1);
        QCOMPARE(Format(*window), QStringLiteral("HTML"));
        QVERIFY(!Checked(*window, "RPT:PRINTEROPTIONS"));
        QVERIFY(Enabled(*window, "RPT:OPENOUTPUTFILE"));
        QVERIFY(Checked(*window, "RPT:OPENOUTPUTFILE"));
        // Nothing goes back to the layout.
        PickRow(*window, ControlNumber(*window, "List"), 0);
        // A shows its stored Printer again, not the PDF chosen earlier.
        QCOMPARE(Format(*window), QStringLiteral("Printer"));
    }

    // The typed text goes into the save dialog and the file column is the name printed to. "june "
    // loses its blank and gains .xml. "june." still gets .pdf, giving "june..pdf". "june.PDF" is
    // kept, since its extension matches whatever its case. Formats 2 and 3 ask for no file.
    void printAsksForTheFileAndPrintsTheRecord_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("defaultName");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("filter");
        QTest::newRow("log event to XML") << 1 << 11 << "june "
                                          << "XML (*.xml)|*.XML|All Files (*.*)|*.*"
                                          << "report.xml"
                                          << "june.xml"
                                          << "LOG:LogNum = 42";
        QTest::newRow("task to PDF, final dot") << 2 << 9 << "june."
                                                << "Adobe PDF (*.pdf)|*.PDF|All Files (*.*)|*.*"
                                                << "report.pdf"
                                                << "june..pdf"
                                                << "TSK:Num = 42";
        QTest::newRow("contact to PDF in capitals") << 3 << 9 << "june.PDF"
                                                    << "Adobe PDF (*.pdf)|*.PDF|All Files (*.*)|*.*"
                                                    << "report.pdf"
                                                    << "june.PDF"
                                                    << "CON:Num = 42";
        QTest::newRow("reminder to text") << 4 << 13 << "notes.txt"
                                          << "Text (*.txt)|*.TXT|All Files (*.*)|*.*"
                                          << "report.txt"
                                          << "notes.txt"
                                          << "REM:Num = 42";
        QTest::newRow("sticky note previewed") << 5 << 2 << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "STK:Num = 42";
        QTest::newRow("scrap printed") << 6 << 3 << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "SCR:Num = 42";
    }
    void printAsksForTheFileAndPrintsTheRecord()
    {
        QFETCH(int, area);
        QFETCH(int, format);
        QFETCH(QString, typed);
        const QList<qint32> numbers = AddLayouts({{.area = area,
                                                   .description = "Only",
                                                   .outputFormat = format,
                                                   .printerOptions = 1,
                                                   .openOutputFile = 1}});
        WindowController* window = Open(area, 42);
        QVERIFY(window);
        const QString folderPath = fixture->folder.Path();
        // The name as the dialog gives it back, with the blanks the user typed around it.
        DialogScript dialogs({test::Chosen(typed.isEmpty() ? QString() : " " + folderPath + typed)});
        // The dialog starts in the user's documents folder, or where the user last chose a file.
        const QDir start(FileFolders::StartFolder(FileKind::Documents));
        Press(*window, "PRINT");
        QFETCH(QString, mask);
        // An empty mask marks a format that writes no file, so no dialog may be asked.
        if (mask.isEmpty()) {
            QVERIFY(dialogs.asked.empty());
        } else {
            QCOMPARE(dialogs.asked.size(), 1u);
            QCOMPARE(dialogs.asked[0].kind, CommonDialogRequest::Kind::SaveFile);
            QCOMPARE(dialogs.asked[0].title, QStringLiteral("Select Report OutPut File"));
            QCOMPARE(dialogs.asked[0].filters, mask);
            QFETCH(QString, defaultName);
            // The suggested path is the default report name inside the start folder.
            QCOMPARE(dialogs.asked[0].path, start.filePath(defaultName));
        }
        QCOMPARE(fixture->jobs.size(), 1u);
        const PrintJobRequest& job = fixture->jobs[0];
        QCOMPARE(job.area, area);
        QCOMPARE(job.layoutNumber, numbers.value(0));
        // Each job printed from this window carries sort order 1.
        QCOMPARE(job.sortOrder, 1);
        QCOMPARE(job.outputFormat, format);
        QCOMPARE(job.openOutputFile, 1);
        QCOMPARE(job.showPrintOptions, 1);
        QFETCH(QString, file);
        QCOMPARE(job.outputFile, file.isEmpty() ? QString() : QDir(folderPath).filePath(file));
        // No criteria text; the filter alone selects record 42, through the area's prefix, e.g.
        // "CON:Num = 42" for contacts.
        QCOMPARE(job.criteria, QString());
        QTEST(job.filter, "filter");
        QCOMPARE(FindWindow("PrintRec"), window); // stays open
    }

    // Cancel in the file dialog prints nothing; the window stays, prints again another way, and Cancel
    // closes it.
    void cancelTheFileDialogThenPrintAgainThenClose()
    {
        AddLayouts({{.area = 3, .description = "Card", .outputFormat = 9}});
        WindowController* window = Open(3, 7);
        QVERIFY(window);
        {
            // A script with no answer cancels the save dialog; the braces end it before the second
            // Print, which asks for no file.
            DialogScript cancelled;
            Press(*window, "PRINT");
            QCOMPARE(cancelled.asked.size(), 1u);
        }
        QVERIFY(fixture->jobs.empty());
        QCOMPARE(FindWindow("PrintRec"), window);
        // Cancelling keeps the layout's PDF format in the window.
        QCOMPARE(Format(*window), QStringLiteral("PDF"));
        // Format 2 writes no file, as the previewed row above shows, so this Print goes straight
        // to a job.
        Choose(*window, ControlNumber(*window, "RPT:OUTPUTFORMAT"), FormatPlace(2));
        Press(*window, "PRINT");
        QCOMPARE(fixture->jobs.size(), 1u);
        QCOMPARE(fixture->jobs[0].outputFormat, 2);
        Press(*window, "CLOSE");
        QVERIFY(!FindWindow("PrintRec"));
    }

    void thePreviewIsTheLayoutsPicture_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("picture");
        // Only jx_7 has a picture written to the data folder below; jx_8 names a file that does
        // not exist.
        QTest::newRow("picture in the data folder") << "jx_7" << true;
        QTest::newRow("no picture") << "jx_8" << false;
        QTest::newRow("no file name") << "" << false;
    }
    void thePreviewIsTheLayoutsPicture()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, picture);
        // Writes a small red bitmap as jx_7.bmp, so the first row has a real picture to show.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(fixture->folder.FilePath("jx_7.bmp"), "BMP"));
        AddLayouts({{.area = 2, .description = "Tasks", .fileName = fileName}});
        WindowController* window = Open(2, 1);
        QVERIFY(window);
        // The preview control reports the file it shows through PreviewFileProperty rather than
        // its pixels.
        const QString shown = window->window.Widget(ControlNumber(*window, "DESIGNSKETCHIMAGE"))
                                  ->property(PreviewFileProperty)
                                  .toString();
        // With no picture, or no file name, the preview falls back to the window's ~nopreview.gif
        // image.
        QCOMPARE(shown, picture ? fixture->folder.FilePath(fileName + ".bmp")
                                : WindowDescription::ImagePath(QStringLiteral("~nopreview.gif")));
    }
};

// Builds the application and runs the slots; the moc include is needed because the Q_OBJECT class
// is declared in this file.
QTEST_MAIN(tst_PrintRec)
#include "tst_PrintRec.moc"
