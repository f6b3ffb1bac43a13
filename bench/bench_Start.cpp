// A start over an enciphered data folder of 10,000 and 100,000 log events with notes (1,000,000 with
// --million): the log events' table opened as at a start, the first open in the process, and Date View, the
// start-up view, shown until the program threads are idle again. Beside it, in the same run, the same start
// over an empty data folder (the baseline), and the first open of the same data folder as an older version
// left it (no list of the events whose notes' copy is missing), which finds and fills what is missing once
// (until it is whole, and the longest GUI turn meanwhile), and the first open of data folders whose word
// indexes older versions left without their word endings or did not make: the open itself, the time until the
// indexes are whole, and the longest GUI turn meanwhile. The data folders lie beside the program and are
// removed when done.
#include "core/DataLayer.h"
#include "core/ProgramGlobals.h"
#include "core/SharedState.h"
#include "core/Tables.h"
#include "journal/DateView.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/TableRelations.h"
#include "platform/framework/WindowController.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/store/Catalogue.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Table.h"

#include "BenchData.h"
#include "BenchEvents.h"
#include "TurnWatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace jornix;

namespace {

constexpr int Runs = 5;

// The milliseconds of a start: the log events opened and Date View shown; false when it failed. `longest`:
// the longest GUI turn from the open until the program threads were idle.
bool Start(double& ms, double* longest = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    if (RelationsLOG->Open() != 0)
        return false;
    bench::TurnWatch turns;
    turns.Start();
    StartProcedureThread(DateView);
    WaitForProgramThreads(600000);
    ms = double(clock.nsecsElapsed()) / 1e6;
    if (longest)
        *longest = turns.StopMs();
    WindowController* view = WindowController::Find(QStringLiteral("DateView"));
    if (!view)
        return false;
    view->Post(Event::CloseWindow);
    WaitForProgramThreads(60000);
    RelationsLOG->Close();
    return !WindowController::Find(QStringLiteral("DateView"));
}

// The log events' word indexes as the version before the word endings left them (`former`), or none.
bool OlderWordIndexes(bool former)
{
    RecordFile& file = *AccessLOG->GetTable().File();
    for (const Table* table :
         {&AccessLOG->GetTable(), JornixCatalogue().FindTable(QStringLiteral("LOGTXT"))}) {
        const QString name = table->TableName();
        QStringList columns, values, texts;
        for (const int field : table->WordIndexFields()) {
            columns << table->ColumnSql(field);
            values << QStringLiteral("new.") + table->ColumnSql(field);
            texts << QStringLiteral("ifnull(new.%1, '')").arg(table->ColumnSql(field));
        }
        const QString sql =
            former
                ? QStringLiteral(
                      "DROP TRIGGER \"%1_Words_updated\"; DROP TRIGGER \"%1_Terms_insert\"; "
                      "DROP TABLE \"%1_Endings\"; DROP TABLE \"%1_OtherTerms\"; DROP TABLE \"%1_Places\"; "
                      "CREATE TRIGGER \"%1_Words_update_new\" AFTER UPDATE ON \"%1\" BEGIN "
                      "INSERT INTO \"%1_Words\" (docid, %2) VALUES (new.rowid, %3); INSERT OR IGNORE INTO "
                      "\"%1_Terms\" SELECT token FROM \"%1_Tokens\" WHERE input = %4; END")
                      .arg(name, columns.join(", "), values.join(", "), texts.join(" || ' ' || "))
                : QStringLiteral("DROP TRIGGER \"%1_Words_insert\"; DROP TRIGGER \"%1_Words_delete\"; "
                                 "DROP TRIGGER \"%1_Words_update_old\"; DROP TRIGGER \"%1_Words_updated\"; "
                                 "DROP TRIGGER \"%1_Terms_insert\"; DROP TABLE \"%1_Words\"; "
                                 "DROP TABLE \"%1_Terms\"; DROP TABLE \"%1_Endings\"; "
                                 "DROP TABLE \"%1_OtherTerms\"; DROP TABLE \"%1_Places\"")
                      .arg(name);
        if (!file.Execute(sql))
            return false;
    }
    return true;
}

// The first open of a data folder whose word indexes must be brought up to date: the milliseconds of the
// open, until the indexes are whole, and of the longest turn of the GUI thread meanwhile (a 1 ms timer).
bool FirstOpen(double& open, double& caughtUp, double& longest)
{
    QElapsedTimer clock;
    clock.start();
    if (RelationsLOG->Open() != 0)
        return false;
    open = double(clock.nsecsElapsed()) / 1e6;
    {
        bench::TurnWatch turns;
        turns.Start();
        WaitForProgramThreads(1200000);
        longest = turns.StopMs();
    }
    caughtUp = double(clock.nsecsElapsed()) / 1e6;
    RelationsLOG->Close();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes{0, 10000, 100000};
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--million") == 0)
            sizes.push_back(1000000);
    SetFixedClock(QDateTime(QDate(2024, 6, 12), QTime(10, 0)));
    CurrentUserAccess.fill(2);
    CurrentUserUniqueID = 11;
    RefreshSuppressed = 1;
    const std::vector<QByteArray> notes = bench::NoteDocuments(64, 300);

    for (const int count : sizes) {
        QTemporaryDir place(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data-XXXXXX"));
        const bench::BenchDataFolder folder(place.path());
        if (RelationsLOG->Open() != 0 || !bench::BuildEvents(count, notes, 11, 12, count >= 100000))
            return 1;
        RelationsLOG->Close();
        double ms = 0;
        if (!Start(ms)) // warm up: the file's first pages read
            return 1;
        std::vector<double> starts;
        for (int run = 0; run < Runs; ++run) {
            if (!Start(ms))
                return 1;
            starts.push_back(ms);
        }
        char what[100];
        std::snprintf(what, sizeof what,
                      count ? "start with %d log events" : "baseline: start with %d log events", count);
        bench::Report(what, starts, 1);

        if (count > 0) {
            // As an older version left the file: the list of missing copies is gone.
            if (RelationsLOG->Open() != 0)
                return 1;
            RecordFile& file = *AccessLOG->GetTable().File();
            for (const char* drop :
                 {"DROP TRIGGER \"LogText_copy_written\"", "DROP TRIGGER \"LogFile_copy_inserted\"",
                  "DROP TRIGGER \"LogText_copy_deleted\"", "DROP TRIGGER \"LogFile_copy_unneeded\"",
                  "DROP TRIGGER \"LogFile_copy_updated\"", "DROP TABLE \"LogTextMissing\""})
                if (!file.Execute(QString::fromLatin1(drop)))
                    return 1;
            RelationsLOG->Close();
            double longest = 0;
            if (!Start(ms, &longest))
                return 1;
            std::printf(
                "  the first start of an older data folder of %d events: %.1f ms until its notes' copies "
                "are whole, the longest GUI turn meanwhile %.1f ms\n",
                count, ms, longest);

            const double start = *std::min_element(starts.begin(), starts.end());
            for (const bool former : {true, false}) {
                if (RelationsLOG->Open() != 0 || !OlderWordIndexes(former))
                    return 1;
                RelationsLOG->Close();
                double open = 0, caughtUp = 0, longest = 0;
                if (!FirstOpen(open, caughtUp, longest))
                    return 1;
                std::printf(
                    "  the first open of a data folder %s, %d events: %.1f ms to open (a start: %.1f ms), "
                    "the index whole after %.0f ms, the longest GUI turn meanwhile %.1f ms\n",
                    former ? "with the word indexes without their endings" : "without word indexes", count,
                    open, start, caughtUp, longest);
            }
        }
        std::fflush(stdout);
    }
    EndProgramThreads();
    return 0;
}
