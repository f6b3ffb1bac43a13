/*
 * Tests the About window as a caller window opens it. Each test starts a Caller procedure and
 * presses its About button, so the About window opens modal on the caller's thread. The tests then
 * check the window's texts, logo, link regions, link contrast, the Continue button, what the links
 * open and the F1 help request. For the whole run, the shell opener is replaced by a lambda that
 * records each argument and returns openResult, so nothing real is launched and a test can choose
 * the exit code. cleanup closes About before the caller, so the caller's blocked OnAccepted can
 * return before its own window closes.
 */
#include "core/AboutBox.h"
#include "core/StandardWindow.h"
#include "platform/help/HelpViewer.h"
#include "platform/runtime/ShellOpen.h"

#include "platform/framework/WindowDriver.h"

#include "DarkPalette.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace jornix;
using namespace jornix::testing;
using jornix::test::MessageRecorder;

namespace {

// The window that asks for About, as the frame's Help menu does: About runs on its thread, and the window
// goes on once About has closed.
class Caller : public StandardWindow
{
public:
    // Control number of the About button, set in the constructor; init presses it through this
    // field.
    int aboutButton = 0;
    // Goes up only after AboutBox() returns, so it reads 1 only once the About window has closed.
    int aboutsReturned = 0;

    Caller() : StandardWindow(QStringLiteral("Caller"), QStringLiteral("Caller"))
    {
        aboutButton = window.Button(QStringLiteral("&About Jornix"));
        NoHelp();
    }
    int OnAccepted(int control) override
    {
        // Only the About button opens the box; every control, that one included, still goes on to
        // the base class's handling.
        if (control == aboutButton) {
            AboutBox();
            ++aboutsReturned;
        }
        return StandardWindow::OnAccepted(control);
    }
};

// The cast holds because the only window named "Caller" is the Caller that init starts; the result
// is null once it has closed, as cleanup checks.
Caller* CallerWindow()
{
    return static_cast<Caller*>(FindWindow(QStringLiteral("Caller")));
}

// Null while no About window is open, which is how the tests tell whether it closed or stayed
// open.
WindowController* About()
{
    return FindWindow(QStringLiteral("AboutBox"));
}

// Needs an open About window, since About() is dereferenced without a check.
QString Text(int control)
{
    return About()->window.Label(control);
}

// Clicks a link where its address stands.
void ClickAddress(const QString& region, const QString& address)
{
    WindowDescription& window = About()->window;
    // Both controls are looked up by name, so the same helper serves the e-mail and the web link.
    QWidget* link = window.Widget(window.ControlNumber(region));
    QWidget* text = window.Widget(window.ControlNumber(address));
    // QVERIFY in this void helper returns from the helper only; the calling test then fails on its
    // own checks.
    QVERIFY(link && text);
    // The address is a child of the link region, so its geometry() is already in the region's
    // coordinates and its centre is a point inside the region.
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, text->geometry().center());
    // Lets the click's handling finish, including the shell open and any message box, before the
    // test looks at the results.
    WaitIdle();
}

} // namespace

class AboutBoxTest : public QObject
{
    Q_OBJECT

    QStringList opened;
    int openResult = 0;
    // Exists only during theLinksReadOnADarkDesktop and is dropped in cleanup after both windows
    // have closed.
    std::unique_ptr<test::DarkDesktop> darkDesktop;

private slots:
    void initTestCase()
    {
        // Icons come from the resource folder, so the logo and the Continue icon that the layout
        // test checks can load.
        WindowDescription::SetImageFolder(QStringLiteral(":/icons"));
        SetShellOpenRunner([this](const QString& argument) {
            opened << argument;
            return openResult;
        });
    }
    void cleanupTestCase()
    {
        SetShellOpenRunner({});
        EndProgramThreads();
    }
    void init()
    {
        // Created before Start, so both windows open on the dark desktop.
        if (qstrcmp(QTest::currentTestFunction(), "theLinksReadOnADarkDesktop") == 0)
            darkDesktop = std::make_unique<test::DarkDesktop>();
        opened.clear();
        openResult = 0;
        Start([] { RunProcedure<Caller>(); });
        QVERIFY(CallerWindow());
        // Once this press returns, About must already be open, which the next check verifies.
        Press(*CallerWindow(), CallerWindow()->aboutButton);
        QVERIFY(About());
    }
    void cleanup()
    {
        // About goes first, because the caller's thread is blocked inside AboutBox() until About
        // closes.
        if (About())
            PostEvent(Event::CloseWindow, 0, About()->Thread());
        WaitIdle();
        if (Caller* caller = CallerWindow())
            PostEvent(Event::CloseWindow, 0, caller->Thread());
        WaitIdle();
        // Dropped only after the windows are gone, so no window is left on the dark palette.
        darkDesktop.reset();
        QVERIFY(!About());
        QVERIFY(!CallerWindow());
    }

    // Control 1 is the logo, 6 and 9 are the link regions, and 11 is the line, so those numbers
    // have no text row here.
    void theWindowShowsEveryTextInOrder_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("the product") << 2 << "Jornix 2.0";
        QTest::newRow("the description") << 3 << "Your personal journal of the events of your life.";
        QTest::newRow("the version") << 4 << "Version: 2.0.1.0";
        QTest::newRow("E-Mail") << 5 << "E-Mail:";
        QTest::newRow("the e-mail address") << 7 << "support@jornix.example";
        QTest::newRow("Web") << 8 << "Web:";
        QTest::newRow("the web address") << 10 << "https://www.jornix.example/";
        QTest::newRow("the legal notice, set at open")
            << 12
            << "Copyright \u00a9 Jornix. All rights reserved. This program is protected by copyright law and "
               "international treaties.";
        QTest::newRow("the report engine") << 13 << "Reports and printing: Jornix Report Engine, version 9.0";
        QTest::newRow("Continue, at the bottom") << 14 << "Continue";
    }
    void theWindowShowsEveryTextInOrder()
    {
        QFETCH(int, control);
        QFETCH(QString, text);
        QCOMPARE(Text(control), text);
        QVERIFY(About()->window.Widget(control)->isVisible());
    }

    void theWindowShowsTheLogoTheLinksAndTheLine()
    {
        WindowDescription& window = About()->window;
        QCOMPARE(window.Caption(), "About Jornix");
        QCOMPARE(window.LastControl(), 14);
        QVERIFY(!qobject_cast<QLabel*>(window.Widget(1))->pixmap().isNull());
        QVERIFY(!qobject_cast<QPushButton*>(window.Widget(14))->icon().isNull());
        // Pairs of link region and address label: 6 lies over 7 (e-mail) and 9 lies over 10 (web).
        for (const auto& [region, address] : {std::pair{6, 7}, std::pair{9, 10}}) {
            QCOMPARE(window.Widget(region)->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(window.Widget(region)->isAncestorOf(window.Widget(address))); // the region lies over it
        }
        QCOMPARE(qobject_cast<QFrame*>(window.Widget(11))->frameShape(), QFrame::HLine);
    }

    // On a dark desktop the links' blue turns light enough to read on the window's colour.
    void theLinksReadOnADarkDesktop()
    {
        QVERIFY(darkDesktop);
        WindowDescription& window = About()->window;
        for (const char* address : {"EmailAddress", "WebAddress"}) {
            QWidget* link = window.Widget(window.ControlNumber(QString::fromLatin1(address)));
            QVERIFY(link->isVisible());
            // The grab is taken from the root, with the link's rectangle mapped into root
            // coordinates, so the picture shows what is drawn on screen.
            const QImage picture =
                window.Root()->grab(QRect(link->mapTo(window.Root(), QPoint()), link->size())).toImage();
            QVERIFY2(test::InkContrast(picture) >= 4.5,
                     qPrintable(QStringLiteral("%1: %2").arg(address).arg(test::InkContrast(picture))));
        }
    }

    void continueClosesTheWindowAndTheCallerGoesOn()
    {
        // The caller's root is disabled while About is open.
        QVERIFY(!CallerWindow()->window.Root()->isEnabled()); // About is modal on the caller's thread
        Press(*About(), "Continue");
        QVERIFY(!About());
        QCOMPARE(CallerWindow()->aboutsReturned, 1);
        QVERIFY(CallerWindow()->window.Root()->isEnabled());
    }

    void theLinksOpenANewMailAndTheWebPage_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("link");
        QTest::newRow("the e-mail address") << "EmailLink"
                                            << "EmailAddress"
                                            << "mailto:support@jornix.example";
        QTest::newRow("the web address") << "WebLink"
                                         << "WebAddress"
                                         << "https://www.jornix.example/";
    }
    void theLinksOpenANewMailAndTheWebPage()
    {
        QFETCH(QString, region);
        QFETCH(QString, address);
        QFETCH(QString, link);
        // Records every message box while it is in scope; a link that opens should raise none.
        MessageRecorder boxes;
        ClickAddress(region, address);
        // Exactly one open, with the mailto: form for the e-mail address.
        QCOMPARE(opened, QStringList(link));
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(About());
    }

    void aLinkThatCannotBeOpenedIsReportedAndTheWindowStaysOpen_data()
    {
        // A positive code and -1 both give the same error box.
        QTest::addColumn<int>("exitCode");
        QTest::newRow("nothing handles it") << 3;
        QTest::newRow("the opener could not start") << -1;
    }
    void aLinkThatCannotBeOpenedIsReportedAndTheWindowStaysOpen()
    {
        QFETCH(int, exitCode);
        openResult = exitCode;
        MessageRecorder boxes;
        ClickAddress("WebLink", "WebAddress");
        QCOMPARE(opened, QStringList("https://www.jornix.example/"));
        QCOMPARE(boxes.Captions(), QStringList("Error Launching Document"));
        QCOMPARE(boxes.boxes[0].text,
                 "There are no associated programs installed that can run this document.");
        QCOMPARE(boxes.boxes[0].icon, MessageIcon::Exclamation);
        QVERIFY(About());
    }

    void theHelpKeyShowsTheAboutPage()
    {
        std::vector<HelpRequest> asked;
        // The sink returns nullptr, so no help window is created; it only records the request.
        SetHelpSink([&](const HelpRequest& request) -> QWidget* {
            asked.push_back(request);
            return nullptr;
        });
        PressKey(*About(), Qt::Key_F1);
        // Reset before the checks, so a failing QCOMPARE cannot leave the sink holding a reference
        // to the local vector.
        SetHelpSink({});
        QCOMPARE(asked.size(), std::size_t(1));
        QCOMPARE(asked[0].path, "Jornix.chm::/aboutbox.htm");
    }
};

QTEST_MAIN(AboutBoxTest)
#include "tst_AboutBox.moc"
