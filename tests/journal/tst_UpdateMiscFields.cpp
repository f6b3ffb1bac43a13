/*
 * Tests the "Update Misc Fields" form and its "Update Misc List" editor through the window driver.
 * Helpers open each window on its own thread with Start, find it by name, and seed or read back
 * the MSC row of a record type. init gives full access, a fresh message recorder and a plain
 * log-event row before every test, and cleanup cancels whatever window is still open and checks
 * that none remain. The list tests first check the two conversions between "|"-separated items and
 * lines of text, then drive the editor itself. The form tests then check access, which controls
 * are enabled, validation, saving, duplicate keys and deletion against what lands in the table.
 */
#include "journal/UpdateMiscFields.h"

#include "core/DataLayer.h"
#include "core/Procedures.h"
#include "core/SetTableFileNames.h"
#include "core/SharedState.h"
#include "journal/EditMiscList.h"
#include "journal/JournalProcedures.h"
#include "journal/MiscFieldControls.h"
#include "platform/help/HelpViewer.h"
#include "platform/store/Table.h"

#include "core/WindowTest.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"
#include "SavePicture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace jornix;
using namespace jornix::testing;

namespace {

// The open "UpdateMiscFields" window; tests treat null as "no form is open", for example after OK
// or a refusal.
WindowController* Form()
{
    return FindWindow(QStringLiteral("UpdateMiscFields"));
}

// The open "EditMiscList" window, or null; it is looked up by name, so an editor opened from the
// form's List button is found the same way as one opened directly.
WindowController* ListEditor()
{
    return FindWindow(QStringLiteral("EditMiscList"));
}

// Key on the record type, used by Stored and OpenForm to fetch the one row of a type by
// MSC:MiscType alone.
int KeyOfType()
{
    return AccessMSC->GetTable().KeyIndex(QStringLiteral("MSC:MiscTypeK"));
}

// The stored definitions of a record type, or nothing.
std::optional<Record> Stored(int type)
{
    // The buffer is cleared first so that only the type value takes part in the keyed fetch.
    AccessMSC->GetTable().ClearBuffer();
    AccessMSC->Buffer().SetValue(QStringLiteral("MSC:MiscType"), type);
    // Any nonzero result of the fetch counts as "no row of this type".
    if (AccessMSC->FetchQuiet(KeyOfType()) != 0)
        return std::nullopt;
    // The buffer as the fetch left it; the caller reads field values from it.
    return AccessMSC->Buffer();
}

// Writes the definitions of log events with these values; every other value as a new row has it.
void Define(const std::vector<std::pair<QString, QVariant>>& values)
{
    // The existing row is deleted first so that the insert below cannot fail on the type key;
    // Stored leaves that row fetched, which is what DeleteRecord works on.
    if (Stored(MiscRecordType::LogEvent))
        QCOMPARE(AccessMSC->DeleteRecord(), 0);
    // PrepareRecord fills the defaults of a new row, and the given values override only those
    // fields. MiscType is never set here, so the row keeps the type a new row has, which the
    // duplicate-key test relies on being Log Event.
    AccessMSC->PrepareRecord();
    for (const auto& [field, value] : values)
        AccessMSC->Buffer().SetValue(field, value);
    // A failed QCOMPARE returns from this helper only, not from the calling test.
    QCOMPARE(AccessMSC->InsertQuiet(), 0);
}

// Opens the form as Program Setup's list does: for a new definition, or on the stored one of log events.
WindowController* OpenForm(int request = Request::Change)
{
    // Start runs the procedure on a thread of its own, so the form is still open when Start
    // returns and Form() can find it.
    Start([request] {
        RelationsMSC->Open();
        // Insert opens on a blank new row; every other request first fetches the log-event row so
        // that the form shows the stored definitions.
        if (request == Request::Insert) {
            AccessMSC->PrepareRecord();
        } else {
            AccessMSC->GetTable().ClearBuffer();
            AccessMSC->Buffer().SetValue(QStringLiteral("MSC:MiscType"), MiscRecordType::LogEvent);
            AccessMSC->FetchQuiet(KeyOfType());
        }
        // The procedure reads the request from the context, which decides its mode: insert,
        // change, view or delete.
        CurrentContext().GlobalRequestCode = quint8(request);
        CallProcedure(QStringLiteral("UpdateMiscFields"));
        // The relations are closed only after the procedure has returned, that is after the form
        // has ended.
        RelationsMSC->Close();
    });
    return Form();
}

} // namespace

// Each slot runs between init and cleanup, so every test starts with no window open and a default
// log-event row.
class UpdateMiscFieldsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::FormFolder> folder;
    // Records each message box and hands out the answers a test puts in its answers list.
    std::unique_ptr<test::MessageRecorder> boxes;
    // Filled by the help sink installed in initTestCase; cleared in init.
    QList<HelpRequest> helpShown;
    QString edited; // what EditMiscList gave
    // The GlobalResponseCode left by EditMiscList, read only after the editor has closed.
    int editResponse = 0;

    // Opens "Update Misc List" on a thread of its own.
    WindowController* OpenListEditor(const QString& list)
    {
        // The lambda writes the members only when EditMiscList returns, so the test reads them
        // after closing the editor and waiting for idle.
        Start([this, list] {
            edited = EditMiscList(list);
            editResponse = CurrentContext().GlobalResponseCode;
        });
        return ListEditor();
    }

private slots:
    void initTestCase()
    {
        // The form folder holds the table files for the whole run and is released in
        // cleanupTestCase.
        folder = std::make_unique<test::FormFolder>();
        // Registers the journal procedures so that CallProcedure can find "UpdateMiscFields".
        RegisterJournalProcedures();
        QVERIFY(folder->Hold({RelationsMSC}));
        // Help is recorded instead of shown; returning null opens no viewer.
        SetHelpSink([this](const HelpRequest& request) {
            helpShown.append(request);
            return nullptr;
        });
    }
    void cleanupTestCase()
    {
        SetHelpSink({});
        folder.reset();
    }
    void init()
    {
        // Level 2 is the access most tests need; the refusal test lowers it to 0.
        CurrentUserAccess[AccessArea::MiscFields] = 2;
        boxes = std::make_unique<test::MessageRecorder>();
        helpShown.clear();
        // An empty value list resets the log-event definitions to a new row's defaults.
        Define({});
    }
    void cleanup()
    {
        // The editor is cancelled before the form because it may have been opened from the form's
        // List button and sit above it.
        if (WindowController* editor = ListEditor())
            Press(*editor, QStringLiteral("Cancel"));
        if (WindowController* form = Form()) {
            form->CANCELACTION = 0;
            Press(*form, QStringLiteral("Cancel"));
        }
        // A test that left a window which Cancel could not close fails here rather than in the
        // next test.
        QVERIFY(!Form() && !ListEditor());
        boxes.reset();
    }

    // "Update Misc List" ------------------------------------------------------------------------------------

    void theItemsEditAsLinesAndComeBackAsTheyWere_data()
    {
        // list is the stored text, lines is what the editor shows, and back is what those lines
        // turn into again.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("back");
        QTest::newRow("items") << "Yes|No|Maybe"
                               << "Yes\nNo\nMaybe"
                               << "Yes|No|Maybe";
        QTest::newRow("an empty item between two") << "a||b"
                                                   << "a\n\nb"
                                                   << "a||b";
        // A final separator shows as a final line end but does not come back, so "a|b|" returns as
        // "a|b".
        QTest::newRow("a final separator") << "a|b|"
                                           << "a\nb\n"
                                           << "a|b";
        // An empty first item is kept both ways, unlike an empty last one.
        QTest::newRow("an empty first item") << "|a"
                                             << "\na"
                                             << "|a";
        // Trailing blanks of each item are dropped on the way to lines: "a  |b " shows as "a" and
        // "b".
        QTest::newRow("trailing blanks of items") << "a  |b "
                                                  << "a\nb"
                                                  << "a|b";
        QTest::newRow("one item") << "Only"
                                  << "Only"
                                  << "Only";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
    }
    void theItemsEditAsLinesAndComeBackAsTheyWere()
    {
        QFETCH(QString, list);
        QFETCH(QString, lines);
        QFETCH(QString, back);
        QCOMPARE(MiscListLines(list), lines);
        QCOMPARE(MiscListFromLines(lines), back);
    }

    void linesBecomeItems_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("list");
        // Empty and blank-only lines at the end are dropped: "a\nb\n\n  \n" gives only "a|b".
        QTest::newRow("empty lines at the end vanish") << "a\nb\n\n  \n"
                                                       << "a|b";
        // Two empty lines between "a" and "b" give two empty items: "a\n\n\nb" becomes "a|||b".
        QTest::newRow("empty lines between give empty items") << "a\n\n\nb"
                                                              << "a|||b";
        QTest::newRow("line ends of carriage return and line feed") << "a\r\nb\r\n"
                                                                    << "a|b";
        // Text of only line ends gives an empty list, not "||".
        QTest::newRow("only empty lines") << "\n\n"
                                          << "";
    }
    void linesBecomeItems()
    {
        QFETCH(QString, lines);
        QFETCH(QString, list);
        QCOMPARE(MiscListFromLines(lines), list);
    }

    void okGivesTheEditedItemsAndCancelABlank_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("typed"); // blank: left as it opened
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("response");
        // The three ways the editor can end: its OK button, its Cancel button and the window's
        // close box.
        const QString how[] = {"OK", "Cancel", "close"};
        // Even untouched, OK gives the list as the lines turn back into it, so "a|b|" returns as
        // "a|b" in the next row.
        QTest::newRow("OK, untouched") << "a||b"
                                       << "a\n\nb"
                                       << "" << how[0] << "a||b" << int(Response::Completed);
        QTest::newRow("OK, untouched, a final separator")
            << "a|b|"
            << "a\nb\n"
            << "" << how[0] << "a|b" << int(Response::Completed);
        QTest::newRow("OK, typed") << "a||b"
                                   << "a\n\nb"
                                   << "Red\nGreen\n"
                                   << how[0] << "Red|Green" << int(Response::Completed);
        // Cancel and the close box both discard what was typed, give an empty string and answer
        // Cancelled.
        QTest::newRow("Cancel") << "a||b"
                                << "a\n\nb"
                                << "Red" << how[1] << "" << int(Response::Cancelled);
        QTest::newRow("close box") << "a||b"
                                   << "a\n\nb"
                                   << "Red" << how[2] << "" << int(Response::Cancelled);
    }
    void okGivesTheEditedItemsAndCancelABlank()
    {
        QFETCH(QString, list);
        QFETCH(QString, lines);
        QFETCH(QString, typed);
        QFETCH(QString, how);
        QFETCH(QString, result);
        QFETCH(int, response);
        WindowController* editor = OpenListEditor(list);
        QVERIFY(editor);
        QCOMPARE(editor->window.Caption(), QStringLiteral("Update Misc List"));
        // ControlNumber finds the control by name and Widget gives its widget, which must be a
        // plain text edit.
        auto* box = qobject_cast<QPlainTextEdit*>(editor->window.Widget(ControlNumber(*editor, "Items")));
        QVERIFY(box);
        QCOMPARE(box->toPlainText(), lines);
        test::SavePicture(editor->window.Root(), QStringLiteral("EditMiscList"));
        if (!typed.isEmpty())
            box->setPlainText(typed); // the text box still has the focus
        if (how == "close")
            editor->window.Root()->close();
        else
            Press(*editor, how);
        // The editor runs on another thread; after waiting for idle it has returned and the
        // members are set.
        WaitIdle();
        QVERIFY(!ListEditor());
        QCOMPARE(edited, result);
        QCOMPARE(editResponse, response);
    }

    void helpInTheListEditorShowsTheContents()
    {
        // The editor opens with an empty list; only the help request matters here.
        WindowController* editor = OpenListEditor({});
        QVERIFY(editor);
        Press(*editor, QStringLiteral("Help"));
        QCOMPARE(helpShown.size(), 1);
        QCOMPARE(helpShown[0].path, QStringLiteral("Jornix.chm"));
    }

    // "Update Misc Fields" ----------------------------------------------------------------------------------

    void aUserWithoutMiscFieldAccessIsRefused()
    {
        CurrentUserAccess[AccessArea::MiscFields] = 0;
        // No window opens, so OpenForm gives null and only the message box is left to check.
        QVERIFY(!OpenForm());
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->boxes[0].caption, QStringLiteral("Access Denied"));
        QCOMPARE(boxes->boxes[0].icon, MessageIcon::Exclamation);
        QCOMPARE(boxes->boxes[0].text,
                 QStringLiteral("You are not allowed to view or edit Misc Fields. Please contact your system "
                                "administrator to request access."));
    }

    void theCaptionNeverChanges_data()
    {
        QTest::addColumn<int>("request");
        QTest::newRow("insert") << int(Request::Insert);
        QTest::newRow("change") << int(Request::Change);
        QTest::newRow("view") << int(Request::ViewOnly);
    }
    void theCaptionNeverChanges()
    {
        QFETCH(int, request);
        WindowController* form = OpenForm(request);
        QVERIFY(form);
        QCOMPARE(form->window.Caption(), QStringLiteral("Update Misc Fields"));
        // OK is hidden only when viewing; insert and change show it.
        QCOMPARE(form->window.IsHidden(ControlNumber(*form, "OK")), request == Request::ViewOnly);
        Press(*form, QStringLiteral("Help"));
        QCOMPARE(helpShown.size(), 1);
        // Only the end of the path is checked, so it does not depend on the folder the help comes
        // from.
        QVERIFY(helpShown[0].path.endsWith(QLatin1String("updatingmiscfields.htm")));
    }

    void aFieldsRowIsEnabledByShowAndItsType_data()
    {
        QTest::addColumn<int>("show");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("enabled");
        // A hidden field disables its whole row, whatever its type.
        QTest::newRow("hidden") << 0 << int(MiscControlType::DropList) << "";
        // The names are listed in the order enabledParts builds them: a text box has no List, and
        // a check box has neither Len nor List.
        QTest::newRow("text box") << 1 << int(MiscControlType::TextBox)
                                  << "Prompt Type ReportType Len Picture DefVal";
        QTest::newRow("drop list") << 1 << int(MiscControlType::DropList)
                                   << "Prompt Type ReportType Len Picture DefVal List";
        QTest::newRow("combo box") << 1 << int(MiscControlType::ComboBox)
                                   << "Prompt Type ReportType Len Picture DefVal List";
        QTest::newRow("check box") << 1 << int(MiscControlType::CheckBox)
                                   << "Prompt Type ReportType Picture DefVal";
    }
    void aFieldsRowIsEnabledByShowAndItsType()
    {
        QFETCH(int, show);
        QFETCH(int, type);
        QFETCH(QString, enabled);
        // Field 3 is the one set; field 2 keeps a new row's defaults, which leave it hidden.
        Define({{QStringLiteral("MSC:F3Show"), show}, {QStringLiteral("MSC:F3Type"), type}});
        WindowController* form = OpenForm();
        QVERIFY(form);
        // Builds each control name such as "F3Prompt" and joins the enabled parts in a fixed
        // order, so the result compares directly with the data column.
        const auto enabledParts = [&](int field) {
            QStringList parts;
            for (const char* part : {"Prompt", "Type", "ReportType", "Len", "Picture", "DefVal", "List"})
                if (form->window.IsEnabled(ControlNumber(*form, QStringLiteral("F%1").arg(field) + part)))
                    parts << QString::fromLatin1(part);
            return parts.join(' ');
        };
        QCOMPARE(enabledParts(3), enabled);
        test::SavePicture(form->window.Root(), QStringLiteral("UpdateMiscFields ") + QTest::currentDataTag());
        // The Show check box stays enabled even when its row is hidden, so that the row can be
        // turned back on.
        QVERIFY(form->window.IsEnabled(ControlNumber(*form, "F3Show")));

        // Show turned the other way turns the row with it; the other fields stay hidden.
        Press(*form, QStringLiteral("F3Show"));
        // After the toggle the row is empty exactly when it was shown before.
        QCOMPARE(enabledParts(3).isEmpty(), show != 0);
        QCOMPARE(enabledParts(2), QString());
    }

    void theTypeChosenEnablesTheList()
    {
        Define({{QStringLiteral("MSC:F1Show"), 1}});
        WindowController* form = OpenForm();
        QVERIFY(form);
        const int list = ControlNumber(*form, "F1List");
        QVERIFY(!form->window.IsEnabled(list));
        // Choosing a type enables or disables the List button at once, before OK.
        Choose(*form, ControlNumber(*form, "F1Type"), 1); // "Drop List"
        QVERIFY(form->window.IsEnabled(list));
        Choose(*form, ControlNumber(*form, "F1Type"), 3); // "Check Box"
        QVERIFY(!form->window.IsEnabled(list));
        // A check box also disables Len, matching the check-box row of the enabling test.
        QVERIFY(!form->window.IsEnabled(ControlNumber(*form, "F1Len")));
    }

    void aLengthStaysWithinWhatTheFieldKeeps()
    {
        Define({{QStringLiteral("MSC:F1Show"), 1}});
        WindowController* form = OpenForm();
        QVERIFY(form);
        // Beyond what the field keeps, the length is refused, never wrapped round to 44 nor cut to 255
        // unseen.
        Type(*form, QStringLiteral("F1Len"), QStringLiteral("300"));
        Press(*form, QStringLiteral("OK"));
        // The form stays open after the refusal, with only the Invalid Entry box shown.
        QCOMPARE(Form(), form);
        QCOMPARE(boxes->Captions(), QStringList{"Invalid Entry"});
        QCOMPARE(boxes->boxes[0].text, QStringLiteral("Len: \"300\" is not a valid value."));
        // Focus goes back to the field that was refused, so the user can type again.
        QCOMPARE(form->window.FocusedControl(), ControlNumber(*form, "F1Len"));
        Type(*form, QStringLiteral("F1Len"), QStringLiteral("255"));
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        // The row written by OK is fetched back from the table, not read from the form.
        const int length = Stored(MiscRecordType::LogEvent)->Value(QStringLiteral("MSC:F1Len")).toInt();
        QCOMPARE(length, 255); // the most it keeps
    }

    void theDefaultValueIsTypedThroughThePicture()
    {
        Define({{QStringLiteral("MSC:F1Show"), 1}, {QStringLiteral("MSC:F1DefVal"), QStringLiteral("12")}});
        WindowController* form = OpenForm();
        QVERIFY(form);
        auto* defaultValue = qobject_cast<QLineEdit*>(form->window.Widget(ControlNumber(*form, "F1DefVal")));
        // With no picture the default value takes up to 255 characters; a picture of @s3 cuts that
        // to 3.
        QCOMPARE(defaultValue->maxLength(), 255);
        Type(*form, QStringLiteral("F1Picture"), QStringLiteral("@s3"));
        QCOMPARE(defaultValue->maxLength(), 3);
        // "abcdef" is typed under the @s3 picture, and the picture is then changed to @n5.
        Type(*form, QStringLiteral("F1DefVal"), QStringLiteral("abcdef"));
        Type(*form, QStringLiteral("F1Picture"), QStringLiteral("@n5"));
        // A numeric picture right-aligns the default value.
        QCOMPARE(defaultValue->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        Type(*form, QStringLiteral("F1DefVal"), QStringLiteral("42"));
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        // What is stored is the last value typed and the last picture, not anything cut to an
        // earlier picture.
        QCOMPARE(Stored(MiscRecordType::LogEvent)->Value(QStringLiteral("MSC:F1DefVal")).toString(),
                 QStringLiteral("42"));
        QCOMPARE(Stored(MiscRecordType::LogEvent)->Value(QStringLiteral("MSC:F1Picture")).toString(),
                 QStringLiteral("@n5"));
    }

    void theListButtonKeepsTheEditedItemsOnlyAfterOK_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("saved");
        // OK in the editor keeps the new items; Cancel leaves the stored "a||b".
        QTest::newRow("OK") << "OK"
                            << "Red|Green";
        QTest::newRow("Cancel") << "Cancel"
                                << "a||b";
    }
    void theListButtonKeepsTheEditedItemsOnlyAfterOK()
    {
        QFETCH(QString, how);
        QFETCH(QString, saved);
        Define({{QStringLiteral("MSC:F4Show"), 1},
                {QStringLiteral("MSC:F4Type"), int(MiscControlType::ComboBox)},
                {QStringLiteral("MSC:F4List"), QStringLiteral("a||b")}});
        WindowController* form = OpenForm();
        QVERIFY(form);
        // Typed before the editor opens, to show that the form's own fields survive the trip
        // through the editor.
        Type(*form, QStringLiteral("F4Prompt"),
             QStringLiteral("Colour:")); // what was typed reaches the record
        Press(*form, QStringLiteral("F4List"));
        // The List button opens the editor on top of the form, and the editor is found by name
        // right after the press.
        WindowController* editor = ListEditor();
        QVERIFY(editor);
        auto* box = qobject_cast<QPlainTextEdit*>(editor->window.Widget(ControlNumber(*editor, "Items")));
        // The editor opens on the field's stored list turned into lines.
        QCOMPARE(box->toPlainText(), QStringLiteral("a\n\nb"));
        box->setPlainText(QStringLiteral("Red\nGreen"));
        Press(*editor, how);
        QVERIFY(!ListEditor());
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        const std::optional<Record> row = Stored(MiscRecordType::LogEvent);
        QCOMPARE(row->Value(QStringLiteral("MSC:F4List")).toString(), saved);
        // The prompt is saved whether the editor ended with OK or Cancel.
        QCOMPARE(row->Value(QStringLiteral("MSC:F4Prompt")).toString(), QStringLiteral("Colour:"));
    }

    void aSecondDefinitionOfAKindIsRefusedAndTheFormStaysOpen()
    {
        // A new row has the log-event type, and init has already stored a log-event row, so OK
        // must hit the type key.
        WindowController* form = OpenForm(Request::Insert); // Log Event, which has its definitions
        QVERIFY(form);
        Press(*form, QStringLiteral("F1Show"));
        Type(*form, QStringLiteral("F1Prompt"), QStringLiteral("Twice:"));
        Press(*form, QStringLiteral("OK"));
        // After the duplicate-key box the form stays open with what was typed.
        QVERIFY(Form());
        QCOMPARE(boxes->boxes.size(), 1);
        QCOMPARE(boxes->boxes[0].caption, QStringLiteral("Duplicate Key Error"));
        auto* prompt = qobject_cast<QLineEdit*>(form->window.Widget(ControlNumber(*form, "F1Prompt")));
        QCOMPARE(prompt->text(), QStringLiteral("Twice:"));
        // The stored row still has the default prompt, so the failed insert changed nothing.
        QCOMPARE(Stored(MiscRecordType::LogEvent)->Value(QStringLiteral("MSC:F1Prompt")).toString(),
                 QStringLiteral("Misc 1:"));
    }

    void deleteAsksFirstAndOpensNoWindow_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Yes") << int(MessageButton::Yes) << true;
        QTest::newRow("No") << int(MessageButton::No) << false;
    }
    void deleteAsksFirstAndOpensNoWindow()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        boxes->answers = {answer};
        // Delete opens no window; it only asks, and OpenForm gives null.
        QVERIFY(!OpenForm(Request::Delete));
        QCOMPARE(boxes->Captions(), QStringList{"Confirm Delete"});
        // The row is gone exactly when the answer was Yes.
        QCOMPARE(!Stored(MiscRecordType::LogEvent), deleted);
    }

    void aNewDefinitionIsWrittenAndAViewAnswersCancelled()
    {
        WindowController* form = OpenForm(Request::Insert);
        QVERIFY(form);
        // Entry 2 of the type list is Task, so this insert does not collide with the log-event
        // row.
        Choose(*form, ControlNumber(*form, "MiscType"), 2); // "Task"
        Press(*form, QStringLiteral("F6Show"));
        Type(*form, QStringLiteral("F6Prompt"), QStringLiteral("Cost:"));
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        const std::optional<Record> task = Stored(MiscRecordType::Task);
        QVERIFY(task);
        QCOMPARE(task->Value(QStringLiteral("MSC:F6Show")).toInt(), 1);
        QCOMPARE(task->Value(QStringLiteral("MSC:F6Prompt")).toString(), QStringLiteral("Cost:"));
        // Fields the user did not touch keep the default prompt of a new row, such as "Misc 5:".
        QCOMPARE(task->Value(QStringLiteral("MSC:F5Prompt")).toString(), QStringLiteral("Misc 5:"));

        int response = -1;
        // A second run in view mode, on whatever record the buffer holds; the response is written
        // when the procedure returns.
        Start([&response] {
            RelationsMSC->Open();
            CurrentContext().GlobalRequestCode = Request::ViewOnly;
            response = CallProcedure(QStringLiteral("UpdateMiscFields"));
            RelationsMSC->Close();
        });
        QVERIFY(Form());
        Press(*Form(), QStringLiteral("Cancel"));
        // Closing a view with Cancel answers Cancelled.
        QCOMPARE(response, int(Response::Cancelled));
    }
};

QTEST_MAIN(UpdateMiscFieldsTest)
#include "tst_UpdateMiscFields.moc"
