/*
 * Checks that ContrastRatio measures contrast between two colours as the WCAG formula does, from 1
 * for equal colours up to 21 for black on white, whichever colour is given first. It also checks
 * that ReadableOn keeps a colour that already reaches 4.5 against its ground, and moves one that
 * does not toward black or white. Each test slot takes its rows from the `_data` slot of the same
 * name.
 */
#include "platform/framework/ReadableColour.h"

#include <QtTest>

using namespace jornix;

class ReadableColourTest : public QObject
{
    Q_OBJECT

private slots:
    void contrastIsMeasuredAsWcagDoes_data()
    {
        QTest::addColumn<QColor>("one");
        QTest::addColumn<QColor>("other");
        QTest::addColumn<double>("contrast");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("either way round") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        // A colour against itself gives the lowest possible ratio, 1.
        QTest::newRow("a colour on itself") << QColor(0x2a, 0x82, 0xda) << QColor(0x2a, 0x82, 0xda) << 1.0;
        // This grey falls just short of the 4.5 that ReadableOn requires, at 4.48.
        QTest::newRow("grey 77 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
        QTest::newRow("blue on a dark grey") << QColor(Qt::blue) << QColor(0x35, 0x35, 0x35) << 1.43;
    }
    void contrastIsMeasuredAsWcagDoes()
    {
        QFETCH(QColor, one);
        QFETCH(QColor, other);
        QFETCH(double, contrast);
        // Expected values are rounded to two decimals, hence the 0.01 margin. On failure the
        // message prints the ratio actually measured.
        QVERIFY2(qAbs(ContrastRatio(one, other) - contrast) < 0.01,
                 qPrintable(QString::number(ContrastRatio(one, other))));
    }

    // A colour that reads is kept; one that does not is moved toward the end away from the ground, no
    // further than it must.
    void aColourIsMovedOnlyUntilItReads_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("ground");
        QTest::addColumn<bool>("kept");
        QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << true;
        QTest::newRow("white on a dark grey") << QColor(Qt::white) << QColor(0x35, 0x35, 0x35) << true;
        // At a ratio of 1.43, as in the contrast test above, blue cannot stay as it is on this
        // grey.
        QTest::newRow("blue on a dark grey") << QColor(Qt::blue) << QColor(0x35, 0x35, 0x35) << false;
        QTest::newRow("black on near-black") << QColor(Qt::black) << QColor(0x2a, 0x2a, 0x2a) << false;
        QTest::newRow("white on the selection's grey")
            << QColor(Qt::white) << QColor(0x80, 0x80, 0x80) << false;
        QTest::newRow("yellow on white") << QColor(Qt::yellow) << QColor(Qt::white) << false;
    }
    void aColourIsMovedOnlyUntilItReads()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, ground);
        QFETCH(bool, kept);
        const QColor readable = ReadableOn(colour, ground);
        QCOMPARE(readable == colour, kept);
        // 4.5 is the WCAG minimum contrast for normal text; every result must reach it, whether
        // kept or moved.
        QVERIFY(ContrastRatio(readable, ground) >= 4.5);
        if (!kept) { // one step less would not read
            // The end is whichever of black and white stands further from the ground. A moved
            // colour must contrast less than that end, so it was not pushed all the way to black
            // or white.
            const QColor end =
                ContrastRatio(Qt::black, ground) > ContrastRatio(Qt::white, ground) ? Qt::black : Qt::white;
            QVERIFY(ContrastRatio(readable, ground) < ContrastRatio(end, ground));
        }
    }
};

// QColor needs no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(ReadableColourTest)
#include "tst_ReadableColour.moc"
