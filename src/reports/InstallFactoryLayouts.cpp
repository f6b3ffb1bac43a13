/*
 * Resets the report layouts to the shipped factory set. Install first checks every shipped .rpt
 * and .bmp file and reads the existing layout rows below the sentinel number. It then adds
 * sentinel rows to the area and layout tables and copies each user-made layout to a newly numbered
 * row with copies of its files. If any of that preparation fails, it is taken back and no layout
 * changes. Once preparation succeeds, the old rows and files are deleted and each factory layout
 * is recreated from its shipped files and a FactoryRows entry, with faults collected and reported
 * together rather than stopping the reset.
 */
#include "reports/InstallFactoryLayouts.h"

#include "core/AccessObject.h"
#include "core/DataFilePath.h"
#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "platform/framework/FileManager.h"
#include "platform/reportengine/LayoutFile.h"
#include "platform/runtime/PrivateFiles.h"
#include "platform/store/Catalogue.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"
#include "platform/store/View.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <vector>

namespace jornix {
namespace {

// Extensions a user layout's files may have. CopyUserLayout copies each one that exists to the new
// number's name.
const QStringList UserLayoutFiles = {QStringLiteral("rpt"), QStringLiteral("bmp"), QStringLiteral("prn")};

// One factory layout's row values. area, type, style and output go straight into AreaRef, Type,
// Style and OutputFormat.
struct FactoryRow
{
    int area;
    const char* description;
    int type;
    int style;
    int output;
    const char* filter;
    const char* notes;
    double wmfWidth = 0; // inches; the special loop runs when given
    double wmfHeight = 0;
};

// Filter strings are stored verbatim in the Filter field; entries that share a filter use these
// constants.
const char* const LogFilter = "5|1|0|1|0|0|";
const char* const TaskFilter = "12|1|1|0|0|1|0|0|1|0|0|1|1|";
const char* const ReminderFilter = "7|1|1|1|1|1|0|0|";
const char* const OneOption = "1|1|";

// AddFactoryRow indexes this with number - 1, so entry order must match the numbers of the shipped
// jx_N files.
const FactoryRow FactoryRows[FactoryLayoutCount] = {
    {1, "Summary Report Grouped by Log Date", 1, 1, 2, LogFilter,
     "This report will print a simple summary list of Log Events grouped by Log Date."},
    {1, "Summary Report Sorted by Log Description", 1, 1, 2, "5|2|0|1|0|0|",
     "This report will print a simple summary list of Log Events sorted by Log Description."},
    {1, "Summary Report Grouped by Log Type", 1, 1, 2, "5|3|0|1|0|0|",
     "This report will print a simple summary list of Log Events grouped by Log Type."},
    {1, "Formatted Log Notes (Detail)", 2, 3, 2, LogFilter,
     "This report will use the special WMF loop to print the formatted Log Notes text. The Log Event details "
     "will also be printed, so the Log Notes will be limited in size when printing greater than one page.",
     7.5, 6.5},
    {3, "Summary Contact List", 1, 1, 2, OneOption, "Summary Report of Contacts"},
    {3, "Avery Laser Labels", 3, 2, 2, OneOption, "1\" x 2 5/8\" (30 labels/sheet)"},
    {3, "Detail Contact", 1, 2, 2, OneOption, "Detail Contact"},
    {2, "Summary Report Sorted by Task Description", 1, 1, 2, TaskFilter,
     "This report will print a simple summary list of Tasks sorted by Task Description."},
    {2, "Detail Report", 1, 2, 2, TaskFilter,
     "This report will print the Task details sorted by Description"},
    {2, "Summary Grouped by Priority", 1, 1, 2, "12|5|1|0|0|1|0|0|1|0|0|1|1|",
     "This report will print a simple summary list of Tasks grouped by Task Priority."},
    {4, "Reminder Summary", 1, 1, 2, ReminderFilter, "Reminder Summary"},
    {4, "Reminder (Detail)", 1, 2, 2, ReminderFilter, "Reminder (Detail)"},
    {5, "Sticky Notes (Detail)", 1, 2, 2, OneOption, "Sticky Notes (Detail)"},
    {6, "Scrap Book (Detail)", 1, 2, 2, OneOption, "Scrap Book (Detail)"},
    {1, "Larger Formatted Log Notes", 2, 3, 2, LogFilter,
     "This report will use the special WMF loop to print the formatted Log Notes text. No Log Event details "
     "will be printed. Use this report when you want to print more of the formatted Log Notes.",
     7.5, 8.5},
    {1, "Export to Microsoft Excel", 1, 2, 12, LogFilter,
     "This report shows the new export to Microsoft Excel capabilities added with Jornix 2.0."},
    {1, "Plain Text Log Notes (Detail)", 1, 2, 2, LogFilter,
     "This report will print the Log Notes as plain text. All formatting will be removed prior to being "
     "printed."},
};
// Must stay equal to the export entry's position in FactoryRows, counted from 1.
constexpr int ExportLayout = 16; // prints no cover page and no filter

// No padding is added: layout 7 gives jx_7 and layout 16 gives jx_16.
QString FileName(qint32 number)
{
    return QStringLiteral("jx_%1").arg(number);
}

// Path of a layout's file in the data folder. Prepare treats an empty result as a data folder that
// cannot be used.
QString DataFile(qint32 number, const QString& extension)
{
    return DataFilePath(FileName(number), QLatin1Char('.') + extension);
}

// The path is plain concatenation, so ProgramFolder has to end with a separator.
QString ShippedFile(int number, const QString& extension)
{
    return ProgramFolder + QStringLiteral("DefaultData/") + FileName(number) + QLatin1Char('.') + extension;
}

// Copies through a temporary name beside the target and a rename, so that a target is whole or not there;
// an existing target is never overwritten. Empty when done, otherwise the reason.
QString CopyFile(const QString& source, const QString& target)
{
    // A temporary left by an earlier failed copy is removed first, because QFile::copy refuses to
    // overwrite an existing file.
    const QString temporary = target + QStringLiteral(".~copy");
    QFile::remove(temporary);
    QFile from(source);
    if (!from.copy(temporary))
        return QStringLiteral("%1 could not be copied to %2: %3").arg(source, temporary, from.errorString());
    PrivateFiles::Tighten(temporary); // a copy takes the shipped file's mode
    QFile copy(temporary);
    // QFile::rename fails when the target already exists, which is what keeps an existing target
    // from being overwritten. On any failure the temporary is removed, so no partial file is left.
    if (!copy.rename(target)) {
        const QString reason = copy.errorString();
        QFile::remove(temporary);
        return QStringLiteral("%1 could not be written: %2").arg(target, reason);
    }
    return {};
}

// Every shipped layout parses and has its sketch.
QString CheckShippedFiles()
{
    // Checks the .rpt and then the .bmp of each layout from 1 to FactoryLayoutCount. It stops at
    // the first bad file, so the reason names exactly one file.
    for (int number = 1; number <= FactoryLayoutCount; ++number) {
        ReportLayout layout;
        QString error;
        if (!ReadLayoutFile(ShippedFile(number, QStringLiteral("rpt")), layout, error))
            return QStringLiteral("The shipped report layout %1 cannot be used: %2")
                .arg(FileName(number), error);
        const QString sketch = ShippedFile(number, QStringLiteral("bmp"));
        // The sketch must be a regular file in an image format QImageReader recognises. canRead
        // looks at the header and does not decode the whole image.
        if (!QFileInfo(sketch).isFile() || !QImageReader(sketch).canRead())
            return QStringLiteral("The shipped sketch %1 is missing or damaged.").arg(sketch);
    }
    return {};
}

// Looks a row up by Ref on key 0 and leaves the fetched row in the table buffer. TakeBackCopies
// relies on that buffer when it calls Delete right after.
bool Exists(Table& table, qint32 ref)
{
    table.ClearBuffer();
    table.Buffer().SetValue(QStringLiteral("Ref"), ref);
    return bool(table.Fetch(0));
}

// Adds the sentinel rows that are missing; `added` tells which, so that a failed reset can take them back.
QString AddSentinels(std::vector<Table*>& added)
{
    // Each table is pushed onto added only after its own insert succeeds. Rollback therefore
    // deletes only sentinels this run created, never one that was already there.
    Table& areas = AccessLLA_->GetTable();
    if (!Exists(areas, SentinelLayout)) {
        areas.ClearBuffer();
        areas.Buffer().SetValue(QStringLiteral("Ref"), SentinelLayout);
        areas.Buffer().SetValue(QStringLiteral("ReportType"), QStringLiteral("Dummy record"));
        areas.Buffer().SetValue(QStringLiteral("TemplateType"), QString());
        if (Status status = areas.Insert(); !status)
            return QStringLiteral("The report area 99 could not be added: ") + status.Message();
        added.push_back(&areas);
    }
    Table& layouts = AccessLLL_->GetTable();
    if (!Exists(layouts, SentinelLayout)) {
        layouts.ClearBuffer(); // every option 0, every text blank
        Record& row = layouts.Buffer();
        row.SetValue(QStringLiteral("Ref"), SentinelLayout);
        row.SetValue(QStringLiteral("AreaRef"), SentinelLayout);
        row.SetValue(QStringLiteral("Description"), QStringLiteral("Dummy record"));
        row.SetValue(QStringLiteral("FileName"), FileName(SentinelLayout));
        if (Status status = layouts.Insert(); !status)
            return QStringLiteral("The report layout 99 could not be added: ") + status.Message();
        added.push_back(&layouts);
    }
    return {};
}

// The rows numbered 1 to 98, in number order.
QString ReadLayouts(std::vector<Record>& rows)
{
    // Blobs are read so that each Record carries every field, which CopyUserLayout copies into the
    // new row.
    View view(AccessLLL_->GetTable());
    view.SetOrder(0);
    view.SetReadBlobs(true);
    // The range stops just below the sentinel, so neither the sentinel row nor any row numbered
    // above it is read.
    if (Status status = view.SetRange({1}, {SentinelLayout - 1}); !status)
        return QStringLiteral("The report layouts could not be read: ") + status.Message();
    Position from;
    for (;;) {
        std::vector<ViewRow> page;
        // Reads pages of 100, each continuing from the last row's position. Only an empty page
        // ends the loop.
        if (Status status = view.Read(from, Direction::Forward, 100, page); !status)
            return QStringLiteral("The report layouts could not be read: ") + status.Message();
        if (page.empty())
            return {};
        for (ViewRow& row : page)
            rows.push_back(row.record);
        from = page.back().position;
    }
}

// Removes a layout row through the data layer, which removes its files once the delete has committed.
bool DeleteLayout(qint32 number)
{
    // Both calls go through AccessLLL_ rather than the bare table, so the data layer's delete
    // handling runs. A zero return counts as success for each call.
    AccessLLL_->GetTable().ClearBuffer();
    AccessLLL_->Buffer().SetValue(QStringLiteral("Ref"), number);
    return AccessLLL_->FetchQuiet(0) == 0 && AccessLLL_->DeleteRecord() == 0;
}

class Install
{
public:
    // Once Prepare has succeeded the reset no longer stops on errors. Each failed delete, copy or
    // insert is listed, and the remaining steps still run.
    QString Run()
    {
        if (QString failure = Prepare(); !failure.isEmpty()) {
            TakeBackCopies();
            return failure + QStringLiteral("\n\nNo report layout was changed.");
        }

        QStringList faults;
        for (const Record& row : rows_) {
            const qint32 number = row.Value(QStringLiteral("Ref")).toInt();
            if (!DeleteLayout(number))
                faults << QStringLiteral("The report layout %1 could not be deleted.").arg(number);
        }
        // Files of the old rows are removed even if their row delete failed. QFile::remove on a
        // file that is already gone just returns false.
        for (const Record& row : rows_)
            for (const QString& extension : {QStringLiteral("rpt"), QStringLiteral("bmp")})
                QFile::remove(DataFile(row.Value(QStringLiteral("Ref")).toInt(), extension));
        // For each factory number, the data-folder files are removed first because CopyFile never
        // overwrites. The shipped files are then copied, and the row is added even if a copy
        // failed.
        for (int number = 1; number <= FactoryLayoutCount; ++number) {
            for (const QString& extension : {QStringLiteral("rpt"), QStringLiteral("bmp")}) {
                QFile::remove(DataFile(number, extension));
                if (QString fault = CopyFile(ShippedFile(number, extension), DataFile(number, extension));
                    !fault.isEmpty())
                    faults << fault;
            }
            if (QString fault = AddFactoryRow(number); !fault.isEmpty())
                faults << fault;
        }
        if (faults.isEmpty())
            return {};
        return QStringLiteral("Not every report layout was reset:\n\n") + faults.join(QLatin1Char('\n'));
    }

private:
    // Everything that can be undone: the checks, the sentinels and the copies of the user's layouts.
    QString Prepare()
    {
        // An empty or relative data path would put the layouts into the program's current folder.
        if (DataFile(1, QStringLiteral("rpt")).isEmpty())
            return QStringLiteral("The data folder \"%1\" is not a full path.").arg(GLO.DataPath);
        // Shipped files are checked before the database is touched, so a damaged installation
        // changes nothing.
        if (QString failure = CheckShippedFiles(); !failure.isEmpty())
            return failure;
        if (QString failure = ReadLayouts(rows_); !failure.isEmpty())
            return failure;
        if (QString failure = AddSentinels(sentinels_); !failure.isEmpty())
            return failure;
        // Only rows with FactoryDefault 0 are kept as copies. Factory rows are recreated from the
        // shipped files instead.
        for (const Record& row : rows_)
            if (row.Value(QStringLiteral("FactoryDefault")).toInt() == 0)
                if (QString failure = CopyUserLayout(row); !failure.isEmpty())
                    return failure;
        return {};
    }

    // Copies one user row to the number PrepareRecord assigns, together with its files. rows_ was
    // read before any copy was made, so the copy is not among the rows Run deletes.
    QString CopyUserLayout(const Record& row)
    {
        const qint32 old = row.Value(QStringLiteral("Ref")).toInt();
        const QString what =
            QStringLiteral("The report layout \"%1\" (%2) could not be copied")
                .arg(row.Value(QStringLiteral("Description")).toString().trimmed(), FileName(old));
        // PrepareRecord fills the buffer with a new row whose Ref has already been assigned; it is
        // read back just below.
        if (AccessLLL_->PrepareRecord() != 0)
            return what + QLatin1Char('.');
        Record& copy = AccessLLL_->Buffer();
        const qint32 number = copy.Value(QStringLiteral("Ref")).toInt();
        const int refField = copy.FieldNumber(QStringLiteral("Ref"));
        const int fileField = copy.FieldNumber(QStringLiteral("FileName"));
        // Every field but Ref and FileName comes from the old row, so FactoryDefault stays 0 and
        // the copy is again a user layout. FileName follows the new number: a copy numbered 120
        // gets jx_120.
        for (int field = 0; field < row.FieldCount(); ++field)
            if (field != refField && field != fileField)
                copy.SetValue(field, row.Value(field));
        copy.SetValue(fileField, FileName(number));
        // A failed insert never reaches copies_, so the numbered row has to be deleted here
        // instead.
        if (AccessLLL_->Insert() != 0) {
            DeleteLayout(number); // the row that numbering added
            return what + QLatin1Char('.');
        }
        // The row is recorded before its files are copied, so a later file failure still gets the
        // row taken back.
        copies_.push_back(number);
        for (const QString& extension : UserLayoutFiles) {
            const QString source = DataFile(old, extension);
            if (!QFileInfo::exists(source))
                continue; // it moves with the files it has
            if (QString fault = CopyFile(source, DataFile(number, extension)); !fault.isEmpty())
                return what + QStringLiteral(": ") + fault;
            copiedFiles_ << DataFile(number, extension);
        }
        return {};
    }

    // Undoes Prepare: copied files first, then copied rows, then only the sentinels this run
    // added. Failures while undoing are ignored.
    void TakeBackCopies()
    {
        for (const QString& file : copiedFiles_)
            QFile::remove(file);
        for (qint32 number : copies_)
            DeleteLayout(number);
        for (Table* table : sentinels_)
            if (Exists(*table, SentinelLayout))
                table->Delete();
    }

    // Builds the row from a cleared buffer plus FactoryRows[number - 1]. WMFSpecialLoop is 1 only
    // for entries that give a width, such as the entries with 7.5 by 6.5 and 7.5 by 8.5 inches.
    QString AddFactoryRow(int number)
    {
        const FactoryRow& factory = FactoryRows[number - 1];
        Table& table = AccessLLL_->GetTable();
        table.ClearBuffer();
        Record& row = table.Buffer();
        // For example, number 16 gets 0 for both PrintCoverPage and PrintFilter, and every other
        // number gets 1.
        const int printOptions = number == ExportLayout ? 0 : 1;
        const std::pair<const char*, QVariant> values[] = {
            {"Ref", number},
            {"AreaRef", factory.area},
            {"Description", QString::fromUtf8(factory.description)},
            {"FileName", FileName(number)},
            {"Type", factory.type},
            {"Style", factory.style},
            {"OutputFormat", factory.output},
            {"FactoryDefault", 1},
            {"PrinterOptions", 0},
            {"OpenOutputFile", 0},
            {"SortOrder", 1},
            {"Pages", 1},
            {"PrintCoverPage", printOptions},
            {"PrintFilter", printOptions},
            {"WMFSpecialLoop", factory.wmfWidth > 0 ? 1 : 0},
            {"WMFWidth", factory.wmfWidth},
            {"WMFHeight", factory.wmfHeight},
            {"Filter", QString::fromUtf8(factory.filter)},
            {"Notes", QString::fromUtf8(factory.notes)}};
        for (const auto& [field, value] : values)
            row.SetValue(QLatin1String(field), value);
        if (Status status = table.Insert(); !status)
            return QStringLiteral("The report layout %1 could not be added: %2")
                .arg(number)
                .arg(status.Message());
        return {};
    }

    std::vector<Record> rows_;
    std::vector<Table*> sentinels_;
    std::vector<qint32> copies_;
    QStringList copiedFiles_;
};

} // namespace

// PassKeptRecords is switched back off once Run returns. If AccessLLL_ is not an AccessObject, the
// reset runs without the switch.
QString InstallFactoryLayouts()
{
    // The reset replaces the locked factory layouts itself, which the user may never delete.
    auto* layouts = dynamic_cast<AccessObject*>(AccessLLL_);
    if (layouts)
        layouts->PassKeptRecords(true);
    QString outcome = Install().Run();
    if (layouts)
        layouts->PassKeptRecords(false);
    return outcome;
}

} // namespace jornix
