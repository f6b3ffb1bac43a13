/*
 * Checks the help window that ShowHelp opens for a help file of three pages written into a
 * temporary folder. The test fixture writes the pages, a contents file whose indented lines nest
 * under the line above, and an index file of keyword|page lines. It then points the help folder
 * there once, before any test runs. Each test asks for help through a HelpRequest, then reads the
 * window's widgets by object name: the page browser, the contents tree, the keyword entry and the
 * keyword list. Cleanup closes every top-level window, so each test starts without a help window
 * open.
 */
#include "platform/help/HelpViewer.h"
#include "platform/help/HelpWindow.h"

#include "SavePicture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>

using namespace jornix;

// A help file "Guide.chm" of three pages in a folder of its own.
class HelpWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder_;

    // A QVERIFY failure here returns from this helper only, so the fixture goes on writing the
    // remaining files.
    void Write(const QString& name, const QByteArray& text)
    {
        QFile file(folder_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The window's shown page is read as the document title of its "page" browser, which each
    // written page sets to its own name.
    static QString Title(QWidget* window)
    {
        return window->findChild<QTextBrowser*>(QStringLiteral("page"))->documentTitle();
    }

private slots:
    // Each page file gets a lower-case name, such as "tasks.htm" for "Tasks", with the page name
    // as both title and body. Tests then match a page by its title.
    void initTestCase()
    {
        for (const char* page : {"Start", "Tasks", "Notes"})
            Write(QString::fromLatin1(page).toLower() + ".htm", QByteArray("<html><head><title>") + page +
                                                                    "</title></head><body>" + page +
                                                                    "</body></html>");
        // The "# contents" line is not counted as an entry: the tree expects two top-level
        // entries, Start and Organizer. Organizer and its child Tasks both name tasks.htm, so one
        // page has two entries.
        Write("Guide.contents", "# contents\nStart|start.htm\nOrganizer|tasks.htm\n  Tasks|tasks.htm\n"
                                "  Notes|notes.htm\n");
        // "Leaving the Guide" names a section of start.htm, and notes.htm has two keywords. The
        // tests use both cases.
        Write("Guide.index",
              "Tasks|tasks.htm\nHow do I|start.htm\nnotes, sticky|notes.htm\nNotebook|notes.htm\n"
              "Leaving the Guide|start.htm#leaving\n");
        // Set once for the whole run, so every ShowHelp below looks for "Guide.chm" in this
        // folder.
        SetHelpFolder(folder_.path());
    }
    void cleanup()
    {
        // Closing all top-level windows lets the next test open a help window of its own rather
        // than reuse this one.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->close();
        // A zero wait still processes pending events, including deferred deletions, so closed
        // windows are gone before the next test.
        QTest::qWait(0);
    }

    void aHelpPathOpensItsPage_data()
    {
        // The command is kept as an int in the data table and cast back to HelpCommand when the
        // request is built.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("page");
        QTest::newRow("a topic") << int(HelpCommand::DisplayTopic) << "Guide.chm::/tasks.htm"
                                 << "tasks.htm";
        // File and page names match without regard to case: "guide.CHM::/Notes.HTM" opens
        // notes.htm.
        QTest::newRow("a topic in other case") << int(HelpCommand::DisplayTopic) << "guide.CHM::/Notes.HTM"
                                               << "notes.htm";
        // A path with no page part opens the first page of the contents, start.htm.
        QTest::newRow("the help file alone") << int(HelpCommand::DisplayTopic) << "Guide.chm"
                                             << "start.htm";
        QTest::newRow("the contents") << int(HelpCommand::DisplayContents) << "Guide.chm"
                                      << "start.htm";
        // A page name that is neither a file nor an index keyword leaves the window open with no
        // current page, an empty string.
        QTest::newRow("a page that is not there")
            << int(HelpCommand::DisplayTopic) << "Guide.chm::/Exit Program"
            << "";
        // The "#due" section is dropped from the reported page, which stays tasks.htm.
        QTest::newRow("a section of a page") << int(HelpCommand::DisplayTopic) << "Guide.chm::/tasks.htm#due"
                                             << "tasks.htm";
        // A name that is not a file is looked up as an index keyword. "Leaving the Guide" leads to
        // start.htm#leaving, reported as start.htm.
        QTest::newRow("a topic named by a keyword of the index")
            << int(HelpCommand::DisplayTopic) << "Guide.chm::/Leaving the Guide"
            << "start.htm";
        // The "../x/" part does not lead outside the help folder: the page resolves to the
        // folder's own notes.htm.
        QTest::newRow("no way out of the folder")
            << int(HelpCommand::DisplayTopic) << "Guide.chm::/../x/notes.htm"
            << "notes.htm";
    }
    void aHelpPathOpensItsPage()
    {
        QFETCH(int, command);
        QFETCH(QString, path);
        QFETCH(QString, page);
        // ShowHelp returns the window as a QWidget. The cast fails, and the next check stops the
        // test, if something other than a HelpWindow is returned.
        auto* window = qobject_cast<HelpWindow*>(ShowHelp({HelpCommand(command), path, {}}));
        QVERIFY(window);
        QVERIFY(window->isVisible());
        // The help window is not modal, so the program's other windows stay usable while it is
        // open.
        QVERIFY(!window->isModal());
        QCOMPARE(window->CurrentPage(), page);
    }

    void theContentsListTheEntriesInTheirLevels()
    {
        QWidget* window = ShowHelp({HelpCommand::DisplayContents, QStringLiteral("Guide.chm"), {}});
        auto* contents = window->findChild<QTreeWidget*>(QStringLiteral("contents"));
        // Two top-level entries: Start and Organizer, with Tasks and Notes indented beneath
        // Organizer.
        QCOMPARE(contents->topLevelItemCount(), 2);
        QCOMPARE(contents->topLevelItem(1)->text(0), QStringLiteral("Organizer"));
        QCOMPARE(contents->topLevelItem(1)->childCount(), 2);
        QCOMPARE(contents->topLevelItem(1)->child(1)->text(0), QStringLiteral("Notes"));
        // Activating the entry emits the tree's own signal, as a double click or Enter would, and
        // the window shows that entry's page.
        emit contents->itemActivated(contents->topLevelItem(1)->child(1), 0);
        QCOMPARE(Title(window), QStringLiteral("Notes"));
    }

    // The contents show where the page being read stands: its entry chosen, its parents open.
    void theContentsShowThePageBeingRead()
    {
        // Start is the first entry, so it is current at once. Organizer is collapsed next, so that
        // the re-expanding can be checked.
        QWidget* window = ShowHelp({HelpCommand::DisplayTopic, QStringLiteral("Guide.chm::/start.htm"), {}});
        auto* contents = window->findChild<QTreeWidget*>(QStringLiteral("contents"));
        QTreeWidgetItem* organizer = contents->topLevelItem(1);
        QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Start"));
        organizer->setExpanded(false);
        // A second request for the same help file goes to the window already open. The page named
        // with other case and a section marks Notes and reopens Organizer.
        ShowHelp({HelpCommand::DisplayTopic, QStringLiteral("Guide.chm::/NOTES.htm#top"), {}});
        QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Notes"));
        QVERIFY(organizer->isExpanded());
        // Saves a picture of the window while Notes is current and Organizer is open.
        test::SavePicture(window, QStringLiteral("HelpWindow"));
        // Chosen in the contents, an entry that shares its page with another stays chosen.
        contents->setCurrentItem(organizer->child(0));
        // Tasks and Organizer both name tasks.htm. After the click shows that page, the current
        // entry stays Tasks instead of moving to the first entry that names it.
        emit contents->itemClicked(organizer->child(0), 0);
        QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Tasks"));
        // A page reached through the index is shown in the contents too.
        ShowHelp({HelpCommand::DisplayIndex, QStringLiteral("Guide.chm"), QStringLiteral("How do I")});
        // Enter in the keyword entry opens the selected keyword's page, start.htm. The contents
        // then mark Start.
        QTest::keyClick(window->findChild<QLineEdit*>(QStringLiteral("keyword")), Qt::Key_Return);
        QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Start"));
    }

    void escapeClosesTheHelp()
    {
        QPointer<QWidget> window =
            ShowHelp({HelpCommand::DisplayTopic, QStringLiteral("Guide.chm::/tasks.htm"), {}});
        QVERIFY(window);
        // The window must be active before the key is sent, or the Escape may not reach the page
        // browser.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->findChild<QTextBrowser*>(QStringLiteral("page")), Qt::Key_Escape);
        // Either outcome passes: the window may be deleted on close, in which case the QPointer
        // becomes null, or it may only be hidden.
        QTRY_VERIFY(window.isNull() || !window->isVisible());
    }

    // The help opens centred over the program's main window, inside the screen.
    void theHelpOpensOverTheProgramsWindow()
    {
        QMainWindow frame;
        const QRect screen = frame.screen()->availableGeometry();
        // The frame starts a third of the way in and a quarter of the way down, and is half the
        // screen in each direction, so it fits on the screen. Its centre is therefore not the
        // screen's centre.
        frame.setGeometry(screen.x() + screen.width() / 3, screen.y() + screen.height() / 4,
                          screen.width() / 2, screen.height() / 2);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QWidget* window = ShowHelp({HelpCommand::DisplayTopic, QStringLiteral("Guide.chm::/tasks.htm"), {}});
        QVERIFY(window);
        const QPoint offset = window->frameGeometry().center() - frame.frameGeometry().center();
        // A few pixels of rounding are allowed: the centres may differ by up to 4 in x and y
        // together, and the failure message reports the offset as x,y.
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
        window->close();
    }

    void theIndexFollowsWhatIsTyped_data()
    {
        QTest::addColumn<QString>("keyword"); // given with the index call
        QTest::addColumn<QString>("typed");   // then typed into the keyword entry
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("title"); // after Enter
        // The keyword given with the call fills the entry and selects the same keyword in the
        // list.
        QTest::newRow("the keyword of the call") << "How do I"
                                                 << ""
                                                 << "How do I"
                                                 << "Start";
        // "NOTE" selects Notebook, which comes before "notes, sticky" in letter order without
        // regard to case, though the index file lists it after.
        QTest::newRow("typed without regard to case") << ""
                                                      << "NOTE"
                                                      << "Notebook"
                                                      << "Notes";
        QTest::newRow("the first of several") << ""
                                              << "no"
                                              << "Notebook"
                                              << "Notes";
        // A typed text that no keyword starts with leaves the earlier selection, "How do I", in
        // place.
        QTest::newRow("nothing fits") << "How do I"
                                      << "zebra"
                                      << "How do I"
                                      << "Start";
    }
    void theIndexFollowsWhatIsTyped()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, typed);
        QFETCH(QString, selected);
        QFETCH(QString, title);
        QWidget* window = ShowHelp({HelpCommand::DisplayIndex, QStringLiteral("Guide.chm"), keyword});
        auto* entry = window->findChild<QLineEdit*>(QStringLiteral("keyword"));
        auto* keywords = window->findChild<QListWidget*>(QStringLiteral("keywords"));
        QCOMPARE(entry->text(), keyword);
        // The entry is cleared before typing, so the typed text replaces the keyword of the call
        // rather than adding to it.
        if (!typed.isEmpty()) {
            entry->clear();
            QTest::keyClicks(entry, typed);
        }
        QCOMPARE(keywords->currentItem()->text(), selected);
        // Enter opens the page of the keyword selected in the list, not of the text in the entry.
        QTest::keyClick(entry, Qt::Key_Return);
        QCOMPARE(Title(window), title);
    }

    // The index asked for with a keyword shows the keyword's page at once, and the contents mark the entry
    // of that name where two entries name the page.
    void theIndexShowsThePageOfTheKeywordAskedFor_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("entry");
        QTest::newRow("a keyword") << "Notebook"
                                   << "Notes"
                                   << "Notes";
        // The keyword may be only a start: "notes, st" matches "notes, sticky", whose page is
        // notes.htm.
        QTest::newRow("the start of a keyword") << "notes, st"
                                                << "Notes"
                                                << "Notes";
        // The Tasks keyword leads to tasks.htm, which Organizer and Tasks both name. The entry
        // called Tasks is the one marked.
        QTest::newRow("a keyword whose page two entries name") << "Tasks"
                                                               << "Tasks"
                                                               << "Tasks";
        // No keyword fits "zebra", so the first page, Start, is shown.
        QTest::newRow("no keyword fits: the first page") << "zebra"
                                                         << "Start"
                                                         << "Start";
    }
    void theIndexShowsThePageOfTheKeywordAskedFor()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, title);
        QFETCH(QString, entry);
        QWidget* window = ShowHelp({HelpCommand::DisplayIndex, QStringLiteral("Guide.chm"), keyword});
        QVERIFY(window);
        QCOMPARE(Title(window), title);
        QCOMPARE(window->findChild<QTreeWidget*>(QStringLiteral("contents"))->currentItem()->text(0), entry);
    }

    void oneWindowServesTheHelpFileUntilItIsClosed()
    {
        QPointer<QWidget> first =
            ShowHelp({HelpCommand::DisplayTopic, QStringLiteral("Guide.chm::/tasks.htm"), {}});
        // While the first window lives, a further request for the same help file returns that same
        // window.
        QCOMPARE(ShowHelp({HelpCommand::DisplayContents, QStringLiteral("Guide.chm"), {}}), first.data());
        first->close();
        // Closing deletes the window, which the QPointer reports as null. The next request then
        // builds a new window.
        QTRY_VERIFY(first.isNull());
        QWidget* next = ShowHelp({HelpCommand::DisplayTopic, QStringLiteral("Guide.chm::/tasks.htm"), {}});
        QVERIFY(next);
        QVERIFY(next->isVisible());
    }

    void aSinkHearsWhatWasAsked()
    {
        std::vector<HelpRequest> asked;
        // The sink receives each request in place of the help window and returns the widget that
        // ShowHelp hands back, here none.
        SetHelpSink([&](const HelpRequest& request) -> QWidget* {
            asked.push_back(request);
            return nullptr;
        });
        QCOMPARE(
            ShowHelp({HelpCommand::DisplayIndex, QStringLiteral("Guide.chm"), QStringLiteral("How do I")}),
            nullptr);
        // An empty sink restores the normal help window for the tests that follow.
        SetHelpSink({});
        QCOMPARE(asked.size(), std::size_t(1));
        QCOMPARE(asked[0].keyword, QStringLiteral("How do I"));
        // With the sink in place, no window was created at all.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void aBlankHelpFileShowsNothing()
    {
        // An empty help file name, or a path whose file part before "::" is empty, opens no window
        // and returns null.
        QCOMPARE(ShowHelp({HelpCommand::DisplayContents, QString(), {}}), nullptr);
        QCOMPARE(ShowHelp({HelpCommand::DisplayTopic, QStringLiteral("::/tasks.htm"), {}}), nullptr);
    }
};

QTEST_MAIN(HelpWindowTest)
#include "tst_HelpWindow.moc"
