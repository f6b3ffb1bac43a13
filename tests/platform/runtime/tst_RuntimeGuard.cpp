/*
 * Tests how the scheduler reacts when an event loop is started on the stack of a program thread.
 * When JORNIX_GUARD_SCENARIO is not set, main runs the test object. Each test starts this same
 * executable as a child with the variable naming a misuse, and the child then runs that misuse on
 * program thread 1 instead of the tests. With JORNIX_STRICT_RUNTIME set the child must end
 * abnormally with a message on standard error. Without it the child must finish, report each fault
 * once and not keep the processor busy.
 */
#include "platform/runtime/ProgramThreads.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>

// Each misuse runs in a child copy of this program, which the scheduler must stop with a clear message.
using namespace jornix;

namespace {
const char* const scenarioVariable = "JORNIX_GUARD_SCENARIO";

// The misuse, done on program thread 1; when nothing stops it, the child ends normally.
void Misuse(const QByteArray& scenario)
{
    // Each branch starts a different kind of nested event loop, and a timer ends each one, so the
    // child finishes on its own when the scheduler lets it go on.
    if (scenario == "exec") {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    } else if (scenario == "dialog exec") {
        QDialog dialog;
        QTimer::singleShot(50, &dialog, &QDialog::accept);
        dialog.exec();
    } else if (scenario == "processEvents") {
        QCoreApplication::processEvents();
    } else if (scenario == "qWait") {
        QTest::qWait(20);
    } else if (scenario == "exec with a thread queued") {
        // Another thread waits for its turn during the loop: the scheduler is asked to resume while this one
        // runs. The CPU time the loop takes shows whether the scheduler spins.
        StartProcedureThread([] {});
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        // std::clock counts processor time, not wall time. A 300 ms loop that only waits should
        // use far less of it, while a scheduler that spins would use close to the full 300 ms.
        const std::clock_t start = std::clock();
        loop.exec();
        std::printf("cpu %ld ms\n", long((std::clock() - start) * 1000 / CLOCKS_PER_SEC));
    }
}

// The scheduler's messages start with "Program threads:", and the release test expects 2 of them,
// one for each fault.
int messages = 0;
QtMessageHandler previousHandler = nullptr;
void CountMessages(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QStringLiteral("Program threads:")))
        ++messages;
    // Each message is passed on to the handler it replaced, so it still reaches standard error,
    // where the parent looks for it.
    previousHandler(type, context, text);
}

int RunScenario(const QByteArray& scenario)
{
    // The handler is installed before the thread starts, so no message from the scheduler is
    // missed.
    previousHandler = qInstallMessageHandler(CountMessages);
    StartProcedureThread([scenario] {
        Misuse(scenario);
        // The count is printed and flushed before exit, because the parent reads it from standard
        // output once the child has ended.
        std::printf("messages %d\n", messages);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    // The application's event loop drives the program thread. QCoreApplication::exit(0) inside the
    // thread ends exec, which makes 0 the child's exit code.
    return QApplication::exec();
}
} // namespace

class TestRuntimeGuard : public QObject
{
    Q_OBJECT

private slots:
    void misuseOfTheSchedulerStopsTheProgram_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QString>("message");
        QTest::newRow("exec() on a thread")
            << QByteArray("exec") << "an event loop was started on the stack of program thread 1";
        QTest::newRow("a dialog's exec() on a thread")
            << QByteArray("dialog exec") << "an event loop was started on the stack of program thread 1";
        QTest::newRow("processEvents() on a thread")
            << QByteArray("processEvents") << "an event loop was started on the stack of program thread 1";
        QTest::newRow("a test's wait on a thread")
            << QByteArray("qWait") << "an event loop was started on the stack of program thread 1";
    }

    void misuseOfTheSchedulerStopsTheProgram()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(QString, message);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child reads the scenario from its environment, so it runs the misuse instead of the
        // tests.
        environment.insert(QString::fromLatin1(scenarioVariable), QString::fromLatin1(scenario));
        environment.insert(QStringLiteral("JORNIX_STRICT_RUNTIME"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        // Either a crash or a nonzero exit code counts as stopped, and the child's standard error
        // is shown when neither happened.
        QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(errors));
        QVERIFY2(errors.contains(message), qPrintable(errors));
    }

    // The installed program goes on after a misuse: each fault is told once, and the scheduler never spins
    // while the loop runs on the thread's stack.
    void aReleaseBuildTellsANestedLoopOnceAndNeverSpins()
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(scenarioVariable),
                           QStringLiteral("exec with a thread queued"));
        // Removing the strict variable, even when the parent's environment holds it, makes the
        // child behave as the installed program.
        environment.remove(QStringLiteral("JORNIX_STRICT_RUNTIME"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(errors.count(QStringLiteral("an event loop was started on the stack of program thread 1")),
                 1);
        // The thread queued before the loop asks to resume while thread 1 is still on its nested
        // loop, which is the second fault reported.
        QCOMPARE(errors.count(QStringLiteral("a resume was requested while program thread 1 runs")), 1);
        QVERIFY2(output.contains(QStringLiteral("messages 2")), qPrintable(output + errors));
        const QRegularExpressionMatch cpu = QRegularExpression(QStringLiteral("cpu (\\d+) ms")).match(output);
        QVERIFY2(cpu.hasMatch(), qPrintable(output));
        QVERIFY2(cpu.captured(1).toInt() < 50, qPrintable(output)); // of a loop of 300 ms
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // An empty variable means this process is the parent that runs the tests; otherwise it is a
    // child and runs only its one scenario.
    const QByteArray scenario = qgetenv(scenarioVariable);
    if (!scenario.isEmpty())
        return RunScenario(scenario);
    TestRuntimeGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RuntimeGuard.moc"
