// Search Log Events with "Include Log Notes" over 100,000 log events (or as many as the first argument says)
// of an enciphered data folder whose notes hold a few hundred words each (one event in twenty private to
// another user):
//   1. a word that the notes of one event in fifty hold, so that the first screen fills with hits;
//   2. a word that no event holds;
//   3. a word that nearly every note holds, too many for the word index to narrow the read: every note is
//   read; the same with Match Case, and with Match Case in a case that no note holds;
//   4. phrases of common words, with hits and with none; wildcards within a word and over words.
// The word indexes over the texts and the notes leave out the events that cannot match in the first two.
// A folder given as the second argument keeps the data between runs: it is made there once (a file
// "bench_Search.made" holding the number of events marks it whole) and read from then on, so that a million
// events are written once; the last figure, which drops the word indexes, is then left out.
// Each figure is the time from Begin Search posted to the window until the program threads are idle again:
// the read on the worker threads and the list's first screen; under it, the time until the list first
// shows rows, which a search that reads on behind its first screen shows before it ends, and the longest
// turn of the GUI thread while it ran (a 1 ms timer). Beside them,
// measured in the same run: a memmem over every note's plain text held in memory, and the word index's
// lookup alone.
// The events are written through the store as every writer writes them, except that the plain-text copy of
// each note is taken from the few documents converted once, so that the data is made in minutes.
#include "BenchEvents.h"
#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/ProgramGlobals.h"
#include "core/SetTableFileNames.h"
#include "core/SharedState.h"
#include "core/Tables.h"
#include "documents/TXEdit.h"
#include "journal/LogDocumentText.h"
#include "journal/Search.h"
#include "platform/framework/ErrorReporter.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/TableRelations.h"
#include "platform/framework/WindowController.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ProgramThreads.h"
#include "platform/runtime/WildcardPattern.h"
#include "platform/store/Catalogue.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "platform/store/Transaction.h"
#include "platform/store/WordIndex.h"
#include "TurnWatch.h"

#include "BenchData.h"
#include "documents/StoredDocument.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace jornix;
using jornix::test::StoredDocument;

namespace {

int Events = 100000;
constexpr int WordsPerNote = 300;
constexpr int Documents = 64; // notes differ among this many documents
constexpr qint32 Viewer = 11;
constexpr qint32 Other = 12;
const QDate FirstDay(2017, 1, 1);
constexpr int Days = 3650;

// Notes of ordinary words, in lines of twelve; the first document holds the word "pelican".
std::vector<QByteArray> Notes()
{
    return bench::NoteDocuments(Documents, WordsPerNote);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        Events = std::max(100, QByteArray(argv[1]).toInt());
    const QString kept = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!kept.isEmpty())
        QDir().mkpath(kept);
    QFile made(kept + QStringLiteral("/bench_Search.made"));
    const bool reused = !kept.isEmpty() && made.open(QIODevice::ReadOnly) && made.readAll().toInt() == Events;
    made.close();
    const bench::BenchDataFolder folder(kept);
    CurrentUserAccess.fill(2);
    CurrentUserUniqueID = Viewer;
    RefreshSuppressed = 1;
    SetMessageBoxSink([](const MessageBoxRequest&) { return int(MessageButton::Ok); });
    if (RelationsLOG->Open() != 0)
        return 1;

    const std::vector<QByteArray> notes = Notes();
    const int first = DayNumberFromDate(FirstDay);
    // The copies of the notes out of the documents converted once.
    QHash<QByteArray, QString> plainTexts;
    for (const QByteArray& note : notes)
        plainTexts.insert(note, PlainTextOfDocument(note).value_or(QString()));
    Table& logTable = AccessLOG->GetTable();
    const Table& copies = *JornixCatalogue().FindTable(QString::fromLatin1(LogTextPrefix));
    const int numberField = logTable.RequireField(QStringLiteral("LOG:LogNum"));
    const int documentField = logTable.RequireField(QStringLiteral("LOG:LogDoc"));
    logTable.SetDerivedWrite([&](Table& log, qint64, const Record* record) {
        Status status;
        if (!record)
            return status;
        Statement insert = log.File()->Prepare(
            QStringLiteral("INSERT INTO %1 (\"LogNum\", \"PlainText\") VALUES (?, ?)").arg(copies.TableSql()),
            status);
        if (!insert)
            return status;
        insert.Bind(1, record->Long(numberField));
        insert.Bind(2, plainTexts.value(record->Blob(documentField)));
        if (insert.Step() != SQLITE_DONE)
            return Status(StoreError::Failed, QStringLiteral("copy not written"));
        return status;
    });
    QElapsedTimer setUp;
    setUp.start();
    // Written as every writer writes, so that each event's copy of its notes is made with it.
    const bool filled =
        reused || bench::Fill(*AccessLOG, Events, [&](Record& record, int i) {
            record.SetValue(QStringLiteral("LOG:LogNum"), i + 1);
            record.SetValue(QStringLiteral("LOG:LogDate"), first + i * Days / Events);
            record.SetValue(QStringLiteral("LOG:LogType"), i % 4);
            record.SetValue(QStringLiteral("LOG:LogDescription"), QStringLiteral("Log event %1").arg(i));
            record.SetValue(QStringLiteral("LOG:LogLocation"), QStringLiteral("Office"));
            record.SetValue(QStringLiteral("LOG:LogMiniNotes"), QStringLiteral("short notes of the day"));
            record.SetValue(QStringLiteral("LOG:LogDoc"), notes[std::size_t(i % 50 == 0 ? 0 : 1 + i % 63)]);
            const bool hidden = i % 20 == 1;
            record.SetValue(QStringLiteral("LOG:LogPrivate"), hidden ? 1 : 0);
            record.SetValue(QStringLiteral("LOG:LogUniqueID"), hidden ? Other : Viewer);
        });
    if (!filled)
        return 1;
    if (reused) {
        std::printf("%d log events with notes of %d words, kept in %s\n", Events, WordsPerNote, argv[2]);
    } else {
        std::printf("%d log events with notes of %d words written in %.0f ms\n", Events, WordsPerNote,
                    double(setUp.elapsed()));
        if (!kept.isEmpty() && made.open(QIODevice::WriteOnly))
            made.write(QByteArray::number(Events));
        made.close();
    }

    // The baselines: the notes' plain texts read once into memory and searched with memmem; the word
    // index's lookup alone, on a connection of its own.
    std::vector<QByteArray> texts;
    sqlite3* db = nullptr;
    if (!RecordFile::OpenConnection(logTable.FilePath(), logTable.FileAttributes() & FileAttribute::Encrypt,
                                    SQLITE_OPEN_READONLY, db))
        return 1;
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT \"PlainText\" FROM \"LogText\"", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            texts.emplace_back(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                               sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
    }
    const auto memmemOver = [&](const char* word) {
        std::vector<double> times;
        std::size_t hits = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer clock;
            clock.start();
            hits = 0;
            for (const QByteArray& text : texts)
                hits +=
                    memmem(text.constData(), std::size_t(text.size()), word, std::strlen(word)) != nullptr;
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        return std::pair{times[2], hits};
    };
    const auto indexLookup = [&](const char* text, bool matchCase) {
        const WildcardPattern pattern(QStringLiteral("*%1*").arg(QString::fromLatin1(text)),
                                      matchCase ? WildcardPattern::Wildcard
                                                : WildcardPattern::Wildcard | WildcardPattern::IgnoreCase);
        std::vector<double> times;
        std::size_t rows = 0;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer clock;
            clock.start();
            Status status;
            const auto found = WordIndex::Candidates(db, copies, pattern.Fragments(),
                                                     std::numeric_limits<qint64>::max(), status);
            rows = found ? found->size() : texts.size();
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        return std::pair{times[2], rows};
    };

    StartProcedureThread(Search);
    WaitForProgramThreads(60000);
    WindowController* search = WindowController::Find(QStringLiteral("Search"));
    if (!search)
        return 1;
    const auto control = [&](const char* name) {
        return search->window.ControlNumber(QString::fromLatin1(name));
    };
    qobject_cast<QAbstractButton*>(search->window.Widget(control("SRCH:IncludeLogNotes")))->click();
    WaitForProgramThreads(60000);
    auto* entry = qobject_cast<QLineEdit*>(search->window.Widget(control("SRCH:SearchString")));
    QAbstractItemModel* rows = search->window.ListModel(control("List"));
    // The time from Begin Search to the first rows in the list, besides the time until the search ends.
    QElapsedTimer sincePosted;
    double firstRowsMs = -1;
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] {
        if (firstRowsMs < 0 && rows->rowCount() > 0)
            firstRowsMs = double(sincePosted.nsecsElapsed()) / 1e6;
    });
    // The longest turn of the GUI thread while a search runs.
    double longestTurn = 0;
    bench::TurnWatch ticks;
    const auto searchFor = [&](const char* word) {
        entry->setText(QString::fromLatin1(word));
        firstRowsMs = -1;
        ticks.Start();
        const double ms = bench::TimeUntilIdle(
            [&] {
                sincePosted.start();
                search->Post(Event::Accepted, control("BeginSearch"));
            },
            600000);
        longestTurn = ticks.StopMs();
        return ms;
    };
    searchFor("pelican"); // warm up: the file's pages read once
    struct Searched
    {
        const char* text;
        const char* what;
        bool matchCase;
    };
    for (const Searched& searched :
         {Searched{"pelican", "notes search, hits on the first screen", false},
          Searched{"flamingo", "notes search, no hit at all", false},
          Searched{"budget", "notes search, a word of nearly every note", false},
          Searched{"budget", "  the same with Match Case ticked", true},
          Searched{"Budget", "Match Case, a word every note holds in the other case", true},
          Searched{"went well and", "a phrase of common words", false},
          Searched{"weekend pelican water", "a phrase of common words that no note holds", false},
          Searched{"bud*et", "a wildcard within a word", false},
          Searched{"e*q", "a wildcard over words", false}}) {
        const auto matchCase = [&] {
            if (searched.matchCase)
                qobject_cast<QAbstractButton*>(search->window.Widget(control("SRCH:MatchCase")))->click();
        };
        matchCase();
        std::vector<double> times, firstTimes, turns;
        for (int run = 0; run < 5; ++run) {
            times.push_back(searchFor(searched.text));
            turns.push_back(longestTurn);
            if (firstRowsMs >= 0)
                firstTimes.push_back(firstRowsMs);
        }
        std::printf("\"%s\"\n", searched.text);
        bench::Report(searched.what, times, 1);
        if (!firstTimes.empty())
            bench::Report("    its first rows in the list", firstTimes, 1);
        bench::Report("    the longest GUI turn meanwhile", turns, 1);
        const bool plainWord =
            std::strchr(searched.text, '*') == nullptr && std::strchr(searched.text, ' ') == nullptr;
        const auto [memmemMs, memmemHits] =
            plainWord ? memmemOver(searched.text) : std::pair<double, std::size_t>{-1, 0};
        const auto [indexMs, indexRows] = indexLookup(searched.text, searched.matchCase);
        std::printf(
            "    %d rows on the first screen; baselines: memmem over the plain text %.1f ms (%zu notes), "
            "the word index's lookup alone %.1f ms (%zu notes)\n",
            rows->rowCount(), memmemMs, memmemHits, indexMs, indexRows);
        matchCase();
    }
    sqlite3_close(db);
    search->Post(Event::CloseWindow);
    WaitForProgramThreads(60000);
    EndProgramThreads();
    RelationsLOG->Close();
    if (!kept.isEmpty())
        return 0;

    // The same data folder as a program made it before the word indexes: its first open builds them.
    {
        const Table& log = AccessLOG->GetTable();
        sqlite3* db = nullptr;
        if (!RecordFile::OpenConnection(log.FilePath(), log.FileAttributes() & FileAttribute::Encrypt,
                                        SQLITE_OPEN_READWRITE, db))
            return 1;
        for (const char* table : {"LogFile", "LogText"})
            for (const char* object :
                 {"TABLE %1_Words", "TABLE %1_Terms", "TABLE %1_Tokens", "TABLE %1_Endings",
                  "TABLE %1_OtherTerms", "TABLE %1_Places", "TRIGGER %1_Words_insert",
                  "TRIGGER %1_Words_delete", "TRIGGER %1_Words_update_old", "TRIGGER %1_Words_updated"}) {
                const QByteArray drop = QStringLiteral("DROP %1")
                                            .arg(QString::fromLatin1(object))
                                            .arg(QLatin1String(table))
                                            .toUtf8();
                if (sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                    return 1;
            }
        sqlite3_close(db);
    }
    QElapsedTimer firstOpen;
    firstOpen.start();
    if (RelationsLOG->Open() != 0)
        return 1;
    std::printf("an older data folder's first open, which builds the word indexes: %.0f ms\n",
                double(firstOpen.elapsed()));
    RelationsLOG->Close();
    return 0;
}
