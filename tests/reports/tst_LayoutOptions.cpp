/*
 * Checks how a layout's print options for one area are packed into the bar-separated memo text
 * that stores them, and read back from it. InitialLayoutOptions gives an area's defaults,
 * UnpackLayoutOptions reads a memo for an area and PackLayoutOptions writes the options back as
 * text. Each test row packs a result and compares the text, so unpacking and packing must agree on
 * the order of the values.
 */
#include "reports/PackLayoutOptions.h"

#include "reports/FactoryOptions.h"

#include <QTest>

using namespace jornix;
using namespace jornix::test;

// The default print options of a layout, packed into and read back from its memo.
class LayoutOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Areas 1 to 4 and 6 compare with the factory memos from FactoryOptions.h; areas 9 and 0 have
    // no options and pack to empty text.
    void packsInitialOptions_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("memo");
        QTest::newRow("log events") << 1 << LogEventOptions;
        QTest::newRow("tasks") << 2 << TaskOptions;
        QTest::newRow("contacts") << 3 << ContactOptions;
        QTest::newRow("reminders") << 4 << ReminderOptions;
        QTest::newRow("scrap book") << 6 << OneRecordOptions;
        QTest::newRow("area 9") << 9 << "";
        QTest::newRow("area 0") << 0 << "";
    }
    void packsInitialOptions()
    {
        QFETCH(int, area);
        QFETCH(QString, memo);
        // The first compare shows that the defaults pack to the factory memo. The second shows
        // that unpacking that memo and packing it again gives it back unchanged.
        QCOMPARE(PackLayoutOptions(area, InitialLayoutOptions(area)), memo);
        QCOMPARE(PackLayoutOptions(area, UnpackLayoutOptions(area, memo)), memo);
    }

    void unpacks_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("packed");
        // A short memo keeps the values it holds and is filled out to the area's full list: tasks
        // pack to 13 values, reminders to 8, log events to 6, contacts and area 5 to 2.
        QTest::newRow("task sort order only") << 2 << "12|5|"
                                              << "12|5|1|0|0|1|0|0|1|0|0|1|1|";
        QTest::newRow("reminder two values") << 4 << "7|2|3|"
                                             << "7|2|3|1|1|1|0|0|";
        QTest::newRow("not numbers read as zeros") << 1 << "x|y|"
                                                   << "5|0|0|1|0|0|";
        // Trace: in "5|2|3", 5 and 2 are read, and 3 has no closing bar, so it is not read. The
        // result is 5|2|0|1|0|0|.
        QTest::newRow("last value without bar ignored") << 1 << "5|2|3"
                                                        << "5|2|0|1|0|0|";
        QTest::newRow("trailing blanks") << 3 << "1|4|   "
                                         << "1|4|";
        // Area 5 packs only two values, so 7 and 8 are dropped.
        QTest::newRow("values beyond the area") << 5 << "1|2|7|8|"
                                                << "1|2|";
        QTest::newRow("dates kept") << 1 << "5|3|2|2|45000|45100|"
                                    << "5|3|2|2|45000|45100|";
        // A blank memo, or one with no bar at all, such as "7", gives the area's factory memo.
        QTest::newRow("blank memo") << 2 << "" << TaskOptions;
        QTest::newRow("count alone") << 4 << "7" << ReminderOptions;
        QTest::newRow("other area") << 9 << "5|1|"
                                    << "";
    }
    void unpacks()
    {
        QFETCH(int, area);
        QFETCH(QString, memo);
        QFETCH(QString, packed);
        QCOMPARE(PackLayoutOptions(area, UnpackLayoutOptions(area, memo)), packed);
    }
};

QTEST_GUILESS_MAIN(LayoutOptionsTest)
#include "tst_LayoutOptions.moc"
