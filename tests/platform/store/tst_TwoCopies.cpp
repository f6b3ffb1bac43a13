#include "platform/store/TestCatalogue.h"
#include "platform/store/View.h"

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace jornix;
using namespace jornix::test;

namespace {

constexpr int RowsPerCopy = 5;

// Another copy of the program on the same data folder, in a process of its own: it waits for the start, opens
// the tables (making the files that are missing), adds its rows to each and tells the parent through a pipe
// which of them the store acknowledged.
struct Copy
{
    pid_t pid = -1;
    int answers = -1;

    bool Start(const QString& folder, int go[2], qint32 first)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            close(go[1]);
            TestCatalogue copy; // its own catalogue and connections, on the parent's folder
            copy.catalogue.SetFolder(folder);
            copy.folder.remove();
            char start;
            (void)!read(go[0], &start, 1); // the end of the pipe: both copies start at once
            QList<qint32> acknowledged;
            if (copy.people.Open() && copy.plain.Open()) {
                for (qint32 number = first; number < first + RowsPerCopy; ++number) {
                    const bool person = bool(TestCatalogue::AddPerson(copy.people, number, {}, "Copy"));
                    copy.plain.ClearBuffer();
                    copy.plain.Buffer().SetValue("PLN:Num", number);
                    if (person && copy.plain.Insert())
                        acknowledged << number;
                }
            } else {
                acknowledged << -1; // an open that failed
            }
            for (qint32 number : acknowledged)
                (void)!write(fds[1], &number, sizeof number);
            _exit(0); // no destructor runs
        }
        close(fds[1]);
        answers = fds[0];
        return pid > 0;
    }

    QList<qint32> Acknowledged()
    {
        QList<qint32> numbers;
        qint32 number = 0;
        while (read(answers, &number, sizeof number) == sizeof number)
            numbers << number;
        close(answers);
        waitpid(pid, nullptr, 0);
        return numbers;
    }
};

QList<qint32> Numbers(Table& table)
{
    View view(table);
    std::vector<ViewRow> rows;
    QList<qint32> numbers;
    if (view.Read({}, Direction::Forward, 1000, rows))
        for (const ViewRow& row : rows)
            numbers << row.record.Long(0);
    return numbers;
}

} // namespace

class TwoCopiesTest : public QObject
{
    Q_OBJECT

private slots:
    // Two copies that find a record file missing and make it at the same moment end on one file, which holds
    // every row the store acknowledged to either of them, and leave nothing else in the folder.
    void twoCopiesThatMakeAMissingFileKeepEveryRow_data()
    {
        QTest::addColumn<bool>("oneFileMissing");
        QTest::newRow("an empty folder") << false;
        QTest::newRow("one file missing") << true;
    }
    void twoCopiesThatMakeAMissingFileKeepEveryRow()
    {
        QFETCH(bool, oneFileMissing);
        for (int round = 0; round < 10; ++round) {
            TestCatalogue test;
            QList<qint32> expected;
            if (oneFileMissing) {
                QVERIFY(test.people.Open());
                QVERIFY(TestCatalogue::AddPerson(test.people, 999, {}, "Before"));
                test.people.Close(); // the copies must not share this process's connection
                expected << 999;
            }
            int go[2];
            QVERIFY(pipe(go) == 0);
            Copy first, second;
            QVERIFY(first.Start(test.folder.path(), go, 1));
            QVERIFY(second.Start(test.folder.path(), go, 101));
            close(go[1]);
            const QList<qint32> one = first.Acknowledged();
            const QList<qint32> two = second.Acknowledged();
            close(go[0]);
            QVERIFY2(!one.contains(-1) && !two.contains(-1), "a copy could not open the tables");
            QVERIFY(!one.isEmpty() && !two.isEmpty());

            QVERIFY(test.people.Open());
            QVERIFY(test.plain.Open());
            QList<qint32> people = Numbers(test.people);
            QList<qint32> plain = Numbers(test.plain);
            for (qint32 number : one + two) {
                QVERIFY2(people.contains(number),
                         qPrintable(QStringLiteral("person %1 of round %2 is lost").arg(number).arg(round)));
                QVERIFY2(plain.contains(number),
                         qPrintable(QStringLiteral("row %1 of round %2 is lost").arg(number).arg(round)));
            }
            for (qint32 number : expected)
                QVERIFY(people.contains(number));
            test.people.Close();
            test.plain.Close();
            QCOMPARE(QDir(test.folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                     (QStringList{"Main.tps", "Plain.tps"}));
        }
    }

    // A copy that saves without any pause between its saves leaves the other copy's saves, made now and then,
    // their turn: a save that finds the file locked queues for the lock, and the busy copy waits behind it.
    // None is refused.
    void aCopyThatSavesWithoutPauseLetsTheOtherSave()
    {
        TestCatalogue test;
        QVERIFY(test.people.Open());
        test.people.Close();
        const QString stop = test.Path("stop");
        const QString atWork = test.Path("at work");
        const pid_t busy = fork();
        if (busy == 0) {
            TestCatalogue copy;
            copy.catalogue.SetFolder(test.folder.path());
            copy.folder.remove();
            if (copy.people.Open()) {
                QElapsedTimer running;
                running.start();
                for (qint32 number = 1; !QFileInfo::exists(stop) && running.elapsed() < 60000; ++number) {
                    (void)TestCatalogue::AddPerson(copy.people, number, {}, "Busy");
                    if (number == 1)
                        QFile(atWork).open(QIODevice::WriteOnly);
                }
            }
            _exit(0);
        }
        auto stopBusy = qScopeGuard([&] {
            QFile(stop).open(QIODevice::WriteOnly);
            waitpid(busy, nullptr, 0);
        });
        // The busy copy has saved and goes on saving, however long it took to start.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(atWork), 30000);
        QVERIFY(test.people.Open());
        QStringList refused;
        for (qint32 number = 100001; number <= 100005; ++number) {
            QThread::msleep(75); // saves as a person at a form does, now and then
            if (const Status status = TestCatalogue::AddPerson(test.people, number, {}, "Patient"); !status)
                refused << status.Message();
        }
        stopBusy.dismiss();
        QFile(stop).open(QIODevice::WriteOnly);
        waitpid(busy, nullptr, 0);
        QCOMPARE(refused, QStringList{});
        test.people.Close();
    }
};

QTEST_MAIN(TwoCopiesTest)

#include "tst_TwoCopies.moc"
