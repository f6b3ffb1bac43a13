// The first screen of a keyed list with a filter, over 10,000 and 100,000 records of an enciphered file
// (1,000,000 with --million), each figure beside the same filter's SQL run with NOT INDEXED (one pass over
// the table, sorted) in the same run:
//   - no filter (the key's index walked), beside the first page read with NOT INDEXED;
//   - filters that pass one row in 97 or none, on a column that a key indexes and on one that none does;
//   - paging on through such a filter, and the walk of the key's index that the page SQL alone makes;
//   - the view with every pass over the table on its own connection (none in parts at once).
// "cold" reads right after the file is opened (nothing deciphered yet), "warm" with a new view of the same
// filter once the file's pages have been read; each the median of a few runs.
#include "platform/store/Catalogue.h"
#include "platform/store/Expression.h"
#include "platform/store/PartedRead.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "platform/store/Transaction.h"
#include "platform/store/View.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

using namespace jornix;

namespace {

constexpr int ScreenRows = 40;

double Ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

// The table of the lists: names in an order unlike the numbers, one row in 97 of each company and team.
Table& Contacts(Catalogue& catalogue)
{
    const int flags = KeyFlag::NoCase | KeyFlag::Opt;
    return catalogue.AddTable("CON", "Contacts", "Contacts", FileAttribute::Encrypt | FileAttribute::Create)
        .AddLong("Num")
        .AddString("LName", 255)
        .AddString("FName", 255)
        .AddString("Company", 255)
        .AddLong("Team")
        .AddMemo("Notes", 1000)
        .AddKey("NumK", {"Num"}, KeyFlag::Primary | flags, "by Contact Number", true)
        .AddKey("LNameK", {"LName", "FName"}, KeyFlag::Dup | flags, "by Last Name")
        .AddKey("CompanyK", {"Company"}, KeyFlag::Dup | flags, "by Company");
}

bool Write(Table& table, int records)
{
    constexpr int PerTransaction = 50000;
    for (int start = 1; start <= records; start += PerTransaction) {
        Transaction transaction(table);
        if (!transaction.Begin())
            return false;
        for (int number = start; number < start + PerTransaction && number <= records; ++number) {
            Record& buffer = table.Buffer();
            buffer.Clear();
            buffer.SetValue(0, number);
            buffer.SetValue(
                1, QStringLiteral("Name %1").arg((qint64(number) * 7919) % records, 7, 10, QLatin1Char('0')));
            buffer.SetValue(2, QStringLiteral("First %1").arg(number % 311));
            buffer.SetValue(3, QStringLiteral("Company %1").arg(number % 97));
            buffer.SetValue(4, number % 97);
            buffer.SetValue(5, QStringLiteral("Notes of contact %1, met at the spring fair").arg(number));
            if (Status status = table.Insert(); !status) {
                std::printf("insert failed: %s\n", qPrintable(status.Message()));
                return false;
            }
        }
        if (!transaction.Commit())
            return false;
    }
    return true;
}

// The file opened anew: nothing of it read or deciphered yet.
void Reopen(Table& table)
{
    table.Close();
    table.Open();
}

// The first screen through a new view in the last-name order.
double FirstScreen(Table& table, const QString& filter, int& shown)
{
    QElapsedTimer clock;
    clock.start();
    View view(table);
    view.SetOrder(table.KeyIndex("CON:LNameK"));
    view.SetFilter(filter);
    std::vector<ViewRow> rows;
    view.Read({}, Direction::Forward, ScreenRows, rows);
    shown = int(rows.size());
    return Ms(clock.nsecsElapsed());
}

// The page SQL of a list's first screen run directly: with NOT INDEXED (the baseline: one pass over the
// table) or as the planner likes it, which walks the key's index and tests the filter on every row.
double PageSql(Table& table, const QString& filter, bool notIndexed, int& shown)
{
    QElapsedTimer clock;
    clock.start();
    SqlExpression where;
    ExpressionNames names;
    CompileFilter(filter, table, names, where);
    QString sql = QStringLiteral("SELECT %1, \"LName_nocase\", \"FName_nocase\" FROM %2%3")
                      .arg(table.SelectListSql(false), table.TableSql(),
                           notIndexed ? QStringLiteral(" NOT INDEXED") : QString());
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    sql += QStringLiteral(" ORDER BY \"LName_nocase\", \"FName_nocase\", rowid LIMIT %1").arg(ScreenRows);
    Status status;
    Statement statement = table.File()->Prepare(sql, status);
    for (size_t index = 0; index < where.parameters.size(); ++index)
        statement.Bind(int(index) + 1, where.parameters[index].Value());
    shown = 0;
    while (statement.Step() == SQLITE_ROW)
        ++shown;
    return Ms(clock.nsecsElapsed());
}

// The median of runs of a figure; cold ones open the file anew before each.
double Median(Table& table, int runs, bool cold, const std::function<double()>& figure)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        if (cold)
            Reopen(table);
        times.push_back(figure());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Line(const char* what, double ms, int shown, const char* baseline, double baselineMs)
{
    std::printf("  %-46s %9.2f ms (%2d rows)   %-18s %9.2f ms\n", what, ms, shown, baseline, baselineMs);
}

void Measure(int records, const QString& folderPath)
{
    const int runs = records >= 1000000 ? 3 : 5;
    QTemporaryDir folder(folderPath + QStringLiteral("/filtered-XXXXXX"));
    Catalogue catalogue;
    Table& contacts = Contacts(catalogue);
    catalogue.SetFolder(folder.path());
    if (!contacts.Open())
        return;
    QElapsedTimer clock;
    clock.start();
    if (!Write(contacts, records))
        return;
    const qint64 size = QFileInfo(contacts.FilePath()).size();
    std::printf("\n%d records written in %.1f s (%.0f MB)\n", records, double(clock.elapsed()) / 1000,
                double(size) / 1e6);

    struct Case
    {
        const char* what;
        QString filter;
    };
    const Case cases[] = {
        {"no filter", QString()},
        {"1 in 97, a keyed column (Company)", QStringLiteral("CON:Company = 'Company 5'")},
        {"1 in 97, a column no key has (Team)", QStringLiteral("CON:Team = 5")},
        {"nothing, a keyed column (Company)", QStringLiteral("CON:Company = 'Nobody'")},
        {"nothing, a column no key has (Team)", QStringLiteral("CON:Team = 500")},
        {"nothing, a text searched (Notes ~)", QStringLiteral("CON:Notes ~ 'needle'")},
    };
    std::printf("  %-44s %-22s %-22s %s\n", "first screen", "", "baseline", "");
    for (const Case& one : cases) {
        int shown = 0, baselineShown = 0;
        const auto view = [&] { return FirstScreen(contacts, one.filter, shown); };
        const auto baseline = [&] { return PageSql(contacts, one.filter, true, baselineShown); };
        const double cold = Median(contacts, runs, true, view);
        const double warm = Median(contacts, runs, false, view);
        const double baselineCold = Median(contacts, runs, true, baseline);
        const double baselineWarm = Median(contacts, runs, false, baseline);
        // The same view with every pass on the table's own connection, none in parts.
        PartedRead::SetLeastPages(std::numeric_limits<qint64>::max());
        const double coldOne = Median(contacts, runs, true, view);
        const double warmOne = Median(contacts, runs, false, view);
        PartedRead::SetLeastPages(PartedRead::DefaultLeastPages);
        std::printf("  %s\n", one.what);
        Line("    cold: the list's view", cold, shown, "NOT INDEXED, cold", baselineCold);
        Line("    warm: a new view, same filter", warm, shown, "NOT INDEXED, warm", baselineWarm);
        Line("    cold, no pass in parts", coldOne, shown, "warm, none in parts", warmOne);
        if (shown != baselineShown)
            std::printf("    ROWS DIFFER: %d against %d\n", shown, baselineShown);
        // The page SQL as the planner takes it, without a plan chosen for the filter: where no index serves
        // the filter it walks the key's index, at a cost that grows with the rows the filter leaves out
        // (left out at 1,000,000).
        if (records <= 100000 && !one.filter.isEmpty()) {
            int walked = 0;
            const double walk =
                Median(contacts, runs, true, [&] { return PageSql(contacts, one.filter, false, walked); });
            // The same with SQLite's default cache of about 2 MB, as files were opened before.
            contacts.File()->Execute(QStringLiteral("PRAGMA cache_size = -2000"));
            const double smallCache =
                Median(contacts, 3, false, [&] { return PageSql(contacts, one.filter, false, walked); });
            Line("    the page SQL as the planner takes it, cold", walk, walked, "with a 2 MB cache",
                 smallCache);
        }
    }

    // Paging on through a filter that passes one row in 97, forward then backward.
    for (const Case& one : {cases[1], cases[2]}) {
        Reopen(contacts);
        View view(contacts);
        view.SetOrder(contacts.KeyIndex("CON:LNameK"));
        view.SetFilter(one.filter);
        std::vector<ViewRow> rows;
        view.Read({}, Direction::Forward, ScreenRows, rows);
        constexpr int Pages = 20;
        clock.restart();
        int pages = 0;
        for (; pages < Pages && !rows.empty(); ++pages)
            view.Read(rows.back().position, Direction::Forward, ScreenRows, rows);
        const double forward = Ms(clock.nsecsElapsed()) / std::max(1, pages);
        clock.restart();
        for (int back = 0; back < pages && !rows.empty(); ++back)
            view.Read(rows.front().position, Direction::Backward, ScreenRows, rows);
        const double backward = Ms(clock.nsecsElapsed()) / std::max(1, pages);
        std::printf("  paging, %s\n", one.what);
        int baselineShown = 0;
        const double baseline =
            Median(contacts, runs, false, [&] { return PageSql(contacts, one.filter, true, baselineShown); });
        Line("    forward, per page", forward, ScreenRows, "NOT INDEXED, warm", baseline);
        Line("    backward, per page", backward, ScreenRows, "", 0);
    }
    contacts.Close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    SetOwnerPassword(QStringLiteral("BENCHM{00000000-0000-0000-0000-000000000000}BENCHM"),
                     "salt of the benchmarks key");
    const QStringList arguments = application.arguments();
    // The files are written in the current folder (a build folder) and removed at the end.
    const QString folder = QDir::currentPath();
    std::vector<int> sizes{10000, 100000};
    if (arguments.contains(QStringLiteral("--million")))
        sizes.push_back(1000000);
    if (arguments.contains(QStringLiteral("--only-million")))
        sizes = {1000000};
    for (int records : sizes)
        Measure(records, folder);
    return 0;
}
