/*
 * Checks the report formula language end to end: each test declares typed items, parses a formula
 * and compares the text it evaluates to. Declared keeps a table of items and hands out
 * FormulaContext objects whose lookup reads that table at evaluation time, together with a page
 * and a last page. Value runs EvaluateText and turns a failing status into "error: " and its
 * message, so a wrong result shows why in the comparison output. Tests that read dates or times
 * either fix the clock or set the default locale, and the fixture resets both.
 */
#include "platform/reportengine/Formula.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"

#include <QtTest>

using namespace jornix;

namespace {

using Items = QHash<QString, FormulaItem>;

// Items as a job declares them: names without regard to case, a later declaration replacing an earlier one.
struct Declared
{
    // Keys are stored case-folded, so "Contacts.LName" and "CONTACTS.LNAME" share one entry.
    Items items;

    // Insert replaces any entry under the same folded key, which is how a later declaration wins
    // over an earlier one.
    void Declare(const QString& name, const QString& value, quint32 type)
    {
        items.insert(name.toCaseFolded(), {value, type});
    }
    // The returned context captures this Declared by pointer, so it must not outlive it; because
    // lookups happen at evaluation time, they see whatever is declared when the formula runs.
    FormulaContext Context(int page = 1, int lastPage = 1) const
    {
        FormulaContext context;
        // The name asked for is folded the same way as in Declare, so a formula may spell an item
        // in any case.
        context.items = [this](const QString& name) -> std::optional<FormulaItem> {
            const auto found = items.constFind(name.toCaseFolded());
            // An unknown name gives nullopt rather than an empty item; the language's tests show
            // such items read as empty, false and not defined.
            return found == items.constEnd() ? std::nullopt : std::optional<FormulaItem>(*found);
        };
        context.page = page;
        context.lastPage = lastPage;
        return context;
    }
};

// A successful status converts to true and the evaluated text is returned; otherwise the status
// message is returned with an "error: " prefix.
QString Value(const QString& formula, const FormulaContext& context)
{
    QString text;
    const Status status = Formula(formula).EvaluateText(context, text);
    return status ? text : QStringLiteral("error: ") + status.Message();
}

// Turns a store day number into the value text a date item carries by adding JulianDayOffset;
// other rows give such texts directly, like "2460675".
QString DateValue(int dayNumber)
{
    return QString::number(dayNumber + JulianDayOffset);
}

} // namespace

class FormulaTest : public QObject
{
    Q_OBJECT

private slots:
    // The C locale keeps the output of numbers and dates independent of the machine running the
    // tests.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Runs after every test function, so a clock fixed in theFormulaLanguage does not carry into
    // the next test.
    void cleanup() { SetFixedClock({}); }

    // Each row declares X.Item with one type and value text and shows how the formula reads it.
    void valueTextsReadByType_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QString>("valueText");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        const quint32 date = FormulaItem::DateType, number = FormulaItem::NumericType,
                      boolean = FormulaItem::BooleanType, text = FormulaItem::TextType;
        QTest::newRow("a leap day") << date << DateValue(81512) << "Date$(X.Item)"
                                    << "02/29/2024";
        QTest::newRow("the day after it") << date << DateValue(81513) << "Date$(X.Item)"
                                          << "03/01/2024";
        QTest::newRow("the last day of a year") << date << "2460675"
                                                << "Date$(X.Item)"
                                                << "12/31/2024";
        QTest::newRow("the first day of the next") << date << "2460676"
                                                   << "Date$(X.Item)"
                                                   << "01/01/2025";
        QTest::newRow("a year's end before") << date << "2460309"
                                             << "Date$(X.Item)"
                                             << "12/31/2023";
        QTest::newRow("the day of the store's first date") << date << DateValue(4) << "Date$(X.Item)"
                                                           << "01/01/1801";
        // 1e1000 is too large for a double; such a date shows as blank and counts as empty.
        QTest::newRow("no date") << date << "1e1000"
                                 << "Date$(X.Item)"
                                 << "";
        QTest::newRow("an empty date") << date << ""
                                       << "Date$(X.Item)"
                                       << "";
        QTest::newRow("no date is empty") << date << "1e1000"
                                          << "Empty(X.Item)"
                                          << "1";
        QTest::newRow("a date with a format") << date << DateValue(81512) << "Date$(X.Item, 'dd.mm.yyyy')"
                                              << "29.02.2024";
        QTest::newRow("names of day and month")
            << date << DateValue(81512) << "Date$(X.Item, 'dddd d mmm yy')"
            << "Thursday 29 Feb 24";
        // Date$ ignores the fraction of a day, and Time$ reads only that fraction, as the next
        // rows show.
        QTest::newRow("the day of a date and time") << date << "2460369.75"
                                                    << "Date$(X.Item)"
                                                    << "02/29/2024";
        // 0.75 of 24 hours is 18 hours, so the time shows as 18:00.
        QTest::newRow("three quarters of a day") << date << ".75"
                                                 << "Time$(X.Item)"
                                                 << "18:00";
        QTest::newRow("the time of a date and time") << date << "2460369.75"
                                                     << "Time$(X.Item)"
                                                     << "18:00";
        // 8640000 is 86400 × 100, so the value is half a day plus one hundredth of a second; shown
        // to whole seconds it is 12:00:00.
        QTest::newRow("a document time of noon")
            << date << QString::number(4320001 / 8640000.0, 'f', 10) << "Time$(X.Item, 'hh:mm:ss')"
            << "12:00:00";
        QTest::newRow("no time") << date << "0"
                                 << "Time$(X.Item)"
                                 << "00:00";
        // 9 h 5 min 7 s is 32707 seconds, divided by 86400; 'g' with 17 digits keeps the fraction
        // exact enough to show 07 seconds, and "h" prints the hour without a leading zero.
        QTest::newRow("a time with a format")
            << date << QString::number((9 * 3600 + 5 * 60 + 7) / 86400.0, 'g', 17)
            << "Time$(X.Item, 'h.mm.ss')"
            << "9.05.07";
        QTest::newRow("a boolean 1") << boolean << "1"
                                     << "Cond(X.Item, 'yes', 'no')"
                                     << "yes";
        QTest::newRow("a boolean 0") << boolean << "0"
                                     << "Cond(X.Item, 'yes', 'no')"
                                     << "no";
        QTest::newRow("a number") << number << "42"
                                  << "X.Item + 1"
                                  << "43";
        // A numeric item is shown in its shortest form, so "2.50" prints as 2.5.
        QTest::newRow("a number in its shortest form") << number << "2.50"
                                                       << "X.Item"
                                                       << "2.5";
        // An empty numeric value gives an empty Str$ and counts as empty, so only "1" is left.
        QTest::newRow("a number without a value") << number << ""
                                                  << "Str$(X.Item) & Empty(X.Item)"
                                                  << "1";
        // As numbers 10 > 9 holds, while as texts "10" sorts before "9", which is why the next row
        // gives 0.
        QTest::newRow("numbers compare as numbers") << number << "10"
                                                    << "X.Item > 9"
                                                    << "1";
        QTest::newRow("texts compare as texts") << text << "10"
                                                << "X.Item > '9'"
                                                << "0";
        // A text item keeps its trailing blanks when joined, yet the comparison two rows below
        // ignores them.
        QTest::newRow("a text keeps its width") << text << "Smith   "
                                                << "X.Item & '!'"
                                                << "Smith   !";
        QTest::newRow("a text without trailing blanks") << text << "Smith   "
                                                        << "RTrim$(X.Item) & '!'"
                                                        << "Smith!";
        QTest::newRow("trailing blanks do not count in comparisons") << text << "Smith   "
                                                                     << "X.Item = 'Smith'"
                                                                     << "1";
        // A drawing item is read as the text of its value.
        QTest::newRow("a picture is a text") << FormulaItem::DrawingType << "/tmp/TXF1.svg"
                                             << "X.Item"
                                             << "/tmp/TXF1.svg";
    }
    // Each row gets a fresh Declared, so no item carries over from another row.
    void valueTextsReadByType()
    {
        QFETCH(quint32, type);
        QFETCH(QString, valueText);
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        Declared declared;
        declared.Declare("X.Item", valueText, type);
        QCOMPARE(Value(formula, declared.Context()), expected);
    }

    // The names of days and months are English whatever the desktop's language, as the rest of the
    // pictures around them.
    void dateNamesAreEnglishInEveryLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // en_US is included so the same English names are expected even in an English locale.
        for (const char* locale : {"de_DE", "fr_FR", "ja_JP", "en_US"}) {
            QTest::addRow("%s, long names", locale) << locale << "dddd, mmmm dd, yyyy"
                                                    << "Saturday, December 12, 2026";
            QTest::addRow("%s, short names", locale) << locale << "ddd d mmm yy"
                                                     << "Sat 12 Dec 26";
        }
    }
    void dateNamesAreEnglishInEveryLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, format);
        // Only the default locale changes; the formula must not use it for day or month names.
        QLocale::setDefault(QLocale(locale));
        Declared declared;
        declared.Declare("X.Item", DateValue(DayNumberFromDate(QDate(2026, 12, 12))), FormulaItem::DateType);
        const QString shown = Value(QStringLiteral("Date$(X.Item, '%1')").arg(format), declared.Context());
        // Restored before QTEST because a failing comparison returns from the function, and
        // cleanup does not reset the locale.
        QLocale::setDefault(QLocale::c());
        QTEST(shown, "expected");
    }

    // Only Contacts.LName is declared; each row reaches it under another case or asks for an item
    // never declared.
    void itemsAreFoundByNameInAnyCase_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        QTest::newRow("an undeclared item is empty") << "Contacts.Missing"
                                                     << "";
        QTest::newRow("an undeclared item is false") << "Cond(Contacts.Missing, 'yes', 'no')"
                                                     << "no";
        QTest::newRow("an undeclared item is not defined") << "Defined(Contacts.Missing)"
                                                           << "0";
        QTest::newRow("an undeclared item joins as nothing") << "'[' & Contacts.Missing & ']'"
                                                             << "[]";
        QTest::newRow("another case finds the item") << "contacts.LNAME"
                                                     << "Smith";
        QTest::newRow("another case is defined") << "Defined(CONTACTS.lname)"
                                                 << "1";
        // Defined also accepts the name as a quoted text and looks it up the same way.
        QTest::newRow("a name given as a text") << "Defined('Contacts.LName')"
                                                << "1";
    }
    void itemsAreFoundByNameInAnyCase()
    {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        Declared declared;
        declared.Declare("Contacts.LName", "Smith", FormulaItem::TextType);
        QCOMPARE(Value(formula, declared.Context()), expected);
    }

    // One parsed formula is evaluated twice, so it must read items afresh each time rather than
    // keep values from the first run.
    void aFormulaReadsTheValueDeclaredLast()
    {
        Declared declared;
        const Formula formula("Contacts.LName & ', ' & Contacts.Num");
        declared.Declare("Contacts.LName", "Smith", FormulaItem::TextType);
        declared.Declare("Contacts.Num", "1", FormulaItem::NumericType);
        QCOMPARE(formula.EvaluateForPrinting(declared.Context()), QString("Smith, 1"));
        // A different case folds to the same key, so this replaces "Smith" instead of adding a
        // second item.
        declared.Declare("CONTACTS.LNAME", "Jones", FormulaItem::TextType);
        QCOMPARE(formula.EvaluateForPrinting(declared.Context()), QString("Jones, 1"));
    }

    // The rows run against the items declared in theFormulaLanguage, on page 3 of 7 with the clock
    // fixed at 2024-02-29 18:30.
    void theFormulaLanguage_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const char* formula, const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(formula) << QString::fromUtf8(expected);
        };
        row("a blank formula", "  ", "");
        row("a number", "12.50", "12.5");
        row("a text in single quotes", "'it''s'", "it's");
        row("a text in double quotes", "\"say \"\"hi\"\"\"", "say \"hi\"");
        row("products before sums", "1 + 2 * 3", "7");
        row("parentheses first", "(1 + 2) * 3", "9");
        row("a division", "7 / 2", "3.5");
        row("from the left", "10 - 2 - 3", "5");
        row("a minus in front", "2 * -3", "-6");
        row("a minus before parentheses", "-(2 + 3)", "-5");
        // 12 / 4 + 3 gives 6, since division binds tighter than addition.
        row("items in arithmetic", "Task.Num / 4 + Task.Priority", "6");
        row("joined texts", "'a' & \"b\" & 'c'", "abc");
        row("a number joined", "'No. ' & Task.Num", "No. 12");
        // Sums bind tighter than joins, so 1 + 2 becomes 3 before it is joined to 'x'.
        row("sums before joins", "'x' & 1 + 2", "x3");
        row("joins before comparisons", "1 & 2 = '12'", "1");
        row("a text in a sum", "'5' + 1", "6");
        row("a text compared with a number", "Task.Num = '12'", "1");
        row("two texts compare as texts", "'10' < '9'", "1");
        row("two numbers compare as numbers", "10 < 9", "0");
        // Each comparison gives 1 or 0 and the joins concatenate them: true, false, true, true,
        // true, false.
        row("each comparison", "(1 = 1) & (1 <> 1) & (1 < 2) & (2 > 1) & (2 <= 2) & (1 >= 2)", "101110");
        row("and, not", "Task.Completed AND NOT Task.Private", "1");
        row("or", "Task.Private OR Task.Num = 12", "1");
        row("a tilde in front", "~Task.Completed", "0");
        // AND binds tighter than OR, so the right side is false and the left side alone makes the
        // result 1.
        row("and before or", "1 = 1 OR 1 = 2 AND 1 = 2", "1");
        row("or after and", "Task.Num = 12 AND Task.Priority < 2 OR Task.Completed", "1");
        row("contains", "Task.Description ~ 'ANN'", "1");
        row("cond", "Cond(Task.Completed, 'done', 'open')", "done");
        row("cond without else", "Cond(Task.Private, 'private')", "");
        // Task.Notes is empty, so the division by zero in the other branch is never evaluated and
        // causes no error.
        row("cond evaluates only its branch", "Cond(Task.Notes = '', 'none', 1 / 0)", "none");
        // Choose counts from 0, so Task.Private = 0 picks 'public'; the next rows show index 2
        // picking the third choice and an index past the last giving blank.
        row("choose from 0", "Choose(Task.Private, 'public', 'private')", "public");
        row("choose the last", "Choose(2, 'a', 'b', 'c')", "c");
        row("choose beyond the last", "Choose(5, 'a')", "");
        row("date$", "Date$(Task.DueDate)", "02/29/2024");
        row("date$ of a sum", "Date$(Task.DueDate + 1)", "03/01/2024");
        // Today() returns the day as a number, and the same day formatted by Date$ in the next
        // row.
        row("today", "Today()", "2460369");
        row("date$ of today", "Date$(Today())", "02/29/2024");
        row("now", "Date$(Now(), 'yyyy-mm-dd') & ' ' & Time$(Now())", "2024-02-29 18:30");
        row("a date compared with today", "Task.DueDate < Today()", "0");
        row("str$", "Str$(Task.Num)", "12");
        row("str$ with decimals", "Str$(7 / 2, 2)", "3.50");
        // A third is printed with 15 significant digits when no number of decimals is given.
        row("str$ of a third", "Str$(1 / 3)", "0.333333333333333");
        row("rtrim$", "RTrim$(Task.Description) & '.'", "Call Ann.");
        row("upper$", "Upper$(Task.Description)", "CALL ANN  ");
        row("upper", "UPPER('äbc')", "ÄBC");
        // The position is counted from 1: "Ann" starts at the sixth character of "Call Ann  ".
        row("instring", "INSTRING('Ann', Task.Description)", "6");
        // A text of blanks only counts as empty, while "Call Ann  " does not.
        row("empty", "Empty(Task.Notes) & Empty(Task.Description) & Empty('   ')", "101");
        row("defined", "Defined(Task.Num) & Defined(Task.Nothing)", "10");
        row("page and last page", "'Page ' & Page() & ' of ' & LastPage()", "Page 3 of 7");
        row("the last page", "Cond(Page() = LastPage(), 'last', 'more')", "more");
        row("functions in any case", "date$(task.duedate) & str$(2)", "02/29/20242");
    }
    void theFormulaLanguage()
    {
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        // Fixed so that Today() and Now() give the same result on every run.
        SetFixedClock(QDateTime(QDate(2024, 2, 29), QTime(18, 30)));
        Declared declared;
        declared.Declare("Task.Num", "12", FormulaItem::NumericType);
        declared.Declare("Task.Priority", "3", FormulaItem::NumericType);
        declared.Declare("Task.Description", "Call Ann  ", FormulaItem::TextType);
        declared.Declare("Task.DueDate", DateValue(81512), FormulaItem::DateType);
        declared.Declare("Task.Completed", "1", FormulaItem::BooleanType);
        declared.Declare("Task.Private", "0", FormulaItem::BooleanType);
        declared.Declare("Task.Notes", "", FormulaItem::TextType);
        // Page 3 and last page 7 give "Page 3 of 7" and make Page() = LastPage() false.
        QCOMPARE(Value(formula, declared.Context(3, 7)), expected);
    }

    // Positions in the messages count from 1: "1 +" has three characters, so its end is reported
    // at position 4.
    void aWrongFormulaSaysWhatAndWhere_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("foundWhenRead"); // or only when evaluated
        QTest::newRow("an end too early") << "1 +"
                                          << "it ends too early at position 4" << true;
        QTest::newRow("a parenthesis left open") << "(1 + 2"
                                                 << "a closing parenthesis is missing at position 7" << true;
        QTest::newRow("a parenthesis too many")
            << "1 + 2)"
            << "a closing parenthesis at position 6 has no opening one" << true;
        QTest::newRow("a quote left open") << "'abc"
                                           << "the text starting at position 1 has no closing quote" << true;
        QTest::newRow("a character of no use") << "1 # 2"
                                               << "the character \"#\" at position 3 is not allowed" << true;
        QTest::newRow("two values side by side")
            << "Task.Num Task.Priority"
            << "\"Task.Priority\" at position 10 is not expected" << true;
        QTest::newRow("a number with two points") << "1.2.3"
                                                  << "\"1.2.3\" at position 1 is not a number" << true;
        QTest::newRow("an unknown function") << "1 + Lower$('a')"
                                             << "the function Lower$ at position 5 is not known" << true;
        QTest::newRow("too few arguments") << "Date$()"
                                           << "DATE$ at position 1 takes 1 to 2 arguments" << true;
        QTest::newRow("too many arguments") << "'a' & Page(1)"
                                            << "PAGE at position 7 takes 0 arguments" << true;
        // 200 opening parentheses go past the limit of 100 levels, and the error is reported at
        // the 101st one.
        QTest::newRow("too deep") << QString("(").repeated(200) + "1" + QString(")").repeated(200)
                                  << "it nests deeper than 100 levels at position 101" << true;
        // Only this row parses cleanly; the division fails when evaluated because Task.Num is
        // declared as 12.
        QTest::newRow("a division by zero") << "1 / (Task.Num - 12)"
                                            << "a division by zero at position 6" << false;
    }
    void aWrongFormulaSaysWhatAndWhere()
    {
        QFETCH(QString, formula);
        QFETCH(QString, named);
        QFETCH(bool, foundWhenRead);
        Declared declared;
        declared.Declare("Task.Num", "12", FormulaItem::NumericType);
        const Formula parsed(formula);
        // A parse error is held by the formula from construction, while an evaluation error leaves
        // Problem() ok.
        QCOMPARE(!parsed.Problem().Ok(), foundWhenRead);
        ExpressionValue value;
        // Both kinds of error come back from Evaluate with the same code and the same message
        // format.
        const Status status = parsed.Evaluate(declared.Context(), value);
        QCOMPARE(status.Code(), StoreError::BadExpression);
        QCOMPARE(status.Message(),
                 QStringLiteral("The formula \"%1\" is not valid: %2.").arg(formula, named));
        // Printed, it is blank.
        QCOMPARE(parsed.EvaluateForPrinting(declared.Context()), QString());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(FormulaTest)
#include "tst_Formula.moc"
