/*
 * Tests the first-start setup wizard and the database creation behind it, each case in a fresh
 * program folder of its own. Wizard cases run OneTimeSetup on a program thread through
 * startWizard, then act on its controls with press and type, each of which waits for the program
 * threads before the test looks again. Message boxes and the folder chooser go through sinks
 * installed in init: they record every request in asked_ or chooserTitles_ and answer from
 * answers_ or chosenFolder_. Other cases call CheckFirstLogin or CreateJornixDatabase directly,
 * after pointTablesAt has set the data path. The anonymous-namespace helpers open a catalogue
 * table by prefix, read or write it and close it again.
 */
#include "core/CreateJornixDatabase.h"
#include "core/DataLayer.h"
#include "core/OneTimeSetup.h"
#include "core/PasswordHash.h"
#include "core/PreservedSettings.h"
#include "core/Procedures.h"
#include "core/ProgramGlobals.h"
#include "core/SetDataPaths.h"
#include "core/Tables.h"
#include "DataFolder.h"
#include "documents/SampleDocuments.h"
#include "platform/framework/WindowDriver.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>

#include <cstdio>

using namespace jornix;

namespace {

// The record files that must exist in the data folder once setup has finished;
// finishingWithoutSamplesMakesTheDatabase checks each one by name.
const QStringList RecordFiles{"Jornix.tps",   "Reminder.tps",    "Task.tps",       "ScrapBook.tps",
                              "Contacts.tps", "StickyNotes.tps", "MiscFields.tps", "LLReport.tps"};

// Callers pass only prefixes that JornixCatalogue holds, such as "LOG:" or "USR:", and get the
// table itself by reference.
Table& TableOf(const QString& prefix)
{
    return *JornixCatalogue().FindTable(prefix);
}

// Every record of a table, as the named fields of each, in the order the table holds them.
QList<QVariantList> Rows(const QString& prefix, const QStringList& fields)
{
    Table& table = TableOf(prefix);
    QList<QVariantList> rows;
    // A table that cannot be opened yields no rows, so a comparison with the expected rows fails
    // instead of reading from a closed table.
    if (!table.Open())
        return rows;
    qint64 count = 0;
    table.RecordCount(count);
    // Rows are fetched by number from 1, and numbers FetchRow refuses are skipped. The loop ends
    // once count rows are held, or after count + 999 numbers have been tried. For example, with
    // count 3 and row 2 not fetchable, rows 1, 3 and 4 are read and the loop stops at three.
    for (qint64 row = 1; rows.size() < count && row < count + 1000; ++row) {
        if (!table.FetchRow(row))
            continue;
        QVariantList values;
        for (const QString& field : fields)
            values << table.Buffer().Value(field);
        rows << values;
    }
    table.Close();
    return rows;
}

qint64 Count(const QString& prefix)
{
    Table& table = TableOf(prefix);
    // -1 marks a table that could not be opened, so it differs from an empty table's 0 and fails
    // every expected count.
    qint64 count = -1;
    if (table.Open()) {
        table.RecordCount(count);
        table.Close();
    }
    return count;
}

// Inserts one record per value. Each takes the next auto number in the first component of the
// auto-number key, and the value goes in field. A failed QVERIFY here leaves only this helper,
// after recording the failure for the test.
void AddRows(const QString& prefix, const QString& field, const QStringList& values)
{
    Table& table = TableOf(prefix);
    QVERIFY(table.Open());
    for (const QString& value : values) {
        // Clearing before each record keeps fields of the previous insert from carrying into the
        // next.
        table.ClearBuffer();
        qint32 number = 0;
        QVERIFY(table.TakeNextNumber(number));
        table.Buffer().SetValue(table.Key(table.AutoNumberKey()).components.front(), number);
        table.Buffer().SetValue(field, value);
        QVERIFY(table.Insert());
    }
    table.Close();
}

// The content of every file of a folder, to show that nothing changed.
QMap<QString, QByteArray> Contents(const QString& folder)
{
    // Maps each file name to the SHA-256 of its bytes, so two snapshots compare equal only when
    // the same files hold the same content. Subfolders are not included, since only QDir::Files is
    // listed.
    QMap<QString, QByteArray> contents;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        file.open(QIODevice::ReadOnly);
        contents.insert(info.fileName(),
                        QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return contents;
}

} // namespace

// Each test has a program folder of its own with the shipped DefaultData/ (the samples the build made) and a
// data folder that starts empty. Message boxes are answered by the start of their text, else by their default
// button; the folder chooser answers with the folder the test gives.
class OneTimeSetupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::DataFolder> dir_;
    // Names are appended to it directly, as in programFolder_ + "DefaultData", so it ends with a
    // separator.
    QString programFolder_;
    // Ends with "/" and is not made by init. A test makes it itself or has the wizard or the
    // database creation make it.
    QString dataFolder_;
    // Every message box request in the order it was asked, as recorded by the sink set in init.
    QList<MessageBoxRequest> asked_;
    // Start of a message text mapped to the button that answers it. The sink walks this QMap in
    // key order, so if two starts match one text, the smaller key wins.
    QMap<QString, int> answers_;
    QStringList chooserTitles_;
    // An empty folder makes the chooser sink answer as cancelled.
    QString chosenFolder_;

    void answer(const QString& textStart, int button) { answers_.insert(textStart, button); }

    // Only the texts, in asking order, so comparing with an expected list checks both the count
    // and the order of the messages.
    QStringList askedTexts() const
    {
        QStringList texts;
        for (const MessageBoxRequest& request : asked_)
            texts << request.text;
        return texts;
    }

    // The wizard runs on a program thread of its own, as the program start runs it.
    int result_ = -1;
    void startWizard()
    {
        result_ = -1;
        // The lambda writes result_ on the program thread; the test reads it only after
        // WaitForProgramThreads has returned.
        StartProcedureThread([this] { result_ = OneTimeSetup(); });
        QVERIFY(WaitForProgramThreads(20000));
        // Every control helper below goes through wizard(), so the window must be open before any
        // of them is called.
        QVERIFY(wizard());
    }

    // Null once the wizard window has closed, which the tests use to see that finishing or
    // cancelling ended it.
    static WindowController* wizard() { return WindowController::Find("OneTimeSetup"); }

    static int number(const QString& name) { return wizard()->window.ControlNumber(name); }

    template <class T> static T* control(const QString& name)
    {
        // qobject_cast gives null when the control's widget is not a T.
        return qobject_cast<T*>(wizard()->window.Widget(number(name)));
    }

    static bool hidden(const QString& name) { return wizard()->window.IsHidden(number(name)); }

    static QString label(const QString& name) { return wizard()->window.Label(number(name)); }

    static QString pageTitle()
    {
        // The selected tab's number picks the label holding the page title. For example, tab 2
        // reads the label of "Title2".
        const int page = wizard()->window.SelectedTab(number("Sheet"));
        return label(QString("Title%1").arg(page));
    }

    static QProgressBar* progressBar()
    {
        // Found by object name among the window's widgets rather than by control number.
        return wizard()->window.Root()->findChild<QProgressBar*>("Progress");
    }

    static void press(const QString& button)
    {
        testing::Press(*wizard(), button);
        // Pressing Next on the sample page builds the whole database on the program thread, so
        // this wait must end before the test reads the resulting page.
        QVERIFY(WaitForProgramThreads(60000));
    }

    static void type(const QString& entry, const QString& text) { testing::Type(*wizard(), entry, text); }

    // Through the welcome and data path pages to the page that follows the data folder.
    void chooseDataFolder(const QString& folder)
    {
        startWizard();
        QCOMPARE(pageTitle(), QString("Welcome to Jornix 2.0"));
        press("Next");
        QCOMPARE(pageTitle(), QString("Jornix - Data Path"));
        type("DataPath", folder);
        press("Next");
    }

    // Types the same password into both entries, so the login page passes on to the sample page.
    // The check box is pressed only when its state differs from samples, because a press toggles
    // it. The last Next starts the database creation.
    void defineLogin(const QString& loginId, const QString& name, const QString& password, bool samples)
    {
        QCOMPARE(pageTitle(), QString("Define Your Login ID/Password"));
        type("LoginIDEntry", loginId);
        type("UserNameEntry", name);
        type("PasswordEntry", password);
        type("ConfirmEntry", password);
        press("Next");
        QCOMPARE(pageTitle(), QString("Create Sample Data?"));
        if (control<QCheckBox>("SampleDataCheck")->isChecked() != samples)
            press("SampleDataCheck");
        press("Next");
    }

    // Sets the data path without the wizard, so direct CreateJornixDatabase calls and the table
    // helpers work on that folder. The folder should end in "/", as dataFolder_ does, because file
    // names are appended to it.
    void pointTablesAt(const QString& folder)
    {
        GLO.DataPath = folder;
        SetDataPaths();
    }

private slots:
    // Runs before each test: a new temporary program folder, the shipped samples copied into it,
    // and fresh sinks.
    void init()
    {
        dir_ = std::make_unique<test::DataFolder>();
        programFolder_ = dir_->Path();
        dataFolder_ = dir_->FilePath("data/");
        // Only these three samples are copied from the build's DefaultData folder, so the sample
        // tests depend on them alone.
        QVERIFY(QDir().mkpath(programFolder_ + "DefaultData"));
        for (const char* sample : {"sample1.tx", "sample2.tx", "sample1.wav"})
            QVERIFY(QFile::copy(QString(JORNIX_PROGRAM_DIR "/DefaultData/") + sample,
                                programFolder_ + "DefaultData/" + sample));
        SetDataPaths(); // the start has fixed the data folder: the program folder's Data/

        asked_.clear();
        answers_.clear();
        // Records the request, then returns the button of the first answers_ key the text starts
        // with. Any question with no such key gets its own default button.
        SetMessageBoxSink([this](const MessageBoxRequest& request) {
            asked_ << request;
            for (auto it = answers_.cbegin(); it != answers_.cend(); ++it)
                if (request.text.startsWith(it.key()))
                    return it.value();
            return request.defaultButton;
        });
        chooserTitles_.clear();
        chosenFolder_.clear();
        // Records the chooser's title and reports it accepted only when a test has set
        // chosenFolder_, passing that folder as the path.
        SetCommonDialogSink([this](const CommonDialogRequest& request) {
            chooserTitles_ << request.title;
            CommonDialogAnswer answer;
            answer.accepted = !chosenFolder_.isEmpty();
            answer.path = chosenFolder_;
            return answer;
        });
    }

    // Runs after each test, even a failed one, so a wizard left open does not reach into the next
    // test.
    void cleanup()
    {
        if (wizard()) {
            // Answers the cancel question Yes so the close request ends the wizard.
            // cancellingAsksFirst shows that No keeps it open.
            answer("You must finish", MessageButton::Yes);
            PostEvent(Event::CloseWindow, 0, wizard()->Thread());
        }
        // Sinks, procedures, settings and the folder are cleared only after the program threads
        // are waited for, so the wizard's thread no longer uses them.
        QVERIFY(WaitForProgramThreads(20000));
        SetMessageBoxSink({});
        SetCommonDialogSink({});
        ClearProcedures();
        INIMgr.Kill();
        dir_.reset();
        SetFixedClock({});
    }

    void initTestCase()
    {
        // Set once for all tests, together with the sample document reader that
        // withoutAReaderOfSampleDocumentsTheSampleEventsComeWithoutNotes clears and puts back.
        UseMinimumPasswordLimits(true);
        SetSampleDocumentReader(LoadSampleDocument); // as the program does
    }
    void cleanupTestCase() { EndProgramThreads(); }

    // Each row gives an entry text, with %1 meaning the program folder, and the caption and text
    // of the one message expected.
    void theDataFolderIsRefusedAndNothingWritten_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        const QString blank = "Please click the \"...\" button to select the Database Path";
        const QString reserved = "Do not use the DefaultData folder. It is reserved.";
        QTest::newRow("blank") << ""
                               << "Information" << blank;
        QTest::newRow("blanks only") << "   "
                                     << "Information" << blank;
        // Case, a final slash and a path through another folder do not hide the reserved folder.
        // "%1Data/../DEFAULTDATA" names the program folder's DefaultData and is refused like the
        // plain name.
        QTest::newRow("lower case") << "%1defaultdata"
                                    << "Invalid Data Path" << reserved;
        QTest::newRow("with the final slash") << "%1DefaultData/"
                                              << "Invalid Data Path" << reserved;
        QTest::newRow("through another folder") << "%1Data/../DEFAULTDATA"
                                                << "Invalid Data Path" << reserved;
        // "plain" is a file the test makes, so the folder plain/Data cannot be created. The
        // message shows the path with "/" added.
        QTest::newRow("cannot be made") << "%1plain/Data"
                                        << "Invalid Data Path"
                                        << "The folder %1plain/Data/ could not be created. Please select "
                                           "another Data Path.";
    }

    void theDataFolderIsRefusedAndNothingWritten()
    {
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QFile plain(programFolder_ + "plain"); // a file, where a folder would have to be made
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // Holds the settings file's hash, or an empty array if there is none, to show that the
        // refusal wrote no settings.
        const QByteArray settingsBefore = Contents(programFolder_).value("Jornix.ini");
        const QString dataPathBefore = GLO.DataPath;

        chooseDataFolder(entry.contains("%1") ? entry.arg(programFolder_) : entry);

        // On every refusal the wizard stays on the data path page and shows exactly one
        // exclamation box. The entry is blanked, and the data path and settings are unchanged.
        QCOMPARE(pageTitle(), QString("Jornix - Data Path"));
        QCOMPARE(asked_.size(), 1);
        QCOMPARE(asked_[0].caption, caption);
        QCOMPARE(asked_[0].text, message.contains("%1") ? message.arg(programFolder_) : message);
        QCOMPARE(asked_[0].icon, MessageIcon::Exclamation);
        QCOMPARE(control<QLineEdit>("DataPath")->text().trimmed(), QString());
        QCOMPARE(GLO.DataPath, dataPathBefore);
        QCOMPARE(Contents(programFolder_).value("Jornix.ini"), settingsBefore);
        // No folder beyond these two was made, so neither data/ nor plain/Data appears. "plain" is
        // a file and is not listed among the folders.
        QCOMPARE(QDir(programFolder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"Data", "DefaultData"}));
    }

    void theFolderChooserFillsTheDataPath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("messages");
        // An accepted choice fills the entry. A cancelled chooser leaves the entry as it was and
        // tells the user the path is required.
        QTest::newRow("chosen") << "/somewhere/Jornix" << QStringList();
        QTest::newRow("cancelled") << ""
                                   << QStringList("You must select the Jornix Data Path. This information is "
                                                  "required to complete the program installation.");
    }

    void theFolderChooserFillsTheDataPath()
    {
        QFETCH(QString, chosen);
        QFETCH(QStringList, messages);
        startWizard();
        // Next from the welcome page reaches the data path page, where Browse is.
        press("Next");
        const QString before = control<QLineEdit>("DataPath")->text();
        chosenFolder_ = chosen;
        press("Browse");
        QCOMPARE(chooserTitles_, QStringList("Select the Jornix Data Path"));
        QCOMPARE(askedTexts(), messages);
        QCOMPARE(control<QLineEdit>("DataPath")->text(), chosen.isEmpty() ? before : chosen);
        if (!messages.isEmpty())
            QCOMPARE(asked_[0].caption, QString("Data Path is Required"));
    }

    void theLoginPageRefusesInOrder_data()
    {
        // Each row gives the four entries, the answer to the blank-password question (0 leaves it
        // unanswered), and the one message expected. It also gives the entry CheckFirstLogin
        // returns for focus and the two passwords after the check.
        QTest::addColumn<QStringList>("entries"); // login id, user name, password, confirmation
        QTest::addColumn<int>("blankAnswer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QStringList>("passwordsAfter");
        const int password = int(LoginEntry::Password);
        // The login id is checked before all else: blanks alone count as missing, and the
        // mismatched passwords are left untouched.
        QTest::newRow("no login id, before all else")
            << QStringList({"  ", "", "abc", "ABC"}) << 0 << "Missing Information"
            << "The Login ID is required. Please enter your initials." << int(LoginEntry::LoginId)
            << QStringList({"abc", "ABC"});
        QTest::newRow("no user name")
            << QStringList({"PS", " ", "", ""}) << 0 << "Missing Information"
            << "Please enter your name." << int(LoginEntry::UserName) << QStringList({"", ""});
        QTest::newRow("blank password refused")
            << QStringList({"PS", "Pat", "", ""}) << int(MessageButton::No) << "Confirm"
            << "Are you sure you want to have a blank password?" << password << QStringList({"", ""});
        // Blanks alone count as a blank password. Once confirmed, "  " against an empty
        // confirmation passes because trailing blanks are not compared, and both entries are kept
        // as typed.
        QTest::newRow("blank password confirmed")
            << QStringList({"PS", "Pat", "  ", ""}) << int(MessageButton::Yes) << "Confirm"
            << "Are you sure you want to have a blank password?" << int(LoginEntry::None)
            << QStringList({"  ", ""});
        // Passwords are compared with case, and any mismatch blanks both entries and puts the
        // focus on the password.
        QTest::newRow("case counts") << QStringList({"PS", "Pat", "abc", "ABC"}) << 0 << "Password Problem"
                                     << "The password typed does not match. Please retype the password."
                                     << password << QStringList({"", ""});
        QTest::newRow("one of them blank") << QStringList({"PS", "Pat", "", "abc"}) << 0 << "Password Problem"
                                           << "The password typed does not match. Please retype the password."
                                           << password << QStringList({"", ""});
        // "abc  " matches "abc" without a message, and the password is kept with its blanks.
        QTest::newRow("trailing blanks do not count")
            << QStringList({"PS", "Pat", "abc  ", "abc"}) << 0 << ""
            << "" << int(LoginEntry::None) << QStringList({"abc  ", "abc"});
    }

    void theLoginPageRefusesInOrder()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, blankAnswer);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(QStringList, passwordsAfter);
        if (blankAnswer)
            answer("Are you sure", blankAnswer);
        // The check gets both values as variables; the test reads login.password and confirmation
        // afterwards to see what it blanked.
        FirstLogin login{entries[0], entries[1], entries[2]};
        QString confirmation = entries[3];
        QCOMPARE(int(CheckFirstLogin(login, confirmation)), focus);
        QCOMPARE(askedTexts(), message.isEmpty() ? QStringList() : QStringList(message));
        if (!message.isEmpty()) {
            QCOMPARE(asked_[0].caption, caption);
            // The blank-password question carries a question icon; every refusal carries an
            // exclamation icon.
            QCOMPARE(asked_[0].icon, blankAnswer ? MessageIcon::Question : MessageIcon::Exclamation);
        }
        QCOMPARE(QStringList({login.password, confirmation}), passwordsAfter);
    }

    // Through the window, a mismatch keeps the login page, empties both password entries and
    // leaves the login id as typed.
    void aMismatchBlanksBothPasswordEntries()
    {
        chooseDataFolder(dataFolder_);
        type("LoginIDEntry", "PS");
        type("UserNameEntry", "Pat Sample");
        type("PasswordEntry", "abc");
        type("ConfirmEntry", "ABC");
        press("Next");
        QCOMPARE(pageTitle(), QString("Define Your Login ID/Password"));
        QCOMPARE(control<QLineEdit>("PasswordEntry")->text(), QString());
        QCOMPARE(control<QLineEdit>("ConfirmEntry")->text(), QString());
        QCOMPARE(control<QLineEdit>("LoginIDEntry")->text(), QString("PS"));
    }

    void finishingWithoutSamplesMakesTheDatabase()
    {
        // The fixed clock makes today's date and the unique ids of the new records known in
        // advance.
        SetFixedClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        const QString folder = dataFolder_ + "nested/Jornix Data"; // made with its parents, "/" added
        chooseDataFolder(folder);
        QVERIFY(QFileInfo(folder).isDir());
        // The folder and its parents are made on Next, and the data path gets a "/" appended.
        QCOMPARE(GLO.DataPath, folder + "/");
        QVERIFY(Contents(programFolder_).contains("Jornix.ini"));
        QFile ini(IniFileName);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // Spaces are removed from both the settings text and the path, so the check holds however
        // the settings file spaces its entries. The path's own blank in "Jornix Data" is removed
        // on both sides.
        QVERIFY(QString::fromUtf8(ini.readAll())
                    .remove(' ')
                    .contains("GLO:DataPath=" + QString(folder).remove(' ') + "/"));

        // The reports library's reset, reached through the table of procedures, runs after the report areas.
        QList<qint64> areasAtReset;
        // Counts the report areas each time the reset is called. One call with seven areas present
        // shows that the reset came once, after all the areas were added.
        RegisterProcedure("ResetReportLayouts", [&] { areasAtReset << Count("LLA_:"); });
        defineLogin("PS", "Pat Sample", "Secret 1", false);
        QCOMPARE(areasAtReset, QList<qint64>({7}));
        QCOMPARE(pageTitle(), QString("Jornix Setup - Finished"));
        QCOMPARE(label("Next"), QString("Finish"));
        QVERIFY(wizard()->window.IsEnabled(number("Next")));
        QVERIFY(hidden("Cancel"));
        // On the finished page the progress bar is hidden yet stands at 100, and only the finish
        // texts show.
        QVERIFY(progressBar()->isHidden());
        QCOMPARE(progressBar()->value(), 100);
        QVERIFY(hidden("ProgressPrompt"));
        QVERIFY(!hidden("FinishTexts"));
        QCOMPARE(askedTexts(), QStringList());
        press("Next");
        QVERIFY(!wizard());
        QCOMPARE(result_, 1);

        for (const QString& file : RecordFiles)
            QVERIFY2(QFileInfo::exists(GLO.DataPath + file), qPrintable(file));
        // No sample voice file is written when samples are declined.
        QVERIFY(!QFileInfo::exists(GLO.DataPath + "l_1.wav"));

        const QStringList userFields{"LoginID",
                                     "Name",
                                     "LastLogin",
                                     "LastPwdChange",
                                     "ChngPwdAtNextLogin",
                                     "ExpirePasswordCount",
                                     "Disabled",
                                     "Administrator",
                                     "LogEventAccess",
                                     "ReminderAccess",
                                     "TaskAccess",
                                     "StickyNotesAccess",
                                     "ContactAccess",
                                     "ScrapBookAccess",
                                     "ReportDesignerAccess",
                                     "MiscFieldAccess",
                                     "UniqueID",
                                     "Password"};
        const QList<QVariantList> users = Rows("USR:", userFields);
        QCOMPARE(users.size(), 1);
        const int today = Today();
        // The unique id is the fixed clock's time of day in hundredths of a second plus 1. For
        // 9:30 that is (34200 s × 100) + 1 = 3420001.
        const int uniqueId = (9 * 3600 + 30 * 60) * 100 + 1;
        // The one user is an administrator with 2 in every access field, no last login, today's
        // password change date and 90 in ExpirePasswordCount.
        QCOMPARE(users[0].mid(0, 17),
                 QVariantList({"PS", "Pat Sample", 0, today, 0, 90, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, uniqueId}));
        // The password is kept only as its hash, and the hash answers to the password as typed.
        const QString hash = users[0][17].toString();
        QVERIFY(!hash.contains("Secret"));
        QVERIFY(PasswordMatches("Secret 1", hash));
        QVERIFY(!PasswordMatches("secret 1", hash));

        // Seven report areas: six numbered 1 to 6 by report type, and a record numbered 99.
        QCOMPARE(Rows("LLA_:", {"Ref", "ReportType", "TemplateType"}),
                 QList<QVariantList>({{1, "Jornix", ""},
                                      {2, "Task", ""},
                                      {3, "Contact", ""},
                                      {4, "Reminder", ""},
                                      {5, "Sticky Notes", ""},
                                      {6, "Scrap Book", ""},
                                      {99, "Dummy Record", ""}}));
        // Without samples every other record table is created empty.
        for (const char* prefix : {"LOG:", "REM:", "TSK:", "CON:", "SCR:", "STK:", "MSC:", "LLL_:"})
            QVERIFY2(Count(prefix) == 0, prefix);
    }

    void theSampleRecordsComeWithTheirDocumentsAndVoice()
    {
        SetFixedClock(QDateTime(QDate(2026, 3, 14), QTime(9, 30)));
        pointTablesAt(dataFolder_);
        QList<int> progress;
        QList<int> progressAtReset;
        // Records the progress value reached when the reset is called. It is 50, and the next
        // report is 55.
        RegisterProcedure("ResetReportLayouts", [&] { progressAtReset << progress.last(); });
        const DatabaseCreation made =
            CreateJornixDatabase({"PS", "Pat Sample", ""}, true, [&](int value) { progress << value; });
        QVERIFY2(made.Ok(), qPrintable(made.failure));
        QCOMPARE(made.notes, QStringList());
        QCOMPARE(progressAtReset, QList<int>({50})); // then 55
        // Progress reports 2, 4 and 5, then climbs in steps of 5 up to 100.
        QCOMPARE(progress, QList<int>({2,  4,  5,  10, 15, 20, 25, 30, 35, 40, 45,
                                       50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100}));

        const int today = Today();
        const int uniqueId = (9 * 3600 + 30 * 60) * 100 + 1;
        // Every sample record carries today's date and the login id for both creation and last
        // edit, along with the same unique id.
        const QStringList stamp{"CreateDate", "CreateLoginID", "LastEditDate", "LastEditLoginID", "UniqueID"};
        const QVariantList stamped{today, "PS", today, "PS", uniqueId};
        const QList<QVariantList> events =
            Rows("LOG:", QStringList({"LogNum", "LogDate", "LogDescription", "LogFollowUp", "LogPrivate",
                                      "LogDocEditDate", "LogCreateDate", "LogCreateLoginID",
                                      "LogLastEditDate", "LogLastEditLoginID", "LogUniqueID"}));
        // The second sample event is dated tomorrow, private and without follow-up. Both events
        // carry today's date in their document edit date.
        QCOMPARE(events,
                 QList<QVariantList>(
                     {QVariantList({1, today, "Welcome to Jornix", 1, 0, today}) + stamped,
                      QVariantList({2, today + 1, "Another Example Record", 0, 1, today}) + stamped}));
        Table& log = TableOf("LOG:");
        QVERIFY(log.Open());
        for (qint64 row : {1, 2}) {
            QVERIFY(log.FetchRow(row));
            // A non-empty LogDoc blob shows that each event got notes from the sample documents.
            QVERIFY(!log.Buffer().Blob(log.FieldIndex("LogDoc")).isEmpty());
        }
        log.Close();
        QFile voice(dataFolder_ + "l_1.wav");
        QVERIFY(voice.open(QIODevice::ReadOnly));
        // The first event's voice file starts with the RIFF header of a WAV file.
        QVERIFY(voice.read(4) == "RIFF");

        QCOMPARE(Rows("STK:", QStringList({"Num", "Description"}) + stamp),
                 QList<QVariantList>({QVariantList({1, "A quick note"}) + stamped}));
        QCOMPARE(
            Rows("SCR:", QStringList({"Num", "Description", "Private"}) + stamp),
            QList<QVariantList>({QVariantList({1, "", 1}) + stamped, QVariantList({2, ".Sig 1", 0}) + stamped,
                                 QVariantList({3, ".Sig 2", 0}) + stamped}));
        QCOMPARE(Rows("CON:", QStringList({"Street1", "City", "State", "Zip", "Country", "Phone1"}) + stamp),
                 QList<QVariantList>(
                     {QVariantList({"123 Main Street", "Anytown", "XX", "00000", "USA", "800.555.1212"}) +
                      stamped}));
        QCOMPARE(Rows("TSK:", QStringList({"Description", "StartDate", "DueDate", "CloseDate", "Completed",
                                           "Priority", "Private"}) +
                                  stamp),
                 QList<QVariantList>({QVariantList({"Sample Task", today, today, 0, 0, 2, 0}) + stamped}));
        // No sample reminder is made.
        QCOMPARE(Count("REM:"), 0);
    }

    // The program hands the setup the documents layer's reader; without one the events come without notes.
    void withoutAReaderOfSampleDocumentsTheSampleEventsComeWithoutNotes()
    {
        pointTablesAt(dataFolder_);
        // The reset is registered to do nothing here, so only the notes are checked.
        RegisterProcedure("ResetReportLayouts", [] {});
        SetSampleDocumentReader({});
        const DatabaseCreation made = CreateJornixDatabase({"PS", "Pat Sample", ""}, true);
        // The reader was set once in initTestCase, so it is put back before any check can end this
        // test early.
        SetSampleDocumentReader(LoadSampleDocument);
        QVERIFY2(made.Ok(), qPrintable(made.failure));
        const QString none = "The sample event \"%1\" has no notes: this version reads no sample documents.";
        QCOMPARE(made.notes,
                 QStringList({none.arg("Welcome to Jornix"), none.arg("Another Example Record")}));
        QCOMPARE(Count("LOG:"), 2);
    }

    void anExistingRecordFileKeepsItsRecords_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("samples");
        // Each row fills one table before the database exists. When samples are on, the sticky
        // note and scrap rows show that a kept file gets no sample records.
        QTest::newRow("reminders") << "REM:"
                                   << "Description" << 3 << false;
        QTest::newRow("sticky notes, no sample added") << "STK:"
                                                       << "Description" << 1 << true;
        QTest::newRow("scraps, no sample added") << "SCR:"
                                                 << "Description" << 2 << true;
        QTest::newRow("report areas") << "LLA_:"
                                      << "ReportType" << 2 << false;
    }

    void anExistingRecordFileKeepsItsRecords()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, field);
        QFETCH(int, rows);
        QFETCH(bool, samples);
        pointTablesAt(dataFolder_);
        QStringList values;
        for (int i = 1; i <= rows; ++i)
            values << QString("Kept %1").arg(i);
        AddRows(prefix, field, values);
        // Jornix.tps does not exist yet, so the creation runs as a new setup with one file already
        // present.
        QVERIFY(!QFileInfo::exists(dataFolder_ + "Jornix.tps"));

        const DatabaseCreation made = CreateJornixDatabase({"PS", "Pat", "pw"}, samples);
        QVERIFY2(made.Ok(), qPrintable(made.failure));
        const QList<QVariantList> kept = Rows(prefix, {field});
        for (int i = 0; i < rows; ++i)
            QCOMPARE(kept.value(i), QVariantList({values[i]}));
        // Kept areas hold their numbers (here 1 and 2); only the missing areas are added.
        QCOMPARE(kept.size(), prefix == "LLA_:" ? 7 : rows);
        QCOMPARE(Count("USR:"), 1);
        // Samples still go into tables that did not exist before, so the events appear only when
        // samples are asked for.
        QCOMPARE(Count("LOG:"), samples ? 2 : 0);
    }

    void aDatabaseThatIsThereIsOnlyFound()
    {
        pointTablesAt(dataFolder_);
        AddRows("LOG:", "LogDescription", {"Mine"});
        AddRows("REM:", "Description", {"Mine too"});
        const QMap<QString, QByteArray> before = Contents(dataFolder_);
        // Points the tables back at the program folder's Data/ before the wizard starts, so the
        // database is only found by entering its folder.
        pointTablesAt(programFolder_ + "Data/");

        chooseDataFolder(dataFolder_);
        QCOMPARE(pageTitle(), QString("Jornix Database Found"));
        QCOMPARE(control<QWidget>("FoundPath")->property("text").toString(), dataFolder_);
        QCOMPARE(label("Next"), QString("Finish"));
        QVERIFY(hidden("Cancel"));
        press("Next");
        QCOMPARE(result_, 1);
        QVERIFY(asked_.isEmpty());
        // Finding the database writes nothing, down to the bytes of each file in the data folder.
        QCOMPARE(Contents(dataFolder_), before);
    }

    void aFailureIsToldAndTheWizardStays()
    {
        QVERIFY(QDir().mkpath(dataFolder_));
        QFile contacts(dataFolder_ + "Contacts.tps");
        QVERIFY(contacts.open(QIODevice::WriteOnly));
        contacts.write(QByteArray(4096, 'x')); // not a record file
        contacts.close();
        const QMap<QString, QByteArray> before = Contents(dataFolder_);

        chooseDataFolder(dataFolder_);
        // The creation fails at Contacts, which is not a record file. The only message is a stop
        // box, and the wizard goes back to the sample page with Next and Cancel as before.
        defineLogin("PS", "Pat", "pw", true);
        QCOMPARE(asked_.size(), 1);
        QCOMPARE(asked_[0].caption, QString("Jornix Setup"));
        QCOMPARE(asked_[0].icon, MessageIcon::Stop);
        QVERIFY2(asked_[0].text.contains("The table Contacts could not be created"),
                 qPrintable(asked_[0].text));
        QCOMPARE(pageTitle(), QString("Create Sample Data?"));
        QCOMPARE(label("Next"), QString("Next >>"));
        QVERIFY(!hidden("Cancel"));
        // The next start asks for the setup again; the file that was there is as it was.
        QVERIFY(!QFileInfo::exists(dataFolder_ + "Jornix.tps"));
        QCOMPARE(Contents(dataFolder_).value("Contacts.tps"), before.value("Contacts.tps"));
    }

    // A setup that fails removes the log's file only when it made that file itself: a file that another copy
    // of the program made meanwhile, and put in its place, stays as it is.
    void aFailedSetupRemovesOnlyAFileItMade()
    {
        pointTablesAt(dataFolder_);
        QVERIFY(QDir().mkpath(dataFolder_));
        QFile contacts(dataFolder_ + "Contacts.tps");
        QVERIFY(contacts.open(QIODevice::WriteOnly));
        contacts.write(QByteArray(4096, 'x')); // not a record file: the setup fails there
        contacts.close();
        const QString jornix = dataFolder_ + "Jornix.tps";
        QByteArray others;
        // At progress 4, once Jornix.tps exists, the callback copies its bytes to a file of its
        // own and renames that copy onto Jornix.tps. The file in place then holds the same bytes
        // but is not the file this setup made.
        const DatabaseCreation made = CreateJornixDatabase({"PS", "Pat", "pw"}, false, [&](int value) {
            if (value != 4 || !QFileInfo::exists(jornix))
                return;
            // The other copy's file takes the place of the one this setup made (closed by now), put there
            // whole under a name of its own as the store puts new files in place.
            QFile mine(jornix);
            if (mine.open(QIODevice::ReadOnly))
                others = mine.readAll();
            mine.close();
            QFile placed(jornix + ".other");
            if (placed.open(QIODevice::WriteOnly))
                placed.write(others);
            placed.close();
            std::rename(QFile::encodeName(placed.fileName()).constData(),
                        QFile::encodeName(jornix).constData());
        });
        // The setup fails at Contacts, yet Jornix.tps remains with the copy's content, so the
        // failed setup removed nothing it had not made.
        QVERIFY(!made.Ok());
        QVERIFY2(made.failure.contains("The table Contacts could not be created"), qPrintable(made.failure));
        QVERIFY(!others.isEmpty());
        QVERIFY(QFileInfo::exists(jornix));
        QCOMPARE(Contents(dataFolder_).value("Jornix.tps"),
                 QCryptographicHash::hash(others, QCryptographicHash::Sha256));
    }

    void cancellingAsksFirst_data()
    {
        // No keeps the wizard open after the question; Yes closes it.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("open");
        QTest::newRow("no") << int(MessageButton::No) << true;
        QTest::newRow("yes") << int(MessageButton::Yes) << false;
    }

    void cancellingAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, open);
        startWizard();
        // this-> is needed because the local answer from QFETCH hides the member function.
        this->answer("You must finish", answer);
        press("Cancel");
        QCOMPARE(asked_.size(), 1);
        QCOMPARE(asked_[0].caption, QString("Cancel Program Setup?"));
        QCOMPARE(asked_[0].text,
                 QString("You must finish the Jornix setup before you can use the application. "
                         "Are you sure you want to cancel the Jornix setup?"));
        // The question defaults to Yes, so a box left unanswered ends the setup.
        QCOMPARE(asked_[0].defaultButton, int(MessageButton::Yes));
        QCOMPARE(wizard() != nullptr, open);
        // A confirmed cancel makes OneTimeSetup return 0.
        if (!open)
            QCOMPARE(result_, 0);
    }
};

// Creates the QApplication and runs each private slot in turn, with init and cleanup around every
// test and data row.
QTEST_MAIN(OneTimeSetupTest)
#include "tst_OneTimeSetup.moc"
