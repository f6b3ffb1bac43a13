/*
 * For each list and form pair, opens the frame, starts the list procedure, presses Insert, and
 * checks that the form's focused widget is a control bound to the expected field. When that widget
 * is a line or plain text edit, keys typed into it must land in its text. Every case runs in a
 * FrameSession signed in as Me, and ends by closing the form and checking it is gone.
 */
#include "InTheFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace jornix;
using namespace jornix::testing;

namespace {

// The user number that init signs in for every case.
constexpr qint32 Me = 7;

} // namespace

// Every form of the program opens for insert with the focus on its first entry field, or on the field it
// names: what the user types first goes there.
class FormsTakeTheFocusTest : public QObject
{
    Q_OBJECT

    test::FrameSession session;

private slots:
    void initTestCase() { test::RegisterEveryWindow(); }
    void init()
    {
        session.Begin();
        QVERIFY(session.SignIn(Me));
    }
    void cleanup() { QVERIFY(session.End()); }
    void cleanupTestCase() { EndProgramThreads(); }

    void aFormOpensWithItsFirstFieldFocused_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("field"); // the field the focused control writes
        QTest::newRow("event, from Date View") << "DateView"
                                               << "UpdateLogTX"
                                               << "LOG:LogDescription";
        QTest::newRow("event, from All Events") << "AllView"
                                                << "UpdateLogTX"
                                                << "LOG:LogDescription";
        QTest::newRow("reminder") << "Reminder"
                                  << "UpdateReminder"
                                  << "REM:Description";
        QTest::newRow("task") << "Tasks"
                              << "UpdateTask"
                              << "TSK:Description";
        QTest::newRow("contact") << "Contacts"
                                 << "UpdateContact"
                                 << "CON:FName";
        QTest::newRow("sticky note") << "StickyNotes"
                                     << "UpdateStickyNotes"
                                     << "STK:Notes";
        QTest::newRow("scrap") << "Scrap"
                               << "UpdateScrap"
                               << "SCR:Description";
        QTest::newRow("user") << "ManageUsers"
                              << "UpdateUser"
                              << "USR:LoginID";
        QTest::newRow("report layout") << "ReportDesigner"
                                       << "UpdateReportDesign"
                                       << "LLL_:Description";
        // Unlike the other rows, the user-defined field form is reached through Insert in Program
        // Setup rather than in a list window.
        QTest::newRow("user-defined field") << "SetupProgram"
                                            << "UpdateMiscFields"
                                            << "MSC:MiscType";
    }
    void aFormOpensWithItsFirstFieldFocused()
    {
        QFETCH(QString, list);
        QFETCH(QString, form);
        QFETCH(QString, field);
        QVERIFY(test::OpenFrame(50));
        StartProcedure(list);
        WaitIdle();
        WindowController* opened = FindWindow(list);
        QVERIFY(opened);
        Press(*opened, QStringLiteral("Insert"));
        // The form is looked up right after Press with no wait, so Press must leave it registered
        // by the time it returns.
        WindowController* editor = FindWindow(form);
        QVERIFY(editor);
        QWidget* focus = editor->window.Root()->focusWidget();
        QVERIFY2(focus, "no control of the form has the focus");
        // ControlOf maps the focused widget back to its control number. A widget that is not one
        // of the form's controls gives a number that is not above zero, and the case fails.
        const int control = editor->window.ControlOf(focus);
        QVERIFY(control > 0);
        QCOMPARE(editor->window.BoundField(control), field);
        // What the user types first goes into it.
        if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus)) {
            editor->window.Root()->activateWindow();
            QTest::keyClicks(focus, QStringLiteral("Typed first"));
            const QString text = qobject_cast<QLineEdit*>(focus)
                                     ? qobject_cast<QLineEdit*>(focus)->text()
                                     : qobject_cast<QPlainTextEdit*>(focus)->toPlainText();
            // contains rather than equality, so text the field already held before typing does not
            // fail the check.
            QVERIFY2(text.contains(QStringLiteral("Typed first")), qPrintable(text));
        }
        editor->CANCELACTION = 0; // closes without asking about what was typed
        // CloseWindow goes to the form's own thread. Once the program is idle, the form must no
        // longer be found by name.
        PostEvent(Event::CloseWindow, 0, editor->Thread());
        WaitIdle();
        QVERIFY(!FindWindow(form));
    }
};

QTEST_MAIN(FormsTakeTheFocusTest)
#include "tst_FormsTakeTheFocus.moc"
