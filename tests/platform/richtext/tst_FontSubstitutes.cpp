#include "platform/richtext/FontSubstitutes.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

using namespace jornix;

// Documents name Times New Roman, Arial and Courier New, which Linux desktops lack: the fonts of the same
// widths are installed with the program and stand in for them.
class FontSubstitutesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { PreferMetricCompatibleFonts(); }

    void aMissingFontIsShownInTheFontOfItsWidths_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Times New Roman") << "Times New Roman"
                                         << "Liberation Serif";
        QTest::newRow("Arial") << "Arial"
                               << "Liberation Sans";
        QTest::newRow("Courier New") << "Courier New"
                                     << "Liberation Mono";
        QTest::newRow("Helvetica") << "Helvetica"
                                   << "Liberation Sans";
    }
    void aMissingFontIsShownInTheFontOfItsWidths()
    {
        QFETCH(QString, named);
        QFETCH(QString, shown);
        QVERIFY2(QFontDatabase::families().contains(shown), qPrintable(shown + " is not installed"));
        if (QFontDatabase::families().contains(named))
            QSKIP("the font itself is installed");
        QFont font(named, 12);
        QCOMPARE(QFontInfo(font).family(), shown);
        QCOMPARE(QFontMetrics(font).horizontalAdvance(QStringLiteral("A line of a note")),
                 QFontMetrics(QFont(shown, 12)).horizontalAdvance(QStringLiteral("A line of a note")));
    }

    // A font the machine has is shown as itself.
    void anInstalledFontStaysItself()
    {
        const QString family = QStringLiteral("DejaVu Sans");
        if (!QFontDatabase::families().contains(family))
            QSKIP("DejaVu Sans is not installed");
        QCOMPARE(QFontInfo(QFont(family, 12)).family(), family);
    }
};

QTEST_MAIN(FontSubstitutesTest)
#include "tst_FontSubstitutes.moc"
