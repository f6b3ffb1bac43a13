/*
 * Tests for View, which lists a table's rows through a filter, an order (a key or a sort
 * expression), a range and an optional set of row ids, and hands them out in pages read forward or
 * backward from a Position. Each test starts from a fresh catalogue whose people table init fills
 * with six persons. cleanup closes the table, clears the fixed clock and restores the least page
 * count for parted reads, which some tests lower. Larger tests add generated people with AddPeople
 * and Scattered and compare pages with the whole order read in one go. They measure cost with
 * StatementWork or, for reads in parts, with PartSorts, which watches read-only connections.
 */
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/store/Expression.h"
#include "platform/store/PartedRead.h"
#include "platform/store/StatementWork.h"
#include "platform/store/TestCatalogue.h"
#include "platform/store/Transaction.h"
#include "platform/store/View.h"

#include <QtTest>

#include <atomic>

using namespace jornix;
using namespace jornix::test;

namespace {

// Takes the first field of each row, which holds the number the tests give each person, so that
// pages can be compared as plain lists of numbers.
QList<int> Numbers(const std::vector<ViewRow>& rows)
{
    QList<int> numbers;
    for (const ViewRow& row : rows)
        numbers << row.record.Long(0);
    return numbers;
}

// Reads a whole view one row at a time, each read starting from the row before.
QList<int> WalkForward(View& view)
{
    QList<int> seen;
    Position at;
    std::vector<ViewRow> rows;
    // A default Position reads from the view's first row, and a read from a row's position returns
    // the rows after it. The loop ends on a failed read or on an empty page past the end.
    while (view.Read(at, Direction::Forward, 1, rows) && !rows.empty()) {
        seen << rows[0].record.Long(0);
        at = rows[0].position;
    }
    return seen;
}

// Adds people numbered from `first` on in one transaction, each with a name, a login, a birthday and a
// score that `make` gives the number.
struct Made
{
    QString name, login;
    int born = 0;
    double score = 0;
};
bool AddPeople(Table& people, int first, int count, const std::function<Made(int)>& make)
{
    Transaction transaction(people);
    if (!transaction.Begin())
        return false;
    // Numbers run from first to first + count - 1; AddPeople(people, 100, 1000, …) adds numbers
    // 100 to 1099.
    for (int num = first; num < first + count; ++num) {
        const Made made = make(num);
        // The buffer is cleared before each row. A failed insert returns false at once, so Commit
        // is only reached when every row went in.
        people.ClearBuffer();
        people.Buffer().SetValue("PEO:Num", num);
        people.Buffer().SetValue("PEO:Login", made.login);
        people.Buffer().SetValue("PEO:Name", made.name);
        people.Buffer().SetValue("PEO:Born", made.born);
        people.Buffer().SetValue("PEO:Score", made.score);
        if (!people.Insert())
            return false;
    }
    // Commit's result is turned into a bool, so the caller learns only whether the whole batch was
    // committed.
    return bool(transaction.Commit());
}

// Names in a scattered order, some in capitals.
Made Scattered(int num)
{
    // Multiplying by 7919 modulo 100000 scatters the names against the numbers. For num 3, 3 *
    // 7919 = 23757 gives "Name 23757", upper-cased to "NAME 23757" because 3 % 3 is 0. For num
    // 100, 791900 % 100000 = 91900 gives "Name 91900", kept as is.
    const QString name = QStringLiteral("Name %1").arg((num * 7919) % 100000, 5, 10, QLatin1Char('0'));
    // Birthdays are num % 50, from 0 to 49, so a filter "PEO:Born <> 7" drops only numbers ending
    // in 07 or 57, about one row in fifty. Scores are num % 7, so many rows share a score.
    return {num % 3 ? name : name.toUpper(), QStringLiteral("u%1").arg((num * 7907) % 100000), num % 50,
            double(num % 7)};
}

// The statements that read parts of a table on connections of their own (read-only ones), and the sorts
// they ran: every connection opened while it lives is watched. The parts run on threads of their own.
class PartSorts
{
public:
    // Only one PartSorts can be watched at a time: the static pointer holds the last one built,
    // which is why copying is deleted.
    PartSorts()
    {
        watched = this;
        // SQLite runs an auto extension for each connection opened after it is registered, so a
        // PartSorts must be built before the parts open their connections.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&PartSorts::Watch));
    }
    ~PartSorts()
    {
        // Connections already traced keep calling Ran after this; with watched set to null Ran
        // then counts nothing.
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&PartSorts::Watch));
        watched = nullptr;
    }
    PartSorts(const PartSorts&) = delete;
    PartSorts& operator=(const PartSorts&) = delete;

    // Atomic because Ran runs on the parts' threads while the test thread reads the counts.
    std::atomic<int> parts{0}, sorts{0};

private:
    // The SQLite callbacks here get no pointer to the object (Ran's context is nullptr), so they
    // reach it through this static.
    static inline std::atomic<PartSorts*> watched = nullptr;

    static int Watch(sqlite3* db, char**, const void*)
    {
        // Only connections whose main database is read-only are traced, which leaves the table's
        // own read-write connection uncounted.
        if (sqlite3_db_readonly(db, "main") == 1)
            sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &PartSorts::Ran, nullptr);
        return SQLITE_OK;
    }
    static int Ran(unsigned, void*, void* statement, void*)
    {
        auto* handle = static_cast<sqlite3_stmt*>(statement);
        PartSorts* work = watched;
        // A profile event fires as each statement finishes. Only statements whose SQL holds "rowid
        // BETWEEN" count as parts, and SQLITE_STMTSTATUS_SORT adds the number of sort operations
        // each one ran.
        if (work && QByteArray(sqlite3_sql(handle)).contains("rowid BETWEEN")) {
            ++work->parts;
            work->sorts += sqlite3_stmt_status(handle, SQLITE_STMTSTATUS_SORT, 0);
        }
        return 0;
    }
};

} // namespace

class ViewsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, so every test sees the same six people whatever the one before wrote.
    void init()
    {
        test_ = std::make_unique<TestCatalogue>();
        QVERIFY(test_->people.Open());
        // num, login, name, born
        struct Person
        {
            int num;
            const char* login;
            const char* name;
            int born;
        };
        // Chosen cases: 1 and 3 share a birthday; bob's name is in lower case and equals his
        // login; O'Hara has a quote; Dora's name looks like SQL; Eve's birthday is 0, which is
        // false as a condition; Ärger starts with a letter outside ASCII.
        const Person people[] = {{1, "ann", "Ann", 80000},       {2, "bob", "bob", 80001},
                                 {3, "o'hara", "O'Hara", 80000}, {4, "dora", "Dora; DROP", 79999},
                                 {5, "eve", "Eve", 0},           {6, "fred", "Ärger", 80002}};
        for (const Person& person : people)
            QVERIFY(
                TestCatalogue::AddPerson(test_->people, person.num, person.login, person.name, person.born));
        // The buffer still holds the last person added, number 6, so only that record gets notes;
        // the memo filter below expects {6}.
        test_->people.Buffer().SetValue("PEO:Notes", "likes tea");
        QVERIFY(test_->people.Update());
    }
    void cleanup()
    {
        test_->people.Close();
        test_.reset();
        SetFixedClock({});
        // Tests that read in parts lower the least page count to 0; without this reset every later
        // test would read in parts too.
        PartedRead::SetLeastPages(PartedRead::DefaultLeastPages);
    }

    void aFilterKeepsTheRecordsItDescribes_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("empty") << "" << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("a range of dates") << "PEO:Born >= 80000 AND PEO:Born <= 80001" << QList<int>{1, 2, 3};
        QTest::newRow("names in any case") << "peo:BORN = 80000 and PEO:num <> 1" << QList<int>{3};
        QTest::newRow("or with parentheses")
            << "(PEO:Born = 79999 OR PEO:Born = 0) AND NOT PEO:Num = 5" << QList<int>{4};
        QTest::newRow("a quote doubled in a text") << "PEO:Name = 'O''Hara'" << QList<int>{3};
        QTest::newRow("an equal text keeps its case") << "PEO:Name = 'ann'" << QList<int>{};
        QTest::newRow("a text equal to a field") << "PEO:Name = PEO:Login" << QList<int>{2};
        QTest::newRow("a text compared without its trailing blanks")
            << "PEO:Name = 'Ann   '" << QList<int>{1};
        QTest::newRow("a text that looks like SQL is only a value")
            << "PEO:Name = 'Dora; DROP'" << QList<int>{4};
        QTest::newRow("upper of every letter") << "UPPER(PEO:Name) = 'ÄRGER'" << QList<int>{6};
        QTest::newRow("clip") << "CLIP(PEO:Login) = 'bob'" << QList<int>{2};
        QTest::newRow("instring") << "INSTRING('o', PEO:Login, 1, 1) > 0" << QList<int>{2, 3, 4};
        // In "o'hara" the letter a stands at places 4 and 6; searching from place 5 finds 6.
        // "dora" has its a at 4, before the start, so only 3 is kept.
        QTest::newRow("instring from a start") << "INSTRING('a', PEO:Login, 1, 5) = 6" << QList<int>{3};
        QTest::newRow("instring as a condition") << "INSTRING('ar', PEO:Name)" << QList<int>{3};
        QTest::newRow("contains without regard to case") << "PEO:Name ~ 'BO'" << QList<int>{2};
        // "Ärger" has "ar" nowhere in lower case, so in the row above only O'Hara's name holds
        // "ar".
        QTest::newRow("a tilde in front is not") << "~(PEO:Born = 0)" << QList<int>{1, 2, 3, 4, 6};
        QTest::newRow("a number alone is a condition") << "PEO:Born" << QList<int>{1, 2, 3, 4, 6};
        QTest::newRow("a memo") << "PEO:Notes ~ 'tea'" << QList<int>{6};
        // The test fixes the clock on day 80001, so TODAY() keeps only bob.
        QTest::newRow("today") << "PEO:Born = TODAY()" << QList<int>{2};
        // Wanted is bound to "eve  " with trailing blanks, which the comparison drops, so it
        // matches Eve's login.
        QTest::newRow("a bound name") << "PEO:Login = Wanted" << QList<int>{5};
        QTest::newRow("a negative number") << "PEO:Born > -1 AND PEO:Num < 2" << QList<int>{1};
    }
    void aFilterKeepsTheRecordsItDescribes()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, expected);
        SetFixedClock(QDateTime(DateFromDayNumber(80001), QTime(12, 0)));
        View view(test_->people);
        // The binding is a function, read when the filter is evaluated rather than when it is set.
        view.Names().Bind("Wanted", [] { return QVariant(QString("eve  ")); });
        const Status status = view.SetFilter(filter);
        QVERIFY2(status, qPrintable(status.Message()));
        std::vector<ViewRow> rows;
        QVERIFY(view.Read({}, Direction::Forward, 100, rows));
        QCOMPARE(Numbers(rows), expected);
        qint64 count = 0;
        QVERIFY(view.Count(count));
        // Count must agree with the rows a read gives, so it applies the same filter.
        QCOMPARE(count, expected.size());
    }

    void aBadExpressionChangesNothingAndSaysWhatIsWrong_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("named");
        QTest::newRow("an unknown field") << "PEO:Shoe = 1"
                                          << "PEO:Shoe";
        QTest::newRow("a field of another table") << "NTE:Num = 1"
                                                  << "NTE:Num";
        QTest::newRow("a name without prefix") << "Num = 1"
                                               << "Num";
        QTest::newRow("a statement after a semicolon") << "PEO:Num = 1; DROP TABLE People"
                                                       << "\";\"";
        QTest::newRow("a quote left open") << "PEO:Name = 'Ann"
                                           << "no closing quote";
        QTest::newRow("a missing closing parenthesis") << "(PEO:Num = 1"
                                                       << "closing parenthesis is missing";
        QTest::newRow("a closing parenthesis too many") << "PEO:Num = 1)"
                                                        << "no opening one";
        QTest::newRow("an operator without operand") << "PEO:Num = "
                                                     << "ends too early";
        QTest::newRow("an unknown function") << "LOWER(PEO:Name) = 'a'"
                                             << "LOWER";
        QTest::newRow("a function with too many arguments") << "UPPER(PEO:Name, 1) = 'A'"
                                                            << "UPPER";
        QTest::newRow("a double-quoted text") << "PEO:Name = \"x\""
                                              << "\"\"\"";
        QTest::newRow("two values side by side") << "PEO:Num 1"
                                                 << "\"1\"";
    }
    // A good filter is set first, so the checks can show a bad one leaves it in force. The row
    // count of 6 shows that nothing after a semicolon ran against the table.
    void aBadExpressionChangesNothingAndSaysWhatIsWrong()
    {
        QFETCH(QString, filter);
        QFETCH(QString, named);
        View view(test_->people);
        QVERIFY(view.SetFilter("PEO:Num = 2"));
        const Status status = view.SetFilter(filter);
        QCOMPARE(status.Code(), StoreError::BadExpression);
        QVERIFY2(status.Message().contains(named), qPrintable(status.Message()));
        QVERIFY(status.Message().contains(filter));
        std::vector<ViewRow> rows;
        QVERIFY(view.Read({}, Direction::Forward, 100, rows));
        QCOMPARE(Numbers(rows), QList<int>{2}); // the filter before stays
        qint64 count = 0;
        QVERIFY(test_->people.RecordCount(count));
        QCOMPARE(count, 6);
    }

    // With NameK the six names fold to ann, ärger, bob, dora; drop, eve, o'hara, giving the order
    // 1, 6, 2, 4, 5, 3.
    void pagesRunForwardAndBackwardFromAPosition()
    {
        View view(test_->people);
        view.SetOrder(test_->people.KeyIndex("PEO:NameK")); // name without regard to case, then birthday
        std::vector<ViewRow> first, second, back;
        QVERIFY(view.Read({}, Direction::Forward, 2, first));
        QCOMPARE(Numbers(first), (QList<int>{1, 6})); // Ärger with the a's
        QVERIFY(view.Read(first.back().position, Direction::Forward, 3, second));
        QCOMPARE(Numbers(second), (QList<int>{2, 4, 5}));
        // A backward read returns its rows in the view's order, ending just before the given row:
        // from bob, the rows before are Ann then Ärger.
        QVERIFY(view.Read(second.front().position, Direction::Backward, 10, back));
        QCOMPARE(Numbers(back), (QList<int>{1, 6}));
        QVERIFY(view.Read({}, Direction::Backward, 2, back));
        QCOMPARE(Numbers(back), (QList<int>{5, 3}));
        // The last argument true starts the read at the given row itself rather than after it.
        QVERIFY(view.Read(second[1].position, Direction::Forward, 1, back, true));
        QCOMPARE(Numbers(back), QList<int>{4});
    }

    // A view kept to a set of rows lists those of them that its filter passes, in its order, read a row at
    // a time either way.
    void aSetOfRowsKeepsTheViewToThem_data()
    {
        QTest::addColumn<QString>("order"); // blank: record order; a key's name; else a sort expression
        QTest::addColumn<QString>("filter");
        for (const char* order : {"", "PEO:NameK", "-UPPER(PEO:Name), PEO:Num"}) {
            QTest::addRow("%s order", *order ? order : "record") << order << "";
            QTest::addRow("%s order, filtered", *order ? order : "record") << order << "PEO:Born <> 0";
        }
    }
    void aSetOfRowsKeepsTheViewToThem()
    {
        QFETCH(QString, order);
        QFETCH(QString, filter);
        View view(test_->people);
        // In the data rows key names end in K and sort expressions do not, which is how the two
        // are told apart.
        if (order.endsWith(QLatin1Char('K')))
            view.SetOrder(test_->people.KeyIndex(order));
        else if (!order.isEmpty())
            QVERIFY(view.SetOrder(order));
        QVERIFY(view.SetFilter(filter));
        std::vector<ViewRow> all;
        QVERIFY(view.Read({}, Direction::Forward, 100, all));
        const QList<int> chosen{2, 3, 5, 6};
        // Shared because the view keeps the list after SetRows returns.
        auto rowIds = std::make_shared<std::vector<qint64>>();
        QList<int> expected;
        for (const ViewRow& row : all) {
            if (chosen.contains(row.record.Long(0))) {
                rowIds->push_back(row.position.rowId);
                expected << row.record.Long(0);
            }
        }
        // The row ids are handed over sorted by id, not in the view's order; the view must still
        // list them in its own order, as expected was built.
        std::sort(rowIds->begin(), rowIds->end());
        view.SetRows(rowIds);
        QCOMPARE(WalkForward(view), expected);
        qint64 count = 0;
        QVERIFY(view.Count(count));
        QCOMPARE(count, qint64(expected.size()));
        QList<int> backward;
        Position at;
        std::vector<ViewRow> rows;
        // Walks backward one row at a time, prepending each row so the list comes out in forward
        // order for the comparison.
        while (view.Read(at, Direction::Backward, 1, rows) && !rows.empty()) {
            backward.prepend(rows[0].record.Long(0));
            at = rows[0].position;
        }
        QCOMPARE(backward, expected);
        QVERIFY(view.Read({}, Direction::Backward, 2, rows));
        QCOMPARE(Numbers(rows), expected.mid(expected.size() - 2));
        // An empty set keeps the view to no rows at all, whereas nullptr below lifts the
        // restriction and gives every row again.
        view.SetRows(std::make_shared<std::vector<qint64>>());
        QVERIFY(view.Read({}, Direction::Forward, 100, rows));
        QCOMPARE(Numbers(rows), QList<int>{});
        view.SetRows(nullptr);
        QVERIFY(view.Read({}, Direction::Forward, 100, rows));
        QCOMPARE(rows.size(), all.size());
    }

    // Ann and O'Hara share birthday 80000. Walking one row at a time from Ann must still reach
    // O'Hara, which only works if a position tells equal key values apart by their row: 5 (0), 4
    // (79999), 1 and 3 (80000), 2, 6.
    void equalKeyValuesAreToldApartByTheirRow()
    {
        View view(test_->people);
        view.SetOrder(test_->people.KeyIndex("PEO:BornK"));
        QCOMPARE(WalkForward(view), (QList<int>{5, 4, 1, 3, 2, 6}));
    }

    void aRangeAndAFilterNarrowTheOrder()
    {
        View view(test_->people);
        view.SetOrder(test_->people.KeyIndex("PEO:NameK"));
        // "A" to "d" folds to a to d: ann, ärger and bob fall inside, while "dora; drop" is past
        // "d" because it is longer.
        QVERIFY(view.SetRange({"A"}, {"d"})); // folded like the key: a to d
        std::vector<ViewRow> rows;
        QVERIFY(view.Read({}, Direction::Forward, 10, rows));
        QCOMPARE(Numbers(rows), (QList<int>{1, 6, 2}));
        QVERIFY(view.SetRange({"a"}, {"e"}));
        QVERIFY(view.SetFilter("PEO:Born <> 0"));
        QVERIFY(view.Read({}, Direction::Forward, 10, rows));
        QCOMPARE(Numbers(rows), (QList<int>{1, 6, 2, 4}));
        // NameK orders by name then birthday, so a range of three values has more values than the
        // key has parts.
        QCOMPARE(view.SetRange({"a", 1, 2}, {"b", 1, 2}).Code(), StoreError::BadExpression);
        // A sort in any case takes its range in any case too.
        QVERIFY(view.SetOrder("-UPPER(PEO:Name), PEO:Num"));
        QVERIFY(view.SetFilter({}));
        // The order descends, yet the range is still given low to high: in capitals "DORA; DROP",
        // "BOB", "ÄRGER" and "ANN" fall between "A" and "DZ", listed as 4, 2, 6, 1.
        QVERIFY(view.SetRange({"A"}, {"Dz"}));
        QVERIFY(view.Read({}, Direction::Forward, 10, rows));
        QCOMPARE(Numbers(rows), (QList<int>{4, 2, 6, 1}));
    }

    void aSortExpressionOrdersTheView_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("ascending") << "PEO:Born, PEO:Num" << QList<int>{5, 4, 1, 3, 2, 6};
        QTest::newRow("descending first") << "-PEO:Born, +PEO:Num" << QList<int>{6, 2, 1, 3, 4, 5};
        QTest::newRow("an expression") << "-UPPER(PEO:Login)" << QList<int>{3, 6, 5, 4, 2, 1};
        // As stored, capitals sort before lower case and Ä after every ASCII letter: Ann, Dora,
        // Eve, O'Hara, bob, Ärger.
        QTest::newRow("a text as stored, ascending") << "PEO:Name" << QList<int>{1, 4, 5, 3, 2, 6};
        QTest::newRow("a text as stored, descending") << "-PEO:Name" << QList<int>{6, 2, 3, 5, 4, 1};
        QTest::newRow("a text in any case, ascending") << "UPPER(PEO:Name)" << QList<int>{1, 6, 2, 4, 5, 3};
        QTest::newRow("a text in any case, descending") << "-UPPER(PEO:Name)" << QList<int>{3, 5, 4, 2, 6, 1};
        // Only number 6 has notes; the blank ones come first and tie, so their rows decide: 1 to
        // 5, then 6.
        QTest::newRow("blanks first, equal values by their row")
            << "UPPER(PEO:Notes)" << QList<int>{1, 2, 3, 4, 5, 6};
        // Descending puts 6 first, yet the tied blanks still follow in ascending row order.
        QTest::newRow("blanks last, equal values by their row")
            << "-UPPER(PEO:Notes)" << QList<int>{6, 1, 2, 3, 4, 5};
        // As texts "80002" > "80001" > "80000" > "79999" > "0", so the rows run 6, 2, 1, 3, 4, 5.
        QTest::newRow("a number as a text") << "-UPPER(PEO:Born)" << QList<int>{6, 2, 1, 3, 4, 5};
        QTest::newRow("a number, then a text in any case")
            << "PEO:Born, -UPPER(PEO:Login)" << QList<int>{5, 4, 3, 1, 2, 6};
        QTest::newRow("a text in any case, then a number")
            << "-UPPER(CLIP(PEO:Notes)), -PEO:Born" << QList<int>{6, 2, 1, 3, 4, 5};
        // No person has a rank, so every value is equal and the rows keep their own order.
        QTest::newRow("equal values only") << "-PEO:Rank" << QList<int>{1, 2, 3, 4, 5, 6};
    }
    void aSortExpressionOrdersTheView()
    {
        QFETCH(QString, sort);
        QFETCH(QList<int>, expected);
        View view(test_->people);
        QVERIFY(view.SetOrder(sort));
        // Read one row at a time forward, then the whole order backward from its end.
        QCOMPARE(WalkForward(view), expected);
        std::vector<ViewRow> rows;
        // With six rows, four from the end are expected.mid(2); the next backward read from the
        // first of them finds only the two rows left.
        QVERIFY(view.Read({}, Direction::Backward, 4, rows));
        QCOMPARE(Numbers(rows), expected.mid(2));
        QVERIFY(view.Read(rows.front().position, Direction::Backward, 4, rows));
        QCOMPARE(Numbers(rows), expected.mid(0, 2));
        // A trailing comma leaves an empty term, which must be refused.
        QCOMPARE(view.SetOrder("PEO:Born,").Code(), StoreError::BadExpression);
    }

    // UPPER in a sort compares texts as a case-insensitive key does, so that such a sort and the key agree.
    void aSortInAnyCaseOrdersAsTheCaseInsensitiveKey()
    {
        Table& people = test_->people;
        int num = 10;
        for (const char* name :
             {"ann_x", "ANNA", "Straße", "STRASSE", "anna", "[box]", "Zed", "zed", "éclair"}) {
            QVERIFY(TestCatalogue::AddPerson(people, num, QStringLiteral("n%1").arg(num), name, 80000));
            ++num;
        }
        View keyed(people), sorted(people);
        keyed.SetOrder(people.KeyIndex("PEO:NameK"));
        QVERIFY(sorted.SetOrder("UPPER(PEO:Name), PEO:Born"));
        const QList<int> byKey = WalkForward(keyed);
        // The six people from init and the nine added here.
        QCOMPARE(byKey.size(), 15);
        QCOMPARE(WalkForward(sorted), byKey);
    }

    // The first screen of an order that an index gives costs a page, however many rows the table holds;
    // the last screen likewise.
    void aSortExpressionsFirstScreenCostsAPage_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("filter");
        QTest::newRow("a text in any case, descending") << "-UPPER(PEO:Name)"
                                                        << "";
        QTest::newRow("a text in any case, ascending") << "UPPER(PEO:Login)"
                                                       << "";
        QTest::newRow("a text in any case, then a number descending") << "UPPER(PEO:Name), -PEO:Born"
                                                                      << "";
        QTest::newRow("with a filter that most rows pass") << "-UPPER(PEO:Name)"
                                                           << "PEO:Born <> 7";
    }
    void aSortExpressionsFirstScreenCostsAPage()
    {
        QFETCH(QString, sort);
        QFETCH(QString, filter);
        Table& people = test_->people;
        constexpr int Screen = 20;
        qint64 firstSteps[2] = {}, lastSteps[2] = {};
        for (int round = 0; round < 2; ++round) {
            // 1,000 rows, then 4,000.
            QVERIFY(AddPeople(people, 100 + 4000 * round, round ? 3000 : 1000, Scattered));
            View view(people);
            QVERIFY(view.SetOrder(sort));
            QVERIFY(view.SetFilter(filter));
            std::vector<ViewRow> all, first, last;
            // The counter is made after SetOrder and SetFilter, so only the two screen reads are
            // measured.
            StatementWork work(people);
            QVERIFY(view.Read({}, Direction::Forward, Screen, first));
            firstSteps[round] = work.steps;
            work.Clear();
            QVERIFY(view.Read({}, Direction::Backward, Screen, last));
            lastSteps[round] = work.steps;
            // The screens are those of the whole order.
            QVERIFY(view.Read({}, Direction::Forward, 10000, all));
            QVERIFY(all.size() > 900);
            QCOMPARE(Numbers(first), Numbers(all).mid(0, Screen));
            QCOMPARE(Numbers(last), Numbers(all).mid(qsizetype(all.size()) - Screen));
        }
        // Four times the rows may cost less than half as much again: if the first screen took 200
        // steps at 1,006 rows, it must take fewer than 300 at 4,006. A read that grew with the
        // table would fail.
        QVERIFY2(
            firstSteps[1] < firstSteps[0] * 3 / 2,
            qPrintable(
                QStringLiteral("%1 steps at 1,000 rows, %2 at 4,000").arg(firstSteps[0]).arg(firstSteps[1])));
        QVERIFY2(
            lastSteps[1] < lastSteps[0] * 3 / 2,
            qPrintable(
                QStringLiteral("%1 steps at 1,000 rows, %2 at 4,000").arg(lastSteps[0]).arg(lastSteps[1])));
    }

    // An order that only a sort of every row gives: its first screen, its last screen and the screens next
    // to them come from sorts that keep about a screen's rows, however many rows the table holds.
    void aSortedOrdersScreensHoldAboutAScreen_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("filter");
        QTest::newRow("a number, then a text in any case descending") << "PEO:Score, -UPPER(PEO:Login)"
                                                                      << "";
        QTest::newRow("a number descending, then a number") << "-PEO:Score, PEO:Num"
                                                            << "";
        QTest::newRow("a text as stored, descending") << "-PEO:Name"
                                                      << "";
        QTest::newRow("with a filter that most rows pass") << "PEO:Score, -UPPER(PEO:Login)"
                                                           << "PEO:Born <> 7";
    }
    void aSortedOrdersScreensHoldAboutAScreen()
    {
        QFETCH(QString, sort);
        QFETCH(QString, filter);
        Table& people = test_->people;
        constexpr int Screen = 20;
        // Per round, the rows read for the first, next, last and before-last screens.
        qint64 rows[2][4] = {};
        for (int round = 0; round < 2; ++round) {
            // 1,000 rows, then 4,000.
            QVERIFY(AddPeople(people, 100 + 4000 * round, round ? 3000 : 1000, Scattered));
            std::vector<ViewRow> all;
            {
                View whole(people);
                QVERIFY(whole.SetOrder(sort));
                QVERIFY(whole.SetFilter(filter));
                QVERIFY(whole.Read({}, Direction::Forward, 10000, all));
                QVERIFY(all.size() > 900);
            }
            const QList<int> order = Numbers(all);
            const qsizetype size = order.size();
            View view(people);
            QVERIFY(view.SetOrder(sort));
            QVERIFY(view.SetFilter(filter));
            std::vector<ViewRow> first, next, last, before;
            StatementWork work(people);
            QVERIFY(view.Read({}, Direction::Forward, Screen, first));
            rows[round][0] = work.rows;
            work.Clear();
            QVERIFY(view.Read(first.back().position, Direction::Forward, Screen, next));
            rows[round][1] = work.rows;
            work.Clear();
            QVERIFY(view.Read({}, Direction::Backward, Screen, last));
            rows[round][2] = work.rows;
            work.Clear();
            QVERIFY(view.Read(last.front().position, Direction::Backward, Screen, before));
            rows[round][3] = work.rows;
            QCOMPARE(Numbers(first), order.mid(0, Screen));
            QCOMPARE(Numbers(next), order.mid(Screen, Screen));
            QCOMPARE(Numbers(last), order.mid(size - Screen));
            // The screen before the last ends where the last begins: for 1,006 rows, indices 966
            // to 985.
            QCOMPARE(Numbers(before), order.mid(size - 2 * Screen, Screen));
        }
        const char* screens[] = {"first screen", "next screen", "last screen", "screen before the last"};
        // At 4,006 rows each screen may read no more rows than at 1,006, or up to 200 if that is
        // more: 150 rows allows 200, and 500 allows 500.
        for (int screen = 0; screen < 4; ++screen)
            QVERIFY2(rows[1][screen] <= std::max<qint64>(rows[0][screen], 10 * Screen),
                     qPrintable(QStringLiteral("%1: %2 rows at 1,000 rows, %3 at 4,000")
                                    .arg(QLatin1String(screens[screen]))
                                    .arg(rows[0][screen])
                                    .arg(rows[1][screen])));
    }

    // An order that only a sort gives, over a table read in parts: each part keeps the screen's first rows
    // as they come, without a sort of its rows (whose bookkeeping for every row costs more than its reading).
    void aSortedOrdersScreensInPartsSortNoRows_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("backward");
        QTest::newRow("first screens, a number descending then a number") << "-PEO:Score, PEO:Num" << false;
        QTest::newRow("last screens, a number then a text in any case")
            << "PEO:Score, -UPPER(PEO:Login)" << true;
        QTest::newRow("first screens, a text as stored, descending") << "-PEO:Name" << false;
    }
    void aSortedOrdersScreensInPartsSortNoRows()
    {
        QFETCH(QString, sort);
        QFETCH(bool, backward);
        Table& people = test_->people;
        // 3,000 added to the six from init gives 3,006 rows.
        QVERIFY(AddPeople(people, 100, 3000, Scattered));
        QList<int> order; // read on the table's own connection
        {
            View whole(people);
            QVERIFY(whole.SetOrder(sort));
            std::vector<ViewRow> all;
            QVERIFY(whole.Read({}, Direction::Forward, 5000, all));
            order = Numbers(all);
        }
        constexpr int Screen = 20;
        const qsizetype size = order.size();
        const Direction direction = backward ? Direction::Backward : Direction::Forward;
        // Built after the whole order is read so that read is not counted, and before the parted
        // view opens its connections.
        PartSorts sorts; // before the parts' connections open
        // A least page count of 0 makes even this table be read in parts; the parts check below
        // confirms it.
        PartedRead::SetLeastPages(0);
        View view(people);
        QVERIFY(view.SetOrder(sort));
        std::vector<ViewRow> screen, next;
        QVERIFY(view.Read({}, direction, Screen, screen));
        QCOMPARE(Numbers(screen), backward ? order.mid(size - Screen) : order.mid(0, Screen));
        // Further on, from the values of the last row kept.
        QVERIFY(view.Read(backward ? screen.front().position : screen.back().position, direction, 3 * Screen,
                          next));
        // Backward, the 60 rows before the last screen are indices size - 80 to size - 21.
        QCOMPARE(Numbers(next),
                 backward ? order.mid(size - 4 * Screen, 3 * Screen) : order.mid(Screen, 3 * Screen));
        QVERIFY2(sorts.parts > 0, "the order was not read in parts");
        // No statement of any part may have run a sort.
        QCOMPARE(sorts.sorts.load(), 0);
    }

    // Pages taken from either end, from rows in the middle and across the parts of the order read so far
    // are those of the whole order.
    void aSortExpressionsPagesAgreeWithItsWholeOrder_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<bool>("inParts");
        QTest::newRow("an index gives it") << "-UPPER(PEO:Name)" << false;
        QTest::newRow("an index gives its first term") << "UPPER(PEO:Name), -PEO:Born" << false;
        QTest::newRow("only a sort gives it") << "PEO:Score, -UPPER(PEO:Login)" << false;
        QTest::newRow("only a sort gives it, the table read in parts")
            << "PEO:Score, -UPPER(PEO:Login)" << true;
        QTest::newRow("only a sort gives it, descending first, in parts") << "-PEO:Born, PEO:Score" << true;
    }
    void aSortExpressionsPagesAgreeWithItsWholeOrder()
    {
        QFETCH(QString, sort);
        QFETCH(bool, inParts);
        // Set before the rows are added and the whole order is read, so every view in this test
        // reads in parts when asked to.
        if (inParts)
            PartedRead::SetLeastPages(0);
        Table& people = test_->people;
        QVERIFY(AddPeople(people, 100, 1500, Scattered));
        QList<int> order;
        {
            View whole(people);
            QVERIFY(whole.SetOrder(sort));
            std::vector<ViewRow> all;
            QVERIFY(whole.Read({}, Direction::Forward, 5000, all));
            order = Numbers(all);
        }
        // 1,500 added to the six from init.
        QCOMPARE(order.size(), 1506);
        // Pages of 37 rows do not divide 1,506, so the last page read either way is short.
        const auto walk = [&](View& view, Direction direction, Position at) {
            QList<int> seen;
            std::vector<ViewRow> page;
            while (view.Read(at, direction, 37, page) && !page.empty()) {
                if (direction == Direction::Forward) {
                    seen << Numbers(page);
                    at = page.back().position;
                } else {
                    seen = Numbers(page) + seen;
                    at = page.front().position;
                }
            }
            return seen;
        };
        {
            View view(people);
            QVERIFY(view.SetOrder(sort));
            QCOMPARE(walk(view, Direction::Forward, {}), order);
        }
        {
            View view(people);
            QVERIFY(view.SetOrder(sort));
            QCOMPARE(walk(view, Direction::Backward, {}), order);
        }
        {
            // From the last screen back into the middle, then forward from there and back from its first
            // row; then the first screen.
            View view(people);
            QVERIFY(view.SetOrder(sort));
            std::vector<ViewRow> page, before, after;
            QVERIFY(view.Read({}, Direction::Backward, 300, page));
            // The 300 rows from the end begin at index 1506 - 300 = 1206, so page[10] is index
            // 1216.
            QCOMPARE(Numbers(page), order.mid(1206));
            const Position middle = page[10].position;
            QVERIFY(view.Read(middle, Direction::Forward, 5, after, true));
            QCOMPARE(Numbers(after), order.mid(1216, 5));
            QVERIFY(view.Read(middle, Direction::Backward, 400, before));
            // The 400 rows before index 1216 are 816 to 1215; a forward read from 816 without the
            // true flag then starts at 817.
            QCOMPARE(Numbers(before), order.mid(816, 400));
            QVERIFY(view.Read(before.front().position, Direction::Forward, 3, after));
            QCOMPARE(Numbers(after), order.mid(817, 3));
            QVERIFY(view.Read({}, Direction::Forward, 2, page));
            QCOMPARE(Numbers(page), order.mid(0, 2));
        }
        {
            // From a row that neither end has read yet.
            View view(people);
            QVERIFY(view.SetOrder(sort));
            View other(people);
            QVERIFY(other.SetOrder(sort));
            std::vector<ViewRow> all, page;
            QVERIFY(other.Read({}, Direction::Forward, 5000, all));
            // A position taken from another view of the same order is accepted; this view has read
            // nothing around index 700 yet.
            QVERIFY(view.Read(all[700].position, Direction::Forward, 4, page, true));
            QCOMPARE(Numbers(page), order.mid(700, 4));
            QVERIFY(view.Read(all[700].position, Direction::Backward, 4, page));
            QCOMPARE(Numbers(page), order.mid(696, 4));
        }
    }

    // A term whose value is blank (NULL) for some rows: pages from a position on such a row, in both
    // directions, continue the whole order.
    void pagesContinueFromABlankOrderValue_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::newRow("ascending, then a number descending") << "PEO:Score, Blank, -PEO:Num";
        QTest::newRow("descending, then a number") << "-PEO:Score, -Blank, PEO:Num";
        QTest::newRow("alone with the row") << "Blank";
    }
    void pagesContinueFromABlankOrderValue()
    {
        QFETCH(QString, sort);
        Table& people = test_->people;
        // 200 added to the six gives 206 rows.
        QVERIFY(AddPeople(people, 100, 200, Scattered));
        const auto make = [&](View& view) {
            // Blank always gives a null value, so its term is blank for every row and ties fall to
            // the terms after it or to the row.
            view.Names().Bind("Blank", [] { return QVariant(); });
            QVERIFY(view.SetOrder(sort));
        };
        View whole(people), view(people);
        make(whole);
        make(view);
        std::vector<ViewRow> all;
        QVERIFY(whole.Read({}, Direction::Forward, 1000, all));
        QCOMPARE(all.size(), size_t(206));
        // A position holds the row's values for the order's terms, and here one of them is null.
        QVERIFY(all[0].position.values.contains(QVariant()));
        QCOMPARE(WalkForward(view), Numbers(all));
        QList<int> backward;
        Position at;
        std::vector<ViewRow> page;
        while (view.Read(at, Direction::Backward, 7, page) && !page.empty()) {
            backward = Numbers(page) + backward;
            at = page.front().position;
        }
        QCOMPARE(backward, Numbers(all));
    }

    // An order that only a sort of every row gives is read once; then each page is one statement, from
    // wherever it starts, in both directions.
    void aPageOfASortedOrderIsOneStatement()
    {
        Table& people = test_->people;
        QVERIFY(AddPeople(people, 100, 300, Scattered));
        View view(people);
        QVERIFY(view.SetOrder("PEO:Score, -PEO:Num"));
        std::vector<ViewRow> all;
        QVERIFY(view.Read({}, Direction::Forward, 1000, all));
        QCOMPARE(all.size(), size_t(306));
        // Checks the order itself: scores ascend, and equal scores put the higher number first,
        // per "PEO:Score, -PEO:Num".
        for (size_t index = 1; index < all.size(); ++index) {
            const double before = all[index - 1].record.Real(6), score = all[index].record.Real(6);
            QVERIFY(before < score ||
                    (before == score && all[index - 1].record.Long(0) > all[index].record.Long(0)));
        }
        const QList<int> order = Numbers(all);
        // Made after the whole order was read, so the sort's one read is not counted.
        StatementWork work(people);
        std::vector<ViewRow> page;
        Position at;
        QList<int> forward;
        while (view.Read(at, Direction::Forward, 25, page) && !page.empty()) {
            forward << Numbers(page);
            at = page.back().position;
        }
        QCOMPARE(forward, order);
        // 306 rows in pages of 25.
        QCOMPARE(work.reads, 13); // 12 full pages and one of 6 rows; the end is known without a read
        work.Clear();
        QList<int> backward;
        at = {};
        while (view.Read(at, Direction::Backward, 25, page) && !page.empty()) {
            backward = Numbers(page) + backward;
            at = page.front().position;
        }
        QCOMPARE(backward, order);
        QCOMPARE(work.reads, 13);
        work.Clear();
        // A forward and a backward read from index 150 are one statement each, with no sort:
        // indices 150 to 159 and 140 to 149.
        QVERIFY(view.Read(all[150].position, Direction::Forward, 10, page, true));
        QCOMPARE(Numbers(page), order.mid(150, 10));
        QVERIFY(view.Read(all[150].position, Direction::Backward, 10, page));
        QCOMPARE(Numbers(page), order.mid(140, 10));
        QCOMPARE(work.reads, 2);
        QCOMPARE(work.sorts, 0);
    }

    // A sort expression's order is read once and pages are taken from it; a write to the file, a filter or
    // a row the order does not hold yet makes the next read see the rows as they are now.
    void aSortExpressionsOrderFollowsChanges()
    {
        Table& people = test_->people;
        View view(people);
        QVERIFY(view.SetOrder("-PEO:Born, +PEO:Num"));
        QCOMPARE(WalkForward(view), (QList<int>{6, 2, 1, 3, 4, 5}));
        std::vector<ViewRow> rows;
        QVERIFY(view.Read({}, Direction::Forward, 2, rows));
        // The position of number 2, the second row in the order.
        const Position second = rows.back().position;
        // Gus, born 90000, belongs before everyone; then the first row, number 6, is deleted.
        QVERIFY(TestCatalogue::AddPerson(people, 7, "gus", "Gus", 90000));
        QVERIFY(people.FetchRow(rows.front().position.rowId));
        QVERIFY(people.Delete());
        QVERIFY(view.Read(second, Direction::Backward, 5, rows));
        // Before number 2 only Gus is left: the order is read again and sees both the new row and
        // the deleted one.
        QCOMPARE(Numbers(rows), QList<int>{7});
        QVERIFY(view.Read(second, Direction::Forward, 5, rows, true));
        // The true flag starts at number 2 itself.
        QCOMPARE(Numbers(rows), (QList<int>{2, 1, 3, 4, 5}));
        QVERIFY(view.SetFilter("PEO:Born >= 80000"));
        // A new filter drops Dora (79999) and Eve (0).
        QCOMPARE(WalkForward(view), (QList<int>{7, 2, 1, 3}));
    }

    void aWrittenRecordCanBeShownInItsPlace()
    {
        Table& people = test_->people;
        QVERIFY(TestCatalogue::AddPerson(people, 7, "cleo", "Cleo", 1));
        View view(people);
        view.SetOrder(people.KeyIndex("PEO:NameK"));
        Position position;
        // AddPerson leaves the new row current; PositionOf finds where it stands in the name
        // order: Ann, Ärger, bob, Cleo, Dora, Eve, O'Hara.
        QVERIFY(view.PositionOf(people.CurrentRow(), position));
        std::vector<ViewRow> before, from;
        QVERIFY(view.Read(position, Direction::Backward, 1, before));
        QVERIFY(view.Read(position, Direction::Forward, 2, from, true));
        QCOMPARE(Numbers(before), QList<int>{2});
        QCOMPARE(Numbers(from), (QList<int>{7, 4}));
        // A row id the table does not hold gives NotFound rather than a position.
        QCOMPARE(view.PositionOf(999, position).Code(), StoreError::NotFound);
    }

    void rowsAreReadWithoutTheirBytesUnlessAsked()
    {
        Table& people = test_->people;
        // Goes into the current record, number 6 after init, which the filter below picks out.
        people.Buffer().SetValue("PEO:Photo", QByteArray("picture"));
        QVERIFY(people.Update());
        View view(people);
        QVERIFY(view.SetFilter("PEO:Num = 6"));
        std::vector<ViewRow> rows;
        QVERIFY(view.Read({}, Direction::Forward, 1, rows));
        // By default a view reads no blob bytes, so the photo comes back empty.
        QCOMPARE(rows[0].record.Blob(people.FieldIndex("PEO:Photo")), QByteArray());
        view.SetReadBlobs(true);
        QVERIFY(view.Read({}, Direction::Forward, 1, rows));
        QCOMPARE(rows[0].record.Blob(people.FieldIndex("PEO:Photo")), QByteArray("picture"));
        // Fetching the row through the table reads the photo whether or not the view reads blobs.
        QVERIFY(people.FetchRow(rows[0].position.rowId));
        QCOMPARE(people.Buffer().Blob(people.FieldIndex("PEO:Photo")), QByteArray("picture"));
    }

private:
    // A fresh catalogue for each test, made in init and destroyed in cleanup.
    std::unique_ptr<TestCatalogue> test_;
};

// The tests need no GUI, so they run without a GUI application.
QTEST_GUILESS_MAIN(ViewsTest)
#include "tst_Views.moc"
