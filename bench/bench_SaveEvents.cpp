// Saves of single log events into an enciphered data folder of 100,000 log events with notes (1,000,000 with
// --million), made by the benchmarks' data builder: 5,000 saves (--saves N), each an event with notes and
// its plain copy written through the log table's own write path in a transaction of its own, on a program
// thread, as a form's save writes it. For each save: the time until it returned, and the longest turn of the
// GUI thread while it ran (a 1 ms timer); the median and the worst of both.
// Baseline in the same run, on the same file after them: as many saves of the same rows with plain SQL and
// the file's triggers in a transaction of their own each, the word indexes left to merge their segments as
// the FTS tables do by themselves.
// The data folders lie beside the program and are removed when done.
#include "core/DataLayer.h"
#include "core/ProgramGlobals.h"
#include "core/SharedState.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/TableRelations.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include "BenchData.h"
#include "BenchEvents.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

using namespace jornix;

namespace {

constexpr int WordsPerNote = 300;
constexpr int Documents = 64;

QString DataFolderPlace()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data-XXXXXX");
}

// The largest number of segments on one level of the log's word indexes.
int MostSegments(RecordFile& file)
{
    int most = 0;
    for (const char* index : {"LogFile_Words_segdir", "LogText_Words_segdir"}) {
        Status status;
        Statement read = file.Prepare(
            QStringLiteral("SELECT max(n) FROM (SELECT count(*) AS n FROM \"%1\" GROUP BY level)").arg(index),
            status);
        if (read && read.Step() == SQLITE_ROW)
            most = std::max(most, int(read.Int64(0)));
    }
    return most;
}

qint64 ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The milliseconds of each save and the longest GUI turn while it ran.
struct Saves
{
    std::vector<double> took, turns, cpu; // cpu: the GUI thread's processor time, which the machine's load
                                          // does not lengthen
    int mostSegments = 0;
};

// Runs save(n) for n from 0 on a program thread, each in a turn of its own, timing each.
bool TimeSaves(int saves, const std::function<bool(int)>& save, Saves& timed)
{
    timed = {};
    timed.took.assign(std::size_t(saves), 0);
    timed.turns.assign(std::size_t(saves), 0);
    timed.cpu.assign(std::size_t(saves), 0);
    QElapsedTimer clock;
    clock.start();
    int current = -1;
    qint64 last = clock.nsecsElapsed();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (current >= 0)
            timed.turns[std::size_t(current)] =
                std::max(timed.turns[std::size_t(current)], double(now - last) / 1e6);
        last = now;
    });
    timer.start();
    bool ok = true;
    StartProcedureThread([&] {
        Table& log = AccessLOG->GetTable();
        if (!log.Open()) {
            ok = false;
            return;
        }
        for (int n = 0; n < saves && ok; ++n) {
            YieldNow(); // the save starts a turn of its own
            last = clock.nsecsElapsed();
            current = n;
            const qint64 start = clock.nsecsElapsed(), startCpu = ThreadCpuNs();
            ok = save(n);
            const qint64 end = clock.nsecsElapsed();
            timed.cpu[std::size_t(n)] = double(ThreadCpuNs() - startCpu) / 1e6;
            timed.took[std::size_t(n)] = double(end - start) / 1e6;
            // The part of the save's last turn that the timer has not seen.
            timed.turns[std::size_t(n)] = std::max(timed.turns[std::size_t(n)], double(end - last) / 1e6);
            current = -1;
            timed.mostSegments = std::max(timed.mostSegments, MostSegments(*log.File()));
        }
        log.Close();
    });
    WaitForProgramThreads(3600000);
    timer.stop();
    return ok;
}

void Report(const char* what, const Saves& saves)
{
    bench::Report(what, saves.took, 2);
    bench::Report("    the longest GUI turn while each ran", saves.turns, 2);
    bench::Report("    the GUI thread's processor time in each", saves.cpu, 2);
    std::printf("    the most segments on a level of a word index after a save: %d\n", saves.mostSegments);
    // Where the slow ones fall: the saves whose processor time passed 20 ms, and the five worst.
    std::vector<std::size_t> order(saves.cpu.size());
    for (std::size_t n = 0; n < order.size(); ++n)
        order[n] = n;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return saves.cpu[a] > saves.cpu[b]; });
    const auto over = std::count_if(saves.cpu.begin(), saves.cpu.end(), [](double ms) { return ms > 20; });
    std::printf("    %lld saves over 20 ms of processor time; the worst:", static_cast<long long>(over));
    for (std::size_t n = 0; n < std::min<std::size_t>(5, order.size()); ++n)
        std::printf(" save %zu %.1f ms,", order[n] + 1, saves.cpu[order[n]]);
    std::printf("\n");
}

// One event and its plain copy with plain SQL in a transaction of its own, the file's triggers running;
// the FTS tables merge a full level within the write as they do by themselves.
bool SaveWithPlainSql(int i, int count, const std::vector<QByteArray>& notes,
                      const std::vector<QString>& copies)
{
    Table& log = AccessLOG->GetTable();
    RecordFile& file = *log.File();
    Record record(log);
    QStringList columns, places;
    for (int field = 0; field < log.FieldCount(); ++field) {
        columns << log.ColumnSql(field);
        places << QStringLiteral("?");
    }
    if (sqlite3_exec(file.Handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    bool written = false;
    {
        Status status;
        Statement event = file.Prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(log.TableSql(), columns.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))),
            status);
        Statement text = file.Prepare(
            QStringLiteral("INSERT INTO \"LogText\" (\"LogNum\", \"PlainText\") VALUES (?, ?)"), status);
        written = event && text;
        if (written) {
            bench::EventValues(record, i, count, notes, 11, 12);
            for (int field = 0; field < log.FieldCount(); ++field)
                event.Bind(field + 1, record.Value(field));
            text.Bind(1, i + 1);
            text.Bind(2, copies[std::size_t(i % 50 == 0 ? 0 : 1 + i % (Documents - 1))]);
            written = event.Step() == SQLITE_DONE && text.Step() == SQLITE_DONE;
        }
    }
    return sqlite3_exec(file.Handle(), written ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) ==
               SQLITE_OK &&
           written;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes{100000};
    int saves = 5000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--million") == 0)
            sizes.push_back(1000000);
        if (std::strcmp(argv[i], "--saves") == 0 && i + 1 < argc)
            saves = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--events") == 0 && i + 1 < argc)
            sizes = {std::atoi(argv[++i])};
    }
    CurrentUserAccess.fill(2);
    CurrentUserUniqueID = 11;
    RefreshSuppressed = 1;
    const std::vector<QByteArray> notes = bench::NoteDocuments(Documents, WordsPerNote);
    std::vector<QString> copies;
    for (const QByteArray& document : notes)
        copies.push_back(PlainTextOfDocument(document).value_or(QString()));

    for (const int count : sizes) {
        QTemporaryDir place(DataFolderPlace());
        const bench::BenchDataFolder folder(place.path());
        if (RelationsLOG->Open() != 0)
            return 1;
        if (!bench::BuildEvents(count, notes, 11, 12, true)) {
            std::printf("the events could not be written\n");
            return 1;
        }
        std::printf("%d saves of one log event with notes of %d words, into %d events:\n", saves,
                    WordsPerNote, count);
        Saves timed;
        const int total = count + 2 * saves;
        if (!TimeSaves(
                saves,
                [&](int n) {
                    Table& log = AccessLOG->GetTable();
                    log.ClearBuffer();
                    bench::EventValues(log.Buffer(), count + n, total, notes, 11, 12);
                    return bool(log.Insert());
                },
                timed)) {
            std::printf("  the saves failed\n");
            return 1;
        }
        Report("  the log table's write path, a save", timed);
        if (!TimeSaves(
                saves, [&](int n) { return SaveWithPlainSql(count + saves + n, total, notes, copies); },
                timed)) {
            std::printf("  the plain saves failed\n");
            return 1;
        }
        Report("  baseline: plain SQL, the FTS tables merging within", timed);
        std::fflush(stdout);
        RelationsLOG->Close();
    }
    return 0;
}
