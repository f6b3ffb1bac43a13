/*
 * Compiles formula text into an expression tree, checks it once against a fixed table of
 * functions, and evaluates it against a FormulaContext. The context supplies item lookup and the
 * page numbers. Dates and times are plain numbers: the whole part counts days and the fraction is
 * the time of day. FormulaDate, FormulaTime and FormulaDateValue convert between these numbers and
 * QDate/QTime. Date$ and Time$ format them with letter-run pictures, in English names whatever the
 * locale. Item values become numbers or texts according to their type bits. An undeclared item
 * reads as empty text.
 */
#include "platform/reportengine/Formula.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/store/TextValues.h"

#include <QLocale>

#include <cmath>

namespace jornix {

namespace {

// Converts between the fractional part of a formula number and milliseconds since midnight.
constexpr double MillisecondsPerDay = 86400000.0;

// Decides whether a numeric item's text is read as a number at all. The first non-blank character
// must be a digit, a sign or a point, so "abc" becomes NaN.
bool StartsANumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QChar first = trimmed.at(0);
    return first.isDigit() || first == QLatin1Char('-') || first == QLatin1Char('+') ||
           first == QLatin1Char('.');
}

// Runs of one letter stand for a part of the date or time; the length of the run says how it is written.
template <typename Part> QString FormatRuns(const QString& format, Part part)
{
    // For "dd.mm.yyyy" the runs are "dd", ".", "mm", ".", "yyyy". Letters match
    // case-insensitively. A run the callback answers with a null string is copied unchanged, which
    // is how separators survive.
    QString text;
    for (qsizetype at = 0; at < format.size();) {
        const QChar letter = format.at(at).toLower();
        qsizetype end = at + 1;
        while (end < format.size() && format.at(end).toLower() == letter)
            ++end;
        const QString written = part(letter.toLatin1(), int(end - at));
        text += written.isNull() ? format.mid(at, end - at) : written;
        at = end;
    }
    return text;
}

QString Padded(int value, int width)
{
    // Zero-pads to at least the given width and never cuts a wider number: Padded(7, 2) gives "07"
    // and Padded(2024, 2) gives "2024".
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// Day and month names are English in every locale, as everywhere else in the program: the pictures
// around them (their order, commas) are English too.
QString FormatDate(const QDate& date, const QString& format)
{
    // d and dd write the day number (5 or 05), ddd the short day name and dddd or longer the long
    // one; m works the same way for months. y and yy write the year modulo 100 in two digits, and
    // three or more y's write four digits.
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return FormatRuns(format, [&](char letter, int length) -> QString {
        switch (letter) {
        case 'd':
            if (length >= 3)
                return locale.dayName(date.dayOfWeek(),
                                      length == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            return Padded(date.day(), length);
        case 'm':
            if (length >= 3)
                return locale.monthName(date.month(),
                                        length == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            return Padded(date.month(), length);
        case 'y':
            return length <= 2 ? Padded(date.year() % 100, 2) : Padded(date.year(), 4);
        default:
            return {};
        }
    });
}

QString FormatTime(const QTime& time, const QString& format)
{
    return FormatRuns(format, [&](char letter, int length) -> QString {
        // Hour, minute and second runs are capped at two digits, so "hhh" writes the same as "hh".
        // Here m means minutes, not months.
        const int width = std::min(length, 2);
        switch (letter) {
        case 'h':
            return Padded(time.hour(), width);
        case 'm':
            return Padded(time.minute(), width);
        case 's':
            return Padded(time.second(), width);
        default:
            return {};
        }
    });
}

const FormulaContext& ContextOf(const ExpressionCall& call)
{
    // Requires that the evaluator was given a FormulaContext pointer, as Formula::Evaluate does.
    return *static_cast<const FormulaContext*>(call.Context());
}

QString FormatArgument(const ExpressionCall& call, const QString& standard)
{
    // The second argument, when given, is the picture; otherwise the function's default is used.
    return call.Count() > 1 ? call.Argument(1).AsText() : standard;
}

ExpressionFunctions MakeFormulaFunctions()
{
    using Value = ExpressionValue;
    // Starts from the functions of the Filter set and adds the formula-only ones.
    ExpressionFunctions functions = ExpressionFunctions::Filter();
    functions.Add(QStringLiteral("Cond"), 2, 3, [](const ExpressionCall& call) {
        if (call.Argument(0).IsTrue())
            return call.Argument(1);
        // Without a third argument a false condition gives empty text.
        return call.Count() > 2 ? call.Argument(2) : Value::Text({});
    });
    functions.Add(QStringLiteral("Choose"), 2, -1, [](const ExpressionCall& call) {
        // The index is zero-based over the arguments after it. Choose(1.7, "a", "b", "c")
        // truncates to 1 and gives "b". An index of 3, a negative one or NaN fails the range test
        // and gives "".
        const double index = call.Argument(0).AsNumber();
        if (!(index >= 0 && index < call.Count() - 1))
            return Value::Text({});
        return call.Argument(int(index) + 1);
    });
    functions.Add(QStringLiteral("Date$"), 1, 2, [](const ExpressionCall& call) {
        // An out-of-range or non-finite date gives empty text rather than an error.
        const QDate date = FormulaDate(call.Argument(0).AsNumber());
        return Value::Text(date.isValid()
                               ? FormatDate(date, FormatArgument(call, QStringLiteral("mm/dd/yyyy")))
                               : QString());
    });
    functions.Add(QStringLiteral("Time$"), 1, 2, [](const ExpressionCall& call) {
        const QTime time = FormulaTime(call.Argument(0).AsNumber());
        return Value::Text(time.isValid() ? FormatTime(time, FormatArgument(call, QStringLiteral("hh:mm")))
                                          : QString());
    });
    functions.Add(QStringLiteral("Str$"), 1, 2, [](const ExpressionCall& call) {
        const double number = call.Argument(0).AsNumber();
        // Without a second argument, or for NaN and infinities, the number's own text form is
        // used. Otherwise the decimals are clamped to 0..15, so Str$(3.14159, 2) gives "3.14".
        if (call.Count() < 2 || !std::isfinite(number))
            return Value::Text(Value::Number(number).AsText());
        const int decimals = int(std::clamp(call.Argument(1).AsNumber(), 0.0, 15.0));
        return Value::Text(QString::number(number, 'f', decimals));
    });
    functions.Add(QStringLiteral("RTrim$"), 1, 1, [](const ExpressionCall& call) {
        return Value::Text(StripTrailingBlanks(call.Argument(0).AsText()));
    });
    functions.Add(QStringLiteral("Upper$"), 1, 1, [](const ExpressionCall& call) {
        return Value::Text(call.Argument(0).AsText().toUpper());
    });
    functions.Add(QStringLiteral("Empty"), 1, 1, [](const ExpressionCall& call) {
        return Value::Truth(call.Argument(0).AsText().trimmed().isEmpty());
    });
    functions.Add(QStringLiteral("Defined"), 1, 1, [](const ExpressionCall& call) {
        const ExpressionNode& argument = call.ArgumentNode(0);
        // A bare name is taken as the item's name and is not evaluated. Defined(Customer)
        // therefore asks whether "Customer" exists, even though an undeclared item would evaluate
        // to "". Any other argument supplies the name through its text value.
        const QString name =
            argument.kind == ExpressionNode::Kind::Name ? argument.text : call.Argument(0).AsText();
        const FormulaContext& context = ContextOf(call);
        return Value::Truth(context.items && context.items(name).has_value());
    });
    functions.Add(QStringLiteral("Page"), 0, 0,
                  [](const ExpressionCall& call) { return Value::Number(ContextOf(call).page); });
    functions.Add(QStringLiteral("LastPage"), 0, 0,
                  [](const ExpressionCall& call) { return Value::Number(ContextOf(call).lastPage); });
    functions.Add(QStringLiteral("Today"), 0, 0,
                  [](const ExpressionCall&) { return Value::Number(double(Today()) + JulianDayOffset); });
    functions.Add(QStringLiteral("Now"), 0, 0, [](const ExpressionCall&) {
        // Adds to Today's value a fraction of the day, (Clock() - 1) / 8,640,000.
        return Value::Number(double(Today()) + JulianDayOffset + (Clock() - 1) / (MillisecondsPerDay / 10));
    });
    return functions;
}

const ExpressionFunctions& FormulaFunctions()
{
    // Built once, on first use; C++ makes this initialisation run only once even with several
    // threads.
    static const ExpressionFunctions functions = MakeFormulaFunctions();
    return functions;
}

} // namespace

ExpressionValue FormulaItemValue(const FormulaItem& item)
{
    constexpr quint32 numbers = FormulaItem::NumericType | FormulaItem::DateType | FormulaItem::BooleanType;
    constexpr quint32 texts = FormulaItem::TextType | FormulaItem::DrawingType | FormulaItem::BarcodeType;
    // Any text-like bit, or the absence of every numeric bit, makes the value text. A type with
    // both DateType and TextType therefore reads as text. Numeric items whose text does not start
    // like a number become NaN.
    if ((item.typeCode & texts) || !(item.typeCode & numbers))
        return ExpressionValue::Text(item.valueText);
    return ExpressionValue::Number(StartsANumber(item.valueText) ? LeadingNumber(item.valueText)
                                                                 : std::nan(""));
}

QDate FormulaDate(double value)
{
    // The bounds limit results to the years 1 to 9999; anything outside gives an invalid date.
    static const qint64 first = QDate(1, 1, 1).toJulianDay(), last = QDate(9999, 12, 31).toJulianDay();
    if (!std::isfinite(value))
        return {};
    // Day value v maps to Julian day floor(v) + 1, the inverse of FormulaDateValue, so 2.75 is
    // Julian day 3.
    const double day = std::floor(value) + 1;
    if (day < double(first) || day > double(last))
        return {};
    return QDate::fromJulianDay(qint64(day));
}

QTime FormulaTime(double value)
{
    if (!std::isfinite(value))
        return {};
    // Only the fraction counts. floor keeps it in [0, 1) even for negative numbers, so -0.25 is
    // 18:00.
    const double milliseconds = std::round((value - std::floor(value)) * MillisecondsPerDay);
    // Rounding a fraction just below 1 can reach a full day, 86,400,000 ms. The clamp keeps such
    // values at 23:59:59.999 instead of producing an invalid time.
    return QTime::fromMSecsSinceStartOfDay(int(std::min(milliseconds, MillisecondsPerDay - 1)));
}

double FormulaDateValue(const QDate& date, const QTime& time)
{
    // An invalid time adds nothing, so the value is the start of the day.
    return double(date.toJulianDay() - 1) +
           (time.isValid() ? time.msecsSinceStartOfDay() / MillisecondsPerDay : 0);
}

Formula::Formula(const QString& text) : text_(text), blank_(text.trimmed().isEmpty())
{
    // Blank text is neither parsed nor checked.
    if (blank_)
        return;
    // The check runs only when parsing succeeded. It needs no items, so the evaluator gets no
    // lookup and no context.
    problem_ = ParseExpression(text, ExpressionDialect::Formula, tree_);
    if (problem_)
        problem_ = ExpressionEvaluator({}, FormulaFunctions()).Check(tree_);
}

Status Formula::Evaluate(const FormulaContext& context, ExpressionValue& value) const
{
    // The value is reset first, so on every early return or failure the caller sees empty text.
    value = ExpressionValue::Text({});
    if (blank_ || !problem_)
        return problem_;
    // An item that is not declared reads as "", never as an error.
    auto items = [&context](const ExpressionNode& name, QString&) -> std::optional<ExpressionValue> {
        const std::optional<FormulaItem> item = context.items ? context.items(name.text) : std::nullopt;
        return item ? FormulaItemValue(*item) : ExpressionValue::Text({});
    };
    // The context pointer passed here is what ContextOf reads inside Page, LastPage and Defined.
    return ExpressionEvaluator(items, FormulaFunctions(), &context).Evaluate(tree_, value);
}

Status Formula::EvaluateText(const FormulaContext& context, QString& text) const
{
    ExpressionValue value;
    const Status status = Evaluate(context, value);
    // On failure the text is left null rather than holding a partial result.
    text = status ? value.AsText() : QString();
    return status;
}

QString Formula::EvaluateForPrinting(const FormulaContext& context) const
{
    QString text;
    // The status is dropped, so a formula that fails prints as empty text.
    EvaluateText(context, text);
    return text;
}

} // namespace jornix
