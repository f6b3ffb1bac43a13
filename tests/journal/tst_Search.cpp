#include "journal/Search.h"

#include "core/BroadcastRefresh.h"
#include "core/DataLayer.h"
#include "core/PrintRec.h"
#include "core/Procedures.h"
#include "core/SharedState.h"
#include "documents/TXEdit.h"
#include "journal/JournalProcedures.h"
#include "journal/LogDocumentText.h"
#include "journal/LogEventSearch.h"
#include "platform/framework/Picture.h"
#include "platform/framework/TableRelations.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ProgramWindow.h"
#include "platform/runtime/WildcardPattern.h"
#include "platform/store/ReadTally.h"
#include "platform/store/RecordFile.h"

#include "core/DataFolder.h"
#include "documents/StoredDocument.h"
#include "journal/LogEventWindows.h"
#include "platform/framework/MessageRecorder.h"
#include "SavePicture.h"

#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

using namespace jornix;
using namespace jornix::testing;
using test::AddEvent;
using test::Another;
using test::Me;
using test::StoredDocument;

namespace {

const QDate TheDay(2026, 3, 3);

QString DateText(const QDate& date)
{
    return Picture(QStringLiteral("@d17")).Format(DayNumberFromDate(date));
}

void AddEvents()
{
    const std::vector<std::pair<QString, QVariant>> lunchNotes{{"LOG:LogMiniNotes", "with the meeting notes"},
                                                               {"LOG:LogDoc", StoredDocument("pelican")}};
    test::AddEvents(
        {{"Team Meeting", TheDay, 2},
         {"Dentist", TheDay.addDays(-2), 1, 0, Me, {{"LOG:LogLocation", "Main street"}}},
         {"Lunch", TheDay.addDays(1), 3, 0, Me, lunchNotes},
         {"My diary", TheDay, 1, 1, Me, {{"LOG:LogDoc", StoredDocument("a heron at the lake")}}},
         {"Their diary", TheDay, 1, 1, Another, {{"LOG:LogDoc", StoredDocument("a heron and a pelican")}}}});
}

// 60 events (or as many as asked), each with notes about a budget; their numbers with their description and
// notes.
std::vector<std::pair<qint32, QString>> AddNotedEvents(int count = 60)
{
    test::RemoveEvents();
    std::vector<test::LogEvent> events;
    QStringList texts;
    for (int n = 0; n < count; ++n) {
        QString note = n % 10 == 3 ? QStringLiteral("no money talk") : QStringLiteral("the budget for ");
        if (n % 10 == 7)
            note = QStringLiteral("the Budget for ");
        note += n % 7 == 0 ? QStringLiteral("next quarter") : QStringLiteral("quarter next");
        if (n % 25 == 0)
            note += QStringLiteral(", a gannet flew by");
        events.push_back(
            {QStringLiteral("Entry %1").arg(n), TheDay, 1, 0, Me, {{"LOG:LogDoc", StoredDocument(note)}}});
        texts << QStringLiteral("Entry %1 ").arg(n) + note;
    }
    const std::vector<qint32> numbers = test::AddEvents(events);
    std::vector<std::pair<qint32, QString>> written;
    for (std::size_t n = 0; n < numbers.size(); ++n)
        written.emplace_back(numbers[n], texts[qsizetype(n)]);
    return written;
}

std::vector<int> formRequests;
// What the event form writes before it ends "completed"; none: it is cancelled.
std::function<void()> formWrites;

} // namespace

class SearchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::WindowFolder> folder;

    WindowController* Open()
    {
        Start(Search);
        return FindWindow(QStringLiteral("Search"));
    }

    void Tick(WindowController& search, const QString& name, bool on)
    {
        auto* box = qobject_cast<QAbstractButton*>(search.window.Widget(search.window.ControlNumber(name)));
        if (box->isChecked() != on)
            box->click();
        WaitIdle();
    }

    void Find(WindowController& search, const QString& text)
    {
        Type(search, QStringLiteral("SRCH:SearchString"), text);
        Press(search, QStringLiteral("BeginSearch"));
    }

private slots:
    void initTestCase()
    {
        RegisterLogDocumentText();
        folder = std::make_unique<test::WindowFolder>();
        QVERIFY(folder->Hold({RelationsLOG}));
        test::StartJournalTest([] {
            formRequests.push_back(CurrentContext().GlobalRequestCode);
            if (formWrites)
                formWrites();
            CurrentContext().GlobalResponseCode =
                quint8(formWrites ? Response::Completed : Response::Cancelled);
        });
        SetFixedClock(QDateTime(TheDay, QTime(9, 0)));
    }
    void cleanupTestCase() { folder.reset(); }
    void init()
    {
        test::StartJournalCase();
        formRequests.clear();
        formWrites = nullptr;
        AddEvents();
    }
    void cleanup() { test::CloseWindows(); }

    void opensWithAnEmptyListAndClearedCriteria()
    {
        WindowController* search = Open();
        QVERIFY(search);
        QCOMPARE(search->window.Caption(), QStringLiteral("Search Log Events"));
        QCOMPARE(test::Rows(*search), QStringList{});
        QVERIFY(search->window.IsHidden(search->window.ControlNumber(QStringLiteral("Insert"))));
        for (const char* name : {"Change", "Delete", "Copy", "Print"})
            QVERIFY2(!search->window.IsEnabled(search->window.ControlNumber(QString::fromLatin1(name))),
                     name);
        QVERIFY(!search->window.Widget(search->window.ControlNumber(QStringLiteral("List")))
                     ->findChild<QMenu*>());
        QCOMPARE(search->window.Root()->minimumSize(), ControlsNeed(search->window.Root()));
        Find(*search, QStringLiteral("e"));
        test::VerifyControlsInside(*search);
        test::SavePicture(search->window.Root(), QStringLiteral("Search"));
    }

    void theCriteriaChooseTheEventsFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("logType"); // the radio button's place, from 0
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("privateOnly");
        QTest::addColumn<bool>("notes");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QStringList>("found");
        const QDate none;
        QTest::newRow("case ignored")
            << "meet" << 0 << none << none << false << false << false << QStringList{"Team Meeting", "Lunch"};
        QTest::newRow("match case") << "Meet" << 0 << none << none << false << false << true
                                    << QStringList{"Team Meeting"};
        QTest::newRow("a later field")
            << "street" << 0 << none << none << false << false << false << QStringList{"Dentist"};
        QTest::newRow("a star between letters")
            << "t*m m" << 0 << none << none << false << false << false << QStringList{"Team Meeting"};
        QTest::newRow("a question mark is one character")
            << "d?ntist" << 0 << none << none << false << false << false << QStringList{"Dentist"};
        QTest::newRow("percent is literal")
            << "t%m" << 0 << none << none << false << false << false << QStringList{};
        QTest::newRow("the log type")
            << "meet" << 3 << none << none << false << false << false << QStringList{"Lunch"};
        QTest::newRow("dates, inclusive") << "a" << 0 << TheDay << TheDay << false << false << false
                                          << QStringList{"Team Meeting", "My diary"};
        QTest::newRow("start after end")
            << "e" << 0 << TheDay << TheDay.addDays(-1) << false << false << false << QStringList{};
        QTest::newRow("only private, never another's")
            << "diary" << 0 << none << none << true << false << false << QStringList{"My diary"};
        QTest::newRow("a word only in notes, without notes")
            << "pelican" << 0 << none << none << false << false << false << QStringList{};
        QTest::newRow("a word only in notes, with notes")
            << "pelican" << 0 << none << none << false << true << false << QStringList{"Lunch"};
        QTest::newRow("a word in the texts or the notes")
            << "meet" << 0 << none << none << false << true << false << QStringList{"Team Meeting", "Lunch"};
        QTest::newRow("a part of a word in the notes")
            << "elic" << 0 << none << none << false << true << false << QStringList{"Lunch"};
        QTest::newRow("another's private notes")
            << "heron" << 0 << none << none << false << true << false << QStringList{"My diary"};
    }
    void theCriteriaChooseTheEventsFound()
    {
        QFETCH(QString, text);
        QFETCH(int, logType);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, privateOnly);
        QFETCH(bool, notes);
        QFETCH(bool, matchCase);
        QFETCH(QStringList, found);
        test::MessageRecorder boxes;
        WindowController* search = Open();
        const QList<QAbstractButton*> radios =
            search->window.Widget(search->window.ControlNumber(QStringLiteral("SRCH:LogType")))
                ->findChildren<QAbstractButton*>();
        radios.at(logType)->click();
        WaitIdle();
        if (start.isValid())
            Type(*search, QStringLiteral("SRCH:SDate"), DateText(start));
        if (end.isValid())
            Type(*search, QStringLiteral("SRCH:EDate"), DateText(end));
        Tick(*search, QStringLiteral("SRCH:Private"), privateOnly);
        Tick(*search, QStringLiteral("SRCH:IncludeLogNotes"), notes);
        Tick(*search, QStringLiteral("SRCH:MatchCase"), matchCase);
        Find(*search, text);
        QCOMPARE(test::Descriptions(*search), found);
        QCOMPARE(boxes.Captions(), found.isEmpty() ? QStringList{"No Log Events Found"} : QStringList{});
        if (found.isEmpty()) {
            QCOMPARE(boxes.boxes.front().icon, MessageIcon::Information);
            QCOMPARE(boxes.boxes.front().text,
                     QStringLiteral("Search is complete. There are no results to display."));
        }
    }

    void aSearchStringOfBlanksIsRefusedAndLeavesTheList()
    {
        test::MessageRecorder boxes;
        WindowController* search = Open();
        Find(*search, QStringLiteral("meet"));
        Find(*search, QStringLiteral("   "));
        QCOMPARE(boxes.Captions(), QStringList{"Missing Search String"});
        QCOMPARE(boxes.boxes.front().text, QStringLiteral("Please enter a search string."));
        QCOMPARE(boxes.boxes.front().icon, MessageIcon::Exclamation);
        QCOMPARE(test::Descriptions(*search), (QStringList{"Team Meeting", "Lunch"}));
    }

    void theSearchStringTakes1022Characters()
    {
        WindowController* search = Open();
        auto* entry = qobject_cast<QLineEdit*>(
            search->window.Widget(search->window.ControlNumber(QStringLiteral("SRCH:SearchString"))));
        QCOMPARE(entry->maxLength(), 1022);
    }

    // The results stay those of Begin Search: criteria changed since, an event written elsewhere, the
    // refresh and the re-read after a form leave them.
    void theResultsKeepTheCriteriaOfTheirSearch()
    {
        WindowController* search = Open();
        Find(*search, QStringLiteral("meet"));
        Type(*search, QStringLiteral("SRCH:SearchString"), QStringLiteral("Dentist"));
        Tick(*search, QStringLiteral("SRCH:MatchCase"), true);
        AddEvent({"Meeting again", TheDay});
        RefreshSuppressed = 0;
        BroadcastRefresh();
        WaitIdle();
        QCOMPARE(test::Descriptions(*search), (QStringList{"Team Meeting", "Lunch"}));
        PickRow(*search, search->window.ControlNumber(QStringLiteral("List")), 0);
        Press(*search, QStringLiteral("Change"));
        QCOMPARE(formRequests, std::vector<int>{Request::Change});
        QCOMPARE(test::Descriptions(*search), (QStringList{"Team Meeting", "Lunch"}));
        Press(*search, QStringLiteral("BeginSearch"));
        QCOMPARE(test::Descriptions(*search), QStringList{"Dentist"});
    }

    void enterInTheSearchTextBeginsTheSearch()
    {
        WindowController* search = Open();
        auto* entry = qobject_cast<QLineEdit*>(
            search->window.Widget(search->window.ControlNumber(QStringLiteral("SRCH:SearchString"))));
        entry->setFocus();
        QTest::keyClicks(entry, QStringLiteral("meet"));
        QTest::keyClick(entry, Qt::Key_Return);
        QVERIFY(WaitIdle());
        QCOMPARE(test::Descriptions(*search), (QStringList{"Team Meeting", "Lunch"}));
    }

    // An event written by a form called from the results is judged again by the search: a copy that
    // matches joins the results, a change that no longer matches leaves them.
    void eventsWrittenFromTheResultsAreJudgedAgain_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("description"); // written by the form; blank: the form saves the copy as is
        QTest::addColumn<QStringList>("found");
        QTest::newRow("a copy that matches") << "Copy"
                                             << "" << QStringList{"Team Meeting", "Lunch", "Team Meeting"};
        QTest::newRow("a copy changed not to match") << "Copy"
                                                     << "Dinner" << QStringList{"Team Meeting", "Lunch"};
        QTest::newRow("a change that no longer matches") << "Change"
                                                         << "Dinner" << QStringList{"Lunch"};
        QTest::newRow("a change that still matches")
            << "Change"
            << "Meeting moved" << QStringList{"Meeting moved", "Lunch"};
    }
    void eventsWrittenFromTheResultsAreJudgedAgain()
    {
        QFETCH(QString, button);
        QFETCH(QString, description);
        QFETCH(QStringList, found);
        WindowController* search = Open();
        Find(*search, QStringLiteral("meet"));
        QCOMPARE(test::Descriptions(*search), (QStringList{"Team Meeting", "Lunch"}));
        formWrites = [description, button] {
            if (description.isEmpty()) {
                AccessLOG->Insert();
                return;
            }
            AccessLOG->Buffer().SetValue(QStringLiteral("LOG:LogDescription"), description);
            if (button == QLatin1String("Change"))
                AccessLOG->UpdateQuiet();
            else
                AccessLOG->Insert();
        };
        PickRow(*search, search->window.ControlNumber(QStringLiteral("List")), 0);
        Press(*search, button);
        QCOMPARE(formRequests.size(), std::size_t(1));
        QCOMPARE(test::Descriptions(*search), found);
    }

    void clearSearchEmptiesTheListAndTheCriteria()
    {
        WindowController* search = Open();
        Tick(*search, QStringLiteral("SRCH:IncludeLogNotes"), true);
        Type(*search, QStringLiteral("SRCH:SDate"), DateText(TheDay));
        Find(*search, QStringLiteral("meet"));
        Press(*search, QStringLiteral("ClearSearch"));
        QCOMPARE(test::Rows(*search), QStringList{});
        auto* entry = qobject_cast<QLineEdit*>(
            search->window.Widget(search->window.ControlNumber(QStringLiteral("SRCH:SearchString"))));
        QCOMPARE(entry->text(), QString());
        QCOMPARE(qobject_cast<QAbstractSpinBox*>(
                     search->window.Widget(search->window.ControlNumber(QStringLiteral("SRCH:SDate"))))
                     ->text(),
                 QString());
        QVERIFY(!qobject_cast<QAbstractButton*>(search->window.Widget(search->window.ControlNumber(
                                                    QStringLiteral("SRCH:IncludeLogNotes"))))
                     ->isChecked());
    }

    void aViewOnlyUserMayViewAndPrintTheResults()
    {
        CurrentUserAccess[AccessArea::LogEvents] = 1;
        WindowController* search = Open();
        Find(*search, QStringLiteral("meet"));
        QCOMPARE(search->window.Label(search->window.ControlNumber(QStringLiteral("Change"))),
                 QStringLiteral("View"));
        QStringList enabled;
        for (const char* name : {"Change", "Delete", "Copy", "Print"})
            if (search->window.IsEnabled(search->window.ControlNumber(QString::fromLatin1(name))))
                enabled << QString::fromLatin1(name);
        QCOMPARE(enabled, (QStringList{"Change", "Print"}));
    }

    // How much a search reads: a case-ignoring search for a run of word characters is answered by the word
    // indexes alone, however many events hold the word (no note and no event, so no document, is read);
    // any other is read only where the indexes leave events that may match. The events found stay those
    // the pattern matches.
    void aSearchReadsOnlyWhatTheWordIndexesLeave_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("found");      // of the 60 events below
        QTest::addColumn<int>("notesRead");  // at most, of the plain-text copies
        QTest::addColumn<int>("eventsRead"); // at most, of the events themselves
        QTest::newRow("a word in nearly every note") << "budget" << false << 54 << 0 << 0;
        QTest::newRow("the word in capitals") << "BUDGET" << false << 54 << 0 << 0;
        QTest::newRow("a part of the word") << "udge" << false << 54 << 0 << 0;
        QTest::newRow("a rare word") << "gannet" << false << 3 << 0 << 0;
        QTest::newRow("a word in the descriptions") << "entry" << false << 60 << 0 << 0;
        QTest::newRow("a word no event holds") << "flamingo" << false << 0 << 0 << 0;
        QTest::newRow("a word with case") << "Budget" << true << 6 << 54 << 54;
        QTest::newRow("a wildcard fragment") << "g*nnet" << false << 3 << 3 << 3;
        QTest::newRow("a wildcard within a word") << "bud*et" << false << 54 << 54 << 0;
        QTest::newRow("a wildcard over words") << "e*q" << false << 60 << 60 << 0;
        QTest::newRow("a wildcard with case") << "B*et" << true << 6 << 60 << 60;
        QTest::newRow("a phrase") << "next quarter" << false << 9 << 60 << 9;
    }
    void aSearchReadsOnlyWhatTheWordIndexesLeave()
    {
        ReadTally reads; // counts the reads of the test
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(int, found);
        QFETCH(int, notesRead);
        QFETCH(int, eventsRead);
        QSet<qint32> expected;
        for (const auto& [number, texts] : AddNotedEvents()) {
            if (WildcardPattern(QLatin1Char('*') + text + QLatin1Char('*'),
                                WildcardPattern::Wildcard | (matchCase ? 0 : WildcardPattern::IgnoreCase))
                    .Matches(texts))
                expected.insert(number);
        }
        QCOMPARE(int(expected.size()), found);
        LogSearchCriteria criteria;
        criteria.pattern = QLatin1Char('*') + text + QLatin1Char('*');
        criteria.mode = WildcardPattern::Wildcard | (matchCase ? 0 : WildcardPattern::IgnoreCase);
        criteria.includeNotes = true;
        criteria.user = Me;
        reads.Take();
        LogEventSearch search;
        QVERIFY(search.Run(criteria).Ok());
        const std::map<QString, ReadTally::Counts> tally = reads.Take();
        const auto rows = [&](const char* table) {
            const auto counts = tally.find(QString::fromLatin1(table));
            return counts == tally.end() ? 0 : int(counts->second.rows);
        };
        QSet<qint32> numbers;
        Table& log = AccessLOG->GetTable();
        for (const qint64 rowId : search.Found()) {
            QVERIFY(log.FetchRow(rowId).Ok());
            numbers.insert(log.Buffer().Long(log.FieldIndex(QStringLiteral("LOG:LogNum"))));
        }
        QCOMPARE(numbers, expected);
        QVERIFY2(rows("LogText") <= notesRead, qPrintable(QString::number(rows("LogText"))));
        QVERIFY2(rows("LogFile") <= eventsRead, qPrintable(QString::number(rows("LogFile"))));
        // The words that hold the pieces are found without reading the whole list of words.
        QCOMPARE(rows("LogText_Terms"), 0);
        QCOMPARE(rows("LogFile_Terms"), 0);
    }

    // A search that the indexes cannot decide shows its first screen as soon as the events found make
    // one, before it has read the rest; the events shown are the first of those it finds in the end.
    void theFirstScreenComesBeforeTheSearchEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("early");  // the first screen comes before the last read
        QTest::addColumn<bool>("cancel"); // the search is cancelled once the first screen is shown
        QTest::newRow("a word with case") << "Budget" << true << true << false;
        QTest::newRow("a phrase") << "next quarter" << false << true << false;
        QTest::newRow("a phrase, cancelled after the first screen")
            << "next quarter" << false << true << true;
        QTest::newRow("a rare wildcard fragment") << "g*nnet" << false << false << false;
    }
    void theFirstScreenComesBeforeTheSearchEnds()
    {
        ReadTally reads; // counts the reads of the test
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, early);
        QFETCH(bool, cancel);
        AddNotedEvents();
        constexpr int FirstScreen = 2;
        LogSearchCriteria criteria;
        criteria.pattern = QLatin1Char('*') + text + QLatin1Char('*');
        criteria.mode = WildcardPattern::Wildcard | (matchCase ? 0 : WildcardPattern::IgnoreCase);
        criteria.includeNotes = true;
        criteria.user = Me;
        const auto rowsRead = [](const std::map<QString, ReadTally::Counts>& tally) {
            qint64 rows = 0;
            for (const auto& [table, counts] : tally)
                rows += counts.rows;
            return rows;
        };
        LogEventSearch search;
        std::vector<qint64> shown;
        qint64 readWhenShown = -1;
        search.SetFirstScreen(FirstScreen, [&](const std::vector<qint64>& found) {
            QVERIFY(shown.empty());
            shown = found;
            readWhenShown = rowsRead(reads.Take());
        });
        reads.Take();
        QVERIFY(search.Run(criteria, [&](const ReadProgress&) { return !(cancel && !shown.empty()); }).Ok());
        QCOMPARE(search.Cancelled(), cancel);
        if (!early) {
            QVERIFY(shown.empty());
            return;
        }
        QVERIFY(int(shown.size()) >= FirstScreen);
        QVERIFY(search.Found().size() >= shown.size());
        QVERIFY(std::equal(shown.begin(), shown.end(), search.Found().begin()));
        if (!cancel)
            QVERIFY2(rowsRead(reads.Take()) > 0, "the rest is read after the first screen");
    }

    // Where the indexes leave many events, the first screen comes out of the first events in record order
    // before the search reads its candidates: only a few slices of events and their notes are read, and
    // the events shown are the first of those found in the end, whether the indexes decide or the notes
    // are read. Every tenth of 400 events has notes on a "Budget", most others on a "budget".
    void theFirstScreenComesFromTheFirstEvents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("logType");  // of the criteria; 0 every type (the events are of type 1)
        QTest::addColumn<int>("mostRead"); // rows of events and notes read until the first screen; -1 none
        QTest::newRow("answered by the indexes") << "budget" << false << 0 << 2 * 8;
        QTest::newRow("a word with case") << "Budget" << true << 0 << 2 * (8 + 16);
        QTest::newRow("a wildcard") << "bud*et" << false << 0 << 2 * 8;
        QTest::newRow("the texts through the criteria") << "Entry" << true << 1 << 3 * 8;
        QTest::newRow("texts that the criteria leave out") << "Entry" << true << 2 << -1;
    }
    void theFirstScreenComesFromTheFirstEvents()
    {
        ReadTally reads; // counts the reads of the test
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(int, logType);
        QFETCH(int, mostRead);
        constexpr int FirstScreen = 2;
        AddNotedEvents(400);
        LogSearchCriteria criteria;
        criteria.logType = logType;
        criteria.pattern = QLatin1Char('*') + text + QLatin1Char('*');
        criteria.mode = WildcardPattern::Wildcard | (matchCase ? 0 : WildcardPattern::IgnoreCase);
        criteria.includeNotes = true;
        criteria.user = Me;
        LogEventSearch search;
        std::vector<qint64> shown;
        qint64 readWhenShown = -1;
        std::map<QString, qint64> wordsRead, wordsWhenShown; // of the indexes' lists, by table
        const auto addWordsRead = [&](const std::map<QString, ReadTally::Counts>& tally) {
            for (const auto& [table, counts] : tally)
                if (table.endsWith(QLatin1String("_Words")))
                    wordsRead[table] += counts.rows;
        };
        search.SetFirstScreen(FirstScreen, [&](const std::vector<qint64>& found) {
            QVERIFY(shown.empty());
            shown = found;
            readWhenShown = 0;
            const std::map<QString, ReadTally::Counts> tally = reads.Take();
            addWordsRead(tally);
            wordsWhenShown = wordsRead;
            for (const auto& [table, counts] : tally)
                if (table == QLatin1String("LogFile") || table == QLatin1String("LogText"))
                    readWhenShown += counts.rows + counts.keyEntries;
        });
        reads.Take();
        QVERIFY(search.Run(criteria).Ok());
        addWordsRead(reads.Take());
        if (mostRead < 0) {
            QVERIFY(shown.empty());
            QVERIFY(search.Found().empty());
            return;
        }
        QVERIFY(int(shown.size()) >= FirstScreen);
        QVERIFY(std::equal(shown.begin(), shown.end(), search.Found().begin()));
        QVERIFY2(readWhenShown <= mostRead, qPrintable(QString::number(readWhenShown)));
        LogEventSearch whole; // without a first screen
        QVERIFY(whole.Run(criteria).Ok());
        QCOMPARE(search.Found(), whole.Found());
        // Until the first screen, an index that leaves many events is read only as far as it takes to know
        // (a word's first entries, one beyond the slices' worth), and behind it, looked up once: the search
        // reads no more of the indexes than the search without a first screen, but for those first entries.
        constexpr qint64 ToKnow = FirstScreen * 4 * 16 + 1;
        std::map<QString, qint64> wholeWords = std::move(wordsRead);
        wordsRead.clear();
        addWordsRead(reads.Take());
        std::swap(wholeWords, wordsRead);
        for (const auto& [table, words] : wordsRead) {
            QVERIFY2(words <= wholeWords[table] + ToKnow, qPrintable(table));
            if (wholeWords[table] > ToKnow)
                QVERIFY2(wordsWhenShown[table] <= ToKnow, qPrintable(table));
        }
    }

    // Where the first events hold no match, matches are rare: the notes that may match are read and matched
    // at once, each once, and the keys of the events' and notes' numbers are not passed for every one of
    // them; what is found is what a search in record order finds. 400 events whose notes hold "budget",
    // the last few "BUDGET".
    void rareMatchesReadEachNoteOnceWithoutTheKeys_data()
    {
        QTest::addColumn<int>("lastHolding"); // of the events, the last ones whose notes hold "BUDGET"
        QTest::newRow("no note holds the word") << 0;
        QTest::newRow("only the last events hold it") << 5;
    }
    void rareMatchesReadEachNoteOnceWithoutTheKeys()
    {
        ReadTally reads; // counts the reads of the test
        QFETCH(int, lastHolding);
        constexpr int Events = 400, FirstScreen = 2;
        test::RemoveEvents();
        std::vector<test::LogEvent> events;
        for (int n = 0; n < Events; ++n) {
            const QString note = n < Events - lastHolding ? QStringLiteral("the budget for next quarter")
                                                          : QStringLiteral("the BUDGET for next quarter");
            events.push_back({QStringLiteral("Entry %1").arg(n),
                              TheDay,
                              1,
                              0,
                              Me,
                              {{"LOG:LogDoc", StoredDocument(note)}}});
        }
        test::AddEvents(events);
        LogSearchCriteria criteria;
        criteria.pattern = QStringLiteral("*BUDGET*");
        criteria.mode = WildcardPattern::Wildcard;
        criteria.includeNotes = true;
        criteria.user = Me;
        LogEventSearch search;
        search.SetFirstScreen(FirstScreen, [](const std::vector<qint64>&) {});
        reads.Take();
        QVERIFY(search.Run(criteria).Ok());
        const std::map<QString, ReadTally::Counts> tally = reads.Take();
        const auto counts = [&](const char* table) {
            const auto found = tally.find(QString::fromLatin1(table));
            return found == tally.end() ? ReadTally::Counts{} : found->second;
        };
        QCOMPARE(int(search.Found().size()), lastHolding);
        LogEventSearch inOrder; // without a first screen: every note in record order
        QVERIFY(inOrder.Run(criteria).Ok());
        QCOMPARE(search.Found(), inOrder.Found());
        QCOMPARE(counts("LogText").keyEntries, 0);
        QCOMPARE(counts("LogFile").keyEntries, 0);
        // Every note once, and the first few again: those that the first screen ahead read, and those that
        // match, whose events are read in record order.
        const qint64 notesRead = counts("LogText").rows;
        QVERIFY2(notesRead <= Events + 8 * (1 + 2 + 4) + lastHolding, qPrintable(QString::number(notesRead)));
    }

    // The list of results reads the events found and no other: its first screen costs the rows it shows,
    // however few of the events the search found. Every fiftieth of 300 events holds a rare word.
    void theFirstScreenReadsOnlyTheEventsFound_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<int>("fromDay"); // the search's first date, as days after the first event's; -1 none
        QTest::addColumn<int>("listed");
        QTest::newRow("a rare word") << "gannet" << false << -1 << 6;
        QTest::newRow("a rare word with case") << "Gannet" << true << -1 << 3;
        QTest::newRow("a rare word's pieces") << "g*nn?t" << false << -1 << 6;
        QTest::newRow("a rare word from a date on") << "gannet" << false << 150 << 3;
        QTest::newRow("a word of every event") << "entry" << false << -1 << 60;
        QTest::newRow("a word of every event from a date on") << "entry" << false << 250 << 50;
        QTest::newRow("a word of no event") << "flamingo" << false << -1 << 0;
    }
    void theFirstScreenReadsOnlyTheEventsFound()
    {
        ReadTally reads; // counts the reads of the test
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(int, fromDay);
        QFETCH(int, listed);
        test::RemoveEvents();
        const QDate first = TheDay.addDays(-400);
        std::vector<test::LogEvent> events;
        for (int n = 0; n < 300; ++n) {
            QString description = QStringLiteral("Entry %1").arg(n);
            if (n % 50 == 10)
                description += n % 100 == 10 ? QStringLiteral(", a Gannet") : QStringLiteral(", a gannet");
            events.push_back({description, first.addDays(n), 1});
        }
        test::AddEvents(events);
        test::MessageRecorder boxes;
        WindowController* search = Open();
        Tick(*search, QStringLiteral("SRCH:MatchCase"), matchCase);
        if (fromDay >= 0)
            Type(*search, QStringLiteral("SRCH:SDate"), DateText(first.addDays(fromDay)));
        reads.Take();
        Find(*search, text);
        const std::map<QString, ReadTally::Counts> tally = reads.Take();
        const auto counts = tally.find(QStringLiteral("LogFile"));
        const qint64 pageRows = counts == tally.end() ? 0 : counts->second.pageRows;
        const QStringList rows = test::Descriptions(*search);
        QCOMPARE(int(rows.size()), listed);
        for (const QString& row : rows)
            QVERIFY2(
                WildcardPattern(QLatin1Char('*') + text + QLatin1Char('*'),
                                WildcardPattern::Wildcard | (matchCase ? 0 : WildcardPattern::IgnoreCase))
                    .Matches(row),
                qPrintable(row));
        QVERIFY2(pageRows <= listed, qPrintable(QString::number(pageRows)));
    }

    // A data folder made before the copies or the word indexes were kept: its events are found by their
    // notes and their texts after the open.
    void anOlderEventIsFoundByItsNotesAfterTheFirstOpen_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QString noIndexes;
        for (const char* table : {"LogFile", "LogText"})
            noIndexes +=
                QStringLiteral("DROP TRIGGER %1_Words_insert; DROP TRIGGER %1_Words_delete; "
                               "DROP TRIGGER %1_Words_update_old; DROP TRIGGER %1_Words_updated; "
                               "DROP TABLE %1_Words; DROP TABLE %1_Terms; DROP TABLE %1_Tokens; "
                               "DROP TABLE %1_Endings; DROP TABLE %1_OtherTerms; DROP TABLE %1_Places; ")
                    .arg(QLatin1String(table));
        QTest::newRow("no copies") << "DELETE FROM LogText"
                                   << "pelican" << QStringList{"Lunch"};
        QTest::newRow("no table of copies") << "DROP TABLE LogText"
                                            << "pelican" << QStringList{"Lunch"};
        QTest::newRow("no word indexes, notes") << noIndexes << "pelican" << QStringList{"Lunch"};
        QTest::newRow("no word indexes, texts") << noIndexes << "dentist" << QStringList{"Dentist"};
    }
    void anOlderEventIsFoundByItsNotesAfterTheFirstOpen()
    {
        QFETCH(QString, older);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        const Status made = AccessLOG->GetTable().File()->Execute(older);
        QVERIFY2(made.Ok(), qPrintable(made.Message()));
        RelationsLOG->Close();
        QVERIFY(!AccessLOG->GetTable().FileIsOpen());
        QVERIFY(RelationsLOG->Open() == Level::GoOn);
        WindowController* search = Open();
        Tick(*search, QStringLiteral("SRCH:IncludeLogNotes"), true);
        Find(*search, text);
        QCOMPARE(test::Descriptions(*search), found);
    }
};

QTEST_MAIN(SearchTest)
#include "tst_Search.moc"
