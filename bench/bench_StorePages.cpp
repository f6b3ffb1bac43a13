// Keyed page reads over 100,000 records (1,000,000 with --million) of an enciphered file: a list's first
// page, paging forward and backward in a key order with and without a filter, a page around a record just
// written, and pages in an order that no key covers.
#include "platform/store/Catalogue.h"
#include "platform/store/Transaction.h"
#include "platform/store/View.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <functional>

using namespace jornix;

namespace {

// Not constexpr because --million raises it to 1,000,000 before anything is written; the insert
// loop and the loop of pages around a written record both read it.
int Records = 100000;
constexpr int PageRows = 30;
// Caps each PageThrough at 500 pages of 30 rows, 15,000 rows, so at 100,000 records paging stops
// well before the order's end.
constexpr int Pages = 500;

void Report(const char* what, int pages, qint64 nanoseconds)
{
    // The total is divided by the pages read: 500 pages in 1.5e9 ns print 3.000 ms per page.
    std::printf("%-52s %8.3f ms per page\n", what, double(nanoseconds) / pages / 1e6);
}

// Reads pages one after the other from the first, each from the last row of the one before.
void PageThrough(View& view, Direction direction, const char* what)
{
    std::vector<ViewRow> rows;
    // An empty Position makes the first Read start the order afresh, as the first-page read in
    // main does.
    Position at;
    QElapsedTimer timer;
    timer.start();
    int pages = 0;
    for (; pages < Pages; ++pages) {
        // Stops at a failed read or an empty page, so Report divides by the pages actually read,
        // which can be fewer than Pages.
        if (!view.Read(at, direction, PageRows, rows) || rows.empty())
            break;
        // Forward, the next page follows the page's last row; backward, it comes before the page's
        // first row.
        at = direction == Direction::Forward ? rows.back().position : rows.front().position;
    }
    Report(what, pages, timer.nsecsElapsed());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--million") == 0)
            Records = 1000000;
    }
    // The folder and the file in it are removed when it goes out of scope at return.
    QTemporaryDir folder;
    SetOwnerPassword(QStringLiteral("BENCHM{00000000-0000-0000-0000-000000000000}BENCHM"),
                     "salt of the benchmarks key");
    Catalogue catalogue;
    const int flags = KeyFlag::NoCase | KeyFlag::Opt;
    Table& log =
        catalogue.AddTable("LOG", "Jornix", "LogFile", FileAttribute::Encrypt | FileAttribute::Create);
    log.AddLong("LogNum")
        .AddLong("LogDate")
        .AddLong("LogType")
        .AddShort("LogRank")
        .AddString("LogDescription", 255)
        .AddString("LogLocation", 255)
        .AddMemo("LogMiniNotes", 1000)
        .AddBlob("LogDoc")
        .AddKey("LogNumK", {"LogNum"}, KeyFlag::Primary | flags, "LOG:LogNumK", true)
        .AddKey("LogDateK", {"LogDate"}, KeyFlag::Dup | flags, "LOG:LogDateK")
        .AddKey("LogDescriptionK", {"LogDescription"}, KeyFlag::Dup | flags, "by Description")
        .AddKey("LogDateRankDescriptionK", {"LogDate", "LogRank", "LogDescription"}, KeyFlag::Dup | flags,
                "by LogDate Description");
    catalogue.SetFolder(folder.path());
    if (!log.Open())
        return 1;

    QElapsedTimer timer;
    timer.start();
    {
        // Every insert runs in one transaction, committed once after the loop.
        Transaction transaction(log);
        transaction.Begin();
        // The fixed seed 42 writes the same values each run, so timings of separate runs compare.
        QRandomGenerator random(42);
        for (int number = 1; number <= Records; ++number) {
            Record& buffer = log.Buffer();
            buffer.Clear();
            buffer.SetValue(0, number);
            // Values fall from 75000 to 82999; the filters below take slices of this range.
            buffer.SetValue(1, 75000 + int(random.bounded(8000)));
            buffer.SetValue(2, int(random.bounded(4)));
            buffer.SetValue(3, int(random.bounded(5)));
            buffer.SetValue(
                4, QStringLiteral("Event %1 at the %2").arg(random.bounded(100000)).arg(number % 97));
            buffer.SetValue(6, QStringLiteral("Notes of event %1").arg(number));
            // The program ends at the first insert that fails, without committing.
            if (Status status = log.Insert(); !status) {
                std::printf("insert failed: %s\n", qPrintable(status.Message()));
                return 1;
            }
        }
        transaction.Commit();
    }
    std::printf("%d records written in %lld ms\n", Records, timer.elapsed());

    View view(log);
    view.SetOrder(log.KeyIndex("LOG:LogDateRankDescriptionK"));
    std::vector<ViewRow> rows;
    timer.restart();
    view.Read({}, Direction::Forward, PageRows, rows);
    Report("first page, by date, rank and description", 1, timer.nsecsElapsed());
    // One view serves every measurement, and each SetOrder or SetFilter below changes it for the
    // reads that follow.
    PageThrough(view, Direction::Forward, "forward, by date, rank and description");
    PageThrough(view, Direction::Backward, "backward, by date, rank and description");

    view.SetOrder(log.KeyIndex("LOG:LogDescriptionK"));
    PageThrough(view, Direction::Forward, "forward, by description");

    view.SetOrder(log.KeyIndex("LOG:LogDateK"));
    // About a quarter of rows have type 1 and 3,000 of the 8,000 values reach 80000, so about
    // 9,400 rows, 313 pages, pass and paging ends before Pages.
    view.SetFilter(QStringLiteral("LOG:LogType = 1 AND LOG:LogDate >= 80000"));
    PageThrough(view, Direction::Forward, "forward, by date, filtered by type and date");
    // One type on one value leaves about 100,000 / 8,000 / 4, three rows, so one page is read and
    // the next comes back empty.
    view.SetFilter(QStringLiteral("LOG:LogType = 2 AND LOG:LogDate = 80001"));
    PageThrough(view, Direction::Forward, "forward, by date, filtered to one day");

    // The page around a record a form has just written.
    view.SetFilter({});
    view.SetOrder(log.KeyIndex("LOG:LogDateRankDescriptionK"));
    timer.restart();
    int pages = 0;
    // The step is Records / 200: rows 1, 501, 1001 and on to 99,501 at 100,000 records, 200 pages.
    for (qint64 row = 1; row <= Records; row += Records / 200, ++pages) {
        Position position;
        view.PositionOf(row, position);
        view.Read(position, Direction::Backward, PageRows / 2, rows);
        // Two half-page reads from the same position, one backward and one forward, make one page
        // around the row.
        view.Read(position, Direction::Forward, PageRows / 2, rows, true);
    }
    Report("page around a written record", pages, timer.nsecsElapsed());

    // An order that no key covers: the first page reads the order once as a keyset, the next take from it.
    view.SetOrder(QStringLiteral("-UPPER(LOG:LogLocation), +LOG:LogNum"));
    timer.restart();
    view.Read({}, Direction::Forward, PageRows, rows);
    Report("first page, by a sort expression (its keyset read)", 1, timer.nsecsElapsed());
    PageThrough(view, Direction::Forward, "forward, by a sort expression");
    log.Close();
    return 0;
}
