#include "platform/reportengine/TextLines.h"

#include <QApplication>
#include <QTest>

using namespace jornix;

namespace {

// Far below the 64th of a pixel the shaper measures in, far above the rounding of millimetres to pixels.
constexpr double Hair = 1e-6;

enum class Expect
{
    Whole,
    Broken
};

QString WithoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

QString Padded(const QString& text, int spaces)
{
    return text + QString(spaces, QLatin1Char(' '));
}

} // namespace

class TestTextLines : public QObject
{
    Q_OBJECT

private slots:
    // A line is kept whole exactly when its shaped width fits the column, whether it is measured by its
    // characters, by its parts (a padded text) or shaped whole.
    void aLineIsKeptWholeExactlyWhenItsShapedWidthFits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("expect");
        const auto rows = [](const char* name, const QString& text) {
            const double shaped = TextWidth(TextStyle(), text);
            QTest::newRow(qPrintable(QStringLiteral("%1, loosely").arg(QLatin1String(name))))
                << text << 2 * shaped << int(Expect::Whole);
            QTest::newRow(qPrintable(QStringLiteral("%1, exactly its width").arg(QLatin1String(name))))
                << text << shaped + Hair << int(Expect::Whole);
            QTest::newRow(qPrintable(QStringLiteral("%1, just under").arg(QLatin1String(name))))
                << text << shaped - Hair << int(Expect::Broken);
        };
        rows("short", QStringLiteral("Ok"));
        rows("kerned", QStringLiteral("AVAYA Tower, To Ty"));
        rows("kerned, padded", Padded(QStringLiteral("AVAYA Tower, To Ty"), 20));
        rows("accented, padded", Padded(QStringLiteral("Année Über façade"), 7));
        rows("ends kerned against a space, padded", Padded(QStringLiteral("Number 7 of T"), 3));
        rows("one space of padding", Padded(QStringLiteral("Wave AV"), 1));
        rows("RTL, padded", Padded(QStringLiteral("שלום עולם"), 5));
        rows("CJK", QStringLiteral("日本語 の テキスト"));
        rows("CJK, padded", Padded(QStringLiteral("日本語 の テキスト"), 4));

        const QString text = QStringLiteral("Task number 1234 of the list");
        QTest::newRow("one character over")
            << text << TextWidth(TextStyle(), text.chopped(1)) + Hair << int(Expect::Broken);
    }

    void aLineIsKeptWholeExactlyWhenItsShapedWidthFits()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(int, expect);
        const QStringList lines = BreakLines(text, TextStyle(), width, true);
        switch (Expect(expect)) {
        case Expect::Whole:
            QCOMPARE(lines, QStringList{text});
            break;
        case Expect::Broken: // at a space or between characters, nothing lost but the spaces broken at
            QVERIFY2(lines != QStringList{text}, qPrintable(lines.join(QLatin1Char('|'))));
            QCOMPARE(WithoutSpaces(lines.join(QString())), WithoutSpaces(text));
            break;
        }
    }

    void ownLineBreaksAlwaysBreak()
    {
        QCOMPARE(BreakLines(QStringLiteral("first\r\n\nthird"), TextStyle(), 100, true),
                 (QStringList{"first", "", "third"}));
        QCOMPARE(BreakLines(QStringLiteral("first\nsecond"), TextStyle(), 1, false),
                 (QStringList{"first", "second"}));
    }

    // Each row of a report measures its cells: a text whose characters fit is not shaped, nor is the text of
    // a padded field whose padding alone overruns the column once its spaces have been measured.
    void textsThatPlainlyFitOrOverrunAreNotShaped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits") << QStringLiteral("Task number 4321 of the list") << 80.0
                              << QStringList{"Task number 4321 of the list"};
        QTest::newRow("fits, padded")
            << Padded(QStringLiteral("admin"), 3) << 40.0 << QStringList{Padded(QStringLiteral("admin"), 3)};
        QTest::newRow("padding overruns") << Padded(QStringLiteral("Task number 4321 of the list"), 230)
                                          << 76.0 << QStringList{"Task number 4321 of the list"};
    }

    void textsThatPlainlyFitOrOverrunAreNotShaped()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QStringList, lines);
        // The spaces and the kerning of the last letter are measured once for the font.
        BreakLines(Padded(QStringLiteral("Task number 1 of the list"), 230), TextStyle(), width, true);
        const qint64 before = ShapedTextMeasures();
        QCOMPARE(BreakLines(text, TextStyle(), width, true), lines);
        QCOMPARE(ShapedTextMeasures(), before);
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TestTextLines test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TextLines.moc"
