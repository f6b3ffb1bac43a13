#include "platform/runtime/ProgramThreads.h"
#include "platform/runtime/WorkInTurns.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <vector>

// Work in turns sizes each turn by the time the turns before it ran on the program thread: units that cost
// more make smaller turns and cheap ones larger, within their bounds, and the time a turn gives way (the
// windows go on meanwhile) does not count.
using namespace jornix;

namespace {

// Holds the thread as a turn's work does, for `ms` milliseconds.
void Busy(double ms)
{
    QElapsedTimer clock;
    clock.start();
    while (double(clock.nsecsElapsed()) / 1e6 < ms) {
    }
}

// Runs a work of `turns` turns whose each unit holds the thread for `unitMs` and whose each turn then gives
// way for `waitMs`; the units each turn was given.
std::vector<int> RunWork(int turns, double unitMs, int waitMs, int firstSize)
{
    std::vector<int> sizes;
    WorkInTurns::Start({QStringLiteral("test"),
                        QStringLiteral("Working..."),
                        QStringLiteral("TestProgress"),
                        [] { return true; },
                        [&] { return qint64(turns); },
                        firstSize,
                        [&](int most, qint64& done) {
                            sizes.push_back(most);
                            Busy(unitMs * most);
                            if (waitMs > 0)
                                WaitMilliseconds(waitMs);
                            done = 1;
                            return int(sizes.size()) < turns ? WorkInTurns::Turn::More
                                                             : WorkInTurns::Turn::Finished;
                        },
                        {}});
    WaitForProgramThreads(60000);
    return sizes;
}

QString Sizes(const std::vector<int>& sizes)
{
    QStringList texts;
    for (const int size : sizes)
        texts << QString::number(size);
    return texts.join(QLatin1Char(' '));
}

} // namespace

class TestWorkInTurns : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { EndProgramThreads(); }

    // Units of a millisecond each: the first turn of 64 holds the windows for 64 ms, the turns after it
    // for about TurnMs (a loaded machine makes them smaller still, never larger).
    void costlyUnitsMakeShortTurns()
    {
        const std::vector<int> sizes = RunWork(8, 1.0, 0, 64);
        QCOMPARE(int(sizes.size()), 8);
        QCOMPARE(sizes.front(), 64);
        for (std::size_t turn = 1; turn < sizes.size(); ++turn)
            QVERIFY2(sizes[turn] >= 1 && sizes[turn] <= WorkInTurns::TurnMs, qPrintable(Sizes(sizes)));
    }

    // Cheap units grow the turns, twice the turn before at most, up to MostGrowth times the first; the time
    // a turn waits giving way (for merges beside the program, say) leaves them as large.
    void cheapUnitsMakeLargerTurnsWhateverTheWaits_data()
    {
        QTest::addColumn<int>("waitMs");
        QTest::newRow("no wait") << 0;
        QTest::newRow("each turn waits 30 ms") << 30;
    }
    void cheapUnitsMakeLargerTurnsWhateverTheWaits()
    {
        QFETCH(int, waitMs);
        const std::vector<int> sizes = RunWork(20, 0.0, waitMs, 4);
        QCOMPARE(sizes.front(), 4);
        for (std::size_t turn = 1; turn < sizes.size(); ++turn)
            QVERIFY2(sizes[turn] <= 2 * sizes[turn - 1] && sizes[turn] <= 4 * WorkInTurns::MostGrowth,
                     qPrintable(Sizes(sizes)));
        QVERIFY2(*std::max_element(sizes.begin(), sizes.end()) == 4 * WorkInTurns::MostGrowth,
                 qPrintable(Sizes(sizes)));
    }
};

QTEST_MAIN(TestWorkInTurns)

#include "tst_WorkInTurns.moc"
