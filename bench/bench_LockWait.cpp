// Two copies of the program writing to one data folder at once: two writer processes, each saving records
// one after the other, every save holding the file's write lock for 20 to 90 ms (under 100 ms). Prints the
// share of saves refused as locked with the store's wait for a lock, beside the old 250 ms wait, both
// measured in this run on the same folder. Then one of the two writes without any pause, save after save,
// while the other saves every 50 to 100 ms: the other's saves refused with writers taking turns for the
// lock, beside the same run without turns.
//
//     bench_LockWait [saves per writer]
#include "platform/store/Catalogue.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

using namespace jornix;

namespace {

constexpr int OldWaitMs = 250;

struct Folder
{
    Catalogue catalogue;
    Table& table;
    explicit Folder(const QString& path)
        : table(catalogue.AddTable("SAV:", "Saves", "Saves", FileAttribute::Create))
    {
        table.AddLong("Num")
            .AddLong("Writer")
            .AddString("Text", 40)
            .AddKey("NumK", {"Num"}, KeyFlag::Primary, "by Num", true);
        catalogue.SetFolder(path);
    }
};

// One writer: its saves, each a transaction that takes a number, writes the record and holds the lock a
// while (as a save with derived data and side files does); prints how many were refused and how many
// saved. A greedy writer holds the lock only as long as the write takes, starts the next save at once and
// goes on until the file "stop" is in the folder; an occasional one holds it as long as the write takes too,
// but saves only every 50 to 100 ms, as a person at a form does.
enum class Saves
{
    Holding,
    Greedy,
    Occasional
};

int Writer(const QString& path, int waitMs, int saves, int writer, Saves kind, bool turns)
{
    const bool greedy = kind == Saves::Greedy;
    RecordFile::SetLockWait(waitMs);
    RecordFile::SetTakingTurns(turns);
    Folder folder(path);
    if (!folder.table.Open()) {
        std::fprintf(stderr, "writer %d: the file could not be opened\n", writer);
        return 2;
    }
    QRandomGenerator random(quint32(writer * 7919 + waitMs));
    const QString stop = path + QStringLiteral("/stop");
    int refused = 0, saved = 0;
    for (int save = 0; greedy ? !QFileInfo::exists(stop) : save < saves; ++save) {
        Transaction transaction(folder.table);
        const Status begun = transaction.Begin();
        if (!begun) {
            if (begun.Code() == StoreError::Locked)
                ++refused;
            continue;
        }
        qint32 number = 0;
        folder.table.TakeNextNumber(number);
        folder.table.ClearBuffer();
        folder.table.Buffer().SetValue("SAV:Num", number);
        folder.table.Buffer().SetValue("SAV:Writer", writer);
        folder.table.Buffer().SetValue("SAV:Text", QStringLiteral("save %1").arg(save));
        folder.table.Insert();
        if (kind == Saves::Holding)
            QThread::msleep(random.bounded(20, 91));
        if (!transaction.Commit())
            ++refused;
        else
            ++saved;
        if (kind == Saves::Holding)
            QThread::msleep(random.bounded(0, 6)); // the next save follows almost at once
        else if (kind == Saves::Occasional)
            QThread::msleep(random.bounded(50, 101));
    }
    folder.table.Close();
    std::printf("%d %d\n", refused, saved);
    return 0;
}

QStringList WriterArguments(const QString& path, int waitMs, int saves, int writer, Saves kind, bool turns)
{
    return {QStringLiteral("--writer"), path,
            QString::number(waitMs),    QString::number(saves),
            QString::number(writer),    QString::number(int(kind)),
            turns ? "1" : "0"};
}

// Both writers at once on a fresh folder; the share of their saves refused.
double RefusalRate(const QString& program, int waitMs, int saves, qint64& milliseconds)
{
    QTemporaryDir dir;
    {
        Folder folder(dir.path()); // the file and its tables, before the writers start
        folder.table.Open();
        folder.table.Close();
    }
    QElapsedTimer timer;
    timer.start();
    QProcess writers[2];
    for (int writer = 0; writer < 2; ++writer)
        writers[writer].start(program,
                              WriterArguments(dir.path(), waitMs, saves, writer + 1, Saves::Holding, true));
    int refused = 0;
    for (QProcess& writer : writers) {
        writer.waitForFinished(-1);
        refused += writer.readAllStandardOutput().trimmed().split(' ').value(0).toInt();
    }
    milliseconds = timer.elapsed();
    return double(refused) / (2.0 * saves);
}

struct GreedyRun
{
    int refused = 0;     // of the writer that pauses
    int saved = 0;       // of the writer that pauses
    int greedySaved = 0; // of the writer that never pauses
    qint64 milliseconds = 0;
};

// A writer that never pauses and one that saves now and then, at once on a fresh folder, until the second
// has made its saves.
GreedyRun WithGreedyWriter(const QString& program, int saves, bool turns)
{
    QTemporaryDir dir;
    {
        Folder folder(dir.path());
        folder.table.Open();
        folder.table.Close();
    }
    QElapsedTimer timer;
    timer.start();
    QProcess greedy, patient;
    greedy.start(program,
                 WriterArguments(dir.path(), RecordFile::DefaultLockWaitMs, 0, 1, Saves::Greedy, turns));
    QThread::msleep(200); // the greedy writer is at work before the other starts
    patient.start(program, WriterArguments(dir.path(), RecordFile::DefaultLockWaitMs, saves, 2,
                                           Saves::Occasional, turns));
    patient.waitForFinished(-1);
    GreedyRun run;
    run.milliseconds = timer.elapsed();
    QFile stop(dir.filePath(QStringLiteral("stop")));
    stop.open(QIODevice::WriteOnly);
    stop.close();
    greedy.waitForFinished(-1);
    const QList<QByteArray> mine = patient.readAllStandardOutput().trimmed().split(' ');
    run.refused = mine.value(0).toInt();
    run.saved = mine.value(1).toInt();
    run.greedySaved = greedy.readAllStandardOutput().trimmed().split(' ').value(1).toInt();
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    SetOwnerPassword(QStringLiteral("bench"), "salt of the bench key");
    if (args.size() == 8 && args[1] == QLatin1String("--writer"))
        return Writer(args[2], args[3].toInt(), args[4].toInt(), args[5].toInt(), Saves(args[6].toInt()),
                      args[7] == "1");

    const int saves = args.size() > 1 ? std::max(1, args[1].toInt()) : 100;
    qint64 oldMs = 0, newMs = 0;
    const double baseline = RefusalRate(app.applicationFilePath(), OldWaitMs, saves, oldMs);
    const double now = RefusalRate(app.applicationFilePath(), RecordFile::DefaultLockWaitMs, saves, newMs);
    std::printf("two writers, %d saves each, every save holding the lock 20-90 ms\n", saves);
    std::printf("%-40s %6.1f %% refused  (%lld ms)\n",
                qPrintable(QStringLiteral("baseline: wait %1 ms").arg(OldWaitMs)), baseline * 100,
                static_cast<long long>(oldMs));
    std::printf(
        "%-40s %6.1f %% refused  (%lld ms)\n",
        qPrintable(QStringLiteral("store: wait %1 ms, giving way").arg(RecordFile::DefaultLockWaitMs)),
        now * 100, static_cast<long long>(newMs));

    const GreedyRun without = WithGreedyWriter(app.applicationFilePath(), saves, false);
    const GreedyRun with = WithGreedyWriter(app.applicationFilePath(), saves, true);
    std::printf("one writer saving without pause, the other %d saves 50-100 ms apart\n", saves);
    for (const auto& [name, run] :
         {std::pair{"baseline: no turns", without}, std::pair{"store: turns", with}})
        std::printf("%-40s %4d refused, %4d saved  (the writer without pause: %d saved)  (%lld ms)\n", name,
                    run.refused, run.saved, run.greedySaved, static_cast<long long>(run.milliseconds));
    return 0;
}
