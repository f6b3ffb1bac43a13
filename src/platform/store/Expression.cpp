/*
 * Turns filter and sort texts for one table into SQL whose values are bound parameters.
 * CompileFilter parses the text and has SqlCompiler walk the tree. Each tree node becomes a Node
 * holding its SQL, its value type and, for a bare field, the field index. Combine splices the SQL
 * of child nodes into a pattern and puts their parameters in the order their "?" marks end up in.
 * Errors are thrown as CompileError and caught in Run, which returns them as a Status naming the
 * source text. CompileSort runs the same compiler once per sort term, and handles UPPER around a
 * term as folded ordering.
 */
#include "platform/store/Expression.h"

#include "platform/runtime/Clock.h"
#include "platform/store/ExpressionEvaluator.h"
#include "platform/store/ExpressionTree.h"
#include "platform/store/Table.h"
#include "platform/store/TextValues.h"

#include <optional>

namespace jornix {

void ExpressionNames::Bind(const QString& name, std::function<QVariant()> value)
{
    values_.insert(name, std::move(value));
}

void ExpressionNames::Unbind(const QString& name)
{
    values_.remove(name);
}

const std::function<QVariant()>* ExpressionNames::Find(const QString& name) const
{
    auto found = values_.constFind(name);
    return found == values_.constEnd() ? nullptr : &found.value();
}

namespace {

using Kind = ExpressionNode::Kind;

// The SQL kind of a node's value, which decides the conversions: a truth is needed for AND, OR and
// NOT, so a Text node becomes "<> ''" and a Number node becomes "<> 0".
enum class ValueType
{
    Number,
    Text,
    Condition
};

// One node of the expression in SQL form.
struct Node
{
    ValueType type = ValueType::Number;
    SqlExpression sql;
    // Set only by NameValue. FoldedEquality reads it to find a field's folded column.
    int field = -1; // a field of the table named alone
};

struct CompileError
{
    QString reason;
};

// Turns a parsed filter into SQL. Only the table's own columns are named; every value is a parameter.
class SqlCompiler
{
public:
    SqlCompiler(const ExpressionTree& tree, const Table& table, const ExpressionNames& names)
        : tree_(tree), table_(table), names_(names)
    {
    }

    // Fail throws CompileError out of any depth of the body. It is caught here, so callers see
    // only a Status.
    template <typename Body> Status Run(Body body)
    {
        try {
            body();
            return {};
        } catch (const CompileError& error) {
            return ExpressionProblem(tree_.source, tree_.dialect, error.reason);
        }
    }

    Node Condition(const ExpressionNode& node) { return AsCondition(Compile(node)); }
    Node Value(const ExpressionNode& node) { return Compile(node); }

    // A sort term. UPPER around a whole term orders without regard to case as the keys do: by the folded
    // copy of a field that has one (which a key's index holds already), else by the text folded as the keys
    // fold it.
    Node SortValue(const ExpressionNode& node)
    {
        // Only a term whose outermost node is a call to UPPER gets folded ordering. Every other
        // term compiles as a plain value.
        if (node.kind != Kind::Call || !IsWord(node, "UPPER"))
            return Compile(node);
        // The argument count is checked first, so operands[0] exists below.
        if (const QString problem = CallProblem(node, ExpressionFunctions::Filter()); !problem.isEmpty())
            Fail(problem);
        const ExpressionNode& operand = node.operands[0];
        // A name bound by the caller hides a field of the same name, so only unbound names are
        // looked up for a folded column.
        if (operand.kind == Kind::Name && !names_.Find(operand.text)) {
            QString reason;
            const int field = FilterField(table_, operand, reason);
            if (field < 0)
                Fail(reason);
            // An empty text means the field has no folded copy. In that case the code falls
            // through to jornix_fold over the compiled operand.
            if (const QString folded = table_.FoldedColumnSql(field); !folded.isEmpty()) {
                Node result;
                result.type = ValueType::Text;
                result.sql.sql = folded;
                return result;
            }
        }
        const Node text = AsText(Compile(operand));
        return Combine(ValueType::Text, QStringLiteral("jornix_fold(%1)"), {&text});
    }

private:
    [[noreturn]] static void Fail(const QString& reason) { throw CompileError{reason}; }

    // Example: pattern "instr(%2, %1)" with parts part and text. %2 sits before %1 in the pattern,
    // so text's parameters come first and part's follow. That matches the "?" order after the
    // marks are replaced.
    static Node Combine(ValueType type, const QString& pattern, std::initializer_list<const Node*> parts)
    {
        // pattern holds %1, %2 ... for the parts; their parameters follow in the order the parts appear.
        Node node;
        node.type = type;
        QString sql = pattern;
        std::vector<std::pair<qsizetype, const Node*>> order;
        int number = 1;
        for (const Node* part : parts) {
            const QString mark = QLatin1Char('%') + QString::number(number++);
            // A mark that occurs twice, as %3 does in INSTRING's CASE, adds its part's parameters
            // once for each occurrence. Each occurrence becomes a separate copy of that part's SQL
            // and "?" marks.
            for (qsizetype at = pattern.indexOf(mark); at >= 0; at = pattern.indexOf(mark, at + 1))
                order.emplace_back(at, part);
        }
        // The positions come from the unreplaced pattern. Each part's SQL lands exactly where its
        // mark was, so sorting by position gives the final "?" order.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [at, part] : order)
            node.sql.parameters.insert(node.sql.parameters.end(), part->sql.parameters.begin(),
                                       part->sql.parameters.end());
        number = 1;
        for (const Node* part : parts)
            sql.replace(QLatin1Char('%') + QString::number(number++), part->sql.sql);
        node.sql.sql = sql;
        return node;
    }

    // A Number node is turned into a truth by "<> 0", so 0 is false and anything else is true.
    static Node AsCondition(const Node& node)
    {
        switch (node.type) {
        case ValueType::Condition:
            return node;
        case ValueType::Text:
            return Combine(ValueType::Condition, QStringLiteral("(%1 <> '')"), {&node});
        case ValueType::Number:
            break;
        }
        return Combine(ValueType::Condition, QStringLiteral("(%1 <> 0)"), {&node});
    }

    static Node AsText(const Node& node)
    {
        if (node.type == ValueType::Text)
            return node;
        // Numbers are cast to text so that contains, UPPER, CLIP and INSTRING always work on text.
        return Combine(ValueType::Text, QStringLiteral("CAST(%1 AS TEXT)"), {&node});
    }

    static Node Parameter(ValueType type, SqlParameter parameter)
    {
        Node node;
        node.type = type;
        node.sql.sql = QStringLiteral("?");
        node.sql.parameters.push_back(std::move(parameter));
        return node;
    }

    // Every literal becomes a "?" parameter. A name becomes either a column of the table or a
    // parameter read from a bound provider.
    Node Compile(const ExpressionNode& node)
    {
        switch (node.kind) {
        case Kind::Number: {
            bool ok = false;
            // A whole number such as "80000" stays an integer. A number like "1.5" fails
            // toLongLong and is passed as a double.
            const qlonglong whole = node.text.toLongLong(&ok);
            if (ok)
                return Parameter(ValueType::Number, {QVariant(whole), {}});
            return Parameter(ValueType::Number, {QVariant(node.text.toDouble()), {}});
        }
        case Kind::Text:
            // Trailing blanks never count in comparisons: stored texts have none.
            return Parameter(ValueType::Text, {QVariant(StripTrailingBlanks(node.text)), {}});
        case Kind::Name:
            return NameValue(node);
        case Kind::Call:
            return Call(node);
        case Kind::Not: {
            const Node operand = Condition(node.operands[0]);
            return Combine(ValueType::Condition, QStringLiteral("(NOT %1)"), {&operand});
        }
        case Kind::Or:
        // For AND over a, b and c this builds "(a AND b AND c)", with the parameters of a, b and c
        // in that order. The result is flat rather than nested pairs.
        case Kind::And: {
            // One statement for the whole chain, so that a long chain costs its length.
            Node chain;
            chain.type = ValueType::Condition;
            const QString separator =
                node.kind == Kind::Or ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
            for (const ExpressionNode& operand : node.operands) {
                Node part = Condition(operand);
                chain.sql.sql += (chain.sql.sql.isEmpty() ? QStringLiteral("(") : separator) + part.sql.sql;
                std::move(part.sql.parameters.begin(), part.sql.parameters.end(),
                          std::back_inserter(chain.sql.parameters));
            }
            chain.sql.sql += QLatin1Char(')');
            return chain;
        }
        case Kind::Contains: {
            const Node a = AsText(Compile(node.operands[0])), b = AsText(Compile(node.operands[1]));
            return Combine(ValueType::Condition, QStringLiteral("jornix_contains(%1, %2)"), {&a, &b});
        }
        // Example: a text field compared with 5 becomes "(CAST(column AS REAL) = ?)". Two texts,
        // or two numbers, are compared as they are.
        case Kind::Compare: {
            Node left = Compile(node.operands[0]), right = Compile(node.operands[1]);
            // A text compared with a number is read as a number.
            if (left.type == ValueType::Text && right.type != ValueType::Text)
                left = Combine(ValueType::Number, QStringLiteral("CAST(%1 AS REAL)"), {&left});
            if (right.type == ValueType::Text && left.type != ValueType::Text)
                right = Combine(ValueType::Number, QStringLiteral("CAST(%1 AS REAL)"), {&right});
            // Only "=" tries the folded form. Every other operator compares the unfolded values.
            if (node.text == QLatin1String("="))
                if (std::optional<Node> indexed = FoldedEquality(left, right))
                    return *indexed;
            return Combine(ValueType::Condition, QStringLiteral("(%1 ") + node.text + QStringLiteral(" %2)"),
                           {&left, &right});
        }
        // These operators have no SQL form here, so a filter using them fails to compile.
        case Kind::Negate:
        case Kind::Join:
        case Kind::Arithmetic:
            break;
        }
        Fail(QStringLiteral("the operator %1 cannot be used in a filter").arg(AtPosition(node.position)));
    }

    // A text field equal to a value, where the field has a folded copy: the folded copy equals the folded
    // value too, which an index of a key that compares without regard to case then serves.
    std::optional<Node> FoldedEquality(const Node& left, const Node& right) const
    {
        // Only a text field against one single parameter qualifies. Example: LOG:Name = 'abc'
        // gives "(folded = ? AND column = ?)" with the parameters folded 'abc' then 'abc'. The
        // first test lets an index on the folded copy narrow the rows, and the second keeps the
        // exact comparison.
        if (left.type != ValueType::Text || right.type != ValueType::Text)
            return std::nullopt;
        const Node* column = left.field >= 0 ? &left : (right.field >= 0 ? &right : nullptr);
        // When neither side is a field, column is null and the test below returns nullopt.
        const Node* value = column == &left ? &right : &left;
        if (!column || value->field >= 0 || value->sql.sql != QLatin1String("?") ||
            value->sql.parameters.size() != 1)
            return std::nullopt;
        Node folded;
        folded.type = ValueType::Text;
        folded.sql.sql = table_.FoldedColumnSql(column->field);
        if (folded.sql.sql.isEmpty())
            return std::nullopt;
        const SqlParameter given = value->sql.parameters[0];
        // A provider parameter is folded each time the statement reads it, so a changing bound
        // value is folded afresh. A fixed value is folded once, here.
        const Node foldedValue = Parameter(
            ValueType::Text,
            given.provider
                ? SqlParameter{{}, [given] { return QVariant(FoldedKeyText(given.Value().toString())); }}
                : SqlParameter{QVariant(FoldedKeyText(given.value.toString())), {}});
        // left and right are reused unchanged as %3 and %4, so their parameters follow the folded
        // pair.
        return Combine(ValueType::Condition, QStringLiteral("(%1 = %2 AND %3 = %4)"),
                       {&folded, &foldedValue, &left, &right});
    }

    static bool IsWord(const ExpressionNode& node, const char* word)
    {
        return node.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    Node Call(const ExpressionNode& node)
    {
        if (const QString problem = CallProblem(node, ExpressionFunctions::Filter()); !problem.isEmpty())
            Fail(problem);
        // CallProblem has already checked the argument count, so operands[0] exists.
        if (IsWord(node, "UPPER") || IsWord(node, "CLIP")) {
            const Node text = AsText(Compile(node.operands[0]));
            return Combine(ValueType::Text,
                           IsWord(node, "UPPER") ? QStringLiteral("jornix_upper(%1)")
                                                 : QStringLiteral("rtrim(%1, ' ')"),
                           {&text});
        }
        // TODAY is a provider, so the date is read when the statement runs, not when it is
        // compiled.
        if (IsWord(node, "TODAY"))
            return Parameter(ValueType::Number, {{}, [] { return QVariant(Today()); }});
        if (IsWord(node, "INSTRING")) {
            const Node part = AsText(Compile(node.operands[0])), text = AsText(Compile(node.operands[1]));
            // A third operand other than literal 1 has already been refused by the INSTRING check
            // in CallProblem.
            if (node.operands.size() < 4 || IsNumberLiteral(node.operands[3], 1))
                return Combine(ValueType::Number, QStringLiteral("instr(%2, %1)"), {&part, &text});
            // With a start, the search runs from the start and the position found is shifted back
            // to count from the text's beginning. Example: text 'abcabc', part 'c', start 4:
            // substr gives 'abc', instr gives 3, and 3 + 4 - 1 = 6. A miss stays 0.
            const Node start = Compile(node.operands[3]);
            return Combine(ValueType::Number,
                           QStringLiteral("(CASE WHEN instr(substr(%2, %3), %1) > 0 "
                                          "THEN instr(substr(%2, %3), %1) + %3 - 1 ELSE 0 END)"),
                           {&part, &text, &start});
        }
        Fail(QStringLiteral("the function %1 %2 cannot be used in a filter")
                 .arg(node.text, AtPosition(node.position)));
    }

    Node NameValue(const ExpressionNode& node)
    {
        if (const auto* bound = names_.Find(node.text)) {
            // The sample only decides whether the parameter is Text or Number. The statement calls
            // the provider again each time it runs.
            const QVariant sample = (*bound)();
            const bool text = sample.typeId() == QMetaType::QString;
            std::function<QVariant()> provider = *bound;
            if (text)
                provider = [provider] { return QVariant(StripTrailingBlanks(provider().toString())); };
            return Parameter(text ? ValueType::Text : ValueType::Number, {{}, provider});
        }
        QString reason;
        const int field = FilterField(table_, node, reason);
        if (field < 0)
            Fail(reason);
        Node result;
        // Only fields get a field index. FoldedEquality uses this to tell a column from a value.
        result.type = table_.Field(field).IsText() ? ValueType::Text : ValueType::Number;
        result.sql.sql = table_.ColumnSql(field);
        result.field = field;
        return result;
    }

    const ExpressionTree& tree_;
    const Table& table_;
    const ExpressionNames& names_;
};

} // namespace

// The result is cleared first, so a failure leaves it empty. A text that is blank once trailing
// blanks are stripped compiles to empty SQL, meaning no filter.
Status CompileFilter(const QString& text, const Table& table, const ExpressionNames& names,
                     SqlExpression& result)
{
    result = {};
    if (StripTrailingBlanks(text).trimmed().isEmpty())
        return {};
    ExpressionTree tree;
    if (Status status = ParseExpression(text, ExpressionDialect::Filter, tree); !status)
        return status;
    SqlCompiler compiler(tree, table, names);
    SqlExpression compiled;
    // Condition forces the root into a truth, so a bare field such as LOG:Done becomes "(column <>
    // 0)".
    if (Status status = compiler.Run([&] { compiled = compiler.Condition(tree.root).sql; }); !status)
        return status;
    result = std::move(compiled);
    return {};
}

Status CompileSort(const QString& text, const Table& table, const ExpressionNames& names,
                   std::vector<SqlSortTerm>& result)
{
    result.clear();
    if (text.trimmed().isEmpty())
        return {};
    std::vector<ExpressionSortTerm> terms;
    if (Status status = ParseSortTerms(text, terms); !status)
        return status;
    ExpressionTree tree;
    // The tree only carries the source text for error messages. Each term is compiled from its own
    // node.
    tree.source = text;
    SqlCompiler compiler(tree, table, names);
    std::vector<SqlSortTerm> compiled;
    if (Status status = compiler.Run([&] {
            for (const ExpressionSortTerm& term : terms) {
                // The folded flag depends only on UPPER being the outermost call. It is set
                // whether or not the field has a folded column.
                const bool folded =
                    term.expression.kind == ExpressionNode::Kind::Call &&
                    term.expression.text.compare(QLatin1String("UPPER"), Qt::CaseInsensitive) == 0;
                compiled.push_back({compiler.SortValue(term.expression).sql, term.descending, folded});
            }
        });
        !status)
        return status;
    // The result is assigned only when every term compiled. On failure it stays empty from the
    // clear above.
    result = std::move(compiled);
    return {};
}

} // namespace jornix
