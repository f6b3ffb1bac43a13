#include "journal/LogDocumentText.h"

#include "core/Tables.h"
#include "documents/TXEdit.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/runtime/WorkInTurns.h"
#include "platform/store/Catalogue.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <QTextDocument>

#include <limits>
#include <vector>

namespace jornix {
namespace {

// The copy of a document holds its whole text, whatever its length.
constexpr int TextSize = 1 << 30;

// The plain text of a stored document, as the document component's control gives it when the document is
// loaded into it and saved as plain text: read straight from the HTML of paragraphs of text, other
// documents read into a bare text document (no control to build and no layout).
class Converter
{
public:
    std::optional<QString> PlainTextOf(const QByteArray& blob)
    {
        if (!TXEdit::IsTXDocument(blob))
            return std::nullopt;
        QByteArray bytes = blob;
        DocumentPageHeader header;
        TXEdit::StripPageHeader(bytes, header);
        // Paragraphs of text are read without building the document, which took most of an event's write.
        if (std::optional<QString> text = PlainTextOfOwnFormat(bytes))
            return text;
        // A document that cannot be read leaves the text empty, as it leaves the control.
        ReadOwnFormat(bytes, document_);
        return QString::fromUtf8(RichTextControl::PlainTextOf(document_));
    }

private:
    QTextDocument document_;
};

struct Columns
{
    Table& log;
    Table& text;
    int logNumber = log.RequireField(QStringLiteral("LOG:LogNum"));
    int document = log.RequireField(QStringLiteral("LOG:LogDoc"));
    int textNumber = text.RequireField(QStringLiteral("LOGTXT:LogNum"));
    int plainText = text.RequireField(QStringLiteral("LOGTXT:PlainText"));

    QString Delete() const
    {
        return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(text.TableSql(), text.ColumnSql(textNumber));
    }
    QString Insert() const
    {
        return QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)")
            .arg(text.TableSql(), text.ColumnSql(textNumber), text.ColumnSql(plainText));
    }
};

Status Run(RecordFile& file, const QString& sql, const QVariantList& values)
{
    return file.Execute(sql, values, QStringLiteral("The text of the notes could not be written"));
}

// One event's copy in place of the one it had; a blank text where it holds no document, so that the event
// counts as copied.
Status WriteCopy(RecordFile& file, const Columns& columns, qint32 number, const std::optional<QString>& text)
{
    if (file.Staging()) {
        // Written with the other staged rows in place of the copy it had, with the row id it would get now.
        qint64 row = 0;
        if (Status numbered = file.NextRowId(columns.text.TableSql(), row); !numbered)
            return numbered;
        return file.Stage(columns.text.TableSql(),
                          {QStringLiteral("rowid"), columns.text.ColumnSql(columns.textNumber),
                           columns.text.ColumnSql(columns.plainText)},
                          {row, number, text.value_or(QString())},
                          columns.text.ColumnSql(columns.textNumber));
    }
    if (Status status = Run(file, columns.Delete(), {number}); !status)
        return status;
    return Run(file, columns.Insert(), {number, text.value_or(QString())});
}

Status WriteOf(const Columns& columns, Table& log, qint64 rowId, const Record* record)
{
    RecordFile& file = *log.File();
    if (record) {
        Converter converter;
        return WriteCopy(file, columns, record->Long(columns.logNumber),
                         converter.PlainTextOf(record->Blob(columns.document)));
    }
    // Before a delete: the copy of the row's event goes with it.
    return Run(file,
               QStringLiteral("DELETE FROM %1 WHERE %2 = (SELECT %3 FROM %4 WHERE rowid = ?)")
                   .arg(columns.text.TableSql(), columns.text.ColumnSql(columns.textNumber),
                        log.ColumnSql(columns.logNumber), log.TableSql()),
               {rowId});
}

// The events whose copy may be missing or out of date are listed in a table beside the copies, kept by the
// file itself so that every writer keeps it: triggers list an event when it is written (by this program,
// an older one or the plain shell) and take it off when its copy is written, in the same transaction. A
// file that lacks the list (made before it, or before the copies) gets it with every event that has no
// copy yet: the events are looked through in turns by their row ids (ScannedPerEvent for each event a turn
// may copy), from the row that the table "LogTextMissingScan" holds, which goes when every event has been
// seen. Opening a file then reads only that list, however many events it holds.
constexpr auto MissingTable = "LogTextMissing";
constexpr auto ScanTable = "LogTextMissingScan";
constexpr int ScannedPerEvent = 20; // a look into a key against a document converted and indexed
constexpr auto CopyWritten = "LogText_copy_written"; // the last object made: its absence remakes the list

QString MissingSql()
{
    return Table::QuotedName(QString::fromLatin1(MissingTable));
}

QString ScanSql()
{
    return Table::QuotedName(QString::fromLatin1(ScanTable));
}

QString MissingListSql(const Columns& columns)
{
    const Table& log = columns.log;
    const QString number = log.ColumnSql(columns.logNumber);
    const QString listed =
        QStringLiteral("INSERT OR IGNORE INTO %1 VALUES (new.%2);").arg(MissingSql(), number);
    const auto trigger = [&](const QString& name, const QString& when, const QString& table,
                             const QString& body) {
        return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 %2 ON %3 BEGIN %4 END; ")
            .arg(Table::QuotedName(name), when, table, body);
    };
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY); ")
               .arg(MissingSql(), number) +
           trigger(log.TableName() + QStringLiteral("_copy_inserted"), QStringLiteral("AFTER INSERT"),
                   log.TableSql(), listed) +
           trigger(log.TableName() + QStringLiteral("_copy_updated"),
                   QStringLiteral("AFTER UPDATE OF %1, %2").arg(number, log.ColumnSql(columns.document)),
                   log.TableSql(), listed) +
           QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"NextRow\" INTEGER NOT NULL); DELETE FROM %1; "
                          "INSERT INTO %1 VALUES (1); ")
               .arg(ScanSql()) +
           // A copy deleted while its event stays (by another program) is missing again; a deleted event
           // needs none.
           trigger(
               columns.text.TableName() + QStringLiteral("_copy_deleted"), QStringLiteral("AFTER DELETE"),
               columns.text.TableSql(),
               QStringLiteral("INSERT OR IGNORE INTO %1 SELECT old.%2 WHERE EXISTS (SELECT 1 FROM %3 WHERE "
                              "%4 = old.%2);")
                   .arg(MissingSql(), columns.text.ColumnSql(columns.textNumber), log.TableSql(), number)) +
           trigger(log.TableName() + QStringLiteral("_copy_unneeded"), QStringLiteral("AFTER DELETE"),
                   log.TableSql(),
                   QStringLiteral("DELETE FROM %1 WHERE %2 = old.%2;").arg(MissingSql(), number)) +
           trigger(QString::fromLatin1(CopyWritten), QStringLiteral("AFTER INSERT"), columns.text.TableSql(),
                   QStringLiteral("DELETE FROM %1 WHERE %2 = new.%3;")
                       .arg(MissingSql(), number, columns.text.ColumnSql(columns.textNumber)));
}

// The listed events, up to `most` of them (their number and notes; no notes and no event as an invalid
// value), and whether the list holds more.
struct Listed
{
    qint32 number;
    QVariant document; // invalid when no event holds the number any more
};

bool ReadListed(const Columns& columns, RecordFile& file, int most, std::vector<Listed>& listed, bool& more)
{
    listed.clear();
    Status status;
    Statement statement = file.Prepare(
        QStringLiteral("SELECT missing.%1, event.%2, event.rowid FROM %3 AS missing LEFT JOIN %4 AS event ON "
                       "event.%1 = missing.%1 ORDER BY missing.%1 LIMIT ?")
            .arg(columns.log.ColumnSql(columns.logNumber), columns.log.ColumnSql(columns.document),
                 MissingSql(), columns.log.TableSql()),
        status);
    if (!statement)
        return false;
    statement.Bind(1, most + 1);
    int result;
    while ((result = statement.Step()) == SQLITE_ROW) {
        const bool event = sqlite3_column_type(statement.Handle(), 2) != SQLITE_NULL;
        listed.push_back(
            {qint32(statement.Int64(0)), event ? QVariant(statement.Column(1).toByteArray()) : QVariant()});
    }
    more = int(listed.size()) > most;
    if (more)
        listed.pop_back();
    return result == SQLITE_DONE;
}

// Writes the copies of the listed events in one transaction and takes them off the list; false when it
// failed (nothing is written, they stay listed).
bool WriteListed(const Columns& columns, RecordFile& file, const std::vector<Listed>& listed)
{
    Converter converter;
    WriteScope scope(file);
    if (!scope.Started() || !file.BeginStaging())
        return false;
    const QString unlist = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                               .arg(MissingSql(), columns.log.ColumnSql(columns.logNumber));
    for (const Listed& event : listed) {
        const Status written =
            event.document.isValid()
                ? WriteCopy(file, columns, event.number, converter.PlainTextOf(event.document.toByteArray()))
                : Run(file, unlist, {event.number});
        if (!written)
            return false;
    }
    return bool(scope.Commit());
}

// The events converted in one turn of the program: a short list is done while the file opens; a longer one
// (a file of an older version, many events written by another program) on a thread of its own, in turns
// from this many on (WorkInTurns sizes them), with its progress shown, the other windows going on between.
constexpr int EventsPerTurn = 50;

// What the window of a long fill shows, the copies' and the word indexes' alike.
const QString Preparing = QStringLiteral("Preparing the notes of the log events for Search...");

// Whether the events are still being looked through for those without a copy.
bool Scanning(RecordFile& file)
{
    Status status;
    Statement present =
        file.Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), status);
    if (!present)
        return false;
    present.Bind(1, QString::fromLatin1(ScanTable));
    return present.Step() == SQLITE_ROW;
}

// Lists the events without a copy among the next `most` of them, in a transaction of its own; the turn that
// passes the last event ends the scan. Each event costs a look into the key of the copies.
bool ScanTurn(const Columns& columns, RecordFile& file, int most, qint64& done)
{
    WriteScope scope(file);
    if (!scope.Started())
        return false;
    Status status;
    qint64 next = 0, end = 0;
    {
        Statement from = file.Prepare(QStringLiteral("SELECT \"NextRow\" FROM %1").arg(ScanSql()), status);
        if (!from || from.Step() != SQLITE_ROW)
            return false;
        next = from.Int64(0);
    }
    bool last = false;
    {
        Statement bound = file.Prepare(
            QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1 OFFSET ?")
                .arg(columns.log.TableSql()),
            status);
        if (!bound)
            return false;
        bound.Bind(1, next);
        bound.Bind(2, most);
        const int result = bound.Step();
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            return false;
        last = result == SQLITE_DONE;
        end = last ? std::numeric_limits<qint64>::max() : bound.Int64(0);
    }
    const QString number = columns.log.ColumnSql(columns.logNumber);
    if (!Run(file,
             QStringLiteral(
                 "INSERT OR IGNORE INTO %1 SELECT event.%2 FROM %3 AS event WHERE event.rowid >= ?1 "
                 "AND event.rowid < ?2 AND NOT EXISTS (SELECT 1 FROM %4 WHERE %5 = "
                 "event.%2)")
                 .arg(MissingSql(), number, columns.log.TableSql(), columns.text.TableSql(),
                      columns.text.ColumnSql(columns.textNumber)),
             {next, end}))
        return false;
    if (!(last ? file.Execute(QStringLiteral("DROP TABLE %1").arg(ScanSql()))
               : Run(file, QStringLiteral("UPDATE %1 SET \"NextRow\" = ?").arg(ScanSql()), {end})))
        return false;
    done = last ? qint64(most) : end - next;
    return bool(scope.Commit());
}

// About how many events are left to look through and to copy: the span of the row ids left to the scan
// and of the numbers listed, read from the ends of their keys.
qint64 LeftToDo(const Columns& columns, RecordFile& file)
{
    qint64 left = 0;
    Status status;
    {
        Statement listed = file.Prepare(QStringLiteral("SELECT ifnull(max(%1) - min(%1) + 1, 0) FROM %2")
                                            .arg(columns.log.ColumnSql(columns.logNumber), MissingSql()),
                                        status);
        if (listed && listed.Step() == SQLITE_ROW)
            left += listed.Int64(0);
    }
    if (Scanning(file)) {
        Statement scan = file.Prepare(QStringLiteral("SELECT max(0, ifnull((SELECT max(rowid) FROM %1), 0) - "
                                                     "\"NextRow\" + 1) FROM %2")
                                          .arg(columns.log.TableSql(), ScanSql()),
                                      status);
        if (scan && scan.Step() == SQLITE_ROW)
            left += scan.Int64(0);
    }
    return left;
}

// The scan and the copies in turns on a thread of their own, with their progress shown.
void StartFilling(const Columns& columns, Table& log, const QString& name)
{
    Table* events = &log;
    WorkInTurns::Start(
        {name, Preparing, QStringLiteral("NotesCopiesProgress"), [events] { return bool(events->Open()); },
         [columns, events] { return LeftToDo(columns, *events->File()); }, EventsPerTurn,
         [columns, events](int most, qint64& done) {
             RecordFile& open = *events->File();
             if (open.InTransaction())
                 return WorkInTurns::Turn::Stopped;
             if (Scanning(open))
                 return ScanTurn(columns, open, most * ScannedPerEvent, done) ? WorkInTurns::Turn::More
                                                                              : WorkInTurns::Turn::Stopped;
             std::vector<Listed> turn;
             bool left = false;
             if (!ReadListed(columns, open, most, turn, left) || !WriteListed(columns, open, turn))
                 return WorkInTurns::Turn::Stopped;
             done = qint64(turn.size());
             return left ? WorkInTurns::Turn::More : WorkInTurns::Turn::Finished;
         },
         [events] { events->Close(); }});
}

// The events not yet looked through are, and the listed events get their copies; numbers that no event
// holds any more leave the list.
void FillMissingCopies(const Columns& columns, Table& log)
{
    RecordFile* file = log.File();
    const QString name = QStringLiteral("%1:copies").arg(log.FilePath());
    if (!file || file->ReadOnly() || file->InTransaction() || WorkInTurns::Running(name))
        return;
    // A short scan and a short list are done while the file opens.
    qint64 done = 0;
    if (Scanning(*file) &&
        (!ScanTurn(columns, *file, EventsPerTurn * ScannedPerEvent, done) || Scanning(*file)))
        return StartFilling(columns, log, name);
    std::vector<Listed> listed;
    bool more = false;
    if (!ReadListed(columns, *file, EventsPerTurn, listed, more) || listed.empty())
        return;
    if (!more) {
        WriteListed(columns, *file, listed); // tried again at the next open when it fails
        return;
    }
    StartFilling(columns, log, name);
}

} // namespace

void AddLogDocumentText(Catalogue& catalogue, Table& logEvents)
{
    Table& text = catalogue.AddTable(QString::fromLatin1(LogTextPrefix), logEvents.FileName(),
                                     QStringLiteral("LogText"), logEvents.FileAttributes());
    text.AddLong("LogNum").AddMemo("PlainText", TextSize);
    text.AddKey("LogNumK", {"LogNum"}, KeyFlag::Primary | KeyFlag::Opt, "by Log Number");
    text.AddWordIndex({QStringLiteral("PlainText")}, Preparing);
    const Columns columns{logEvents, text};
    text.AddSchemaObject(QString::fromLatin1(CopyWritten), MissingListSql(columns));
    QStringList searched;
    for (const char* field : LogSearchFields)
        searched << QString::fromLatin1(field);
    logEvents.AddWordIndex(searched, Preparing);
    logEvents.SetDerivedWrite([columns](Table& log, qint64 rowId, const Record* record) {
        return WriteOf(columns, log, rowId, record);
    });
    logEvents.SetFileOpened([columns](Table& log) { FillMissingCopies(columns, log); });
}

void RegisterLogDocumentText()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    AddToJornixCatalogue([](Catalogue& catalogue) {
        AddLogDocumentText(catalogue, *catalogue.FindTable(QStringLiteral("LOG:")));
    });
}

std::optional<QString> PlainTextOfDocument(const QByteArray& blob)
{
    Converter converter;
    return converter.PlainTextOf(blob);
}

} // namespace jornix
