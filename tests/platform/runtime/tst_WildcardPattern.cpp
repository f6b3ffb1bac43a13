/*
 * Checks in one data-driven test that WildcardPattern matches a text only when the pattern covers
 * all of it. Each row of the data function gives a pattern, the mode flags as an int, a text and
 * the expected answer. The test function builds a pattern from the first two and compares Matches
 * on the text with the last. The rows cover case folding with and without IgnoreCase (ß against ss
 * among it), stars and question marks, trailing and leading blanks, characters taken literally,
 * and long or star-heavy patterns that must still end.
 */
#include "platform/runtime/WildcardPattern.h"

#include <QtTest>

using namespace jornix;

class WildcardPatternTest : public QObject
{
    Q_OBJECT

private slots:
    // The mode column is an int so that flags can be OR-ed together, as anyCase does below.
    void aTextMatchesWhenThePatternCoversItWhole_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        // Wildcard alone keeps case: the "case kept" rows fail on Meeting against meet.
        const int exact = WildcardPattern::Wildcard;
        const int anyCase = WildcardPattern::Wildcard | WildcardPattern::IgnoreCase;
        QTest::newRow("case ignored") << "*meet*" << anyCase << "Meeting with Bob" << true;
        QTest::newRow("case kept") << "*meet*" << exact << "Meeting with Bob" << false;
        QTest::newRow("case kept, same case") << "*Meet*" << exact << "Meeting with Bob" << true;
        QTest::newRow("folding beyond Latin-1") << "*ΣΟΦΊΑ*" << anyCase << "η σοφία" << true;
        QTest::newRow("ß found by ss") << "*strasse*" << anyCase << "Straße" << true;
        QTest::newRow("ß found by capital SS") << "*STRASSE*" << anyCase << "straße" << true;
        QTest::newRow("ß finds ss") << "*straße*" << anyCase << "STRASSE" << true;
        QTest::newRow("a part of a word with ß") << "*gartenstr*" << anyCase << "Gartenstraße" << true;
        // Under IgnoreCase ß stands for ss, so a piece may end after its first s: gartenstras ends
        // inside ß.
        QTest::newRow("a part up to half of ß") << "*gartenstras*" << anyCase << "Gartenstraße" << true;
        QTest::newRow("capital umlauts") << "*ÄRGER*" << anyCase << "ärger" << true;
        QTest::newRow("capital sharp s") << "*STRAẞE*" << anyCase << "Straße" << true;
        QTest::newRow("a ligature") << "*office*" << anyCase << "the oﬃce" << true;
        // A question mark still takes ß as one character, and the next row shows it does not take
        // the two letters ss.
        QTest::newRow("question mark is ß") << "stra?e" << anyCase << "Straße" << true;
        QTest::newRow("ß is no s") << "stra?e" << anyCase << "Strasse" << false;
        QTest::newRow("ß and ss, case kept") << "*strasse*" << exact << "Straße" << false;
        QTest::newRow("ß alone") << "ss" << anyCase << "ß" << true;
        // Folded to ss, the text ß ends in s, so *s matches it.
        QTest::newRow("ß against s") << "*s" << anyCase << "ß" << true;
        QTest::newRow("a letter beyond the BMP") << "*\U00010400*" << anyCase << "\U00010428" << true;
        QTest::newRow("star between letters") << "*m*g*" << anyCase << "a meeting" << true;
        QTest::newRow("star finds none") << "*m*z*" << anyCase << "a meeting" << false;
        QTest::newRow("question mark is one character") << "*m???t*" << anyCase << "a meeting" << false;
        QTest::newRow("question mark fits one") << "*m?et*" << anyCase << "a meeting" << true;
        QTest::newRow("no star: the whole text") << "meet" << anyCase << "meeting" << false;
        QTest::newRow("no star, equal") << "MEETING" << anyCase << "meeting" << true;
        QTest::newRow("head and tail") << "a*g" << anyCase << "a meeting" << true;
        // The head ab and the tail ba would need the same b: aba has three characters where they
        // need four.
        QTest::newRow("head and tail overlap") << "ab*ba" << anyCase << "aba" << false;
        // Trailing blanks are dropped on either side, in the text here and in the pattern in the
        // next row.
        QTest::newRow("trailing blanks of the text") << "*ing" << anyCase << "a meeting   " << true;
        QTest::newRow("trailing blanks of the pattern") << "a meeting   " << anyCase << "a meeting" << true;
        QTest::newRow("leading blanks count") << "* meet*" << anyCase << "meeting" << false;
        QTest::newRow("bracket is literal") << "*[ab]*" << anyCase << "see [ab] here" << true;
        QTest::newRow("bracket is no class") << "*[ab]*" << anyCase << "a" << false;
        QTest::newRow("percent is literal") << "*50%*" << anyCase << "a 50% rise" << true;
        QTest::newRow("percent is no star") << "*5%*" << anyCase << "a 50 rise" << false;
        QTest::newRow("underscore is literal") << "*a_b*" << anyCase << "a_b" << true;
        QTest::newRow("underscore is no question mark") << "*a_b*" << anyCase << "axb" << false;
        QTest::newRow("backslash is literal") << "*a\\*" << anyCase << "a\\b" << true;
        // Any number of stars matches the empty text, while a pattern that needs one a does not.
        QTest::newRow("star alone") << "***" << anyCase << "" << true;
        QTest::newRow("empty text") << "*a*" << anyCase << "" << false;
        const QString longWord(1020, QLatin1Char('x'));
        // The pattern is 1022 characters, 1020 x between two stars; the stars take the < and >
        // around the run.
        QTest::newRow("1022-character pattern")
            << "*" + longWord + "*" << anyCase << "<" + longWord + ">" << true;
        // 1019 x cannot hold the run of 1020, so the match must fail.
        QTest::newRow("1022-character pattern, one short")
            << "*" + longWord + "*" << anyCase << QString(1019, QLatin1Char('x')) << false;
        // The leading star takes aa, the question mark takes !, and the trailing star takes
        // nothing.
        QTest::newRow("long piece with a question mark")
            << "*" + QString(100, 'x') + "?" + QString(100, 'y') + "*" << anyCase
            << "aa" + QString(100, 'x') + "!" + QString(100, 'y') << true;
        // Patterns that make a backtracking matcher try every way of sharing the text among the stars.
        QString stars;
        for (int n = 0; n < 500; ++n)
            stars += QStringLiteral("*a");
        // 1 << 20 makes 1,048,576 letters a; the rows use exact mode, so no case folding is
        // involved.
        const QString as(1 << 20, QLatin1Char('a'));
        // With no b in the text every placing of the 500 a pieces fails, and the answer must still
        // come back.
        QTest::newRow("many stars, no hit") << stars + "*b" << exact << as << false;
        QTest::newRow("many stars, a hit at the end") << stars + "*b" << exact << as + "b" << true;
    }
    void aTextMatchesWhenThePatternCoversItWhole()
    {
        QFETCH(QString, pattern);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        // QFETCH reads the columns by the names given in the data function, so the two must match.
        QCOMPARE(WildcardPattern(pattern, mode).Matches(text), matches);
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(WildcardPatternTest)
#include "tst_WildcardPattern.moc"
