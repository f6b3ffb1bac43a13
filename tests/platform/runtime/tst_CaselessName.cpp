/*
 * Checks that CaselessHash and CaselessName match names by Unicode case folding. Each data row
 * stores one name, seeks another, and says whether the two should match. The test checks lookup,
 * equality, hash agreement, and that inserting the name again in another case replaces the value
 * instead of adding a key.
 */
#include "platform/runtime/CaselessName.h"

#include <QtTest>

using namespace jornix;

class CaselessNameTest : public QObject
{
    Q_OBJECT

private slots:
    // A name is found however its letters are cased, also beyond ASCII, and only the same name is found.
    void aNameIsFoundInAnyCase_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sought");
        QTest::addColumn<bool>("found");
        QTest::newRow("same spelling") << "LOG:LogDate"
                                       << "LOG:LogDate" << true;
        QTest::newRow("upper case") << "LOG:LogDate"
                                    << "LOG:LOGDATE" << true;
        QTest::newRow("lower case") << "LOG:LogDate"
                                    << "log:logdate" << true;
        QTest::newRow("another name") << "LOG:LogDate"
                                      << "LOG:LogTime" << false;
        QTest::newRow("a longer name") << "LOG:LogDate"
                                       << "LOG:LogDate2" << false;
        QTest::newRow("blank") << "LOG:LogDate"
                               << "" << false;
        QTest::newRow("letters beyond ASCII") << "Änderung"
                                              << "äNDERUNG" << true;
        QTest::newRow("Greek") << "ΣΟΦΊΑ"
                               << "σοφία" << true;
        // The Kelvin sign and ASCII K fold to the same letter, so this name matches even though
        // its first code point differs from the stored one.
        QTest::newRow("the Kelvin sign folds to k") << "Kelvin" << QString(QChar(0x212A)) + "ELVIN" << true;
        QTest::newRow("an accent counts") << "Cafe"
                                          << "Café" << false;
        QTest::newRow("punctuation is not a letter") << "a_b"
                                                     << "a-b" << false;
    }
    void aNameIsFoundInAnyCase()
    {
        QFETCH(QString, stored);
        QFETCH(QString, sought);
        QFETCH(bool, found);
        CaselessHash<int> names;
        names.insert(stored, 7);
        // A second, unrelated entry gives the size check below something to count. It also shows
        // that a miss returns the default -1 and not the value of some other entry.
        names.insert(QStringLiteral("Other"), 8);
        QCOMPARE(names.value(sought, -1), found ? 7 : -1);
        QCOMPARE(CaselessName(stored) == CaselessName(sought), found);
        // Keys that compare equal must hash alike under the same seed, or a hash container could
        // miss the match; both calls here use one seed.
        if (found)
            QCOMPARE(qHash(CaselessName(stored), 11), qHash(CaselessName(sought), 11));
        // Inserted again in another case, the name keeps its one entry.
        if (found) {
            names.insert(sought, 9);
            // The size must stay 2, the stored name and Other. A third entry would mean the insert
            // in another case added a key instead of replacing the value.
            QCOMPARE(names.size(), 2);
            QCOMPARE(names.value(stored), 9);
        }
    }
};

QTEST_APPLESS_MAIN(CaselessNameTest)
#include "tst_CaselessName.moc"
