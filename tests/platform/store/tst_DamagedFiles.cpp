#include "platform/store/RecordFile.h"
#include "platform/store/TestCatalogue.h"

#include <QtTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jornix;
using namespace jornix::test;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The open of the people's file in a process of its own, as another copy of the program, optionally as
// another user of the machine (the tests run as root, whom no mode keeps out): the store's message, "opened"
// when the open succeeded.
// With fullCheck, the copy runs the full check beside it (RecordFile::SetFullChecks) and answers with the
// damage that the check tells, when the open succeeded.
QString OpenInAnotherCopy(const QString& folder, bool asAnotherUser, bool fullCheck = false)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (asAnotherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(1);
        TestCatalogue copy;
        copy.catalogue.SetFolder(folder);
        copy.folder.remove();
        Status told;
        RecordFile::SetFullChecks(fullCheck);
        RecordFile::SetDamageFound([&](const Status& damage) { told = damage; });
        Status status = copy.people.Open();
        if (status && fullCheck) {
            QDeadlineTimer deadline(30000);
            while (told && !deadline.hasExpired()) {
                QCoreApplication::processEvents();
                QThread::msleep(5);
            }
            // From then on the file is not written.
            const Status added = TestCatalogue::AddPerson(copy.people, 99999, "late", "Late");
            status = !told && added.Message() == told.Message() ? told : Status();
        }
        const QByteArray answer =
            status ? QByteArray("opened") : (status.File() + "|" + status.Message()).toUtf8();
        (void)!write(fds[1], answer.constData(), size_t(answer.size()));
        _exit(0);
    }
    close(fds[1]);
    QByteArray answer;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, n);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return QString::fromUtf8(answer);
}

} // namespace

class DamagedFilesTest : public QObject
{
    Q_OBJECT

private slots:
    // A record file that is damaged or cannot be used is named at the open, before anything is written: the
    // message says what is wrong, that nothing was changed and what the user can do, and the file keeps every
    // byte (no new empty file takes its place).
    void aDamagedFileIsToldAtTheOpenAndKeptAsItIs_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("told");
        QTest::newRow("cut at a page") << "cut at a page"
                                       << "The file is damaged (";
        QTest::newRow("cut in a page") << "cut in a page"
                                       << "The file is damaged (it is shorter than its header says";
        QTest::newRow("bytes flipped in the middle") << "flipped"
                                                     << "The file is damaged (";
        QTest::newRow("bytes flipped in the middle pages of a large file") << "flipped in a large file"
                                                                           << "The file is damaged (";
        QTest::newRow("empty") << "empty"
                               << "The file is damaged (the file is empty)";
        QTest::newRow("a folder in its place") << "folder"
                                               << "The file is damaged (a folder stands in its place)";
        QTest::newRow("unreadable") << "unreadable"
                                    << "The file cannot be read (Permission denied)";
        QTest::newRow("read-only data folder") << "read-only folder"
                                               << "The data folder ";
    }
    void aDamagedFileIsToldAtTheOpenAndKeptAsItIs()
    {
        QFETCH(QString, damage);
        QFETCH(QString, told);
        TestCatalogue test;
        QVERIFY(test.people.Open());
        // A large file's middle pages are seen only by the full check beside the program.
        const bool large = damage == "flipped in a large file";
        QVERIFY(test.people.File()->Begin());
        for (qint32 number = 1; number <= (large ? 5000 : 3); ++number)
            QVERIFY(TestCatalogue::AddPerson(test.people, number, QString("p%1").arg(number),
                                             QString("Someone numbered %1").arg(number)));
        QVERIFY(test.people.File()->Commit());
        test.people.Close();
        const QString path = test.Path("Main.tps");
        QByteArray bytes = Bytes(path);
        QVERIFY(bytes.size() >= 3 * 4096);
        bool asAnotherUser = false;
        if (damage == "cut at a page") {
            bytes.chop(4096);
        } else if (damage == "cut in a page") {
            bytes.chop(100);
        } else if (damage == "flipped" || large) {
            for (qsizetype at = bytes.size() / 2; at < bytes.size() / 2 + 64; ++at)
                bytes[at] = char(~bytes[at]);
        } else if (damage == "empty") {
            bytes.clear();
        } else if (damage == "folder") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
            bytes.clear();
        } else if (damage == "unreadable") {
            asAnotherUser = true; // the file is its maker's alone
            if (geteuid() != 0)
                QVERIFY(QFile::setPermissions(path, {}));
        } else if (damage == "read-only folder") {
            asAnotherUser = true;
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6444)));
            QVERIFY(QFile::setPermissions(test.folder.path(),
                                          QFileDevice::Permissions(geteuid() == 0 ? 0x7755 : 0x7555)));
        }
        if (damage != "folder")
            QVERIFY(WriteBytes(path, bytes));
        const QStringList files = QDir(test.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        if (large) // the open alone does not see it
            QCOMPARE(OpenInAnotherCopy(test.folder.path(), false), QString("opened"));
        const QString answer = OpenInAnotherCopy(test.folder.path(), asAnotherUser, large);
        QVERIFY2(answer.startsWith(path + "|" + told), qPrintable(answer));
        QVERIFY2(answer.contains("Nothing"), qPrintable(answer));
        QVERIFY2(answer.contains(damage == "read-only folder" ? "write in the folder"
                                 : damage == "unreadable"     ? "readable"
                                                              : "Restore the file from a backup copy"),
                 qPrintable(answer));
        if (damage != "folder")
            QCOMPARE(Bytes(path), bytes);
        QCOMPARE(QDir(test.folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
        QFile::setPermissions(test.folder.path(), QFileDevice::Permissions(0x7700));
    }

    // The file as it was made opens: the checks at the open find nothing in a whole file.
    void aWholeFileOpens()
    {
        TestCatalogue test;
        QVERIFY(test.people.Open());
        QVERIFY(TestCatalogue::AddPerson(test.people, 1, "p1", "Someone"));
        test.people.Close();
        QCOMPARE(OpenInAnotherCopy(test.folder.path(), false), QString("opened"));
    }
};

QTEST_MAIN(DamagedFilesTest)

#include "tst_DamagedFiles.moc"
