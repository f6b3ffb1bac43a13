// The mail merge of a document: the merge window "Mail Merge", its data, moves, print and filter.

#include "DocumentEditor.h"

#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "documents/MailMerge.h"
#include "documents/RecOrders.h"
#include "platform/framework/IniSettings.h"
#include "platform/framework/WindowDriver.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Table.h"
#include "WindowPicture.h"

#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;
using jornix::test::MessageRecorder;

namespace {

// One record of the People table: the values AddPeople writes into PPL:Name and PPL:City.
struct Person
{
    QString name;
    QString city;
};

// Two of the three share a city, so the filter "PPL:City = 'Oslo'" keeps Ann and Cid, and ordering
// by name descending gives Cid, Bob, Ann.
const QList<Person> ThreePeople{{"Ann", "Oslo"}, {"Bob", "Rome"}, {"Cid", "Oslo"}};

// Runs an external program and returns its standard output as UTF-8 text.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds; on a timeout or a program that did not start, whatever output
    // arrived, possibly none, is returned.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Gives the text of each page of a PDF in page order, with runs of whitespace collapsed to single
// blanks, so a page compares equal to a line such as "Dear Ann of Oslo.".
QStringList pdfPages(const QString& path)
{
    const QString info = runTool("pdfinfo", {path});
    // pdfinfo prints a line such as "Pages: 3"; the captured number bounds the loop below.
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    QStringList texts;
    // Without a page count, for example when the PDF was never written, the loop does not run and
    // the list is empty, so the comparison fails instead of reading pages that do not exist.
    for (int page = 1; pages.hasMatch() && page <= pages.captured(1).toInt(); ++page)
        texts << runTool("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), path, "-"})
                     .simplified();
    return texts;
}

} // namespace

// Each test gets a fresh folder, settings file, catalogue with the People table, and an editor
// whose document reads "Dear <<PPL:Name>> of <<PPL:City>>.", all made in init and torn down in
// cleanup.
class MailMergeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Icons come from the source tree, so the windows compared by CheckWindowPicture show the
        // same images on every machine.
        WindowDescription::SetImageFolder(QStringLiteral(JORNIX_SOURCE_DIR "/resources/icons"));
    }
    void init()
    {
        // A new temporary folder per test, so the table file, the settings and the saved
        // expressions never carry over from one test to the next.
        folder_ = std::make_unique<QTemporaryDir>();
        INIMgr.Init(folder_->filePath("Jornix.ini"));
        GLO.DataPath =
            folder_->path() + "/"; // the program's data folder, where the saved expressions are kept
        catalogue_ = std::make_unique<Catalogue>();
        // Fields of this table are named with the "PPL:" prefix, as in "PPL:Name", which is how
        // filters, orders and merge tokens refer to them.
        people_ = &catalogue_->AddTable("PPL:", "People", "People", FileAttribute::Create);
        people_->AddString("Name", 30).AddString("City", 30);
        // The table's files go into the temporary folder and vanish with it.
        catalogue_->SetFolder(folder_->path() + "/");
        editor_ = std::make_unique<Editor>();
        // "Dear <<PPL:Name>> of <<PPL:City>>."
        RichTextControl& control = editor_->control;
        control.setPlainText("Dear"); // the first merge field gets a blank before it
        // The cursor is moved to the end and handed back to the control, so the tokens and texts
        // below are appended after "Dear".
        QTextCursor cursor = control.textCursor();
        cursor.movePosition(QTextCursor::End);
        control.setTextCursor(cursor);
        TXEdit& edit = editor_->edit;
        // The second argument is the text the token shows while no record is merged; the tests
        // expect exactly these texts back when a merge ends.
        edit.InsertMergeToken("PPL:Name", "<<PPL:Name>>");
        edit.SetSelText(" of ");
        edit.InsertMergeToken("PPL:City", "<<PPL:City>>");
        edit.SetSelText(".");
        // Makes the People table the merge's data file; its two fields are what the field picker
        // lists.
        edit.AddMailFile(*people_);
    }
    void cleanup()
    {
        // Closes each open window by posting CloseWindow to its thread and waiting until idle,
        // repeating while windows remain but for at most three rounds, so cleanup cannot loop
        // forever.
        for (int round = 0; round < 3 && !WindowController::OpenWindows().empty(); ++round) {
            for (WindowController* window : WindowController::OpenWindows())
                PostEvent(Event::CloseWindow, 0, window->Thread());
            WaitIdle();
        }
        // Teardown goes from users to what they use: the edit is killed before the editor goes,
        // the catalogue before the folder that holds its files.
        Start([this] { editor_->edit.Kill(); });
        editor_.reset();
        catalogue_.reset();
        // DataPath points into the folder that is removed next.
        GLO.DataPath.clear();
        folder_.reset();
    }
    void cleanupTestCase() { EndProgramThreads(); }

    void aMergeToThePrinterPrintsOneCopyPerRecordWithItsValues_data()
    {
        // Rows give the filter and order to set, the captions of the message boxes expected, and
        // the text of each printed page in order.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("pages");
        const QStringList all{"Dear Ann of Oslo.", "Dear Bob of Rome.", "Dear Cid of Oslo."};
        // With no filter and no order, one page per record in the order the records were inserted.
        QTest::newRow("every record") << ""
                                      << "" << QStringList() << all;
        QTest::newRow("a filter") << "PPL:City = 'Oslo'"
                                  << "" << QStringList()
                                  << QStringList{"Dear Ann of Oslo.", "Dear Cid of Oslo."};
        QTest::newRow("an order") << ""
                                  << "-PPL:Name" << QStringList()
                                  << QStringList{"Dear Cid of Oslo.", "Dear Bob of Rome.",
                                                 "Dear Ann of Oslo."};
        // PPL:Nothing is not a field of the table, so the expression is refused; the box is shown
        // and all three records still print, in insertion order.
        QTest::newRow("a refused filter") << "PPL:Nothing = 1"
                                          << "" << QStringList{"Filter Error"} << all;
        QTest::newRow("a refused order") << ""
                                         << "+PPL:Nothing" << QStringList{"Order Error"} << all;
    }
    void aMergeToThePrinterPrintsOneCopyPerRecordWithItsValues()
    {
        QFETCH(QString, filter);
        QFETCH(QString, order);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, pages);
        AddPeople(ThreePeople);
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The merge prints into a PDF in the test's folder so pdfPages can read it back.
        printer.setOutputFileName(folder_->filePath("merged.pdf"));
        TXEdit& edit = editor_->edit;
        // Without this the merge would print on whatever printer the edit already has.
        edit.SetPrinter(&printer);
        edit.Mail().MAILFILTERVALUE = filter;
        edit.Mail().MAILORDERVALUE = order;
        // Collects the message boxes the merge shows, compared below by caption and then by text.
        MessageRecorder recorder;
        Start([&] { edit.MergeToPrinter(); });
        QCOMPARE(recorder.Captions(), messages);
        if (!messages.isEmpty())
            QCOMPARE(recorder.boxes[0].text,
                     messages[0] == "Filter Error"
                         ? QStringLiteral("   Illegal filter expression. Filter is ignored.")
                         : QStringLiteral("   Illegal order expression. Order is ignored."));
        // One page per record kept: the Oslo filter gives two pages, Ann then Cid.
        QCOMPARE(pdfPages(folder_->filePath("merged.pdf")), pages);
        // The document shows its own texts again, and the data file is closed.
        QCOMPARE(editor_->control.toPlainText(), QStringLiteral("Dear <<PPL:Name>> of <<PPL:City>>."));
        // The merge must leave the data file closed as it found it.
        QVERIFY(!people_->FileIsOpen());
    }

    void theMoveButtonsFollowTheRecordShown_data()
    {
        // How many of ThreePeople to load, the buttons pressed in the merge window, the name
        // expected in the document, and four flags for First, Previous, Next and Last, "1" meaning
        // enabled.
        QTest::addColumn<int>("records");
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("enabled"); // first, previous, next, last: 1 enabled
        QTest::newRow("one record") << 1 << QStringList{"MergeToScreen"} << "Ann"
                                    << "0000";
        QTest::newRow("at the first") << 3 << QStringList{"MergeToScreen"} << "Ann"
                                      << "0011";
        QTest::newRow("between") << 3 << QStringList{"MergeToScreen", "NextField"} << "Bob"
                                 << "1111";
        // After LastField on three records, "1100": First and Previous are enabled, Next and Last
        // are not.
        QTest::newRow("at the last") << 3 << QStringList{"MergeToScreen", "LastField"} << "Cid"
                                     << "1100";
        QTest::newRow("back to the first")
            << 3 << QStringList{"MergeToScreen", "LastField", "PreviousField", "FirstField"} << "Ann"
            << "0011";
        // Without MergeToScreen no record is shown, the token keeps its own text and every move
        // button is disabled.
        QTest::newRow("not merged") << 3 << QStringList{} << "<<PPL:Name>>"
                                    << "0000";
    }
    void theMoveButtonsFollowTheRecordShown()
    {
        QFETCH(int, records);
        QFETCH(QStringList, presses);
        QFETCH(QString, shown);
        QFETCH(QString, enabled);
        // mid keeps the first records people, so the "one record" row loads only Ann.
        AddPeople(ThreePeople.mid(0, records));
        WindowController* merge = OpenMergeWindow();
        QVERIFY(merge);
        for (const QString& press : presses)
            Press(*merge, press);
        QString flags;
        for (const char* name : {"FirstField", "PreviousField", "NextField", "LastField"})
            flags += merge->window.IsEnabled(merge->window.ControlNumber(name)) ? "1" : "0";
        QCOMPARE(flags, enabled);
        // Checks the Name token's current text; the City token follows " of ".
        QVERIFY(editor_->control.toPlainText().startsWith("Dear " + shown + " of "));
        // While merged, what would change the document or print it whole waits.
        const bool merged = !presses.isEmpty();
        // Each of these five controls is enabled exactly when no record is merged.
        for (const char* name : {"InsertMailField", "MergeToPrinter", "FilterMergeFields",
                                 "PrintCurrentDocument", "SaveCurrentDocument"})
            QCOMPARE(merge->window.IsEnabled(merge->window.ControlNumber(name)), !merged);
        // MergeToScreen is a checkable push button whose checked state follows the merged state.
        auto* toggle =
            qobject_cast<QPushButton*>(merge->window.Widget(merge->window.ControlNumber("MergeToScreen")));
        QCOMPARE(toggle->isChecked(), merged);
        // Only the "between" row takes the picture: three records with Next pressed, so all four
        // move buttons are enabled.
        if (records == 3 && presses.size() == 2 && presses[1] == "NextField")
            CheckWindowPicture(*merge, "MailMerge");
    }

    void closingTheMergeGivesTheFieldsTheirOwnTextsBack_data()
    {
        // Qt pairs this data with closingTheMergeGivesTheFieldsTheirOwnTextsBack by name, so its
        // place in the class does not matter.
        QTest::addColumn<bool>("byKill");
        QTest::newRow("the close box") << false;
        QTest::newRow("the object killed") << true;
    }

    // Destroying the editor without Kill must still close the merge window, end its thread and
    // close the data file.
    void noMergeWindowOutlivesItsObject()
    {
        AddPeople(ThreePeople);
        WindowController* merge = OpenMergeWindow();
        QVERIFY(merge);
        Press(*merge, "MergeToScreen");
        const ThreadNumber mergeThread = merge->Thread();
        // The creator ends the object without killing it first.
        Start([this] { editor_.reset(); });
        QVERIFY(!FindWindow("MailMergeWindow"));
        QVERIFY(!ThreadIsActive(mergeThread));
        QVERIFY(!people_->FileIsOpen());
        // A new editor, so cleanup has one to kill and reset.
        editor_ = std::make_unique<Editor>();
    }
    void closingTheMergeGivesTheFieldsTheirOwnTextsBack()
    {
        QFETCH(bool, byKill);
        AddPeople(ThreePeople);
        WindowController* merge = OpenMergeWindow();
        QVERIFY(merge);
        Press(*merge, "MergeToScreen");
        Press(*merge, "NextField");
        // After NextField the second record is shown.
        QCOMPARE(editor_->control.toPlainText(), QStringLiteral("Dear Bob of Rome."));
        const ThreadNumber mergeThread = merge->Thread();
        if (byKill) {
            Start([this] { editor_->edit.Kill(); });
        } else {
            PostEvent(Event::CloseWindow, 0, mergeThread);
            WaitIdle();
        }
        QVERIFY(!FindWindow("MailMergeWindow"));
        QVERIFY(!ThreadIsActive(mergeThread));
        QCOMPARE(editor_->control.toPlainText(), QStringLiteral("Dear <<PPL:Name>> of <<PPL:City>>."));
        QVERIFY(!people_->FileIsOpen());
        // Compared only on the close-box path.
        if (!byKill)
            QCOMPARE(editor_->edit.Mail().POPUPMAILMERGE, 0);
    }

    // Opening the merge window while it is open closes it.
    void asecondStartClosesTheMergeWindow()
    {
        WindowController* merge = OpenMergeWindow();
        QVERIFY(merge);
        Start([this] { editor_->edit.OpenMailMerge(); });
        WaitIdle();
        QVERIFY(!FindWindow("MailMergeWindow"));
    }

    // filter picks tab 1 and FilterLookup, otherwise tab 2 and OrderLookup; entry is the text
    // expected in that edit and then in Mail(). With Close the lookup ends without a choice and
    // the filter keeps its preset.
    void theLookupOfTheFilterWindowChoosesASavedExpression_data()
    {
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("entry");
        QTest::newRow("a filter chosen") << true << "Select"
                                         << "PPL:City = 'Rome'";
        QTest::newRow("an order chosen") << false << "Select"
                                         << "+PPL:City";
        QTest::newRow("Close") << true << "Close"
                               << "PPL:Name = 'Ann'";
    }
    void theLookupOfTheFilterWindowChoosesASavedExpression()
    {
        QFETCH(bool, filter);
        QFETCH(QString, button);
        QFETCH(QString, entry);
        // Saves one filter (type 1) and one order (type 2) expression; row 0 of the lookup is
        // expected to be the filter on tab 1 and the order on tab 2.
        Start([] {
            QVERIFY(OpenRecOrders());
            Table& table = RecOrders();
            for (const auto& [expression, type] :
                 QList<std::pair<QString, int>>{{"PPL:City = 'Rome'", 1}, {"+PPL:City", 2}}) {
                table.ClearBuffer();
                table.Buffer().SetValue("REC:EXPRESSION", expression);
                table.Buffer().SetValue("REC:TYPE", type);
                QVERIFY(table.Insert());
            }
            // Closed again so the filter window finds the table as it would in use.
            CloseRecOrders();
        });
        TXEdit& edit = editor_->edit;
        // The preset value must show in the window's Filter edit.
        edit.Mail().MAILFILTERVALUE = "PPL:Name = 'Ann'";
        Start([&] { edit.MergeFilterWindow(); });
        WindowController* window = FindWindow("MergeFilterWindow");
        QVERIFY(window);
        QCOMPARE(window->window.Caption(), QStringLiteral("Mail Merge Filter and Order"));
        QCOMPARE(Text(*window, "Filter"), QStringLiteral("PPL:Name = 'Ann'"));
        if (filter)
            CheckWindowPicture(*window, "MailMergeFilter");
        const int sheet = window->window.ControlNumber("Sheet");
        // Tab 1 holds the filter, tab 2 the order; the lookup opens on the same tab, checked
        // below.
        PickTab(*window, sheet, filter ? 1 : 2);
        Press(*window, filter ? "FilterLookup" : "OrderLookup");
        WindowController* lookup = FindWindow("BrowseFilter");
        QVERIFY(lookup);
        QCOMPARE(lookup->window.SelectedTab(lookup->window.ControlNumber("Sheet")), filter ? 1 : 2);
        PickRow(*lookup, lookup->window.ControlNumber("List"), 0);
        Press(*lookup, button);
        QVERIFY(!FindWindow("BrowseFilter"));
        QCOMPARE(Text(*window, filter ? "Filter" : "Order"), entry);
        // Ok writes the window's edits back into Mail(); before it, Mail() still holds the old
        // values.
        Press(*window, "Ok");
        QVERIFY(!FindWindow("MergeFilterWindow"));
        QCOMPARE(filter ? edit.Mail().MAILFILTERVALUE : edit.Mail().MAILORDERVALUE, entry);
    }

    void clearAndCancelInTheFilterWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("filter");
        // Any button but "Cancel" ends with Ok, so this row clears both values and keeps the
        // clearing.
        QTest::newRow("Clear, then Ok") << "ClearFilterAndOrder"
                                        << "";
        // Cancel after Clear must restore both the filter and the order.
        QTest::newRow("Clear, then Cancel") << "Cancel"
                                            << "PPL:Name = 'Ann'";
    }
    void clearAndCancelInTheFilterWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, filter);
        TXEdit& edit = editor_->edit;
        edit.Mail().MAILFILTERVALUE = "PPL:Name = 'Ann'";
        edit.Mail().MAILORDERVALUE = "+PPL:Name";
        Start([&] { edit.MergeFilterWindow(); });
        WindowController* window = FindWindow("MergeFilterWindow");
        QVERIFY(window);
        Press(*window, "ClearFilterAndOrder");
        QCOMPARE(Text(*window, "Filter"), QString());
        Press(*window, button == "Cancel" ? "Cancel" : "Ok");
        QVERIFY(!FindWindow("MergeFilterWindow"));
        QCOMPARE(edit.Mail().MAILFILTERVALUE, filter);
        // Both values are cleared together: the order is expected empty exactly when the filter
        // is.
        QCOMPARE(edit.Mail().MAILORDERVALUE, filter.isEmpty() ? QString() : QStringLiteral("+PPL:Name"));
    }

    void aFieldPickedFromTheDataFileGoesIntoTheDocument()
    {
        WindowController* merge = OpenMergeWindow();
        QVERIFY(merge);
        QTextCursor cursor = editor_->control.textCursor();
        cursor.movePosition(QTextCursor::End);
        // The picked field is inserted at the cursor, here after the closing ".".
        editor_->control.setTextCursor(cursor);
        Press(*merge, "InsertMailField");
        WindowController* pick = FindWindow("PickMergeField");
        QVERIFY(pick);
        QCOMPARE(pick->window.Caption(), QStringLiteral("SELECT FIELD"));
        const int fields = pick->window.ControlNumber("Fields");
        QAbstractItemModel* model = pick->window.ListModel(fields);
        // One row per field of the People table, in the order they were added, so row 1 is
        // PPL:City.
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(1, 0).data().toString(), QStringLiteral("PPL:City"));
        CheckWindowPicture(*pick, "SelectField");
        PickRow(*pick, fields, 1);
        // Pressing the list with row 1 picked inserts that field and closes the picker.
        Press(*pick, fields);
        QVERIFY(!FindWindow("PickMergeField"));
        QCOMPARE(editor_->control.toPlainText(),
                 QStringLiteral("Dear <<PPL:Name>> of <<PPL:City>>.<<PPL:City>>"));
        editor_->edit.CollectTokens();
        // Expected to be 2 although the text shows three tokens, two of them PPL:City.
        QCOMPARE(editor_->edit.TokenCount(), 2);
    }

private:
    // Opens the table, inserts each person and closes it again, all within Start; a failing check
    // ends the lambda at that point.
    void AddPeople(const QList<Person>& people)
    {
        Start([&] {
            QVERIFY(people_->Open());
            for (const Person& person : people) {
                // Clearing first keeps the values of the previous record out of this one.
                people_->ClearBuffer();
                people_->Buffer().SetValue("PPL:Name", person.name);
                people_->Buffer().SetValue("PPL:City", person.city);
                QVERIFY(people_->Insert());
            }
            people_->Close();
        });
    }

    // WaitIdle lets the window come up before it is searched for; returns null if it did not,
    // which every caller checks.
    WindowController* OpenMergeWindow()
    {
        Start([this] { editor_->edit.OpenMailMerge(); });
        WaitIdle();
        return FindWindow("MailMergeWindow");
    }

    static QString Text(WindowController& window, const QString& name)
    {
        auto* edit = qobject_cast<QLineEdit*>(window.window.Widget(window.window.ControlNumber(name)));
        return edit ? edit->text() : QStringLiteral("<none>");
    }

    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<Catalogue> catalogue_;
    // Points into catalogue_ and is valid only until catalogue_ is reset in cleanup.
    Table* people_ = nullptr;
    std::unique_ptr<Editor> editor_;
};

QTEST_MAIN(MailMergeTest)
#include "tst_MailMerge.moc"
