/*
 * Exercises the program-thread scheduler. StartProcedureThread queues a procedure as a numbered
 * program thread, YieldNow and WaitMilliseconds give way, and WaitForProgramThreads runs until
 * every started thread has ended. The threads take turns with the event loop, and each test
 * records what they did in plain containers and checks one rule: numbers rising and never reused,
 * a context per thread, turn order with queued calls, the loop's turns shared out, timed waits,
 * stack size, and an exception kept to its own thread.
 */
#include "platform/runtime/ProgramThreads.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <vector>

using namespace jornix;

namespace {
// Counts how often a per-thread value was destroyed.
int destroyedSlots = 0;
// Its destructor counts how many per-thread slots were freed, so a test can tell that each
// thread's context went when the thread ended.
struct CountedSlot
{
    QString owner;
    ~CountedSlot() { ++destroyedSlots; }
};
} // namespace

class TestProgramThreads : public QObject
{
    Q_OBJECT

private slots:
    void threadNumbersAreNeverReused()
    {
        // Outside any program thread the current number is 0, so the numbers handed to threads
        // must lie above it.
        QCOMPARE(CurrentThread(), 0);
        std::vector<ThreadNumber> seen;
        std::vector<ThreadNumber> started;
        for (int i = 0; i < 3; ++i)
            started.push_back(StartProcedureThread([&seen] { seen.push_back(CurrentThread()); }));
        // Each procedure stores the number it sees into seen. Matching started proves that
        // CurrentThread equals the number StartProcedureThread returned, and that the threads ran
        // in the order they were started.
        QVERIFY(WaitForProgramThreads());
        QCOMPARE(seen, started);
        QVERIFY(started[0] > 0 && started[0] < started[1] && started[1] < started[2]);
        for (ThreadNumber thread : started)
            QVERIFY(!ThreadIsActive(thread));
        // A thread started after the others have ended still gets a larger number than every
        // earlier one, so the number of an ended thread is not handed out again.
        const ThreadNumber later = StartProcedureThread([] {});
        QVERIFY(later > started[2]);
        // The thread has been started but not yet waited for, so it still counts as active.
        QVERIFY(ThreadIsActive(later));
        QVERIFY(WaitForProgramThreads());
        QCOMPARE(CurrentThread(), 0);
    }

    void aRequestCodeSetOnOneThreadIsZeroOnAnother()
    {
        struct Seen
        {
            int request = -1;
            int response = -1;
            qint32 vcr = -1;
            QString slot;
        };
        // Every field starts at -1, so a value that was never written shows up as a mismatch
        // instead of passing as the expected 0.
        Seen first, second, firstAfterwards;
        destroyedSlots = 0;
        StartProcedureThread([&] {
            ThreadContext& context = CurrentContext();
            context.GlobalRequestCode = 4;
            context.GlobalResponseCode = 1;
            context.VCRRequest = 7;
            context.Slot<CountedSlot>().owner = QStringLiteral("first");
            YieldNow(); // the second thread runs meanwhile
            // This is read after the second thread has run and set its own request code to 2. The
            // first thread still sees 4, 1, 7 and "first", so the codes and the slot belong to
            // each thread.
            firstAfterwards = {CurrentContext().GlobalRequestCode, CurrentContext().GlobalResponseCode,
                               CurrentContext().VCRRequest, CurrentContext().Slot<CountedSlot>().owner};
        });
        StartProcedureThread([&] {
            ThreadContext& context = CurrentContext();
            // The second thread reads before it writes, so the zeros and empty slot it sees come
            // from a fresh context, not from values left by the first thread.
            second = {context.GlobalRequestCode, context.GlobalResponseCode, context.VCRRequest,
                      context.Slot<CountedSlot>().owner};
            context.GlobalRequestCode = 2;
            context.Slot<CountedSlot>().owner = QStringLiteral("second");
        });
        QVERIFY(WaitForProgramThreads());
        QCOMPARE(second.request, 0);
        QCOMPARE(second.response, 0);
        QCOMPARE(second.vcr, 0);
        QCOMPARE(second.slot, QString());
        QCOMPARE(firstAfterwards.request, 4);
        QCOMPARE(firstAfterwards.response, 1);
        QCOMPARE(firstAfterwards.vcr, 7);
        QCOMPARE(firstAfterwards.slot, QStringLiteral("first"));
        // Each thread's context went when its thread ended; the context outside the threads is untouched.
        QCOMPARE(destroyedSlots, 2);
        QCOMPARE(int(CurrentContext().GlobalRequestCode), 0);
    }

    void yieldingThreadsTakeTurnsWithTheEventLoop()
    {
        QStringList log;
        const auto worker = [&log](const QString& name) {
            return [&log, name] {
                for (int step = 1; step <= 3; ++step) {
                    log << name + QString::number(step);
                    // A queued call made before giving way runs before this thread goes on.
                    QTimer::singleShot(0, [&log, name, step] {
                        log << QStringLiteral("loop") + name + QString::number(step);
                    });
                    YieldNow();
                }
            };
        };
        StartProcedureThread(worker(QStringLiteral("A")));
        StartProcedureThread(worker(QStringLiteral("B")));
        QVERIFY(WaitForProgramThreads());
        QCOMPARE(log.size(), 12);
        // The steps alternate strictly, A1, B1, A2, B2, A3, because each YieldNow hands the turn
        // to the other waiting thread.
        QVERIFY(log.indexOf("A1") < log.indexOf("B1"));
        QVERIFY(log.indexOf("B1") < log.indexOf("A2"));
        QVERIFY(log.indexOf("A2") < log.indexOf("B2"));
        QVERIFY(log.indexOf("B2") < log.indexOf("A3"));
        // The loop's entry for each step comes before that thread's next step, so the event loop
        // gets a turn between every two steps of a thread.
        for (const QString name : {"A", "B"})
            for (int step = 1; step < 3; ++step)
                QVERIFY(log.indexOf("loop" + name + QString::number(step)) <
                        log.indexOf(name + QString::number(step + 1)));
    }

    // Threads woken for one turn of the main loop (a write that refreshes every open window) run in it only
    // as long as a short turn lasts; the rest run in the next turns, the loop's own work between, in the
    // order they were woken.
    void manyThreadsWokenAtOnceShareTheLoopsTurns()
    {
        int loopTurns = 0;
        QTimer loop;
        loop.setInterval(0);
        QObject::connect(&loop, &QTimer::timeout, [&] { ++loopTurns; });
        std::vector<std::pair<int, int>> ran; // each thread's number and the loop's turns before it ran
        for (int thread = 0; thread < 10; ++thread)
            StartProcedureThread([&ran, &loopTurns, thread] {
                ran.emplace_back(thread, loopTurns);
                QElapsedTimer held; // as long as a list's refresh
                held.start();
                // A busy wait, not a sleep, holds the main thread for 4 ms. The ten threads then
                // take about 40 ms in all, which the test expects to be spread over several loop
                // turns.
                while (held.elapsed() < 4) {
                }
            });
        loop.start();
        QVERIFY(WaitForProgramThreads());
        loop.stop();
        QCOMPARE(int(ran.size()), 10);
        // turnsSeen counts the first thread's turn and rises each time the loop ticked between two
        // threads, so at least 3 means the threads ran over three or more turns. The check on
        // first also requires the threads to run in the order they were woken.
        int turnsSeen = 1;
        for (std::size_t index = 0; index < ran.size(); ++index) {
            QCOMPARE(ran[index].first, int(index));
            if (index > 0 && ran[index].second != ran[index - 1].second)
                ++turnsSeen;
        }
        QVERIFY2(turnsSeen >= 3, qPrintable(QString::number(turnsSeen)));
    }

    void aTimedWaitLetsOtherThreadsRun()
    {
        QStringList log;
        QElapsedTimer clock;
        qint64 waited = 0;
        clock.start();
        StartProcedureThread([&] {
            // While this thread waits the other one runs, so "other" is logged before "waited",
            // and the wait itself lasts at least 60 ms.
            WaitMilliseconds(60);
            waited = clock.elapsed();
            log << QStringLiteral("waited");
        });
        StartProcedureThread([&] { log << QStringLiteral("other"); });
        QVERIFY(WaitForProgramThreads());
        QCOMPARE(log, QStringList({"other", "waited"}));
        QVERIFY(waited >= 60);
    }

    void aSmallStackRequestGetsAFullStack()
    {
        bool ran = false;
        // The stack asked for, 25000 bytes, is smaller than the 512 KiB buffer. Writing every
        // 4096th byte of the buffer works only because the scheduler gives the thread a full-size
        // stack.
        StartProcedureThread(
            [&ran] {
                volatile char buffer[512 * 1024];
                for (std::size_t i = 0; i < sizeof buffer; i += 4096)
                    buffer[i] = char(i);
                ran = buffer[4096] == char(4096);
            },
            25000);
        QVERIFY(WaitForProgramThreads());
        QVERIFY(ran);
    }

    void anExceptionEndsOnlyItsOwnThread()
    {
        bool otherRan = false;
        // The scheduler reports the exception as a critical message naming the thread and the
        // exception's text. ignoreMessage marks it as expected, and QTest fails the test if the
        // message never comes.
        QTest::ignoreMessage(
            QtCriticalMsg, QRegularExpression("^Program thread \\d+ ended by an exception: broken record$"));
        const ThreadNumber failing = StartProcedureThread([] {
            YieldNow();
            throw std::runtime_error("broken record");
        });
        // This thread yields twice, so it is still running after the failing thread throws.
        // Setting otherRan shows that the exception did not end it as well.
        StartProcedureThread([&otherRan] {
            YieldNow();
            YieldNow();
            otherRan = true;
        });
        QVERIFY(WaitForProgramThreads());
        QVERIFY(!ThreadIsActive(failing));
        QVERIFY(otherRan);
    }
};

QTEST_MAIN(TestProgramThreads)
#include "tst_ProgramThreads.moc"
