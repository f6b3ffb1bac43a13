#include "core/MenuBarState.h"
#include "core/Procedures.h"

#include "DarkPalette.h"
#include "InTheFrame.h"
#include "platform/framework/WindowDriver.h"
#include "SavePicture.h"
#include "WindowFlaws.h"

#include <QMdiSubWindow>

using namespace jornix;
using namespace jornix::testing;

namespace {

constexpr qint32 Me = 7;

} // namespace

// The windows a user opens first, on a dark desktop: each opens whole, nothing cut off or squeezed, and its
// picture is kept (JORNIX_PICTURES) to be looked at. Run on a real display with a scale factor
// (QT_SCALE_FACTOR=2) for the pictures of a high-density screen.
class DarkDesktopTest : public QObject
{
    Q_OBJECT

    test::FrameSession session;
    std::unique_ptr<test::DarkDesktop> dark;

private slots:
    void initTestCase()
    {
        test::RegisterEveryWindow();
        dark = std::make_unique<test::DarkDesktop>();
    }
    void init()
    {
        session.Begin();
        QVERIFY(session.SignIn(Me));
    }
    void cleanup() { QVERIFY(session.End()); }
    void cleanupTestCase()
    {
        EndProgramThreads();
        dark.reset();
    }

    void theWindowsOpenWholeOnADarkDesktop_data()
    {
        QTest::addColumn<QString>("start");  // the procedure the user starts from the frame
        QTest::addColumn<QString>("button"); // what the user presses in it then
        QTest::addColumn<int>("tab");        // the tab the user picks then (0: none)
        QTest::addColumn<QString>("window"); // the window of the picture
        QTest::newRow("frame") << ""
                               << "" << 0 << "Main";
        QTest::newRow("Date View") << "DateView"
                                   << "" << 0 << "DateView";
        QTest::newRow("event editor") << "DateView"
                                      << "Insert" << 0 << "UpdateLogTX";
        QTest::newRow("event editor, notes") << "DateView"
                                             << "Insert" << 3 << "UpdateLogTX";
        QTest::newRow("Program Setup") << "SetupProgram"
                                       << "" << 0 << "SetupProgram";
    }
    void theWindowsOpenWholeOnADarkDesktop()
    {
        QFETCH(QString, start);
        QFETCH(QString, button);
        QFETCH(int, tab);
        QFETCH(QString, window);
        QVERIFY(test::OpenFrame(100));
        QVERIFY(QTest::qWaitFor([] { return MenuBarState.BarOpened; }));
        WaitIdle();
        if (!start.isEmpty()) {
            StartProcedure(start);
            WaitIdle();
        }
        if (!button.isEmpty()) {
            QVERIFY(FindWindow(start));
            Press(*FindWindow(start), button);
        }
        WindowController* shown = FindWindow(window);
        QVERIFY(shown);
        if (tab > 0) {
            const int sheet = shown->window.ControlNumber(QStringLiteral("Sheet"));
            QVERIFY(sheet);
            PickTab(*shown, sheet, tab);
        }
        QWidget* root = shown->window.Root();
        QVERIFY(root->isVisible());
        WaitIdle();
        test::SavePicture(root->window(),
                          QStringLiteral("dark-") + QString::fromLatin1(QTest::currentDataTag())
                                                        .replace(QLatin1Char(' '), QLatin1Char('_'))
                                                        .remove(QLatin1Char(',')));
        const QStringList flaws = test::CutOrSqueezed(root);
        QVERIFY2(flaws.isEmpty(), qPrintable(flaws.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(DarkDesktopTest)
#include "tst_DarkDesktop.moc"
