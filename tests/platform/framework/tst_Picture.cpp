/*
 * Checks that Picture turns values into text, and typed text back into values, as its picture
 * string says, under the default QLocale. Each test slot is fed by the `_data` slot of the same
 * name, one row at a time. Slots that switch the default locale switch it back to US English
 * before any comparison. A failed QCOMPARE returns from the slot at once, so restoring afterwards
 * would leave the wrong locale for the rows that follow.
 */
#include "platform/framework/Picture.h"
#include "platform/runtime/DayNumbers.h"

#include <QTest>

using namespace jornix;

class PictureTest : public QObject
{
    Q_OBJECT

private slots:
    // Fixes US English as the default, so rows without a locale column hold on any desktop: for
    // example "3/4/2026" and "2:05 PM".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void valuesShowAsTheirPictureSays_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        // A text picture shows a short string unchanged.
        QTest::newRow("text") << "@s30" << QVariant(QStringLiteral("jd")) << "jd";
        // The "-" in "@n-7" lets the number carry a sign; the row "negative refused without sign"
        // below shows that "@n7" will not read one.
        QTest::newRow("number") << "@n-7" << QVariant(-90) << "-90";
        // ".2" asks for two decimals, so 2.5 is shown as "2.50".
        QTest::newRow("number with decimals") << "@n10.2" << QVariant(2.5) << "2.50";
        QTest::newRow("zero shown") << "@n-7" << QVariant(0) << "0";
        // The trailing B shows zero as blank; the same picture without B, in the row above, shows
        // "0".
        QTest::newRow("zero blank") << "@n7B" << QVariant(0) << "";
        QTest::newRow("date in four-digit years")
            << "@d17" << QVariant(DayNumberFromDate(QDate(2026, 3, 4))) << "3/4/2026";
        // B does the same for dates: day number 0 means no date and shows nothing.
        QTest::newRow("no date blank") << "@D17B" << QVariant(0) << "";
        // Without B, day 0 is a real date, 12/28/1800, so a date picture needs B to show an empty
        // date as blank.
        QTest::newRow("day 0 as a date") << "@D17" << QVariant(0) << "12/28/1800";
        QTest::newRow("time") << "@t1" << QVariant(TimeFromQTime(QTime(14, 5))) << "2:05 PM";
    }
    void valuesShowAsTheirPictureSays()
    {
        QFETCH(QString, picture);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        // A fresh Picture is built from the row's string and formats the row's QVariant.
        QCOMPARE(Picture(picture).Format(value), shown);
    }

    // A number with decimals shows the decimal sign of the desktop's locale, which reads it back as it is.
    void numbersShowAsTheLocaleReadsThem_data()
    {
        // The locale is a name such as "de_DE", passed to QLocale to become the default for the
        // row.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("German") << "de_DE"
                                << "@n10.2" << 1.5 << "1,50";
        QTest::newRow("German zero") << "de_DE"
                                     << "@n10.2" << 0.0 << "0,00";
        // No thousands separator is expected even in German: "-12345,25", not "-12.345,25". This
        // keeps the shown text one that Parse reads back.
        QTest::newRow("German thousands") << "de_DE"
                                          << "@n-10.2" << -12345.25 << "-12345,25";
        QTest::newRow("French") << "fr_FR"
                                << "@n10.2" << 1.5 << "1,50";
        QTest::newRow("French thousands") << "fr_FR"
                                          << "@n10.1" << 12345.5 << "12345,5";
        QTest::newRow("American") << "en_US"
                                  << "@n10.2" << 1.5 << "1.50";
        QTest::newRow("American thousands") << "en_US"
                                            << "@n10.2" << 12345.0 << "12345.00";
        QTest::newRow("Japanese") << "ja_JP"
                                  << "@n10.2" << 1.5 << "1.50";
        // A whole-number picture shows no decimal sign, so it looks the same in every locale.
        QTest::newRow("German whole number") << "de_DE"
                                             << "@n-7" << 12345.0 << "12345";
    }
    void numbersShowAsTheLocaleReadsThem()
    {
        QFETCH(QString, locale);
        QFETCH(QString, picture);
        QFETCH(double, value);
        // The locale is set before the Picture is built, so construction, Format and Parse all run
        // under it.
        QLocale::setDefault(QLocale(locale));
        const Picture numbers(picture);
        const QString shown = numbers.Format(value);
        QVariant read;
        // The shown text is read back through the same picture; the round trip must fit and give
        // the original value.
        const bool fits = numbers.Parse(shown, read);
        // Restored before QTEST and QVERIFY, since either can leave the slot early.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QTEST(shown, "shown");
        QVERIFY(fits);
        QCOMPARE(read.toDouble(), value);
    }

    void typedTextIsReadThroughThePicture_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<QVariant>("value");
        // Text longer than the width is cut, not refused: "abcdefg" through "@s5" fits and reads
        // as "abcde".
        QTest::newRow("text cut to its width") << "@s5"
                                               << "abcdefg" << true << QVariant(QStringLiteral("abcde"));
        QTest::newRow("negative number") << "@n-7"
                                         << "-12" << true << QVariant(-12);
        QTest::newRow("negative refused without sign") << "@n7"
                                                       << "-12" << false << QVariant();
        QTest::newRow("letters refused") << "@n-7"
                                         << "1a" << false << QVariant();
        // A blank typed into a number reads as 0 and fits.
        QTest::newRow("blank number is 0") << "@n-7"
                                           << " " << true << QVariant(0);
        QTest::newRow("date") << "@d17"
                              << "3/4/2026" << true << QVariant(DayNumberFromDate(QDate(2026, 3, 4)));
        // With B, an empty date reads as day number 0, the "no date" value.
        QTest::newRow("blank date is no date") << "@d17B"
                                               << "" << true << QVariant(0);
        // February has no 30th, so the text is refused, not rolled over into March.
        QTest::newRow("no such date") << "@d17"
                                      << "2/30/2026" << false << QVariant();
    }
    void typedTextIsReadThroughThePicture()
    {
        QFETCH(QString, picture);
        QFETCH(QString, typed);
        QFETCH(bool, fits);
        QFETCH(QVariant, value);
        QVariant read;
        QCOMPARE(Picture(picture).Parse(typed, read), fits);
        // Values are compared as strings, so an int and a number of another QVariant type with the
        // same text count as equal. Rows that do not fit carry an invalid QVariant, which is never
        // compared.
        if (fits)
            QCOMPARE(read.toString(), value.toString());
    }

    // Dates as users type them, read through the picture of the desktop's short date: its own form, the
    // desktop's short form with two-digit years, ISO, and numbers in the order the picture shows them (a
    // picture that names the month, as the C locale's "20 Dec 2026", reads numbers as month/day/year).
    void typedDatesAreReadAsUsersWriteThem_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // invalid: the text is no date
        const QDate december20(2026, 12, 20);
        QTest::newRow("US: as shown") << "en_US"
                                      << "@d17"
                                      << "12/20/2026" << december20;
        QTest::newRow("US: short form") << "en_US"
                                        << "@d17B"
                                        << "12/20/26" << december20;
        QTest::newRow("US: leading zeros, dashes") << "en_US"
                                                   << "@d17"
                                                   << "03-04-2026" << QDate(2026, 3, 4);
        QTest::newRow("US: ISO") << "en_US"
                                 << "@d17"
                                 << "2026-12-20" << december20;
        QTest::newRow("US: month by name") << "en_US"
                                           << "@d17"
                                           << "Dec 20, 2026" << december20;
        QTest::newRow("US: blanks around") << "en_US"
                                           << "@d17B"
                                           << "  12/20/2026 " << december20;
        // US pictures read numbers month first, so "20/12" asks for month 20 and is refused rather
        // than swapped.
        QTest::newRow("US: day and month swapped") << "en_US"
                                                   << "@d17"
                                                   << "20/12/2026" << QDate();
        QTest::newRow("US: no 31 June") << "en_US"
                                        << "@d17"
                                        << "6/31/2026" << QDate();
        // A day and month without a year is refused.
        QTest::newRow("US: two parts") << "en_US"
                                       << "@d17"
                                       << "12/20" << QDate();
        QTest::newRow("US: words") << "en_US"
                                   << "@d17"
                                   << "next friday" << QDate();
        // Two digits "76" read as 1976, while "26" in the short-form row above reads as 2026. The
        // century thus depends on the two digits.
        QTest::newRow("US: 19xx from two digits") << "en_US"
                                                  << "@d17"
                                                  << "7/4/76" << QDate(1976, 7, 4);
        QTest::newRow("German: as shown") << "de_DE"
                                          << "@d17"
                                          << "20.12.2026" << december20;
        QTest::newRow("German: short form") << "de_DE"
                                            << "@d17B"
                                            << "20.12.26" << december20;
        // German accepts slashes as well as its own dots, still day first.
        QTest::newRow("German: with slashes") << "de_DE"
                                              << "@d17"
                                              << "20/12/2026" << december20;
        QTest::newRow("German: ISO") << "de_DE"
                                     << "@d17"
                                     << "2026-12-20" << december20;
        QTest::newRow("German: month by name") << "de_DE"
                                               << "@d17"
                                               << "20. Dezember 2026" << december20;
        // German reads day first, so "12.20" asks for month 20 and is refused.
        QTest::newRow("German: no month 20") << "de_DE"
                                             << "@d17"
                                             << "12.20.2026" << QDate();
        QTest::newRow("British: as shown") << "en_GB"
                                           << "@d17"
                                           << "20/12/2026" << december20;
        QTest::newRow("C: as shown") << "C"
                                     << "@d17"
                                     << "20 Dec 2026" << december20;
        QTest::newRow("C: numbers month first") << "C"
                                                << "@d17"
                                                << "12/20/2026" << december20;
        QTest::newRow("C: ISO") << "C"
                                << "@d17B"
                                << "2026-12-20" << december20;
        // "Dex" names no month, so the text is refused.
        QTest::newRow("C: a month of no name") << "C"
                                               << "@d17"
                                               << "20 Dex 2026" << QDate();
    }
    void typedDatesAreReadAsUsersWriteThem()
    {
        QFETCH(QString, locale);
        QFETCH(QString, picture);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QLocale::setDefault(QLocale(locale));
        QVariant read;
        // The picture is built after the locale is set, and the locale is restored before any
        // comparison, as in numbersShowAsTheLocaleReadsThem.
        const bool fits = Picture(picture).Parse(typed, read);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // An invalid expected date means the text must be refused; a valid one means it must fit.
        QCOMPARE(fits, date.isValid());
        if (fits)
            QCOMPARE(DateFromDayNumber(read.toInt()), date);
    }
};

// QTEST_MAIN makes the application object and runs every private slot in order.
QTEST_MAIN(PictureTest)
#include "tst_Picture.moc"
