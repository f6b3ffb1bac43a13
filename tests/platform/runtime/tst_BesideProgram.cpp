#include "platform/runtime/BesideProgram.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

// Work beside the program runs on OS threads of its own: the waiting program thread gives way (the other
// threads go on) and hears what the work tells, or holds its thread and joins; a cancel is heard where the
// work looks, and a thread ended while it waits still joins its work.
using namespace jornix;

namespace {

// A program thread that counts its turns until told to stop: the other threads' going on.
struct Turns
{
    std::atomic<int> count{0};
    bool stop = false;
    void Start()
    {
        StartProcedureThread([this] {
            while (!stop) {
                ++count;
                WaitMilliseconds(1);
            }
        });
    }
};

} // namespace

class TestBesideProgram : public QObject
{
    Q_OBJECT

private slots:
    void theWaitingThreadGivesWayAndHearsWhatThePartsTell()
    {
        Turns turns;
        turns.Start();
        std::mutex mutex;
        std::set<std::thread::id> ran;
        int told = 0, turnsMeanwhile = 0;
        BesideProgram::Woken last = BesideProgram::Woken::Told;
        StartProcedureThread([&] {
            BesideProgram beside;
            beside.Start(3, [&](int) {
                {
                    std::lock_guard lock(mutex);
                    ran.insert(std::this_thread::get_id());
                }
                for (int step = 0; step < 5; ++step) {
                    QThread::msleep(10);
                    beside.Tell();
                }
            });
            const int before = turns.count;
            while ((last = beside.Wait()) == BesideProgram::Woken::Told)
                ++told;
            turnsMeanwhile = turns.count - before;
            turns.stop = true;
        });
        QVERIFY(WaitForProgramThreads(30000));
        QCOMPARE(last, BesideProgram::Woken::Ended);
        QCOMPARE(ran.size(), std::size_t(3));
        QVERIFY(!ran.count(std::this_thread::get_id()));
        QVERIFY(told >= 1);
        QVERIFY(turnsMeanwhile > 0);
    }

    void aCancelIsHeardWhereTheWorkLooks()
    {
        std::atomic<int> looks{0};
        bool cancelled = false;
        BesideProgram::Woken last = BesideProgram::Woken::Told;
        StartProcedureThread([&] {
            BesideProgram beside;
            beside.Start(2, [&](int) {
                while (!beside.Cancelled()) {
                    ++looks;
                    QThread::msleep(2);
                    beside.Tell();
                }
            });
            while ((last = beside.Wait()) == BesideProgram::Woken::Told)
                beside.Cancel();
            beside.Join();
            cancelled = beside.Cancelled();
        });
        QVERIFY(WaitForProgramThreads(30000));
        QCOMPARE(last, BesideProgram::Woken::Ended);
        QVERIFY(cancelled);
        QVERIFY(looks >= 2);
    }

    // A caller that may not give way joins the work on its thread: no other program thread runs meanwhile.
    void joinHoldsTheCallingThread()
    {
        Turns turns;
        turns.Start();
        int turnsMeanwhile = -1;
        std::thread::id ranOn;
        StartProcedureThread([&] {
            WaitMilliseconds(5); // the other thread is under way
            const int before = turns.count;
            BesideProgram beside;
            beside.Start(1, [&](int) {
                ranOn = std::this_thread::get_id();
                QThread::msleep(50);
            });
            beside.Join();
            turnsMeanwhile = turns.count - before;
            turns.stop = true;
        });
        QVERIFY(WaitForProgramThreads(30000));
        QCOMPARE(turnsMeanwhile, 0);
        QVERIFY(ranOn != std::this_thread::get_id());
    }

    // Run: beside the program on a program thread, on the calling thread outside every program thread.
    void runTakesAnOsThreadOnlyForAProgramThread()
    {
        std::thread::id outside, beside;
        BesideProgram::Run([&] { outside = std::this_thread::get_id(); });
        QCOMPARE(outside, std::this_thread::get_id());
        StartProcedureThread([&] { BesideProgram::Run([&] { beside = std::this_thread::get_id(); }); });
        QVERIFY(WaitForProgramThreads(30000));
        QVERIFY(beside != std::thread::id());
        QVERIFY(beside != std::this_thread::get_id());
    }

    // Last: the program threads end here. A thread unwound while it waits joins its work before its stack
    // goes, and the work hears the cancel.
    void aThreadEndedWhileItWaitsJoinsItsWork()
    {
        std::atomic<bool> started{false}, heardCancel{false}, finished{false};
        StartProcedureThread([&] {
            BesideProgram beside;
            beside.Start(1, [&](int) {
                started = true;
                while (!beside.Cancelled())
                    QThread::msleep(1);
                heardCancel = true;
                QThread::msleep(50);
                finished = true;
            });
            while (beside.Wait() == BesideProgram::Woken::Told) {
            }
        });
        QTRY_VERIFY_WITH_TIMEOUT(started, 30000); // by then the waiting thread has given way in Wait
        EndProgramThreads();
        QVERIFY(heardCancel);
        QVERIFY(finished);
    }
};

QTEST_MAIN(TestBesideProgram)

#include "tst_BesideProgram.moc"
