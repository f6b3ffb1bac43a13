/*
 * Creates a new database for the setup's last page. Work::Run checks the data path, opens each
 * table so that it exists, adds the administrator login and the report areas, then installs the
 * report layouts and, when asked, the samples, reporting progress from 0 to 100. A failure in the
 * first three steps fills result_.failure and stops the run; the log's file is removed only when
 * this process made it. The later steps only add notes and go on. OpenTable opens a table for one
 * step and closes it when it goes out of scope. The sample document reader is one function for the
 * whole process, set through SetSampleDocumentReader.
 */
#include "core/CreateJornixDatabase.h"

#include "core/DataFilePath.h"
#include "core/PasswordHash.h"
#include "core/PreservedSettings.h"
#include "core/Procedures.h"
#include "core/ProgramGlobals.h"
#include "core/Tables.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/PrivateFiles.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Record.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Table.h"

#include <QFile>
#include <QFileInfo>

namespace jornix {
namespace {

// The document link stored in the first sample log event.
constexpr auto MakerWebAddress = "https://www.jornix.example/";

// A function-local static, made on first use and shared by SetSampleDocumentReader and
// AddSampleEvents.
SampleDocumentReader& SampleReader()
{
    static SampleDocumentReader reader;
    return reader;
}

Table& TableOf(const char* prefix)
{
    return *JornixCatalogue().FindTable(QLatin1String(prefix));
}

QString Reason(const Status& status)
{
    // Gives the status message, with the file in parentheses when the status names one, for
    // example "Access denied (LOG.tps)".
    return status.File().isEmpty() ? status.Message() : status.Message() + " (" + status.File() + ")";
}

// A table opened on this thread for the length of one step of the work.
class OpenTable
{
public:
    // table_ is declared before status_, so the table reference is bound before Open runs in
    // status_'s initialiser.
    explicit OpenTable(const char* prefix) : table_(TableOf(prefix)), status_(table_.Open()) {}
    ~OpenTable()
    {
        // Only a table whose Open succeeded is closed, so a failed open is not closed as well.
        if (status_)
            table_.Close();
    }
    // Copying is disabled so that each open is matched by exactly one close.
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;

    const Status& Opened() const { return status_; }
    Table* operator->() const { return &table_; }
    Record& Buffer() const { return table_.Buffer(); }

    bool IsEmpty() const
    {
        // If RecordCount fails, the && makes IsEmpty answer false, so the caller treats the table
        // as not empty and adds no samples.
        qint64 count = -1;
        return table_.RecordCount(count) && count == 0;
    }

    // A new record in the buffer, numbered when the table numbers its records.
    Status StartRecord(qint32* number = nullptr)
    {
        // The buffer is cleared even for a table with no auto-number key. That case returns
        // success and leaves *number as it was.
        table_.ClearBuffer();
        const int key = table_.AutoNumberKey();
        if (key < 0)
            return {};
        qint32 next = 0;
        // If no number can be taken, the buffer's key is left unset and the failure is returned.
        if (Status status = table_.TakeNextNumber(next); !status)
            return status;
        table_.Buffer().SetValue(table_.Key(key).components.front(), next);
        if (number)
            *number = next;
        return {};
    }

private:
    Table& table_;
    Status status_;
};

struct Values
{
    const char* field;
    QVariant value;
};

void Set(Record& record, std::initializer_list<Values> values)
{
    for (const Values& value : values)
        record.SetValue(QLatin1String(value.field), value.value);
}

// The sample records carry the new user as their maker; the log names its stamps with its own word.
void Stamp(Record& record, const QString& word, const QString& loginId, qint32 uniqueId)
{
    // An empty word gives fields such as "CreateDate", while "Log" gives "LogCreateDate".
    record.SetValue(word + "CreateDate", Today());
    record.SetValue(word + "CreateLoginID", loginId);
    record.SetValue(word + "LastEditDate", Today());
    record.SetValue(word + "LastEditLoginID", loginId);
    record.SetValue(word + "UniqueID", uniqueId);
}

class Work
{
public:
    Work(const FirstLogin& login, const std::function<void(int)>& progress)
        : login_(login), progress_(progress)
    {
    }

    DatabaseCreation Run(bool withSamples)
    {
        // An empty or relative data path would put the journal into the program's current folder.
        if (DataFilePath(QStringLiteral("Jornix.tps")).isEmpty()) {
            Fail(QStringLiteral("The journal could not be created"),
                 QStringLiteral("the data folder \"%1\" is not a full path.").arg(GLO.DataPath));
            return result_;
        }
        // The path is read before anything is made, so that a failed run can remove that file
        // afterwards.
        const QString jornixFile = TableOf("LOG:").FilePath();
        // The && chain runs each step only when the one before it succeeded, and the step that
        // fails writes result_.failure.
        const bool made = CreateTables() && AddAdministrator() && AddReportAreas();
        // Only a file that this run made goes: one that was there, or that another copy of the program
        // made meanwhile, stays as it is.
        if (!made && RecordFile::MadeHere(jornixFile))
            QFile::remove(jornixFile);
        if (made) {
            // Layouts and samples cannot fail the run; problems there only add notes.
            InstallReportLayouts();
            Tell(55);
            if (withSamples)
                AddSamples();
            // On failure, progress stops at the last value reported; 100 is reported only after a
            // successful run.
            Tell(100);
        }
        return result_;
    }

private:
    void Tell(int value)
    {
        if (progress_)
            progress_(value);
    }

    // Returns false so a step can end with return Fail(...). A later failure would overwrite the
    // earlier text.
    bool Fail(const QString& what, const QString& reason)
    {
        result_.failure = what + ": " + reason;
        return false;
    }
    bool Fail(const QString& what, const Status& status) { return Fail(what, Reason(status)); }

    void Note(const QString& what, const Status& status) { result_.notes << what + ": " + Reason(status); }

    // Opening a table makes its record file, or the table inside an existing file, when it is missing;
    // nothing that is there is emptied.
    bool CreateTables()
    {
        // Each pair is a table prefix and the progress value reported once that table is open.
        static const std::pair<const char*, int> steps[] = {
            {"LOG:", 2},  {"LLL_:", 4}, {"LLA_:", 5}, {"MSC:", 10}, {"STK:", 15},
            {"SCR:", 20}, {"CON:", 25}, {"USR:", 30}, {"TSK:", 35}, {"REM:", 40}};
        for (const auto& [prefix, value] : steps) {
            // Each table is closed by OpenTable's destructor at the end of its iteration, before
            // the next one is opened.
            OpenTable table(prefix);
            if (!table.Opened())
                return Fail(QStringLiteral("The table %1 could not be created").arg(table->TableName()),
                            table.Opened());
            Tell(value);
        }
        Tell(45);
        Tell(50);
        return true;
    }

    bool AddAdministrator()
    {
        const QString what = QStringLiteral("The login %1 could not be added").arg(login_.loginId);
        OpenTable users("USR:");
        if (!users.Opened())
            return Fail(what, users.Opened());
        // A password that cannot be hashed fails the whole run, and the login is not written.
        const std::optional<QString> hash = HashPassword(login_.password);
        if (!hash)
            return Fail(what, QStringLiteral("the password could not be protected."));
        // This value becomes the administrator's UniqueID and is also stamped as the UniqueID of
        // every sample record.
        uniqueId_ = Clock();
        users->ClearBuffer();
        Set(users.Buffer(), {{"LoginID", login_.loginId},
                             {"Name", login_.userName},
                             {"Password", *hash},
                             {"LastLogin", 0},
                             {"LastPwdChange", Today()},
                             {"ChngPwdAtNextLogin", 0},
                             {"ExpirePasswordCount", 90},
                             {"Disabled", 0},
                             {"Administrator", 1},
                             {"UniqueID", uniqueId_}});
        // Each access field gets level 2, which is in the allowed list of every one of these
        // fields in the user rules.
        for (const char* access :
             {"LogEventAccess", "ReminderAccess", "TaskAccess", "StickyNotesAccess", "ContactAccess",
              "ScrapBookAccess", "ReportDesignerAccess", "MiscFieldAccess"})
            users.Buffer().SetValue(QLatin1String(access), 2);
        // The insert goes straight to the table, not through its access object, so the access
        // object's defaults, list checks and refresh do not apply.
        if (Status status = users->Insert(); !status)
            return Fail(what, status);
        return true;
    }

    // Areas already in the table (a report file that was kept) stay as they are.
    bool AddReportAreas()
    {
        static const std::pair<int, const char*> areas[] = {
            {1, "Jornix"},       {2, "Task"},       {3, "Contact"},      {4, "Reminder"},
            {5, "Sticky Notes"}, {6, "Scrap Book"}, {99, "Dummy Record"}};
        OpenTable table("LLA_:");
        if (!table.Opened())
            return Fail(QStringLiteral("The report areas could not be added"), table.Opened());
        for (const auto& [ref, name] : areas) {
            table->ClearBuffer();
            table.Buffer().SetValue(QStringLiteral("Ref"), ref);
            // With only Ref set, a fetch on the first key finds an area that is already there, and
            // that area is skipped.
            if (table->Fetch(0))
                continue;
            // Cleared again so that the new record carries only the three values set below.
            table->ClearBuffer();
            Set(table.Buffer(),
                {{"Ref", ref}, {"ReportType", QLatin1String(name)}, {"TemplateType", QString()}});
            if (Status status = table->Insert(); !status)
                return Fail(QStringLiteral("The report area %1 could not be added").arg(QLatin1String(name)),
                            status);
        }
        return true;
    }

    // The factory report layouts, by the reports library's procedure (core does not link it); a reset that
    // fails has said so itself.
    void InstallReportLayouts()
    {
        const QString reset = QStringLiteral("ResetReportLayouts");
        // Without that procedure, the run still succeeds and only notes that no layouts were
        // added.
        if (!HasProcedure(reset))
            result_.notes << QStringLiteral(
                "The factory report layouts are not available in this version, so "
                "Jornix added no report layouts.");
        else
            CallProcedure(reset);
    }

    // Each table gets its samples only while it is empty; what goes wrong here is told, and the setup goes
    // on.
    void AddSamples()
    {
        AddSampleEvents();
        // Each progress value stands for one record, and the index passed to fill counts them from
        // 0.
        AddSampleRecords("STK:", QStringLiteral("sticky note"), {70}, [](Record& record, int) {
            Set(record, {{"Description", QStringLiteral("A quick note")},
                         {"Private", 0},
                         {"Notes", QStringLiteral("Here is an example sticky note. You can use "
                                                  "sticky notes to jot down a quick note to "
                                                  "yourself.")}});
        });
        AddSampleRecords("SCR:", QStringLiteral("scrap"), {75, 80, 85}, [](Record& record, int index) {
            // Each row holds a description, the Private flag as "0" or "1", and the scrap's text.
            static const char* const scraps[][3] = {
                {"", "1",
                 "Jornix Software\n123 Example Road\nAnytown, XX 00000\nhttps://www.jornix.example/"},
                {".Sig 1", "0", "A journal kept is a memory shared\nwith the person you will be tomorrow."},
                {".Sig 2", "0",
                 "Write it down while it is fresh,\nread it again when it is not;\nthe days run together,\n"
                 "the notes keep them apart,\nand the log remembers what you forgot."}};
            Set(record, {{"Description", QString::fromUtf8(scraps[index][0])},
                         {"Private", QString::fromUtf8(scraps[index][1]).toInt()},
                         {"Scrap", QString::fromUtf8(scraps[index][2])}});
        });
        AddSampleRecords("CON:", QStringLiteral("contact"), {90}, [](Record& record, int) {
            Set(record, {{"Company", QStringLiteral("Example Company, Inc.")},
                         {"FName", QStringLiteral("Pat")},
                         {"LName", QStringLiteral("Sample")},
                         {"Street1", QStringLiteral("123 Main Street")},
                         {"City", QStringLiteral("Anytown")},
                         {"State", QStringLiteral("XX")},
                         {"Zip", QStringLiteral("00000")},
                         {"Country", QStringLiteral("USA")},
                         {"Phone1", QStringLiteral("800.555.1212")},
                         {"Email", QStringLiteral("pat.sample@example.com")},
                         {"Web", QStringLiteral("www.example.com")},
                         {"Private", 0},
                         {"Notes", QStringLiteral("Put any notes you want about this contact")}});
        });
        AddSampleRecords("TSK:", QStringLiteral("task"), {95}, [](Record& record, int) {
            Set(record,
                {{"Description", QStringLiteral("Sample Task")},
                 {"StartDate", Today()},
                 {"DueDate", Today()},
                 {"CloseDate", 0},
                 {"Completed", 0},
                 {"Priority", 2},
                 {"Private", 0},
                 {"Notes", QStringLiteral("You can put any text information about this task here.")}});
        });
    }

    void AddSampleRecords(const char* prefix, const QString& what, std::initializer_list<int> progress,
                          const std::function<void(Record&, int)>& fill)
    {
        OpenTable table(prefix);
        if (!table.Opened())
            return Note(QStringLiteral("No sample %1 was added").arg(what), table.Opened());
        // Emptiness is checked once, before anything is added, so the records added in this call
        // do not stop the ones after them.
        const bool empty = table.IsEmpty();
        int index = 0;
        for (int value : progress) {
            // A table that was not empty still reports its progress values, so the progress
            // reaches 100 anyway.
            if (empty) {
                Status status = table.StartRecord();
                // A failed StartRecord skips the fill and the insert, and its status becomes the
                // note below.
                if (status) {
                    fill(table.Buffer(), index);
                    Stamp(table.Buffer(), {}, login_.loginId, uniqueId_);
                    status = table->Insert();
                }
                if (!status)
                    Note(QStringLiteral("A sample %1 could not be added").arg(what), status);
            }
            ++index;
            Tell(value);
        }
    }

    void AddSampleEvents()
    {
        OpenTable log("LOG:");
        if (!log.Opened())
            return Note(QStringLiteral("No sample log event was added"), log.Opened());
        // A log that is not empty gets no samples but still reports 60 and 65.
        if (!log.IsEmpty()) {
            Tell(60);
            Tell(65);
            return;
        }
        struct Sample
        {
            const char* description;
            int dayOffset;
            int followUp;
            int isPrivate;
            const char* link;
            const char* document;
            int progress;
        };
        // A dayOffset of 1 dates the second event one day after today.
        static const Sample samples[] = {{"Welcome to Jornix", 0, 1, 0, MakerWebAddress, "sample1.tx", 60},
                                         {"Another Example Record", 1, 0, 1, "", "sample2.tx", 65}};
        for (const Sample& sample : samples) {
            qint32 number = 0;
            Status status = log.StartRecord(&number);
            if (status) {
                Set(log.Buffer(), {{"LogDate", Today() + sample.dayOffset},
                                   {"LogType", 0},
                                   {"LogRank", 0},
                                   {"LogDescription", QLatin1String(sample.description)},
                                   {"LogDocLink", QLatin1String(sample.link)},
                                   {"LogFollowUp", sample.followUp},
                                   {"LogImportant", 0},
                                   {"LogPrivate", sample.isPrivate},
                                   {"LogDocEditDate", Today()},
                                   {"LogDocEditTime", Clock()}});
                Stamp(log.Buffer(), QStringLiteral("Log"), login_.loginId, uniqueId_);
                // The error is preset so that, without a reader, the note gives this reason; a
                // reader can write its own reason into it.
                QString error = QStringLiteral("this version reads no sample documents.");
                // The reader is called only when one has been set; otherwise the result is nullopt
                // and the note is added.
                if (const auto document =
                        SampleReader() ? SampleReader()(ProgramFolder, QLatin1String(sample.document), &error)
                                       : std::nullopt)
                    log.Buffer().SetValue(QStringLiteral("LogDoc"), *document);
                else
                    result_.notes << QStringLiteral("The sample event \"%1\" has no notes: %2")
                                         .arg(QLatin1String(sample.description), error);
                status = log->Insert();
            }
            if (!status)
                Note(QStringLiteral("The sample event \"%1\" could not be added")
                         .arg(QLatin1String(sample.description)),
                     status);
            else if (&sample == &samples[0])
                CopySampleVoice(number);
            Tell(sample.progress);
        }
    }

    // The first sample event's voice message; a file of that name that is there already is kept.
    void CopySampleVoice(qint32 eventNumber)
    {
        const QString target = DataFilePath(QStringLiteral("l_%1").arg(eventNumber), QStringLiteral(".wav"));
        // An empty target, which comes from an unusable data path or name, or a file that already
        // exists, means nothing is copied.
        if (target.isEmpty() || QFileInfo::exists(target))
            return;
        const QString source = ProgramFolder + QStringLiteral("DefaultData/sample1.wav");
        if (QFile::copy(source, target))
            PrivateFiles::Tighten(target); // a copy takes the shipped file's mode
        else
            result_.notes << QStringLiteral("The sample voice message %1 could not be copied to %2.")
                                 .arg(source, target);
    }

    // These refer to CreateJornixDatabase's arguments. That is sound because a Work lives only
    // within that one call.
    const FirstLogin& login_;
    const std::function<void(int)>& progress_;
    DatabaseCreation result_;
    qint32 uniqueId_ = 0;
};

} // namespace

void SetSampleDocumentReader(SampleDocumentReader reader)
{
    SampleReader() = std::move(reader);
}

DatabaseCreation CreateJornixDatabase(const FirstLogin& login, bool withSamples,
                                      const std::function<void(int)>& progress)
{
    // A temporary Work does the whole run and returns its result.
    return Work(login, progress).Run(withSamples);
}

} // namespace jornix
