/*
 * Tests of the people table's keys and the values its fields keep, each run on a fresh
 * TestCatalogue whose people table `init` opens and fills with person 1 (login "Ärger") and person
 * 2 (login "bob"). The tests write through `TestCatalogue::AddPerson`, `Update` and `Delete`, then
 * read back through `Fetch`, `FetchRow` or a `View`. They check that unique keys refuse values
 * that differ only in case or trailing blanks, that blank values stay out of their keys, and that
 * text keys order letters by collation. They also check key rebuilding at the open, the record
 * numbers `TakeNextNumber` gives, and the cut, wrap and compare rules of the record buffer.
 */
#include "platform/store/RecordFile.h"
#include "platform/store/TestCatalogue.h"
#include "platform/store/View.h"

#include <QtTest>

using namespace jornix;
using namespace jornix::test;

namespace {

// The logins in the order of their key.
QStringList Logins(Table& people)
{
    // Reads one page of at most 100 rows, which holds every row these tests add; a failed read
    // gives a one-item marker list, so the `QCOMPARE` fails and shows why, where an empty list
    // could match.
    View view(people);
    view.SetOrder(people.KeyIndex("PEO:LoginK"));
    std::vector<ViewRow> rows;
    if (!view.Read({}, Direction::Forward, 100, rows))
        return {QStringLiteral("<the view could not be read>")};
    QStringList logins;
    for (const ViewRow& row : rows)
        logins << row.record.Text(people.FieldIndex("PEO:Login"));
    return logins;
}

} // namespace

class KeysTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so each test starts with exactly records 1 and 2 and the highest
    // number 2.
    void init()
    {
        test_ = std::make_unique<TestCatalogue>();
        QVERIFY(test_->people.Open());
        QVERIFY(TestCatalogue::AddPerson(test_->people, 1, "Ärger", "Ann", 80000));
        QVERIFY(TestCatalogue::AddPerson(test_->people, 2, "bob", "Bob", 80001));
    }
    // The table is closed while the catalogue that holds it still lives; the catalogue is
    // destroyed only after that.
    void cleanup()
    {
        test_->people.Close();
        test_.reset();
    }

    void aUniqueKeyRefusesADuplicateAndNamesTheKey_data()
    {
        QTest::addColumn<qint32>("num");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("key");
        // With number 3 free, only the login key can collide: "BOB", "bob   " and "ärger" each
        // fold to the login of an existing record.
        QTest::newRow("a login in other case") << 3 << "BOB"
                                               << "by Login";
        QTest::newRow("a login with trailing blanks") << 3 << "bob   "
                                                      << "by Login";
        QTest::newRow("Ärger and ärger are one value") << 3 << "ärger"
                                                       << "by Login";
        // Number 2 and "BOB" both collide; the status names "by Number", the key registered first.
        QTest::newRow("the first key in registration order") << 2 << "BOB"
                                                             << "by Number";
        QTest::newRow("a number that is taken") << 2 << "carol"
                                                << "by Number";
    }
    void aUniqueKeyRefusesADuplicateAndNamesTheKey()
    {
        QFETCH(qint32, num);
        QFETCH(QString, login);
        QFETCH(QString, key);
        const Status status = TestCatalogue::AddPerson(test_->people, num, login, "Someone");
        // The record count staying 2 shows that the refused insert left no row behind.
        QCOMPARE(status.Code(), StoreError::DuplicateKey);
        QCOMPARE(status.Key(), key);
        QVERIFY(status.Message().contains(key));
        qint64 count = 0;
        QVERIFY(test_->people.RecordCount(count));
        QCOMPARE(count, 2);
    }

    void anUpdateIsCheckedAgainstOtherRecordsOnly()
    {
        Table& people = test_->people;
        // Record 2 keeps its own login while its name changes, so the unique check must skip the
        // record being updated; "ÄRGER" then collides with record 1.
        people.Buffer().SetValue("PEO:Num", 2);
        QVERIFY(people.Fetch(people.KeyIndex("PEO:NumK")));
        people.Buffer().SetValue("PEO:Name", "Robert");
        QVERIFY(people.Update());
        people.Buffer().SetValue("PEO:Login", "ÄRGER");
        const Status status = people.Update();
        QCOMPARE(status.Code(), StoreError::DuplicateKey);
        QCOMPARE(status.Key(), QString("by Login"));
    }

    void aBlankKeyIsLeftOutOfItsKeyButNotOutOfThePrimaryKey()
    {
        Table& people = test_->people;
        // Person 3 gets a blank login and a zero as the last argument; the fetches below look for
        // it by `BornK` and `LoginK` and must miss, while the primary key still finds it.
        QVERIFY(TestCatalogue::AddPerson(people, 3, "", "Nobody", 0));
        people.ClearBuffer();
        people.Buffer().SetValue("PEO:Born", 0);
        QCOMPARE(people.Fetch(people.KeyIndex("PEO:BornK")).Code(), StoreError::NotFound);
        people.Buffer().SetValue("PEO:Login", "");
        QCOMPARE(people.Fetch(people.KeyIndex("LoginK")).Code(), StoreError::NotFound);
        people.Buffer().SetValue("PEO:Num", 3);
        QVERIFY(people.Fetch(people.KeyIndex("PEO:NumK")));
        QCOMPARE(people.Buffer().Text(people.FieldIndex("PEO:Name")), QString("Nobody"));
        QCOMPARE(people.CurrentRow(), 3);

        // Two blank logins never collide in the unique key that leaves blanks out.
        QVERIFY(TestCatalogue::AddPerson(people, 4, "   ", "Nobody else", 0));
        // A list still shows them, first in the key's order.
        View view(people);
        // Left out of the key's lookups, the blank logins still show in a list in the key's order,
        // ahead of every login with letters.
        view.SetOrder(people.KeyIndex("PEO:LoginK"));
        std::vector<ViewRow> rows;
        QVERIFY(view.Read({}, Direction::Forward, 10, rows));
        QCOMPARE(rows.size(), size_t(4));
        // Field 0 is the number, so rows 3 and 4, the two blank logins, come first.
        QCOMPARE(rows[0].record.Long(0), 3);
        QCOMPARE(rows[1].record.Long(0), 4);
    }

    void aKeyValueIsFoundWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<qint32>("num");
        QTest::newRow("upper case") << "BOB" << 2;
        // "ärger" finds record 1 because the key folds "Ä" to "ä"; "Bob  " matches because
        // trailing blanks are dropped.
        QTest::newRow("folded umlaut") << "ärger" << 1;
        QTest::newRow("trailing blanks") << "Bob  " << 2;
    }
    void aKeyValueIsFoundWithoutRegardToCase()
    {
        QFETCH(QString, login);
        QFETCH(qint32, num);
        Table& people = test_->people;
        people.ClearBuffer();
        // The field and key names here are in lower or upper case, so the names themselves must be
        // found without regard to case.
        people.Buffer().SetValue("peo:login", login);
        QVERIFY(people.Fetch(people.KeyIndex("peo:loginK")));
        QCOMPARE(people.Buffer().Long(people.FieldIndex("PEO:NUM")), num);
    }

    void valuesAreKeptAsTheirFieldsStoreThem_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("a text longer than its width is cut")
            << "PEO:Login" << QVariant("abcdefghijklmn") << QVariant("abcdefghij");
        QTest::newRow("trailing blanks are removed") << "PEO:Name" << QVariant("Ann   ") << QVariant("Ann");
        // The emoji takes two UTF-16 units after nine letters, which would make eleven, so the
        // whole character goes rather than half of it.
        QTest::newRow("a cut never splits a character")
            << "PEO:Login" << QVariant("abcdefghi\U0001F600") << QVariant("abcdefghi");
        QTest::newRow("a memo is cut to its size")
            << "PEO:Notes" << QVariant(QString(60, 'n')) << QVariant(QString(50, 'n'));
        // A byte wraps modulo 256 (300 − 256 = 44) and a short modulo 65536 (70000 − 65536 =
        // 4464).
        QTest::newRow("a byte wraps") << "PEO:Flag" << QVariant(300) << QVariant(44);
        QTest::newRow("a short wraps") << "PEO:Rank" << QVariant(70000) << QVariant(4464);
        QTest::newRow("a real keeps its fraction") << "PEO:Score" << QVariant(2.5) << QVariant(2.5);
        QTest::newRow("bytes stay bytes")
            << "PEO:Photo" << QVariant(QByteArray("\0\1\2", 3)) << QVariant(QByteArray("\0\1\2", 3));
    }
    void valuesAreKeptAsTheirFieldsStoreThem()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        Table& people = test_->people;
        people.Buffer().SetValue("PEO:Num", 1);
        // Fetches record 1 by the number just set in the buffer; the value is checked both right
        // after `SetValue` and again after `Update` and a fresh fetch.
        QVERIFY(people.Fetch(0));
        QVERIFY(people.Buffer().SetValue(field, value));
        QCOMPARE(people.Buffer().Value(field), stored);
        QVERIFY(people.Update());
        people.ClearBuffer();
        people.Buffer().SetValue("PEO:Num", 1);
        QVERIFY(people.Fetch(0));
        QCOMPARE(people.Buffer().Value(field), stored);
    }

    void aTextKeyOrdersWithoutRegardToCase()
    {
        Table& people = test_->people;
        QVERIFY(TestCatalogue::AddPerson(people, 3, "adam", "adam"));
        QVERIFY(TestCatalogue::AddPerson(people, 4, "Zed", "Zed"));
        QVERIFY(TestCatalogue::AddPerson(people, 5, "carl", "Carl"));
        View view(people);
        view.SetOrder(people.KeyIndex("PEO:LoginK"));
        std::vector<ViewRow> rows;
        QVERIFY(view.Read({}, Direction::Forward, 10, rows));
        QStringList logins;
        for (const ViewRow& row : rows)
            logins << row.record.Text(1);
        // Case is ignored and "Ä" sorts with "a", so "Ärger" falls between "adam" and "bob", and
        // "Zed" comes last.
        QCOMPARE(logins, (QStringList{"adam", "Ärger", "bob", "carl", "Zed"}));
    }

    // A key that compares without regard to case orders letters without their accents first, then by their
    // accents; texts that fold alike are one key, texts that differ in an accent two.
    void aTextKeyOrdersAccentedLettersWithTheirBaseLetters_data()
    {
        QTest::addColumn<QStringList>("logins");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("accents at the start")
            << QStringList{"abel", "ewald", "ozean", "Sample", "zimmer", "ärger", "émile", "öhler"}
            << QStringList{"abel", "ärger", "émile", "ewald", "öhler", "ozean", "Sample", "zimmer"};
        QTest::newRow("an accent breaks a tie") << QStringList{"Müller", "Mulder", "Muller", "Mullet"}
                                                << QStringList{"Mulder", "Muller", "Müller", "Mullet"};
        QTest::newRow("ß beside ss") << QStringList{"Strauss", "Straße", "Strasser", "Strand"}
                                     << QStringList{"Strand", "Straße", "Strasser", "Strauss"};
        QTest::newRow("digits, blanks and letters")
            << QStringList{"b 2", "b1", "B 10", "a"} << QStringList{"a", "B 10", "b 2", "b1"};
    }
    void aTextKeyOrdersAccentedLettersWithTheirBaseLetters()
    {
        QFETCH(QStringList, logins);
        QFETCH(QStringList, ordered);
        Table& people = test_->people;
        // Empties the table first, so the expected order holds only the logins of the row; numbers
        // start at 10, and `QVERIFY2` names any login that failed to insert.
        QVERIFY(people.File()->Execute(QStringLiteral("DELETE FROM People")));
        for (qsizetype n = 0; n < logins.size(); ++n)
            QVERIFY2(TestCatalogue::AddPerson(people, qint32(n + 10), logins[n], logins[n]),
                     qPrintable(logins[n]));
        QCOMPARE(Logins(people), ordered);
    }

    // Müller and Muller are two names under a unique key; MÜLLER is Müller again.
    void aUniqueKeyTellsAccentsApartButNotCase()
    {
        Table& people = test_->people;
        QVERIFY(TestCatalogue::AddPerson(people, 3, "Müller", "Müller"));
        QVERIFY(TestCatalogue::AddPerson(people, 4, "Muller", "Muller"));
        QCOMPARE(TestCatalogue::AddPerson(people, 5, "MÜLLER", "MÜLLER").Code(), StoreError::DuplicateKey);
        people.Buffer().SetValue("PEO:Login", "muller");
        // "muller" finds record 4 and not Müller, because this key tells accents apart.
        QVERIFY(people.Fetch(people.KeyIndex("PEO:LoginK")));
        QCOMPARE(people.Buffer().Long(people.FieldIndex("PEO:Num")), 4);
        people.Buffer().SetValue("PEO:Login", "müLLer");
        QVERIFY(people.Fetch(people.KeyIndex("PEO:LoginK")));
        QCOMPARE(people.Buffer().Long(people.FieldIndex("PEO:Num")), 3);
    }

    // A file whose keys were made in code point order gets them in the collation's at its next open; a file
    // whose keys are of this version is opened without that work.
    void aFileWithKeysOfAnotherOrderHasThemMadeAgainAtItsOpen()
    {
        Table& people = test_->people;
        QVERIFY(TestCatalogue::AddPerson(people, 3, "zimmer", "Zimmer"));
        QVERIFY(TestCatalogue::AddPerson(people, 4, "émile", "Émile"));
        RecordFile& file = *people.File();
        // As an older version wrote the file: the folded texts themselves, and no mark.
        QVERIFY(file.Execute(QStringLiteral("UPDATE People SET Login_nocase = rtrim(lower(Login)), "
                                            "Name_nocase = rtrim(lower(Name))")));
        // With the mark view gone as well, the next open treats the file as one whose key order
        // must be made again.
        QVERIFY(file.Execute(QStringLiteral("DROP VIEW \"%1\"").arg(people.KeyOrderMark())));
        // Before the reopen, the logins sort by the folded texts as stored, where "Ä" and "é" come
        // after every ASCII letter.
        QCOMPARE(Logins(people), (QStringList{"bob", "zimmer", "Ärger", "émile"}));
        people.Close();
        QVERIFY(people.Open());
        QCOMPARE(Logins(people), (QStringList{"Ärger", "bob", "émile", "zimmer"}));
        // Opened again with its mark, nothing is made again: a copy changed by hand stays as it is.
        QVERIFY(people.File()->Execute(QStringLiteral("UPDATE People SET Login_nocase = '~' WHERE Num = 2")));
        people.Close();
        QVERIFY(people.Open());
        // "bob" stays last under its hand-written "~", which shows the open left the key columns
        // as they were.
        QCOMPARE(Logins(people), (QStringList{"Ärger", "émile", "zimmer", "bob"}));
    }

    void recordNumbersAreNeverGivenTwice()
    {
        Table& people = test_->people;
        qint32 number = 0;
        QVERIFY(people.TakeNextNumber(number));
        // The highest number is 2 after `init`, so the next is 3; after person 41 is added it is
        // 42.
        QCOMPARE(number, 3);
        QVERIFY(TestCatalogue::AddPerson(people, 41, "x", "X"));
        QVERIFY(people.TakeNextNumber(number));
        QCOMPARE(number, 42);
        QVERIFY(TestCatalogue::AddPerson(people, 42, "y", "Y"));
        // The record just added is the current one, so number 42 goes, and 43 still follows: a
        // number once given is not given again.
        QVERIFY(people.Delete()); // the highest record goes
        QVERIFY(people.TakeNextNumber(number));
        QCOMPARE(number, 43);

        // An empty table starts at 1.
        QVERIFY(test_->notes.Open());
        // The notes table has no rows, so its numbering starts at 1.
        QVERIFY(test_->notes.TakeNextNumber(number));
        QCOMPARE(number, 1);
        test_->notes.Close();
    }

    void aNumberWrittenByHandIsNotGivenAgainAfterItsDelete_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("a record added with its own number") << true;
        QTest::newRow("a record changed to a higher number") << false;
    }
    void aNumberWrittenByHandIsNotGivenAgainAfterItsDelete()
    {
        QFETCH(bool, insert);
        Table& people = test_->people;
        if (insert) {
            QVERIFY(TestCatalogue::AddPerson(people, 50, "x", "X"));
        } else {
            people.Buffer().SetValue("PEO:Num", 2);
            QVERIFY(people.Fetch(0));
            // Record 2 renumbered to 50 raises the highest number just as inserting 50 does; after
            // the delete, 51 is still next.
            people.Buffer().SetValue("PEO:Num", 50);
            QVERIFY(people.Update());
        }
        QVERIFY(people.Delete()); // no number was ever taken in this table
        qint32 number = 0;
        QVERIFY(people.TakeNextNumber(number));
        QCOMPARE(number, 51);

        // A lower number written by hand leaves the highest as it is.
        QVERIFY(TestCatalogue::AddPerson(people, 7, "y", "Y"));
        QVERIFY(people.TakeNextNumber(number));
        QCOMPARE(number, 52);
    }

    void theSavedCopyTellsWhetherTheBufferChanged()
    {
        Table& people = test_->people;
        people.Buffer().SetValue("PEO:Num", 1);
        QVERIFY(people.Fetch(0));
        // `BufferUnchanged` compares the buffer with the copy that `SaveBuffer` takes at this
        // point.
        people.SaveBuffer();
        QVERIFY(people.BufferUnchanged());
        // The trailing blanks are cut on the way in, so the buffer still equals the saved copy.
        people.Buffer().SetValue("PEO:Name", "Ann  "); // the same value once stored
        QVERIFY(people.BufferUnchanged());
        people.Buffer().SetValue("PEO:Name", "Anna");
        QVERIFY(!people.BufferUnchanged());
    }

    void aDeletedOrMissingRecordIsReported()
    {
        Table& people = test_->people;
        people.ClearBuffer();
        people.Buffer().SetValue("PEO:Num", 99);
        QCOMPARE(people.Fetch(0).Code(), StoreError::NotFound);
        people.Buffer().SetValue("PEO:Num", 1);
        QVERIFY(people.Fetch(0));
        QVERIFY(people.Delete());
        // After a delete there is no current record to delete again, and row id 1, the record just
        // deleted, is no longer found.
        QCOMPARE(people.Delete().Code(), StoreError::NoCurrentRecord);
        QCOMPARE(people.FetchRow(1).Code(), StoreError::NotFound);
    }

private:
    std::unique_ptr<TestCatalogue> test_;
};

QTEST_GUILESS_MAIN(KeysTest)
#include "tst_Keys.moc"
