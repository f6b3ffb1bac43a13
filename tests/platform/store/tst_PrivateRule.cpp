/*
 * Tests how a View with a private rule filters an Items table, using Qt Test data rows for the
 * cases. Each test fills a table through the Items fixture or directly, gives the view the
 * reader's id through the callable passed to SetPrivateRule, and checks both Read and Count. The
 * rule is applied again at each read, so a record changed after the view was made shows or hides
 * at the next Read. Paging is checked by reading seven rows at a time, forward and backward,
 * against a list built while the rows are added.
 */
#include "platform/store/Catalogue.h"
#include "platform/store/Transaction.h"
#include "platform/store/View.h"

#include <QtTest>

// Records private to the one who made them: a view with the private rule lists a record when its flag is 0
// or its creator is the reader, and says so in its SQL, so that a page never scans the rows it leaves out.
using namespace jornix;

namespace {

// A fixture that owns a temporary folder, a catalogue and one Items table whose flag and creator
// columns are the private fields.
struct Items
{
    QTemporaryDir folder;
    Catalogue catalogue;
    // Bound in the initializer, so catalogue must be declared before this member, as it is here.
    Table& items = catalogue.AddTable("ITM:", "Items", "Items", FileAttribute::Create);

    Items()
    {
        // Field order is Num, Name, Private, UniqueID; the tests treat SetOrder(1) as the name
        // key, the second key added here.
        items.AddLong("Num").AddString("Name", 20).AddByte("Private").AddLong("UniqueID");
        items.AddKey("NumK", {"Num"}, KeyFlag::Primary, "by Number")
            .AddKey("NameK", {"Name"}, KeyFlag::Dup | KeyFlag::NoCase, "by Name");
        // Names the columns the private rule compares: a flag of 0 lists the row for any reader,
        // any other flag only for a reader equal to the creator.
        items.SetPrivateFields("Private", "UniqueID");
        // The folder is set only after the layout is complete; QTemporaryDir removes the file with
        // the folder when the fixture ends.
        catalogue.SetFolder(folder.path());
    }
    // Members are destroyed in reverse order, so closing here keeps the catalogue and folder alive
    // until the file is closed.
    ~Items() { items.Close(); }

    // The buffer is cleared first so no field carries over from the previous insert. QVERIFY in a
    // void helper only returns from the helper, so the calling test goes on after a failed insert.
    void Add(qint32 num, const QString& name, int flag, qint32 creator)
    {
        Record& buffer = items.Buffer();
        buffer.Clear();
        buffer.SetValue("ITM:Num", num);
        buffer.SetValue("ITM:Name", name);
        buffer.SetValue("ITM:Private", flag);
        buffer.SetValue("ITM:UniqueID", creator);
        QVERIFY(items.Insert());
    }
};

// Names in read order, so comparing these lists also checks the order.
QStringList Names(const std::vector<ViewRow>& rows)
{
    QStringList names;
    for (const ViewRow& row : rows)
        names << row.record.Value("ITM:Name").toString();
    return names;
}

} // namespace

class PrivateRuleTest : public QObject
{
    Q_OBJECT

private slots:
    // The creator only counts when the flag is nonzero; 0 and negative ids are plain values, so
    // flag 1 with creator 0 is listed for reader 0 and left out for reader 7.
    void aRecordIsListedWhenPublicOrTheReadersOwn_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("creator");
        QTest::addColumn<int>("reader");
        QTest::addColumn<bool>("listed");
        QTest::newRow("public, another's") << 0 << 5 << 7 << true;
        QTest::newRow("public, the reader's") << 0 << 7 << 7 << true;
        QTest::newRow("private, the reader's") << 1 << 7 << 7 << true;
        QTest::newRow("private, another's") << 1 << 5 << 7 << false;
        QTest::newRow("any flag but 0 is private") << 255 << 5 << 7 << false;
        QTest::newRow("private to no one: creator 0") << 1 << 0 << 7 << false;
        QTest::newRow("creator 0 reads its own") << 1 << 0 << 0 << true;
        QTest::newRow("a negative id") << 2 << -3 << -3 << true;
    }
    // The fixed row "Public" (flag 0, creator 99) is listed in every case, so the expected count
    // is 2 or 1.
    void aRecordIsListedWhenPublicOrTheReadersOwn()
    {
        QFETCH(int, flag);
        QFETCH(int, creator);
        QFETCH(int, reader);
        QFETCH(bool, listed);
        Items test;
        QVERIFY(test.items.Open());
        test.Add(1, "Public", 0, 99);
        test.Add(2, "Tested", flag, creator);
        View view(test.items);
        // The name key puts "Public" before "Tested", which the expected lists depend on.
        view.SetOrder(1);
        view.SetPrivateRule([reader] { return QVariant(reader); });
        std::vector<ViewRow> rows;
        QVERIFY(view.Read({}, Direction::Forward, 10, rows));
        QCOMPARE(Names(rows), (listed ? QStringList{"Public", "Tested"} : QStringList{"Public"}));
        qint64 count = 0;
        QVERIFY(view.Count(count));
        QCOMPARE(count, listed ? 2 : 1);
        // Changed on the record itself, the rule follows at the next read.
        QVERIFY(test.items.FetchRow(rows.front().position.rowId));
        // rows.front() is "Public" in every case, and no reader in the data is 99, so making it
        // private hides it from each reader.
        test.items.Buffer().SetValue("ITM:Private", 1);
        QVERIFY(test.items.Update());
        QVERIFY(view.Read({}, Direction::Forward, 10, rows));
        QCOMPARE(Names(rows), (listed ? QStringList{"Tested"} : QStringList{}));
    }

    // The numbered row a new-record form adds when it opens is no record: no view with the private rule lists
    // it, whoever reads, until the form writes the record into it.
    void theRowOfAnOpenNewRecordFormIsListedOnlyOnceWritten()
    {
        // Unlike the Items fixture, the number key here is added with a final true, and
        // TakeNextNumber is expected to succeed on it.
        QTemporaryDir folder;
        Catalogue catalogue;
        Table& items = catalogue.AddTable("ITM:", "Items", "Items", FileAttribute::Create);
        items.AddLong("Num").AddString("Name", 20).AddByte("Private").AddLong("UniqueID");
        items.AddKey("NumK", {"Num"}, KeyFlag::Primary, "by Number", true);
        items.SetPrivateFields("Private", "UniqueID");
        catalogue.SetFolder(folder.path());
        QVERIFY(items.Open());
        items.ClearBuffer();
        items.Buffer().SetValue("ITM:Num", 1);
        items.Buffer().SetValue("ITM:Name", "Public");
        QVERIFY(items.Insert());
        qint32 number = 0;
        // The primed row carries only the number; its Private and UniqueID are left as ClearBuffer
        // leaves them, yet readers 0, 7 and -3 all miss it below, so its hiding does not rest on
        // those two fields.
        QVERIFY(items.TakeNextNumber(number));
        items.ClearBuffer();
        items.Buffer().SetValue("ITM:Num", number);
        QVERIFY(items.InsertPrimed());
        // Taken right after InsertPrimed, as the row to fetch once the loop is done.
        const qint64 primed = items.CurrentRow();
        for (const int reader : {0, 7, -3}) {
            View view(items);
            view.SetPrivateRule([reader] { return QVariant(reader); });
            std::vector<ViewRow> rows;
            QVERIFY(view.Read({}, Direction::Forward, 10, rows));
            QCOMPARE(Names(rows), QStringList{"Public"});
            qint64 count = 0;
            QVERIFY(view.Count(count));
            QCOMPARE(count, 1);
        }
        // Update on the fetched primed row writes it as a record, after which the ordinary rule
        // lists it for reader 7.
        QVERIFY(items.FetchRow(primed));
        items.Buffer().SetValue("ITM:Name", "Written");
        QVERIFY(items.Update());
        View view(items);
        view.SetPrivateRule([] { return QVariant(7); });
        std::vector<ViewRow> rows;
        QVERIFY(view.Read({}, Direction::Forward, 10, rows));
        QCOMPARE(Names(rows), (QStringList{"Public", "Written"}));
        items.Close();
    }

    // Pages of a few rows, read forward from the start and backward from the end, give the listed rows in
    // the view's order with none twice and none left out.
    void pagesComeInTheViewsOrderBothWays_data()
    {
        QTest::addColumn<QString>("sort"); // empty: the name key
        QTest::newRow("the name key") << QString();
        QTest::newRow("in record order") << QStringLiteral("record order");
        QTest::newRow("a sort expression with a descending term") << QStringLiteral("-ITM:Name, +ITM:Num");
    }
    void pagesComeInTheViewsOrderBothWays()
    {
        QFETCH(QString, sort);
        Items test;
        QVERIFY(test.items.Open());
        QStringList expected;
        {
            Transaction transaction(test.items);
            QVERIFY(transaction.Begin());
            // All 200 inserts go into one transaction, committed before the view reads.
            for (int n = 1; n <= 200; ++n) {
                // Names repeat, so that the row id tells equal values apart.
                const QString name = QStringLiteral("Item %1").arg(n % 90, 2, 10, QLatin1Char('0'));
                // Every third number is private and the creator cycles 0 to 3. With reader 1 a row
                // is listed when its flag is 0 or its creator is 1: n = 9 is listed, n = 3 is not.
                // That gives 134 public rows and 16 private ones of creator 1 (n = 9, 21, … 189),
                // 150 in all.
                const int flag = n % 3 == 0 ? 1 : 0;
                const qint32 creator = n % 4;
                test.Add(n, name, flag, creator);
                // Expected entries are "name/number" in insertion order, which is number order.
                if (flag == 0 || creator == 1)
                    expected << name + QLatin1Char('/') + QString::number(n);
            }
            QVERIFY(transaction.Commit());
        }
        View view(test.items);
        if (sort.isEmpty())
            view.SetOrder(1);
        else if (sort == QStringLiteral("record order"))
            view.SetOrder(-1);
        else
            QVERIFY(view.SetOrder(sort));
        // Reader 1 matches the creator == 1 test used to build the expected list.
        view.SetPrivateRule([] { return QVariant(1); });
        // Name and number together, so rows with equal names still compare as different entries.
        const auto key = [](const ViewRow& row) {
            return row.record.Value("ITM:Name").toString() + QLatin1Char('/') +
                   QString::number(row.record.Value("ITM:Num").toInt());
        };
        if (sort.isEmpty()) {
            // A stable sort on the name part alone keeps equal names in ascending number, the
            // order expected for ties: "Item 01/1" before "Item 01/91" before "Item 01/181".
            std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
                return a.section('/', 0, 0) < b.section('/', 0, 0);
            });
        } else if (sort != QStringLiteral("record order")) {
            // Descending by name, ties left in ascending number to match the +ITM:Num term; record
            // order needs no sort.
            std::stable_sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
                return a.section('/', 0, 0) > b.section('/', 0, 0);
            });
        }
        QStringList forward, backward;
        std::vector<ViewRow> page;
        Position at;
        // Each page resumes after the last row of the one before; a page shorter than seven ends
        // the loop. With 150 rows that is 21 full pages and a last page of 3; had the total been a
        // multiple of 7, a final empty page would end it.
        do {
            QVERIFY(view.Read(at, Direction::Forward, 7, page));
            for (const ViewRow& row : page)
                forward << key(row);
            if (!page.empty())
                at = page.back().position;
        } while (page.size() == 7);
        // An empty position starts the backward reads from the end of the view.
        at = {};
        do {
            QVERIFY(view.Read(at, Direction::Backward, 7, page));
            // Each backward page holds its rows in view order: prepending them from last to first
            // puts the page, as it stands, ahead of the later pages read before it.
            for (auto row = page.rbegin(); row != page.rend(); ++row)
                backward.prepend(key(*row));
            // The next backward read continues before the earliest row of this page.
            if (!page.empty())
                at = page.front().position;
        } while (page.size() == 7);
        // Equal lists both ways mean no row came twice, none was left out and every page kept the
        // view's order.
        QCOMPARE(forward, expected);
        QCOMPARE(backward, expected);
    }
};

QTEST_GUILESS_MAIN(PrivateRuleTest)
#include "tst_PrivateRule.moc"
