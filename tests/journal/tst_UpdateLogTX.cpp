/*
 * Drives the log event editor that UpdateLogTX runs, the way a list of events does. Each case
 * seeds the LOG table directly, opens the editor on a program thread with a request code, and
 * presses its controls. It then checks both the window and the row the table holds afterwards. The
 * test object keeps a data folder for template and voice files, a recorder that captures and
 * answers message boxes, and the response and primed number the editor's thread leaves. init
 * resets access, settings, template and recorder, and cleanup cancels any editor still open.
 */
#include "journal/UpdateLogTX.h"

#include "documents/DocumentPageHeader.h"
#include "documents/SpellCheckDialog.h"
#include "documents/TXEdit.h"
#include "platform/framework/TableRelations.h"
#include "platform/richtext/ButtonBar.h"
#include "platform/richtext/DocumentImages.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/richtext/Ruler.h"
#include "platform/richtext/SpellChecker.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/runtime/PopupChoice.h"
#include "platform/runtime/ShellOpen.h"
#include "platform/store/Table.h"

#include "core/DataFolder.h"
#include "documents/StoredDocument.h"
#include "journal/MiscDefinitions.h"
#include "platform/framework/MessageRecorder.h"
#include "platform/framework/WindowDriver.h"
#include "platform/sound/WaveFixtures.h"
#include "SavePicture.h"
#include "ShownInside.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextTable>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;
using jornix::test::StoredDocument;

namespace {

// Me is the user id the cases log in as, set in initTestCase, and the default creator of seeded
// events. SomeoneElse is any other creator.
constexpr int Me = 5;
constexpr int SomeoneElse = 9;
// The window name the editor is found by.
const QString Editor = QStringLiteral("UpdateLogTX");

// The text of the event's stored document; "(unreadable)" when it holds none the control can read.
QString StoredText(const Record& row)
{
    // Reads the blob back the way the editor loads it: a TXEdit bound to a fresh control loads the
    // LOG:LogDoc blob and is killed before the text is read. A failed load gives "(unreadable)"
    // rather than an empty string, so a blob with nothing readable cannot pass for empty notes.
    RichTextControl control;
    TXEdit txEdit;
    txEdit.Init(&control);
    const bool loaded = txEdit.LoadFromBlob(row.Blob(row.FieldNumber(QStringLiteral("LOG:LogDoc"))));
    txEdit.Kill();
    return loaded ? control.toPlainText() : QStringLiteral("(unreadable)");
}

// The values AddEvent writes. An empty document means the event has no notes document, and the
// creator goes into LOG:LogUniqueID.
struct EventValues
{
    QString description;
    QByteArray document;
    int creator = Me;
};

// The window of the name that is shown on its own, as the editor's dialogs are.
QWidget* ShownWindow(const QString& name)
{
    // Returns the first visible top-level widget with that object name, or null. Hidden widgets of
    // the same name are skipped.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return top;
    return nullptr;
}

WindowController* Form()
{
    return FindWindow(Editor);
}

RichTextControl* Notes(WindowController& form)
{
    // The notes control, found by its object name among the form's children.
    return form.window.Root()->findChild<RichTextControl*>(QStringLiteral("Text"));
}

// The control of an item of the Table menu, by the texts of its submenu and its own.
int TableItem(WindowController& form, const QStringList& path)
{
    // Finds the menu bar's "T&able" menu, then matches each text of the path, ampersands included,
    // against the current menu's actions. A submenu is entered and the walk goes on; a plain
    // action ends it with the control number of its object name. For example {"&Insert", "Row
    // &Below"} enters Insert and returns Row Below's control.
    QMenu* menu = nullptr;
    for (QAction* action : form.window.Root()->findChild<QMenuBar*>()->actions())
        if (action->text() == QLatin1String("T&able"))
            menu = action->menu();
    for (const QString& text : path) {
        QAction* found = nullptr;
        // With no Table menu the list is empty, so the first text is not found and 0 comes back. A
        // text not found, an empty path, or a path that ends on a submenu also gives 0.
        for (QAction* action : menu ? menu->actions() : QList<QAction*>())
            if (action->text() == text)
                found = action;
        if (!found)
            return 0;
        if (found->menu()) {
            menu = found->menu();
            continue;
        }
        return form.window.ControlNumber(found->objectName());
    }
    return 0;
}

QWidget* OpenDialog(const QString& name)
{
    // The same search as ShownWindow, used here for the table dialogs.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return top;
    return nullptr;
}

// What an entry or a display shows.
QString FieldText(WindowController& form, const QString& name)
{
    // An entry is a line edit and gives its text; any other control, such as a display, gives its
    // label.
    const int control = form.window.ControlNumber(name);
    auto* edit = qobject_cast<QLineEdit*>(form.window.Widget(control));
    return edit ? edit->text() : form.window.Label(control);
}

} // namespace

// Every case shares one data folder for the whole run, and a LOG relation opened on the test
// thread in initTestCase, which AddEvent and Row use.
class UpdateLogTXTest : public QObject
{
    Q_OBJECT

    test::DataFolder data;
    // Recreated in each init, so Captions and boxes list only the running case's message boxes,
    // and answers scripted by one case do not carry over.
    std::unique_ptr<test::MessageRecorder> boxes;
    // The GlobalResponseCode the editor's thread read after UpdateLogTX returned.
    int response = 0;
    // A new event's row is written under the number the list primed, so cases read this after OK
    // to fetch the row the editor stored.
    qint32 primedNumber = 0; // the number of the new event that the list primed

    // The template that new events, and events without a document, start from. init deletes it so
    // that only the cases that write one get one.
    QString TemplateFile() const { return data.FilePath(QStringLiteral("default.tx")); }
    // The voice file of an event, named from its number: l_42.wav for event 42.
    QString VoiceFile(qint32 number) const { return data.FilePath(QStringLiteral("l_%1.wav").arg(number)); }

    // Writes an event straight into the table and gives its number.
    qint32 AddEvent(const EventValues& values)
    {
        // The buffer is cleared before PrepareRecord so no field of an earlier row leaks in. The
        // number is read only after PrepareRecord has given the record its LOG:LogNum.
        AccessLOG->GetTable().ClearBuffer();
        AccessLOG->PrepareRecord();
        Record& buffer = AccessLOG->Buffer();
        buffer.SetValue(QStringLiteral("LOG:LogDescription"), values.description);
        // Every seeded event is dated 30 September 2003 and created on 29 September by "tester".
        buffer.SetValue(QStringLiteral("LOG:LogDate"), DayNumberFromDate(QDate(2003, 9, 30)));
        buffer.SetValue(QStringLiteral("LOG:LogUniqueID"), values.creator);
        buffer.SetValue(QStringLiteral("LOG:LogCreateDate"), DayNumberFromDate(QDate(2003, 9, 29)));
        buffer.SetValue(QStringLiteral("LOG:LogCreateLoginID"), QStringLiteral("tester"));
        buffer.SetValue(QStringLiteral("LOG:LogDoc"), values.document);
        const qint32 number = buffer.Value(QStringLiteral("LOG:LogNum")).toInt();
        // A failed insert only warns and the number is still returned, so a later Row on it comes
        // back empty.
        if (AccessLOG->InsertQuiet() != 0)
            qWarning("The event was not written");
        return number;
    }

    // The event's row as the table holds it; an empty record when it is gone.
    Record Row(qint32 number)
    {
        AccessLOG->GetTable().ClearBuffer();
        AccessLOG->Buffer().SetValue(QStringLiteral("LOG:LogNum"), number);
        // Fetches by the auto-number key. Any nonzero result gives a default Record, which cases
        // tell from a real row by a null Owner().
        if (AccessLOG->FetchQuiet(AccessLOG->GetTable().AutoNumberKey()) != 0)
            return Record();
        return AccessLOG->Buffer();
    }

    // Opens the editor as a list does: for insert on a record the list has primed, otherwise on the event.
    WindowController* Open(int request, qint32 number = 0)
    {
        // Cleared before the start, so a case that gets no window still reads the response this
        // run set.
        response = 0;
        Start([this, request, number] {
            // The whole body runs on the editor's own program thread. The relation is opened there
            // too and closed once UpdateLogTX returns, so the request code, the buffer and the
            // response all belong to that thread's context.
            RelationsLOG->Open();
            if (request == Request::Insert) {
                // For insert the list primes a new record first, and its LOG:LogNum is kept for
                // the case to fetch after OK.
                AccessLOG->PrepareRecord();
                primedNumber = AccessLOG->Buffer().Value(QStringLiteral("LOG:LogNum")).toInt();
            } else {
                // For any other request the event is fetched by number into the buffer before the
                // editor starts.
                AccessLOG->GetTable().ClearBuffer();
                AccessLOG->Buffer().SetValue(QStringLiteral("LOG:LogNum"), number);
                AccessLOG->FetchQuiet(AccessLOG->GetTable().AutoNumberKey());
            }
            // The request code goes on the thread's context for UpdateLogTX to read.
            CurrentContext().GlobalRequestCode = quint8(request);
            UpdateLogTX();
            response = CurrentContext().GlobalResponseCode;
            RelationsLOG->Close();
        });
        // Null when the editor ended without showing a window, as it does for a refused user and
        // for delete.
        return Form();
    }

    void TypeNotes(WindowController& form, const QString& text)
    {
        // The focus goes to the notes before the clicks. WaitIdle then lets the editor handle the
        // typing before the case checks anything.
        RichTextControl* notes = Notes(form);
        notes->setFocus();
        QTest::keyClicks(notes, text);
        WaitIdle();
    }

private slots:
    void initTestCase()
    {
        WindowDescription::SetImageFolder(QStringLiteral(":/icons"));
        // Both the data path text and GLO.DataPath point at the data folder, so the template and
        // the voice files are read and written there.
        DataPathText = data.Path();
        GLO.DataPath = DataPathText;
        UsrAccess::LoginID = QStringLiteral("tester");
        // With the login "tester" and the id Me, the cases are the creator of every event seeded
        // with the default creator.
        CurrentUserUniqueID = Me;
        // Opens LOG for the test thread's own AddEvent and Row; each editor thread opens its own
        // in Open.
        QCOMPARE(RelationsLOG->Open(), 0);
    }
    void cleanupTestCase()
    {
        EndProgramThreads();
        RelationsLOG->Close();
    }
    void init()
    {
        // Every case starts at full access (2), with no selected date, default font style 400,
        // ruler mode 1, no template and a fresh recorder.
        CurrentUserAccess[AccessArea::LogEvents] = 2;
        SelectedDate = 0;
        GLO.DefFontStyle = 400;
        GLO.TXRulerScaleMode = 1;
        QFile::remove(TemplateFile());
        boxes = std::make_unique<test::MessageRecorder>();
    }
    void cleanup()
    {
        if (WindowController* form = Form()) {
            // An editor left open is cancelled here with CANCELACTION set to 0 first, as the cases
            // that cancel at their end also do. The check after it fails the case if a form
            // stayed.
            form->CANCELACTION = 0;
            Press(*form, QStringLiteral("Cancel"));
        }
        QVERIFY(!Form());
        boxes.reset();
        // The shell-open runner set by the link case is dropped so it cannot answer in a later
        // case.
        SetShellOpenRunner({});
    }

    void theCaptionSaysWhatTheEditorDoes_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("access");
        QTest::addColumn<QString>("caption");
        // Insert names the record "(New)". A change names it by its description, with the trailing
        // spaces of "Dentist   " dropped. A change asked for at view-only access (1) opens as
        // "View Record".
        QTest::newRow("insert") << int(Request::Insert) << 2 << "Record Will Be Added  (New)";
        QTest::newRow("change") << int(Request::Change) << 2 << "Record Will Be Changed  (Dentist)";
        QTest::newRow("view") << int(Request::ViewOnly) << 2 << "View Record";
        QTest::newRow("change by a user who may only view") << int(Request::Change) << 1 << "View Record";
    }
    void theCaptionSaysWhatTheEditorDoes()
    {
        QFETCH(int, request);
        QFETCH(int, access);
        QFETCH(QString, caption);
        const qint32 number =
            AddEvent({QStringLiteral("Dentist   "), StoredDocument(QStringLiteral("Teeth"))});
        CurrentUserAccess[AccessArea::LogEvents] = quint8(access);
        WindowController* form = Open(request, number);
        QVERIFY(form);
        QCOMPARE(form->window.Caption(), caption);
    }

    void aUserWithoutAccessGetsOnlyTheMessage()
    {
        // Access 0 refuses the editor: only the Access Denied box shows, no window opens, and the
        // response is Cancelled.
        CurrentUserAccess[AccessArea::LogEvents] = 0;
        QVERIFY(!Open(Request::Insert));
        QCOMPARE(boxes->Captions(), QStringList{"Access Denied"});
        QCOMPARE(boxes->boxes[0].text,
                 QStringLiteral("You are not allowed to view or edit Log Events. Please contact your system "
                                "administrator to request access."));
        QCOMPARE(response, int(Response::Cancelled));
    }

    void aNewEventTakesTheSelectedDateOrToday_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("dayString");
        // The case's clock says Thursday 4 December 2025, so with SelectedDate 0 a new event takes
        // that day, while a chosen day number wins over today.
        QTest::newRow("Date View chose a day")
            << DayNumberFromDate(QDate(2003, 9, 30)) << "Tuesday, September 30, 2003";
        QTest::newRow("no day chosen yet: today") << 0 << "Thursday, December 4, 2025";
    }
    void aNewEventTakesTheSelectedDateOrToday()
    {
        QFETCH(int, selected);
        QFETCH(QString, dayString);
        SetFixedClock(QDateTime(QDate(2025, 12, 4), QTime(9, 30)));
        SelectedDate = selected;
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        QCOMPARE(FieldText(*form, QStringLiteral("DayString")), dayString);
        // A new event carries the logged-in login as its creator.
        QCOMPARE(FieldText(*form, QStringLiteral("LOG:LogCreateLoginID")), QStringLiteral("tester"));
        SetFixedClock({});
    }

    // The template of the data folder starts every event whose notes hold no document.
    void theTemplateStartsAnEventWithoutADocument_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("text");
        // The damaged row keeps the page header and 8 bytes of a stored document, then adds stray
        // text. The editor must treat it as no document and show the template.
        QTest::newRow("new event") << int(Request::Insert) << QByteArray() << "From the template";
        QTest::newRow("event without a document")
            << int(Request::Change) << QByteArray() << "From the template";
        QTest::newRow("event with a document")
            << int(Request::Change) << StoredDocument(QStringLiteral("Own notes")) << "Own notes";
        QTest::newRow("damaged document: as none")
            << int(Request::Change)
            << StoredDocument(QStringLiteral("Own notes")).left(DocumentPageHeader::Size + 8) + "no document"
            << "From the template";
    }
    void theTemplateStartsAnEventWithoutADocument()
    {
        QFETCH(int, request);
        QFETCH(QByteArray, document);
        QFETCH(QString, text);
        {
            // The template is saved in the control's own format. The block ends that control
            // before the editor opens.
            RichTextControl templateControl;
            templateControl.setPlainText(QStringLiteral("From the template"));
            QVERIFY(templateControl.SaveFile(TemplateFile(), TextFormat::OwnFormat));
        }
        const qint32 number = AddEvent({QStringLiteral("Dentist"), document});
        WindowController* form = Open(request, number);
        QVERIFY(form);
        QCOMPARE(Notes(*form)->toPlainText(), text);
        // Nothing was edited: OK leaves the document as it was.
        Press(*form, QStringLiteral("OK"));
        // Only the change rows are checked after OK, as no description was typed for the new
        // event. For a change the blob must match the seeded bytes exactly, damaged ones included,
        // since showing the template is not an edit.
        if (request == Request::Change) {
            QVERIFY(!Form());
            QCOMPARE(Row(number).Blob(Row(number).FieldNumber(QStringLiteral("LOG:LogDoc"))), document);
        }
    }

    // A new event that starts from the data folder's template takes it as its own notes: they are stored with
    // the event, so that search, the reports and later opens show them whatever becomes of the template. The
    // template is found whatever the case of its name, and may be a stored document with its page header (a
    // copy of a sample document).
    void aNewEventFromTheTemplateStoresTheTemplateAsItsNotes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        RichTextControl saved;
        saved.setPlainText(QStringLiteral("From the template"));
        const QByteArray ownFormat = saved.Save(TextFormat::OwnFormat).bytes;
        // The same template text saved in the editor's own format under two cases of its name, and
        // a stored document with its page header, written as the template file.
        QTest::newRow("saved by the editor") << "default.tx" << ownFormat;
        QTest::newRow("named in the case of the save mask") << "default.TX" << ownFormat;
        QTest::newRow("a stored document with its page header")
            << "default.tx" << StoredDocument(QStringLiteral("From a sample document"));
    }
    void aNewEventFromTheTemplateStoresTheTemplateAsItsNotes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        // Reads any of these forms to plain text: the page header is stripped from the bytes
        // before they load in the own format, so the raw template and the stored blob compare by
        // text alone.
        const auto plainText = [](QByteArray document) {
            DocumentPageHeader header;
            TXEdit::StripPageHeader(document, header);
            RichTextControl control;
            control.Load(document, TextFormat::OwnFormat);
            return control.toPlainText();
        };
        const QString templateText = plainText(bytes);
        // Checks the helper itself: every form of the template must read back to text starting
        // with "From ".
        QVERIFY(templateText.startsWith(QStringLiteral("From ")));
        QFile file(data.FilePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        // Loading the template, whatever the case of its name or its form, shows no message box.
        QVERIFY(boxes->boxes.isEmpty());
        QCOMPARE(Notes(*form)->toPlainText(), templateText);
        const qint32 number = primedNumber;
        Type(*form, QStringLiteral("Description"), QStringLiteral("Dentist"));
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        QCOMPARE(response, int(Response::Completed));
        const Record row = Row(number);
        QCOMPARE(plainText(row.Blob(row.FieldNumber(QStringLiteral("LOG:LogDoc")))), templateText);
        // The file is removed here because init removes only the lower-case default.tx.
        QFile::remove(data.FilePath(name));
    }

    void aBlankDescriptionIsRefusedAndTheTypedValuesStay()
    {
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        Type(*form, QStringLiteral("Location"), QStringLiteral("Room 5"));
        // A description of three spaces counts as blank. The Location typed before the refusal
        // must survive it, and the stored description stays "Dentist" since nothing was written.
        Type(*form, QStringLiteral("Description"), QStringLiteral("   "));
        Press(*form, QStringLiteral("Enlarge"));
        // Enlarge hides the field sheet, so the refusal has to bring the sheet back before the
        // focus can go to the description.
        QVERIFY(form->window.IsHidden(form->window.ControlNumber("Sheet")));
        Press(*form, QStringLiteral("OK"));
        QCOMPARE(boxes->Captions(), QStringList{"Information"});
        QCOMPARE(boxes->boxes[0].text, QStringLiteral("Description is required."));
        QCOMPARE(boxes->boxes[0].icon, MessageIcon::Exclamation);
        QVERIFY(Form());
        QCOMPARE(FieldText(*form, QStringLiteral("Location")), QStringLiteral("Room 5"));
        // The enlarged notes give the fields back, with the focus on the description.
        QVERIFY(!form->window.IsHidden(form->window.ControlNumber("Sheet")));
        QCOMPARE(form->window.FocusedControl(), form->window.ControlNumber("Description"));
        QCOMPARE(Row(number).Value(QStringLiteral("LOG:LogDescription")).toString(),
                 QStringLiteral("Dentist"));
    }

    void aNewEventWithoutNotesIsRefused()
    {
        {
            RichTextControl templateControl;
            templateControl.setPlainText(QStringLiteral("From the template"));
            QVERIFY(templateControl.SaveFile(TemplateFile(), TextFormat::OwnFormat));
        }
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        const qint32 number = primedNumber;
        Type(*form, QStringLiteral("Description"), QStringLiteral("Dentist"));
        RichTextControl* notes = Notes(*form);
        notes->setFocus();
        // Ctrl+A and then Delete empty the notes that the template filled. OK is refused with the
        // notes message and the focus goes to the notes, and typing then lets the same form save.
        QTest::keyClick(notes, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(notes, Qt::Key_Delete);
        WaitIdle();
        Press(*form, QStringLiteral("OK"));
        QCOMPARE(boxes->Captions(), QStringList{"Information"});
        QCOMPARE(boxes->boxes[0].text, QStringLiteral("Log Event notes is required."));
        QVERIFY(Form());
        QVERIFY(notes->hasFocus());
        TypeNotes(*form, QStringLiteral("Filling"));
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        QCOMPARE(response, int(Response::Completed));
        const Record row = Row(number);
        QCOMPARE(row.Value(QStringLiteral("LOG:LogDescription")).toString(), QStringLiteral("Dentist"));
        QCOMPARE(row.Value(QStringLiteral("LOG:LogCreateLoginID")).toString(), QStringLiteral("tester"));
        // The new row holds the description, the login and the user id of the logged-in tester as
        // its creator.
        QCOMPARE(row.Value(QStringLiteral("LOG:LogUniqueID")).toInt(), Me);
    }

    void editingOnlyTheDocumentStampsTheEditAndStoresIt()
    {
        const QDateTime now(QDate(2025, 12, 4), QTime(9, 30));
        SetFixedClock(now);
        // The seeded event has no document, so typing is its only edit.
        const qint32 number = AddEvent({QStringLiteral("Dentist"), {}});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        TypeNotes(*form, QStringLiteral("Clean teeth"));
        const qint32 documentLength = Notes(*form)->SaveLength(TextFormat::OwnFormat);
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        QCOMPARE(response, int(Response::Completed));
        const Record row = Row(number);
        const int today = DayNumberFromDate(now.date());
        // OK stamps the document's edit date and time, the last-edit date and the last-edit login,
        // all from the case's clock.
        QCOMPARE(row.Value(QStringLiteral("LOG:LogDocEditDate")).toInt(), today);
        QCOMPARE(row.Value(QStringLiteral("LOG:LogDocEditTime")).toInt(), TimeFromQTime(now.time()));
        QCOMPARE(row.Value(QStringLiteral("LOG:LogLastEditDate")).toInt(), today);
        QCOMPARE(row.Value(QStringLiteral("LOG:LogLastEditLoginID")).toString(), QStringLiteral("tester"));
        const QByteArray blob = row.Blob(row.FieldNumber(QStringLiteral("LOG:LogDoc")));
        // The blob is a page header followed by the notes in the control's own format, so its size
        // is the header size plus SaveLength. The header fields are compared with fixed values.
        QCOMPARE(blob.size(), DocumentPageHeader::Size + documentLength);
        const DocumentPageHeader header = DocumentPageHeader::FromBytes(blob.constData());
        QCOMPARE(header.LVERSION, 23);
        QCOMPARE(header.LWIDTH, 11800);
        QCOMPARE(header.LHEIGHT, 15000);
        QCOMPARE(StoredText(row), QStringLiteral("Clean teeth"));
        SetFixedClock({});
    }

    // Closing after an edit of the notes alone asks to save them; the document is written only by saving.
    void closingAfterEditingOnlyTheNotesAsksToSave_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Yes saves the notes") << int(MessageButton::Yes) << "More Teeth";
        QTest::newRow("No keeps the event as it was") << int(MessageButton::No) << "Teeth";
    }
    void closingAfterEditingOnlyTheNotesAsksToSave()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        RichTextControl* notes = Notes(*form);
        notes->setFocus();
        // Ctrl+Home puts the cursor before "Teeth", so typing "More " gives "More Teeth".
        QTest::keyClick(notes, Qt::Key_Home, Qt::ControlModifier);
        TypeNotes(*form, QStringLiteral("More "));
        // The recorder answers the Save Record box with the row's button.
        boxes->answers = {answer};
        Press(*form, QStringLiteral("Cancel"));
        QCOMPARE(boxes->Captions(), QStringList{"Save Record"});
        QVERIFY(!Form());
        QCOMPARE(StoredText(Row(number)), stored);
    }

    void aCancelledNewEventLeavesNoRowAndNoVoiceFile()
    {
        const QString wave = data.FilePath(QStringLiteral("greeting.wav"));
        // A wave file is written in the data folder for the import to pick.
        QVERIFY(test::WriteWave(wave, {1, 11025, 8}, 500));
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        const qint32 number = primedNumber;
        Type(*form, QStringLiteral("Description"), QStringLiteral("Dentist"));
        CommonDialogAnswer chosen;
        chosen.accepted = true;
        chosen.path = wave;
        // The script answers the file dialog with the wave's path, and the import copies it to the
        // voice file under the primed number.
        DialogScript dialogs({chosen});
        Press(*form, QStringLiteral("ImportVoiceMessage"));
        QVERIFY(QFileInfo::exists(VoiceFile(number)));
        // Answering No to Save Record must drop both the voice file and the row of the primed
        // number, with the response Cancelled.
        boxes->answers = {MessageButton::No};
        Press(*form, QStringLiteral("Cancel"));
        QCOMPARE(boxes->Captions(), QStringList{"Save Record"});
        QVERIFY(!Form());
        QCOMPARE(response, int(Response::Cancelled));
        QVERIFY(!Row(number).Owner());
        QVERIFY(!QFileInfo::exists(VoiceFile(number)));
    }

    void aDeleteRequestRemovesTheRowAndItsVoiceFileWithoutAWindow()
    {
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        QVERIFY(test::WriteWave(VoiceFile(number), {1, 11025, 8}, 500));
        // Delete runs without a window: the recorder answers Yes to Confirm Delete, and both the
        // row and the voice file of its number are removed.
        boxes->answers = {MessageButton::Yes};
        // The thread ends by itself: no window waited for the user.
        QVERIFY(!Open(Request::Delete, number));
        QCOMPARE(response, int(Response::Completed));
        QCOMPARE(boxes->Captions(), QStringList{"Confirm Delete"});
        QVERIFY(!Row(number).Owner());
        QVERIFY(!QFileInfo::exists(VoiceFile(number)));
    }

    void aUserWhoMayOnlyViewChangesNothing()
    {
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        // Access 1 opens a change as view only. OK is hidden, the description, the rank and the
        // notes are read-only, and the listed buttons are disabled. Cancel then reports Cancelled.
        CurrentUserAccess[AccessArea::LogEvents] = 1;
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        WindowDescription& window = form->window;
        QVERIFY(window.IsHidden(window.ControlNumber("OK")));
        QVERIFY(qobject_cast<QLineEdit*>(window.Widget(window.ControlNumber("Description")))->isReadOnly());
        QVERIFY(qobject_cast<QAbstractSpinBox*>(window.Widget(window.ControlNumber("Rank")))->isReadOnly());
        QVERIFY(Notes(*form)->isReadOnly());
        for (const char* control : {"SelectDocument", "ChangeDate", "RecordVoiceMessage",
                                    "ImportVoiceMessage", "DeleteVoiceMessage", "Private"})
            QVERIFY2(!window.IsEnabled(window.ControlNumber(QString::fromLatin1(control))), control);
        Press(*form, QStringLiteral("Cancel"));
        QVERIFY(!Form());
        QCOMPARE(response, int(Response::Cancelled));
    }

    void onlyTheCreatorChangesThePrivacy_data()
    {
        QTest::addColumn<int>("creator");
        QTest::addColumn<bool>("enabled");
        // The Private box is enabled only when the event's LOG:LogUniqueID is the logged-in user
        // id, Me.
        QTest::newRow("the creator") << Me << true;
        QTest::newRow("another user") << SomeoneElse << false;
    }
    void onlyTheCreatorChangesThePrivacy()
    {
        QFETCH(int, creator);
        QFETCH(bool, enabled);
        const qint32 number =
            AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth")), creator});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        QCOMPARE(form->window.IsEnabled(form->window.ControlNumber("Private")), enabled);
    }

    void theDefaultFontStyleGivesNewTextItsStyle_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<bool>("strikeOut");
        // GLO.DefFontStyle adds flags to a weight: 4096 italic, 8192 underline, 16384
        // strike-through, as the row names say. A weight of 700 or more counts as bold, so 800 and
        // 900 are bold and 400 is not. The last row sets all four.
        QTest::newRow("400: nothing") << 400 << false << false << false << false;
        QTest::newRow("700: bold only") << 700 << true << false << false << false;
        QTest::newRow("4096 + 700: italic and bold") << 4096 + 700 << true << true << false << false;
        QTest::newRow("8192: underline") << 8192 << false << false << true << false;
        QTest::newRow("16384: strike-through") << 16384 << false << false << false << true;
        QTest::newRow("800: bold") << 800 << true << false << false << false;
        QTest::newRow("900 with every flag") << 900 + 4096 + 8192 + 16384 << true << true << true << true;
    }
    void theDefaultFontStyleGivesNewTextItsStyle()
    {
        QFETCH(int, style);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(bool, strikeOut);
        GLO.DefFontStyle = style;
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        const QTextCharFormat format = Notes(*form)->currentCharFormat();
        QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
        QCOMPARE(format.fontItalic(), italic);
        QCOMPARE(format.fontUnderline(), underline);
        QCOMPARE(format.fontStrikeOut(), strikeOut);
        // New text also takes the default font size.
        QCOMPARE(format.fontPointSize(), qreal(GLO.DefFontSize));
    }

    void theRulerTakesItsUnitsFromTheSettings_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("units");
        // Modes 1, 2 and 3 each give the ruler's units. Any other mode, such as 7, gives what mode
        // 1 gives.
        QTest::newRow("1: inches") << 1 << 2;
        QTest::newRow("2: centimetres") << 2 << 1;
        QTest::newRow("3: millimetres") << 3 << 0;
        QTest::newRow("anything else: inches") << 7 << 2;
    }
    void theRulerTakesItsUnitsFromTheSettings()
    {
        QFETCH(int, mode);
        QFETCH(int, units);
        GLO.TXRulerScaleMode = quint8(mode);
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        auto* ruler = form->window.Root()->findChild<Ruler*>(QStringLiteral("Ruler"));
        QVERIFY(ruler);
        QCOMPARE(ruler->ScaleUnits(), units);
    }

    void changeDateTakesTheDayPickedOrKeepsTheDate_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("dayString");
        // September 2003 begins on a Monday, so its first row starts with Sunday 31 August.
        QTest::newRow("a day picked") << "Day18"
                                      << "Wednesday, September 17, 2003";
        QTest::newRow("cancelled") << "Cancel"
                                   << "Tuesday, September 30, 2003";
    }
    void changeDateTakesTheDayPickedOrKeepsTheDate()
    {
        QFETCH(QString, press);
        QFETCH(QString, dayString);
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        Press(*form, QStringLiteral("ChangeDate"));
        WindowController* calendar = FindWindow(QStringLiteral("SelectDate"));
        QVERIFY(calendar);
        QCOMPARE(calendar->window.Caption(), QStringLiteral("Select Date"));
        // Either press must close the picker and return control to the form, whose day display
        // then shows the resulting date.
        Press(*calendar, press);
        QVERIFY(!FindWindow(QStringLiteral("SelectDate")));
        QCOMPARE(FieldText(*form, QStringLiteral("DayString")), dayString);
    }

    void theLinkButtonOpensTheLinkOrSaysWhy_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("captions");
        // The runner set in the case records each argument and returns the row's exit code. An
        // empty link is refused with a message before the runner is called, a nonzero exit gives
        // the error box, and 0 opens with no box.
        QTest::newRow("no link") << "" << 0 << QStringList{"Missing Document Link Value"};
        QTest::newRow("nothing handles it") << "notes.xyz" << 3 << QStringList{"Error Launching Document"};
        QTest::newRow("opened") << "www.example.org" << 0 << QStringList{};
    }
    void theLinkButtonOpensTheLinkOrSaysWhy()
    {
        QFETCH(QString, link);
        QFETCH(int, exitCode);
        QFETCH(QStringList, captions);
        QStringList opened;
        SetShellOpenRunner([&](const QString& argument) {
            opened << argument;
            return exitCode;
        });
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        Type(*form, QStringLiteral("DocLink"), link);
        Press(*form, QStringLiteral("OpenLink"));
        QCOMPARE(boxes->Captions(), captions);
        QCOMPARE(opened.size(), link.isEmpty() ? 0 : 1);
        // For an empty link the focus goes back to the link entry.
        if (link.isEmpty())
            QCOMPARE(form->window.FocusedControl(), form->window.ControlNumber("DocLink"));
    }

    void aCancelledDocumentChoiceKeepsTheLink()
    {
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        // A DialogScript with no answers cancels the file dialog. The link typed before must be
        // kept, and the dialog asks with an all-files filter.
        Type(*form, QStringLiteral("DocLink"), QStringLiteral("www.example.org"));
        DialogScript dialogs; // cancels
        Press(*form, QStringLiteral("SelectDocument"));
        QCOMPARE(dialogs.asked.size(), std::size_t(1));
        QCOMPARE(dialogs.asked[0].title, QStringLiteral("Select Document"));
        QCOMPARE(dialogs.asked[0].filters, QStringLiteral("All Files|*.*"));
        QCOMPARE(FieldText(*form, QStringLiteral("DocLink")), QStringLiteral("www.example.org"));
    }

    void theHistoryKeyPutsBackTheValueTheFieldOpenedWith()
    {
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        Type(*form, QStringLiteral("Description"), QStringLiteral("Doctor"));
        // Select puts the focus on the description, which the key then acts on. Ctrl+' puts back
        // "Dentist", the value it opened with, over the typed "Doctor".
        form->window.Select(form->window.ControlNumber("Description"));
        PressKey(*form, Qt::Key_Apostrophe, Qt::ControlModifier);
        QCOMPARE(FieldText(*form, QStringLiteral("Description")), QStringLiteral("Dentist"));
    }

    // The user-defined fields of log events stand on the Misc tab; only a new event takes their defaults.
    void theMiscTabHoldsTheUserDefinedFields_data()
    {
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("colour");
        // Field 2 has the default "Blue": a new event shows it, while a changed event shows the
        // stored value, which AddEvent left empty.
        QTest::newRow("new event: the default") << int(Request::Insert) << "Blue";
        QTest::newRow("changed event: as stored") << int(Request::Change) << "";
    }
    void theMiscTabHoldsTheUserDefinedFields()
    {
        QFETCH(int, request);
        QFETCH(QString, colour);
        // Defines user fields 2 (with a default) and 5. Field 1 stays undefined, so it gets no
        // control.
        test::Define({{2, MiscControlType::TextBox, QStringLiteral("Colour:"), QStringLiteral("Blue")},
                      {5, MiscControlType::TextBox, QStringLiteral("Size:")}});
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        WindowController* form = Open(request, number);
        // The definitions are cleared once the editor is open, so no later case sees them; the
        // open window keeps the controls it built.
        test::Define({}, false);
        QVERIFY(form);
        QCOMPARE(FieldText(*form, QStringLiteral("LOG:LogMisc2")), colour);
        const int size = form->window.ControlNumber(QStringLiteral("LOG:LogMisc5"));
        QVERIFY(size);
        QVERIFY(!form->window.ControlNumber(QStringLiteral("LOG:LogMisc1")));
        // The rows keep their place in the tab when the window grows and shrinks.
        PickTab(*form, form->window.ControlNumber("Sheet"), 2);
        QWidget* root = form->window.Root();
        QWidget* entry = form->window.Widget(size);
        QWidget* tab = entry->parentWidget();
        const QPoint place = entry->mapTo(tab, QPoint(0, 0));
        const QSize opened = root->size();
        // The window grows by 120 by 200 and then returns to its opened size; the entry must sit
        // at the same place both times.
        root->resize(opened + QSize(120, 200));
        WaitIdle();
        QCOMPARE(entry->mapTo(tab, QPoint(0, 0)), place);
        root->resize(opened);
        WaitIdle();
        QCOMPARE(entry->mapTo(tab, QPoint(0, 0)), place);
    }

    // Each thread's editor keeps its own notes: saving one stores its own text, the other stays as it was.
    void editorsOnTwoThreadsKeepTheirOwnNotes()
    {
        const qint32 first = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        const qint32 second = AddEvent({QStringLiteral("Baker"), StoredDocument(QStringLiteral("Bread"))});
        // Both editors are open at once on two program threads.
        WindowController* firstForm = Open(Request::Change, first);
        WindowController* secondForm = Open(Request::Change, second);
        QVERIFY(firstForm && secondForm && firstForm != secondForm);
        RichTextControl* notes = Notes(*firstForm);
        notes->setFocus();
        // Ctrl+End puts the cursor after "Teeth", so the stored text becomes "Teeth cleaned".
        QTest::keyClick(notes, Qt::Key_End, Qt::ControlModifier);
        TypeNotes(*firstForm, QStringLiteral(" cleaned"));
        Press(*firstForm, QStringLiteral("OK"));
        // After the first closes on OK, only the second is found, and its notes are untouched.
        QCOMPARE(Form(), secondForm);
        QCOMPARE(Notes(*secondForm)->toPlainText(), QStringLiteral("Bread"));
        QCOMPARE(StoredText(Row(first)), QStringLiteral("Teeth cleaned"));
    }

    void theHistoryKeyPutsBackTheLogTypeFromItsButtons()
    {
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        // The seeded event sets no log type, so it opens on None. After Work is clicked, Ctrl+' on
        // Work must check None again.
        auto* work = form->window.Root()->findChild<QAbstractButton*>(QStringLiteral("Work"));
        QVERIFY(work);
        work->click();
        WaitIdle();
        work->setFocus();
        PressKey(*form, Qt::Key_Apostrophe, Qt::ControlModifier);
        auto* none = form->window.Root()->findChild<QAbstractButton*>(QStringLiteral("None"));
        QVERIFY(none && none->isChecked());
    }

    void theCommandsFollowTheViewMode_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("inViewMode");
        QTest::addColumn<bool>("inChangeMode"); // as the editor opens, nothing edited yet
        // Each row gives whether the control is enabled at view-only access (1) and at full access
        // (2) as the editor opens. Undo and Redo are off at both, since nothing has been edited.
        // Commands that only read, print, find or toggle the display stay on in view mode; those
        // that edit are off.
        const std::tuple<const char*, bool, bool> rows[] = {
            {"New", false, true},
            {"Import", false, true},
            {"Export", true, true},
            {"PageSetup", false, true},
            {"PrinterSetup", true, true},
            {"PrintDocument", true, true},
            {"Exit", true, true},
            {"Undo", false, false},
            {"Redo", false, false},
            {"Cut", false, true},
            {"Copy", true, true},
            {"Paste", false, true},
            {"SelectAll", true, true},
            {"Find", true, true},
            {"Replace", false, true},
            {"SpellCheck", false, true},
            {"ShowHide", true, true},
            {"200", true, true},
            {"DateTime", false, true},
            {"TextFile", false, true},
            {"Image", false, true},
            {"Object", false, true},
            {"Image:2", false, true}, // Format > Image
            {"InsertImageTool", false, true},
            {"InsertObjectTool", false, true},
            {"Font", false, true},
            {"Left", false, true},
            {"EditStyles", false, true},
            {"ShowHideGridLines", true, true},
            {"CopyTool", true, true},
            {"FindTool", true, true},
            {"ForeColorTool", false, true},
            {"BackgroundColorTool", false, true},
            {"DecreaseIndentTool", false, true},
            {"IncreaseIndentTool", false, true},
            {"InsertDateTimeTool", false, true},
            {"SelectScrapTool", false, true},
            {"HelpTool", true, true},
        };
        for (const auto& [control, inView, inChange] : rows)
            QTest::newRow(control) << QString::fromLatin1(control) << inView << inChange;
    }
    void theCommandsFollowTheViewMode()
    {
        QFETCH(QString, control);
        QFETCH(bool, inViewMode);
        QFETCH(bool, inChangeMode);
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        // The same event is opened once per access level, and each editor is cancelled before the
        // next one opens.
        for (const int access : {1, 2}) {
            CurrentUserAccess[AccessArea::LogEvents] = access;
            WindowController* form = Open(Request::Change, number);
            QVERIFY(form);
            const int item = ControlNumber(*form, control);
            QVERIFY(item);
            QCOMPARE(form->window.IsEnabled(item), access == 1 ? inViewMode : inChangeMode);
            form->CANCELACTION = 0;
            Press(*form, QStringLiteral("Cancel"));
            QVERIFY(!Form());
        }
    }

    // The formatting bar of notes that may only be viewed is off: its buttons change nothing.
    void theFormattingBarFollowsTheViewMode()
    {
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        for (const int access : {1, 2}) {
            CurrentUserAccess[AccessArea::LogEvents] = access;
            WindowController* form = Open(Request::Change, number);
            QVERIFY(form);
            auto* bar = form->window.Root()->findChild<ButtonBar*>();
            QVERIFY(bar);
            // The bar is enabled only at full access.
            QCOMPARE(bar->isEnabled(), access == 2);
            form->CANCELACTION = 0;
            Press(*form, QStringLiteral("Cancel"));
            QVERIFY(!Form());
        }
    }

    // The Edit menu shows the keys the notes take for its items.
    void theEditMenuShowsTheKeysTheNotesTake()
    {
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        const std::pair<const char*, QKeySequence::StandardKey> items[] = {
            {"Undo", QKeySequence::Undo},   {"Redo", QKeySequence::Redo},
            {"Cut", QKeySequence::Cut},     {"Copy", QKeySequence::Copy},
            {"Paste", QKeySequence::Paste}, {"SelectAll", QKeySequence::SelectAll}};
        for (const auto& [name, keys] : items) {
            QAction* action = form->window.Action(ControlNumber(*form, QString::fromLatin1(name)));
            QVERIFY2(action, name);
            // The item's text after the tab shows the native form of the standard key.
            QCOMPARE(action->text().section(QLatin1Char('\t'), 1),
                     QKeySequence(keys).toString(QKeySequence::NativeText));
            QVERIFY(action->shortcut().isEmpty()); // the notes take the key, not the item
        }
        form->CANCELACTION = 0;
        Press(*form, QStringLiteral("Cancel"));
    }

    void theViewModeCommandsWork()
    {
        // At view-only access the commands that only read must still work on the seeded "Teeth".
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        CurrentUserAccess[AccessArea::LogEvents] = 1;
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        RichTextControl* notes = Notes(*form);
        Press(*form, QStringLiteral("SelectAll"));
        // Select All selects its 5 characters, and Copy puts them on the clipboard.
        QCOMPARE(notes->SelLength(), 5);
        QApplication::clipboard()->clear();
        Press(*form, QStringLiteral("Copy"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Teeth"));
        Press(*form, QStringLiteral("200"));
        QCOMPARE(notes->ZoomFactor(), 200);
        auto* zoomList = form->window.Root()->findChild<QComboBox*>(QStringLiteral("Zoom"));
        QVERIFY(zoomList);
        QCOMPARE(zoomList->currentText(), QStringLiteral("200 %"));
        // Setting the index does not emit activated, which Qt sends only for a user's pick, so the
        // case emits it with the index it set.
        zoomList->setCurrentIndex(zoomList->findData(50));
        emit zoomList->activated(zoomList->currentIndex());
        WaitIdle();
        QCOMPARE(notes->ZoomFactor(), 50);
        const bool marks = notes->ControlChars(), grid = notes->TableGridLines();
        // Each of the two display toggles must flip its state.
        Press(*form, QStringLiteral("ShowHide"));
        Press(*form, QStringLiteral("ShowHideGridLines"));
        QCOMPARE(notes->ControlChars(), !marks);
        QCOMPARE(notes->TableGridLines(), !grid);
        {
            // An unanswered script cancels both dialogs: Export asks for a save file in three
            // formats, and Print asks for a printer.
            DialogScript dialogs;
            Press(*form, QStringLiteral("Export"));
            Press(*form, QStringLiteral("PrintDocument"));
            QCOMPARE(dialogs.asked.size(), size_t(2));
            QCOMPARE(dialogs.asked.at(0).kind, CommonDialogRequest::Kind::SaveFile);
            QCOMPARE(
                dialogs.asked.at(0).filters,
                QStringLiteral("RTF Format (*.rtf)|*.RTF|TX Format (*.tx,*.txd))|*.TX;*.TXD|Text Document "
                               "(*.txt)|*.TXT"));
            QCOMPARE(dialogs.asked.at(1).kind, CommonDialogRequest::Kind::Printer);
        }
        Press(*form, QStringLiteral("Find"));
        QWidget* find = ShownWindow(QStringLiteral("Find"));
        QVERIFY(find);
        // "eth" lies inside "Teeth", so Find Next selects it.
        find->findChild<QLineEdit*>(QStringLiteral("FindWhat"))->setText(QStringLiteral("eth"));
        find->findChild<QPushButton*>(QStringLiteral("FindNext"))->click();
        QCOMPARE(notes->SelText(), QStringLiteral("eth"));
        find->findChild<QPushButton*>(QStringLiteral("Close"))->click();
        WaitIdle();
        // The button bar leaves the shown text as it is.
        notes->SelectAll();
        // At view-only access the bold button leaves both the format and the text as they were.
        form->window.Root()->findChild<QAbstractButton*>(QStringLiteral("bold"))->click();
        QVERIFY(notes->currentCharFormat().fontWeight() < QFont::Bold);
        QCOMPARE(notes->Text(), QStringLiteral("Teeth"));
    }

    void theEditorInsertsPicturesAndSaysWhyNoObjects()
    {
        QTemporaryDir folder;
        QImage picture(30, 10, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString path = folder.filePath(QStringLiteral("blue.png"));
        QVERIFY(picture.save(path));
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("See "))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        RichTextControl* notes = Notes(*form);
        notes->moveCursor(QTextCursor::End);
        {
            CommonDialogAnswer chosen;
            chosen.accepted = true;
            chosen.path = path;
            DialogScript dialogs({chosen});
            // The chosen picture lands as one object replacement character after "See ".
            Press(*form, QStringLiteral("InsertImageTool"));
            QCOMPARE(dialogs.asked.size(), size_t(1));
            QCOMPARE(dialogs.asked.at(0).title, QStringLiteral("Insert Image"));
        }
        QCOMPARE(notes->Text(), QStringLiteral("See ") + QChar::ObjectReplacementCharacter);
        // Insert Object only explains itself in a box and inserts nothing.
        Press(*form, QStringLiteral("Object"));
        QCOMPARE(boxes->Captions(), QStringList{"Insert Object"});
        QCOMPARE(notes->Text(), QStringLiteral("See ") + QChar::ObjectReplacementCharacter);

        // Format > Image opens the picture's attributes.
        Press(*form, QStringLiteral("Image:2"));
        // The dialog goes when it closes.
        QPointer<QWidget> attributes = ShownWindow(QStringLiteral("ImageAttributes"));
        QVERIFY(attributes);
        QCOMPARE(attributes->windowTitle(), QStringLiteral("Image Attributes"));
        attributes->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
        WaitIdle();
        QVERIFY(!ShownWindow(QStringLiteral("ImageAttributes")));

        // The picture is an edit of the notes, stored with them.
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        QCOMPARE(StoredText(Row(number)), QStringLiteral("See ") + QChar::ObjectReplacementCharacter);
    }

    // With a template in the data folder every new event starts by loading it; a picture inserted then is
    // kept with the notes.
    void aPictureInANewEventFromTheTemplateIsKept()
    {
        {
            RichTextControl templateControl;
            templateControl.setPlainText(QStringLiteral("From the template "));
            QVERIFY(templateControl.SaveFile(TemplateFile(), TextFormat::OwnFormat));
        }
        QTemporaryDir folder;
        QImage picture(30, 10, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString path = folder.filePath(QStringLiteral("blue.png"));
        QVERIFY(picture.save(path));
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        const qint32 number = primedNumber;
        Type(*form, QStringLiteral("Description"), QStringLiteral("Dentist"));
        Notes(*form)->moveCursor(QTextCursor::End);
        {
            CommonDialogAnswer chosen;
            chosen.accepted = true;
            chosen.path = path;
            DialogScript dialogs({chosen});
            Press(*form, QStringLiteral("InsertImageTool"));
        }
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        // The picture is checked on a fresh open of the saved event: one image resource, blue at
        // its first pixel.
        form = Open(Request::Change, number);
        QVERIFY(form);
        const QTextDocument& shown = *Notes(*form)->document();
        QCOMPARE(ImageNames(shown).size(), 1);
        QCOMPARE(ImageResource(shown, ImageNames(shown).first()).pixelColor(0, 0), QColor(Qt::blue));
    }

    // In a table Tab goes to the next cell and Ctrl+Tab types a tab, while Ctrl+I still only toggles italic.
    void tabMovesThroughATableAndCtrlTabTypesATab()
    {
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        RichTextControl* notes = Notes(*form);
        // Table 1 is inserted. Tab from its first cell lands in column 1, and Tab from the last
        // cell later adds a second row.
        QVERIFY(notes->TableInsert(1, 2));
        notes->setFocus();
        QTest::keyClick(notes, Qt::Key_Tab);
        WaitIdle();
        QTextTable* table = notes->TableOf(1);
        QCOMPARE(table->cellAt(notes->textCursor()).column(), 1);
        // Ctrl+Tab is sent as a raw event carrying a tab character, as a keyboard gives it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier, QStringLiteral("\t"));
        QApplication::sendEvent(notes, &press);
        WaitIdle();
        auto cellText = [table](int column) {
            QTextCursor cell = table->cellAt(0, column).firstCursorPosition();
            cell.setPosition(table->cellAt(0, column).lastCursorPosition().position(),
                             QTextCursor::KeepAnchor);
            return cell.selectedText();
        };
        QCOMPARE(cellText(1), QStringLiteral("\t"));
        QKeyEvent italic(QEvent::KeyPress, Qt::Key_I, Qt::ControlModifier, QStringLiteral("\t"));
        QApplication::sendEvent(notes, &italic);
        WaitIdle();
        QCOMPARE(cellText(1), QStringLiteral("\t"));
        QVERIFY(notes->currentCharFormat().fontItalic());
        // Tab in the last cell adds a row, whose text is in the notes' font.
        QTest::keyClick(notes, Qt::Key_Tab);
        WaitIdle();
        QCOMPARE(table->rows(), 2);
        QTest::keyClicks(notes, QStringLiteral("second row"));
        WaitIdle();
        // Text typed into the new row takes the default font size.
        QCOMPARE(notes->textCursor().charFormat().fontPointSize(), qreal(GLO.DefFontSize));
        test::SavePicture(form->window.Root(), QStringLiteral("UpdateLogTX-TableTyped"));
    }

    // Edit > Spell Check and its button check the notes, or say why they cannot.
    void spellCheckChecksTheNotesOrSaysWhyNot_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("dictionary");
        // The first two rows use the notes' normal dictionary. The third gives the notes an en_US
        // spell checker that reads from an empty folder.
        QTest::newRow("Edit > Spell Check") << "SpellCheck" << true;
        QTest::newRow("the toolbar button") << "SpellCheckTool" << true;
        QTest::newRow("no dictionary") << "SpellCheckTool" << false;
    }
    void spellCheckChecksTheNotesOrSaysWhyNot()
    {
        QFETCH(QString, control);
        QFETCH(bool, dictionary);
        const qint32 number =
            AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("I will recieve the bill."))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        RichTextControl* notes = Notes(*form);
        QTemporaryDir empty;
        if (!dictionary)
            notes->SetOwnSpellChecker(std::make_shared<SpellChecker>(QStringLiteral("en_US"), empty.path()));
        Press(*form, control);
        SpellCheckDialog* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<SpellCheckDialog*>(top); shown && shown->isVisible())
                dialog = shown;
        if (!dictionary) {
            QVERIFY(!dialog);
            QCOMPARE(boxes->Captions(), QStringList{"TX Text"});
            QVERIFY(boxes->boxes.at(0).text.startsWith(
                QStringLiteral("The spelling dictionary \"en_US\" was not found")));
            QCOMPARE(notes->Text(), QStringLiteral("I will recieve the bill."));
            return;
        }
        QVERIFY(dialog);
        test::SavePicture(form->window.Root(), QStringLiteral("UpdateLogTX-SpellCheck"));
        // "recieve" is the first misspelled word. Change puts in "receive", and the check then
        // ends with the completion box.
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Word"))->text(), QStringLiteral("recieve"));
        dialog->findChild<QPushButton*>(QStringLiteral("Change"))->click();
        WaitIdle();
        QCOMPARE(notes->Text(), QStringLiteral("I will receive the bill."));
        QCOMPARE(boxes->Captions(), QStringList{"TX Text"});
        QCOMPARE(boxes->boxes.at(0).text, QStringLiteral("Spell Check Complete!"));
    }

    // A style made in the dialog, with nothing else changed, is a change of the notes and is saved with them.
    void aStyleMadeInTheEditorIsSavedWithTheNotes()
    {
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        Press(*form, QStringLiteral("EditStyles"));
        QWidget* styles = ShownWindow(QStringLiteral("Styles"));
        QVERIFY(styles);
        // New and then OK make one style in the Styles dialog, with nothing else changed.
        styles->findChild<QPushButton*>(QStringLiteral("New"))->click();
        styles->findChild<QPushButton*>(QStringLiteral("OK"))->click();
        WaitIdle();
        Press(*form, QStringLiteral("OK"));
        QVERIFY(!Form());
        const Record row = Row(number);
        RichTextControl control;
        TXEdit txEdit;
        txEdit.Init(&control);
        QVERIFY(txEdit.LoadFromBlob(row.Blob(row.FieldNumber(QStringLiteral("LOG:LogDoc")))));
        // The stored blob loads with exactly one named style, "Style 1", and the text unchanged.
        QCOMPARE(control.NamedStyles().size(), 1);
        QCOMPARE(control.NamedStyles().first().name, QStringLiteral("Style 1"));
        QCOMPARE(control.toPlainText(), QStringLiteral("Teeth"));
    }

    void undoAndRedoFollowTheChanges()
    {
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        WindowDescription& window = form->window;
        const int undo = ControlNumber(*form, "Undo"), redo = ControlNumber(*form, "Redo");
        // Undo starts off on a new event. Typing turns on Undo and its tool; Undo empties the
        // notes and turns Redo on; Redo brings the word back, all with no message box.
        QVERIFY(!window.IsEnabled(undo));
        TypeNotes(*form, QStringLiteral("word"));
        QVERIFY(window.IsEnabled(undo));
        QVERIFY(window.IsEnabled(ControlNumber(*form, "UndoTool")));
        QVERIFY(!window.IsEnabled(redo));
        Press(*form, undo);
        QCOMPARE(Notes(*form)->Text(), QString());
        QVERIFY(!window.IsEnabled(undo));
        QVERIFY(window.IsEnabled(redo));
        Press(*form, redo);
        QCOMPARE(Notes(*form)->Text(), QStringLiteral("word"));
        QVERIFY(boxes->boxes.isEmpty());
    }

    void theShortcutsToggleOnlyWithCtrlAlone_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed"); // the text the key carries, as the keyboard gives it
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::addColumn<QString>("text");
        const int ctrl = int(Qt::ControlModifier);
        // Only Ctrl alone toggles: with Shift or Alt added, the word keeps both its format and its
        // text. Tab alone, carrying a tab, replaces the selected word.
        QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << "\x02" << true << false << false << "word";
        QTest::newRow("Ctrl+Shift+B") << int(Qt::Key_B) << (ctrl | int(Qt::ShiftModifier)) << "\x02" << false
                                      << false << false << "word";
        QTest::newRow("Ctrl+Alt+B") << int(Qt::Key_B) << (ctrl | int(Qt::AltModifier)) << "" << false << false
                                    << false << "word";
        QTest::newRow("Ctrl+I") << int(Qt::Key_I) << ctrl << "\t" << false << true << false << "word";
        QTest::newRow("Ctrl+U") << int(Qt::Key_U) << ctrl << "\x15" << false << false << true << "word";
        QTest::newRow("Tab alone") << int(Qt::Key_Tab) << 0 << "\t" << false << false << false << "\t";
    }
    void theShortcutsToggleOnlyWithCtrlAlone()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, underline);
        QFETCH(QString, text);
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        TypeNotes(*form, QStringLiteral("word"));
        RichTextControl* notes = Notes(*form);
        // The whole word is selected, so a toggle formats it and a typed character replaces it.
        notes->selectAll();
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), typed);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), typed);
        QApplication::sendEvent(notes, &press);
        QApplication::sendEvent(notes, &release);
        WaitIdle();
        QCOMPARE(notes->Text(), text);
        // The cursor is placed inside the word to read the format there.
        notes->SetSelStart(1);
        const QTextCharFormat format = notes->currentCharFormat();
        QCOMPARE(format.fontWeight() >= QFont::Bold, bold);
        QCOMPARE(format.fontItalic(), italic);
        QCOMPARE(format.fontUnderline(), underline);
    }

    void importThenCancelCountsAsAChange()
    {
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        DialogScript dialogs; // the file dialog is cancelled
        // The import's file dialog is cancelled after the replace warning has shown. The notes
        // still count as changed, so Cancel asks to save, and No closes the form.
        Press(*form, QStringLiteral("ImportTool"));
        QCOMPARE(dialogs.asked.size(), size_t(1));
        QCOMPARE(boxes->boxes.at(0).text,
                 QStringLiteral("Importing a file will replace the exiting Log Note. Do you want to lose the "
                                "current contents of the Log Note?"));
        boxes->answers = {int(MessageButton::No)};
        Press(*form, QStringLiteral("Cancel"));
        QCOMPARE(boxes->Captions(), (QStringList{"Replace Log Notes?", "Save Record"}));
        QVERIFY(!Form());
    }

    void newClearsTheNotesWhenTheUserSaysYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("Yes") << int(MessageButton::Yes) << "";
        QTest::newRow("No") << int(MessageButton::No) << "Teeth";
    }
    void newClearsTheNotesWhenTheUserSaysYes()
    {
        QFETCH(int, answer);
        QFETCH(QString, text);
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        boxes->answers = {answer};
        // New asks with Yes as the default button. Yes empties the notes and No keeps "Teeth".
        Press(*form, QStringLiteral("New"));
        QCOMPARE(boxes->Captions(), QStringList{"Clear Log Notes?"});
        QCOMPARE(boxes->boxes.at(0).text,
                 QStringLiteral("Do you want to clear the contents of the Log Notes?"));
        QCOMPARE(boxes->boxes.at(0).defaultButton, int(MessageButton::Yes));
        QCOMPARE(Notes(*form)->Text(), text);
    }

    void theTableMenuWorksOnTheNotes()
    {
        WindowController* form = Open(Request::Insert);
        QVERIFY(form);
        RichTextControl* notes = Notes(*form);
        Press(*form, QStringLiteral("InsertTableTool"));
        QWidget* dimensions = OpenDialog(QStringLiteral("TableDimensions"));
        QVERIFY(dimensions);
        test::SavePicture(dimensions, QStringLiteral("UpdateLogTX-TableDimensions"));
        // The dimension dialog is set to 3 rows and keeps its 2 columns.
        dimensions->findChild<QSpinBox*>(QStringLiteral("Rows"))->setValue(3);
        dimensions->findChild<QPushButton*>(QStringLiteral("OK"))->click();
        WaitIdle();
        for (int dialog = 0; dialog < 2; ++dialog) { // the first cell, then the whole table
            QWidget* attributes = OpenDialog(QStringLiteral("TableAttributes"));
            QVERIFY(attributes);
            attributes->findChild<QPushButton*>(QStringLiteral("OK"))->click();
            WaitIdle();
        }
        QCOMPARE(notes->TableRows(1), 3);
        QCOMPARE(notes->TableColumns(1), 2);
        test::SavePicture(form->window.Root(), QStringLiteral("UpdateLogTX-Table"));
        // The cursor goes to the first cell, which the row and column commands act on.
        notes->setTextCursor(notes->TableOf(1)->cellAt(0, 0).firstCursorPosition());
        Press(*form, TableItem(*form, {"&Insert", "Row &Below"}));
        Press(*form, TableItem(*form, {"&Insert", "Column to the &Left"}));
        // A row below and a column to the left make 4 by 3. Deleting a column and then a row gives
        // 3 by 2 again.
        QCOMPARE(notes->TableRows(1), 4);
        QCOMPARE(notes->TableColumns(1), 3);
        Press(*form, TableItem(*form, {"&Delete", "&Columns"}));
        Press(*form, TableItem(*form, {"&Delete", "&Rows"}));
        QCOMPARE(notes->TableRows(1), 3);
        QCOMPARE(notes->TableColumns(1), 2);
        // Select Table selects it, with the input position in table 1. Properties opens its
        // dialog, and Delete Table removes the table.
        Press(*form, TableItem(*form, {"&Select", "&Table"}));
        QVERIFY(notes->textCursor().hasSelection());
        QCOMPARE(notes->TableAtInputPos(), 1);
        Press(*form, TableItem(*form, {"&Properties..."}));
        QWidget* attributes = OpenDialog(QStringLiteral("TableAttributes"));
        QVERIFY(attributes);
        attributes->findChild<QPushButton*>(QStringLiteral("Cancel"))->click();
        WaitIdle();
        Press(*form, TableItem(*form, {"&Delete", "&Table"}));
        QVERIFY(!notes->TableOf(1));
    }

    void theTableCommandsEditOnlyWithFullAccess_data()
    {
        QTest::addColumn<QStringList>("item");
        QTest::newRow("Insert Table") << QStringList({"&Insert", "&Table..."});
        QTest::newRow("Row Above") << QStringList({"&Insert", "Row &Above"});
        QTest::newRow("Delete Table") << QStringList({"&Delete", "&Table"});
        QTest::newRow("Delete Rows") << QStringList({"&Delete", "&Rows"});
        QTest::newRow("Select Table") << QStringList({"&Select", "&Table"});
        QTest::newRow("Properties") << QStringList({"&Properties..."});
    }
    void theTableCommandsEditOnlyWithFullAccess()
    {
        QFETCH(QStringList, item);
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        for (const int access : {1, 2}) {
            CurrentUserAccess[AccessArea::LogEvents] = access;
            WindowController* form = Open(Request::Change, number);
            QVERIFY(form);
            // Each listed Table item and the table tool are enabled only at full access (2).
            const int control = TableItem(*form, item);
            QVERIFY(control);
            QCOMPARE(form->window.IsEnabled(control), access == 2);
            QCOMPARE(form->window.IsEnabled(ControlNumber(*form, "InsertTableTool")), access == 2);
            form->CANCELACTION = 0;
            Press(*form, QStringLiteral("Cancel"));
            QVERIFY(!Form());
        }
    }

    void theRightClickOpensTheMenuAtFullAccessOnly_data()
    {
        QTest::addColumn<int>("access");
        QTest::newRow("view only") << 1;
        QTest::newRow("full") << 2;
    }
    void theRightClickOpensTheMenuAtFullAccessOnly()
    {
        QFETCH(int, access);
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        CurrentUserAccess[AccessArea::LogEvents] = access;
        WindowController* form = Open(Request::Change, number);
        QVERIFY(form);
        int menus = 0;
        // The sink takes each popup instead of it being shown, counts it and picks the entry it
        // returns.
        SetPopupSink([&](const std::vector<PopupEntry>&) {
            ++menus;
            return 22; // Select All
        });
        RichTextControl* notes = Notes(*form);
        QTest::mouseClick(notes->viewport(), Qt::RightButton, {}, QPoint(20, 10));
        WaitIdle();
        SetPopupSink({});
        // At full access one menu showed and its pick selected all 5 characters of "Teeth". At
        // view access no menu showed and nothing is selected.
        QCOMPARE(menus, access == 2 ? 1 : 0);
        QCOMPARE(notes->SelLength(), access == 2 ? 5 : 0);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void theEditorLooksFinished()
    {
        const qint32 number = AddEvent({QStringLiteral("Dentist"), StoredDocument(QStringLiteral("Teeth"))});
        // Defines three user field kinds: a text box with a default, a check box and a drop list
        // with three choices.
        test::Define({{2, MiscControlType::TextBox, QStringLiteral("Colour:"), QStringLiteral("Blue")},
                      {4, MiscControlType::CheckBox, QStringLiteral("Billed")},
                      {5, MiscControlType::DropList, QStringLiteral("Size:"), {}, QStringLiteral("S|M|L")}});
        WindowController* form = Open(Request::Change, number);
        test::Define({}, false);
        QVERIFY(form);
        QWidget* root = form->window.Root();
        const QStringList tabs = {QStringLiteral("General"), QStringLiteral("Misc"), QStringLiteral("Notes")};
        // Each of the three tabs is picked in turn and saved as a picture. Every visible control
        // other than the window itself must then lie inside it.
        for (int tab = 1; tab <= 3; ++tab) {
            PickTab(*form, form->window.ControlNumber("Sheet"), tab);
            test::SavePicture(root, QStringLiteral("UpdateLogTX-") + tabs[tab - 1]);
            // Every control that shows lies inside the window, or inside its content where that scrolls.
            for (const int control : form->window.Controls()) {
                QWidget* widget = form->window.Widget(control);
                if (!widget || !widget->isVisible() || widget == root)
                    continue;
                QVERIFY2(test::ShownInside(widget, root),
                         qPrintable(tabs[tab - 1] + ": " + widget->objectName()));
            }
        }
        // The enlarged notes take the room of the fields.
        const int height = Notes(*form)->height();
        // Enlarge grows the notes, and a second press gives back the same height.
        Press(*form, QStringLiteral("Enlarge"));
        QVERIFY(Notes(*form)->height() > height);
        test::SavePicture(root, QStringLiteral("UpdateLogTX-Enlarged"));
        Press(*form, QStringLiteral("Enlarge"));
        QCOMPARE(Notes(*form)->height(), height);
    }
};

QTEST_MAIN(UpdateLogTXTest)
#include "tst_UpdateLogTX.moc"
