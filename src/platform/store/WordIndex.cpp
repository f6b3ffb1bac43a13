#include "platform/store/WordIndex.h"

#include "platform/runtime/CaseFolding.h"
#include "platform/runtime/WildcardPattern.h"
#include "platform/runtime/WorkInTurns.h"
#include "platform/store/ReadTally.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace jornix::WordIndex {
namespace {

// The characters that FTS4's "simple" tokenizer keeps in its words: ASCII letters and digits and every
// byte beyond ASCII (so every UTF-16 unit beyond it). It lowers ASCII letters only; the rest compares
// folded here.
bool IsWordUnit(char16_t c)
{
    return c >= 0x80 || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Folded in full, as the pattern match folds the texts it matches: a word "straße" holds the piece "strasse".
QString Folded(const QString& text)
{
    return FullCaseFolded(text);
}

// The last trigger that the schema makes: the mark that the index is complete. Files made before the list
// of word endings have the one before it, which the schema drops.
constexpr const char* LastTrigger = "_Words_updated";
constexpr const char* FormerLastTrigger = "_Words_update_new";

// While an index is being filled, the table "<table>_WordsFill" holds how far: the terms after TermsAfter
// have no endings yet (none are left when it is NULL), the rows from NextRow on are not in the index yet.
// The last trigger of the fill's own triggers marks them made.
constexpr const char* FillTable = "_WordsFill";
constexpr const char* FillLastTrigger = "_Words_fill_updated";

// ASCII words up to this length are found by their endings; longer ones, and words beyond ASCII (which are
// compared folded), are kept in a short list that is read whole.
constexpr int LongestEndedWord = 64;

// The terms whose endings a turn of the fill writes, for each row it may index: each term adds its endings
// at scattered places of their list, so that a turn of them writes many pages (about 40 ms for 1,024 terms
// of a 100,000-note file; 17 ms for 256).
constexpr int TermsPerRow = 4;

QString Name(const Table& table, const char* suffix)
{
    return Table::QuotedName(table.TableName() + QLatin1String(suffix));
}

// The texts of a row ("new" or "old" in a trigger, an alias in a select) as one input of the tokenizer.
QString WordsOf(const Table& table, const std::vector<int>& fields, const QString& row)
{
    QStringList texts;
    for (const int field : fields)
        texts << QStringLiteral("ifnull(%1.%2, '')").arg(row, table.ColumnSql(field));
    return texts.join(QStringLiteral(" || ' ' || "));
}

// A piece of a fragment (its run of word characters, folded) and the words of the index that hold it.
struct Piece
{
    QString text;
    QByteArray ascii; // the piece in UTF-8 when it is all ASCII
    std::vector<QByteArray> words;
    bool broad = false;       // part of too many words
    bool beyondAscii = false; // a word beyond ASCII holds it, compared folded
};

std::vector<Piece> PiecesOf(const QStringList& fragments)
{
    std::vector<Piece> pieces;
    const auto add = [&pieces](const QString& text) {
        if (text.isEmpty() ||
            std::any_of(pieces.begin(), pieces.end(), [&](const Piece& piece) { return piece.text == text; }))
            return;
        Piece piece{text, {}, {}, false, false};
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; }))
            piece.ascii = text.toLatin1();
        pieces.push_back(std::move(piece));
    };
    for (const QString& fragment : fragments) {
        const QString folded = Folded(fragment);
        qsizetype start = 0;
        for (qsizetype at = 0; at <= folded.size(); ++at) {
            if (at < folded.size() && IsWordUnit(folded[at].unicode()))
                continue;
            add(folded.mid(start, at - start));
            start = at + 1;
        }
    }
    return pieces;
}

class Query
{
public:
    Query(sqlite3* db, const QString& sql, Status& status) : db_(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement_, nullptr) != SQLITE_OK)
            status = Failed();
    }
    ~Query() { sqlite3_finalize(statement_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    sqlite3_stmt* operator->() const { return statement_; }
    sqlite3_stmt* Handle() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }
    Status Failed() const
    {
        return Status(StoreError::Failed, QStringLiteral("The word index could not be read: ") +
                                              QString::fromUtf8(sqlite3_errmsg(db_)) + QLatin1Char('.'));
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Whether a word of the index holds a piece, compared case-folded.
bool Holds(std::string_view word, QString& folded, const Piece& piece)
{
    const bool ascii = std::all_of(word.begin(), word.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii) // ASCII words are lowered already, and no character beyond ASCII folds into them
        return !piece.ascii.isEmpty() &&
               word.find(std::string_view(piece.ascii.constData(), std::size_t(piece.ascii.size()))) !=
                   std::string_view::npos;
    if (folded.isNull())
        folded = Folded(QString::fromUtf8(word.data(), qsizetype(word.size())));
    return folded.contains(piece.text);
}

void AddWord(Piece& piece, std::string_view word)
{
    if (piece.broad)
        return;
    piece.words.emplace_back(word.data(), qsizetype(word.size()));
    if (int(piece.words.size()) > MostWordsPerPiece) {
        piece.broad = true;
        piece.words.clear();
    }
}

std::string_view WordOf(sqlite3_stmt* statement)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return {bytes ? bytes : "", std::size_t(sqlite3_column_bytes(statement, 0))};
}

// Finds the pieces' words: an ASCII piece by the endings of the words that start with it, so that only the
// words that hold it are read, and every piece in the short list of the other words; a piece that too many
// words hold is broad.
Status FindWords(sqlite3* db, const Table& table, std::vector<Piece>& pieces)
{
    Status status;
    Query endings(
        db,
        QStringLiteral("SELECT DISTINCT \"Term\" FROM %1 WHERE \"Ending\" >= ?1 AND \"Ending\" < ?2 "
                       "LIMIT %2")
            .arg(Name(table, "_Endings"))
            .arg(MostWordsPerPiece + 1),
        status);
    Query others(db, QStringLiteral("SELECT \"Term\" FROM %1").arg(Name(table, "_OtherTerms")), status);
    if (!endings || !others)
        return status;
    qint64 endingsRead = 0, othersRead = 0;
    int result = SQLITE_DONE;
    for (Piece& piece : pieces) {
        if (piece.ascii.isEmpty())
            continue;
        const QByteArray past = piece.ascii + '\x7f'; // after every ending that starts with the piece
        sqlite3_bind_text(endings.Handle(), 1, piece.ascii.constData(), int(piece.ascii.size()),
                          SQLITE_STATIC);
        sqlite3_bind_text(endings.Handle(), 2, past.constData(), int(past.size()), SQLITE_STATIC);
        while ((result = sqlite3_step(endings.Handle())) == SQLITE_ROW) {
            ++endingsRead;
            AddWord(piece, WordOf(endings.Handle()));
        }
        sqlite3_reset(endings.Handle());
        if (result != SQLITE_DONE)
            return endings.Failed();
    }
    while ((result = sqlite3_step(others.Handle())) == SQLITE_ROW) {
        ++othersRead;
        const std::string_view word = WordOf(others.Handle());
        QString folded; // of a word beyond ASCII, made when first needed
        for (Piece& piece : pieces)
            if (Holds(word, folded, piece)) {
                piece.beyondAscii = true;
                AddWord(piece, word);
            }
    }
    ReadTally::Add(table.TableName() + QLatin1String("_Endings"), endingsRead);
    ReadTally::Add(table.TableName() + QLatin1String("_OtherTerms"), othersRead);
    return result == SQLITE_DONE ? Status() : others.Failed();
}

// The runs of word characters of each fragment, folded, in their order.
std::vector<QStringList> WordRunsOf(const QStringList& fragments)
{
    std::vector<QStringList> runs;
    for (const QString& fragment : fragments) {
        const QString folded = Folded(fragment);
        QStringList words;
        qsizetype start = 0;
        for (qsizetype at = 0; at <= folded.size(); ++at) {
            if (at < folded.size() && IsWordUnit(folded[at].unicode()))
                continue;
            if (at > start)
                words << folded.mid(start, at - start);
            start = at + 1;
        }
        runs.push_back(words);
    }
    return runs;
}

// The phrases of the index that every text holding the fragments holds, each as the queries of the index
// whose rows together are its rows: in a run of two words or more of a fragment, the words after the first
// lie whole and in their order in one text, the last perhaps as the start of a longer word, and the first as
// the end of one (the words that end with it, when they are few, each make a phrase of their own; else the
// phrase starts at the second word, when there is a third). Only ASCII words that no word beyond ASCII
// holds folded: the index keeps those as they are written.
constexpr int MostFirstWords = 16;

Status PhrasesOf(sqlite3* db, const Table& table, const QStringList& fragments,
                 const std::vector<Piece>& pieces, std::vector<std::vector<QByteArray>>& phrases)
{
    phrases.clear();
    const auto plain = [&](const QString& word) {
        const auto piece = std::find_if(pieces.begin(), pieces.end(),
                                        [&](const Piece& candidate) { return candidate.text == word; });
        return piece != pieces.end() && !piece->ascii.isEmpty() && !piece->beyondAscii;
    };
    Status status;
    Query ending(db,
                 QStringLiteral("SELECT \"Term\" FROM %1 WHERE \"Ending\" = ? LIMIT %2")
                     .arg(Name(table, "_Endings"))
                     .arg(MostFirstWords + 1),
                 status);
    if (!ending)
        return status;
    for (const QStringList& words : WordRunsOf(fragments)) {
        if (words.size() < 2 || !std::all_of(words.begin() + 1, words.end(), plain))
            continue;
        const QByteArray rest = words.mid(1).join(QLatin1Char(' ')).toLatin1() + '*';
        std::vector<QByteArray> firstWords;
        bool few = plain(words.front());
        if (few) {
            const QByteArray first = words.front().toLatin1();
            sqlite3_bind_text(ending.Handle(), 1, first.constData(), int(first.size()), SQLITE_TRANSIENT);
            int result;
            while ((result = sqlite3_step(ending.Handle())) == SQLITE_ROW)
                firstWords.emplace_back(WordOf(ending.Handle()).data(),
                                        qsizetype(WordOf(ending.Handle()).size()));
            sqlite3_reset(ending.Handle());
            if (result != SQLITE_DONE)
                return ending.Failed();
            few = int(firstWords.size()) <= MostFirstWords;
        }
        std::vector<QByteArray> queries;
        if (few) {
            for (const QByteArray& first : firstWords)
                queries.push_back('"' + first + ' ' + rest + '"');
        } else if (words.size() >= 3) {
            queries.push_back('"' + rest + '"');
        } else {
            continue;
        }
        phrases.push_back(std::move(queries));
    }
    return {};
}

// The rows that hold one of the words, ascending: each looked up as one word, or without `quoted` as the
// query of the index it is.
Status RowsOfWords(Query& match, const std::vector<QByteArray>& words, std::vector<qint64>& rows,
                   bool quoted = true)
{
    rows.clear();
    for (const QByteArray& word : words) {
        const QByteArray phrase = quoted ? '"' + word + '"' : word;
        sqlite3_bind_text(match.Handle(), 1, phrase.constData(), int(phrase.size()), SQLITE_TRANSIENT);
        int result;
        while ((result = sqlite3_step(match.Handle())) == SQLITE_ROW)
            rows.push_back(sqlite3_column_int64(match.Handle(), 0));
        sqlite3_reset(match.Handle());
        if (result != SQLITE_DONE)
            return match.Failed();
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return {};
}

// Narrows `found` (row ids, ascending) to the rows that hold one of the words, looked up one word after
// another: once the words read hold every row of `found`, the others are not looked up. The words of a short
// piece
// ("e") are many, and each of the common ones is in nearly every row: their lists together were read and
// sorted, tens of times the rows, though the first of them alone held every row left.
Status NarrowByWords(Query& match, const std::vector<QByteArray>& words, std::vector<qint64>& found,
                     qint64& docidsRead)
{
    std::vector<char> held(found.size(), 0);
    std::size_t holding = 0;
    for (const QByteArray& word : words) {
        if (holding == found.size())
            break;
        const QByteArray phrase = '"' + word + '"';
        sqlite3_bind_text(match.Handle(), 1, phrase.constData(), int(phrase.size()), SQLITE_TRANSIENT);
        int result;
        while ((result = sqlite3_step(match.Handle())) == SQLITE_ROW) {
            ++docidsRead;
            const qint64 row = sqlite3_column_int64(match.Handle(), 0);
            const auto at = std::lower_bound(found.begin(), found.end(), row);
            if (at != found.end() && *at == row && !held[std::size_t(at - found.begin())]) {
                held[std::size_t(at - found.begin())] = 1;
                ++holding;
            }
        }
        sqlite3_reset(match.Handle());
        if (result != SQLITE_DONE)
            return match.Failed();
    }
    if (holding == found.size())
        return {};
    std::size_t kept = 0;
    for (std::size_t n = 0; n < found.size(); ++n)
        if (held[n])
            found[kept++] = found[n];
    found.resize(kept);
    return {};
}

// Whether the file has the whole index, up to its last trigger (a table dropped and made again has none).
bool HasIndex(sqlite3* db, const Table& table)
{
    Status status;
    Query present(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?"),
                  status);
    const QByteArray name = SchemaName(table).toUtf8();
    sqlite3_bind_text(present.Handle(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    return present && sqlite3_step(present.Handle()) == SQLITE_ROW;
}

} // namespace

bool Decides(const QStringList& fragments)
{
    return fragments.size() == 1 && !fragments.front().isEmpty() &&
           std::all_of(fragments.front().begin(), fragments.front().end(),
                       [](QChar c) { return IsWordUnit(c.unicode()); });
}

QString SchemaName(const Table& table)
{
    return table.TableName() + QLatin1String(LastTrigger);
}

namespace {

// The names and statements of one table's index.
struct Layout
{
    const Table& table;
    const std::vector<int>& fields;
    QString content = table.TableSql();
    QString words = Name(table, "_Words"), terms = Name(table, "_Terms"), tokens = Name(table, "_Tokens"),
            endings = Name(table, "_Endings"), others = Name(table, "_OtherTerms"),
            places = Name(table, "_Places"), fill = Name(table, FillTable);

    QString Columns() const
    {
        QStringList columns;
        for (const int field : fields)
            columns << table.ColumnSql(field);
        return columns.join(QStringLiteral(", "));
    }

    // A row's words go into both tables; the FTS table reads the words it takes out of the row itself,
    // so a row leaves the index before it changes or goes.
    QString Add(const QString& row) const
    {
        QStringList values;
        for (const int field : fields)
            values << row + QLatin1Char('.') + table.ColumnSql(field);
        return QStringLiteral("INSERT INTO %1 (docid, %2) VALUES (%3.rowid, %4); "
                              "INSERT OR IGNORE INTO %5 SELECT token FROM %6 WHERE input = %7;")
            .arg(words, Columns(), row, values.join(QStringLiteral(", ")), terms, tokens,
                 WordsOf(table, fields, row));
    }
    QString Remove() const { return QStringLiteral("DELETE FROM %1 WHERE docid = old.rowid;").arg(words); }

    // The triggers that keep the index in every write of any writer. While the index is being filled
    // they keep only the rows below the fill's next row: the fill takes the others as they are when it
    // reaches them.
    QString Triggers(bool filling) const
    {
        const auto trigger = [&](const char* name, const char* when, const char* row, const QString& body) {
            const QString below =
                QStringLiteral("WHEN %1.rowid < (SELECT \"NextRow\" FROM %2) ").arg(QLatin1String(row), fill);
            return QStringLiteral("CREATE TRIGGER %1 %2 ON %3 %4BEGIN %5 END; ")
                .arg(Name(table, name), QLatin1String(when), content, filling ? below : QString(), body);
        };
        if (filling)
            return trigger("_Words_fill_insert", "AFTER INSERT", "new", Add(QStringLiteral("new"))) +
                   trigger("_Words_fill_delete", "BEFORE DELETE", "old", Remove()) +
                   trigger("_Words_fill_update_old", "BEFORE UPDATE", "old", Remove()) +
                   trigger(FillLastTrigger, "AFTER UPDATE", "new", Add(QStringLiteral("new")));
        return trigger("_Words_insert", "AFTER INSERT", "new", Add(QStringLiteral("new"))) +
               trigger("_Words_delete", "BEFORE DELETE", "old", Remove()) +
               trigger("_Words_update_old", "BEFORE UPDATE", "old", Remove()) +
               trigger(LastTrigger, "AFTER UPDATE", "new", Add(QStringLiteral("new")));
    }
    QString DropTriggers() const
    {
        QString sql;
        for (const char* name :
             {"_Words_insert", "_Words_delete", "_Words_update_old", LastTrigger, FormerLastTrigger,
              "_Words_fill_insert", "_Words_fill_delete", "_Words_fill_update_old", FillLastTrigger})
            sql += QStringLiteral("DROP TRIGGER IF EXISTS %1; ").arg(Name(table, name));
        return sql;
    }

    // Every word of the list of words goes also into the list of its endings (an ASCII word up to
    // LongestEndedWord characters: a piece lies in it where one of its endings starts with the piece) or
    // into the short list of the other words, `word` taken from `from` where `where` holds.
    QString FillEndings(const QString& from, const QString& word, const QString& where) const
    {
        const QString ascii = QStringLiteral("(length(%1) = length(CAST(%1 AS BLOB)) AND length(%1) <= %2)")
                                  .arg(word)
                                  .arg(LongestEndedWord);
        return QStringLiteral("INSERT OR IGNORE INTO %1 SELECT substr(%2, \"Place\"), %2 FROM %3, %4 "
                              "WHERE %5 AND %6 AND \"Place\" <= length(%2); "
                              "INSERT OR IGNORE INTO %7 SELECT %2 FROM %3 WHERE %5 AND NOT %6; ")
            .arg(endings, word, from, places, where, ascii, others);
    }

    // The objects of the index, made empty, with the fill that brings them up to date: from its first
    // term and its first row, or, for an index that is whole and kept (`kept`), its terms only.
    QString Make(bool kept) const
    {
        // The places 1 to LongestEndedWord cut the endings.
        QStringList placeValues;
        for (int place = 1; place <= LongestEndedWord; ++place)
            placeValues << QStringLiteral("(%1)").arg(place);
        return DropTriggers() + QStringLiteral("DROP TABLE IF EXISTS %1; ").arg(fill) +
               (kept ? QString() : QStringLiteral("DROP TABLE IF EXISTS %1; ").arg(words)) +
               QStringLiteral(
                   "CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts3tokenize(simple); "
                   "CREATE VIRTUAL TABLE IF NOT EXISTS %2 USING fts4(content=%3, %4, tokenize=simple); "
                   "CREATE TABLE IF NOT EXISTS %5 (\"Term\" TEXT PRIMARY KEY) WITHOUT ROWID; "
                   "CREATE TABLE IF NOT EXISTS %6 (\"Place\" INTEGER PRIMARY KEY); "
                   "INSERT OR IGNORE INTO %6 VALUES %7; "
                   "CREATE TABLE IF NOT EXISTS %8 (\"Ending\" TEXT, \"Term\" TEXT, "
                   "PRIMARY KEY (\"Ending\", \"Term\")) WITHOUT ROWID; "
                   "CREATE TABLE IF NOT EXISTS %9 (\"Term\" TEXT PRIMARY KEY) WITHOUT ROWID; ")
                   .arg(tokens, words, content, Columns(), terms, places,
                        placeValues.join(QStringLiteral(", ")), endings, others) +
               QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN %3 END; ")
                   .arg(Name(table, "_Terms_insert"), terms,
                        FillEndings(QStringLiteral("(SELECT 1)"), QStringLiteral("new.\"Term\""),
                                    QStringLiteral("1"))) +
               QStringLiteral("CREATE TABLE %1 (\"TermsAfter\" TEXT, \"NextRow\" INTEGER NOT NULL); "
                              "INSERT INTO %1 VALUES ('', (SELECT %2 FROM %3)); ")
                   .arg(fill,
                        kept ? QStringLiteral("ifnull(max(rowid), 0) + 1")
                             : QStringLiteral("ifnull(min(rowid), 1)"),
                        content) +
               Triggers(true);
    }
};

Status Present(RecordFile& file, const QString& name, bool& present)
{
    Status status;
    Statement statement = file.Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), status);
    if (!statement)
        return status;
    statement.Bind(1, name);
    const int result = statement.Step();
    if (result != SQLITE_ROW && result != SQLITE_DONE)
        return file.Error(StoreError::Failed, QStringLiteral("The word index could not be read"));
    present = result == SQLITE_ROW;
    return {};
}

Status Run(RecordFile& file, const QString& sql, const QVariantList& values)
{
    return file.Execute(sql, values, QStringLiteral("The word index could not be written"));
}

} // namespace

Status Make(RecordFile& file, const Table& table, const std::vector<int>& fields)
{
    const Layout layout{table, fields};
    const auto present = [&](const QString& name, bool& is) {
        is = false;
        return Present(file, name, is);
    };
    bool filling = false, filled = false, words = false, terms = false, former = false;
    if (Status status = present(table.TableName() + QLatin1String(FillTable), filling); !status)
        return status;
    if (Status status = present(table.TableName() + QLatin1String(FillLastTrigger), filled); !status)
        return status;
    if (Status status = present(table.TableName() + QLatin1String("_Words"), words); !status)
        return status;
    if (Status status = present(table.TableName() + QLatin1String("_Terms"), terms); !status)
        return status;
    if (Status status = present(table.TableName() + QLatin1String(FormerLastTrigger), former); !status)
        return status;
    // A fill under way (cut short, or run by another copy of the program) goes on where it is.
    if (filling && filled && words)
        return {};
    // The former index is whole, and its triggers have kept it since it was made: it lacks only the list
    // of word endings, which comes from its terms. Any other index (none, or one that its table no longer
    // keeps) is made anew and filled from every row.
    return file.Execute(layout.Make(former && words && terms));
}

Status FillTurn(RecordFile& file, const Table& table, int most, bool& finished, qint64& done)
{
    finished = false;
    done = 0;
    WriteScope scope(file);
    if (!scope.Started())
        return scope.Started();
    const Layout layout{table, table.WordIndexFields()};
    bool filling = false;
    if (Status status = Present(file, table.TableName() + QLatin1String(FillTable), filling); !status)
        return status;
    if (!filling) { // finished, here or by another copy of the program
        finished = true;
        return {};
    }
    QVariant termsAfter;
    qint64 nextRow = 0;
    {
        Status status;
        Statement state = file.Prepare(
            QStringLiteral("SELECT \"TermsAfter\", \"NextRow\" FROM %1").arg(layout.fill), status);
        if (!state)
            return status;
        if (state.Step() != SQLITE_ROW)
            return file.Error(StoreError::Failed, QStringLiteral("The word index could not be read"));
        termsAfter = state.Column(0);
        nextRow = state.Int64(1);
    }
    if (termsAfter.isValid() && !termsAfter.isNull()) {
        // The endings of the next terms, in the terms' order; a term costs less than a row.
        const int terms = most * TermsPerRow;
        QVariant last;
        int count = 0;
        {
            Status status;
            Statement next = file.Prepare(
                QStringLiteral(
                    "SELECT max(\"Term\"), count(*) FROM (SELECT \"Term\" FROM %1 WHERE \"Term\" > ? "
                    "ORDER BY \"Term\" LIMIT ?)")
                    .arg(layout.terms),
                status);
            if (!next)
                return status;
            next.Bind(1, termsAfter);
            next.Bind(2, terms);
            if (next.Step() != SQLITE_ROW)
                return file.Error(StoreError::Failed, QStringLiteral("The word index could not be read"));
            last = next.Column(0);
            count = int(next.Int64(1));
        }
        if (count > 0) {
            const QString where = QStringLiteral("\"Term\" > ?1 AND \"Term\" <= ?2");
            const QString fillEndings = layout.FillEndings(layout.terms, QStringLiteral("\"Term\""), where);
            for (const QString& statement : fillEndings.split(QStringLiteral("; "), Qt::SkipEmptyParts))
                if (Status status = Run(file, statement, {termsAfter, last}); !status)
                    return status;
        }
        if (Status status = Run(file, QStringLiteral("UPDATE %1 SET \"TermsAfter\" = ?").arg(layout.fill),
                                {count < terms ? QVariant() : last});
            !status)
            return status;
        done += count;
        if (count == terms)
            return scope.Commit();
    }
    // The next rows by their ids: the rows below the end of this turn.
    int result = SQLITE_DONE;
    qint64 end = 0;
    {
        Status status;
        Statement next = file.Prepare(
            QStringLiteral("SELECT rowid FROM %1 WHERE rowid >= ? ORDER BY rowid LIMIT 1 OFFSET ?")
                .arg(layout.content),
            status);
        if (!next)
            return status;
        next.Bind(1, nextRow);
        next.Bind(2, most);
        result = next.Step();
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            return file.Error(StoreError::Failed, QStringLiteral("The word index could not be read"));
        end = result == SQLITE_ROW ? next.Int64(0) : 0;
    }
    const bool last = result == SQLITE_DONE;
    const auto range = [last](const QString& row) {
        return last ? QStringLiteral("%1rowid >= ?1").arg(row)
                    : QStringLiteral("%1rowid >= ?1 AND %1rowid < ?2").arg(row);
    };
    const QVariantList bounds = last ? QVariantList{nextRow} : QVariantList{nextRow, end};
    if (Status status = Run(file,
                            QStringLiteral("INSERT INTO %1 (docid, %2) SELECT rowid, %2 FROM %3 WHERE %4")
                                .arg(layout.words, layout.Columns(), layout.content, range(QString())),
                            bounds);
        !status)
        return status;
    const qint64 rows = sqlite3_changes(file.Handle());
    if (Status status =
            Run(file,
                QStringLiteral("INSERT OR IGNORE INTO %1 SELECT token FROM %2 AS content_row, %3 "
                               "WHERE %4 AND input = %5")
                    .arg(layout.terms, layout.content, layout.tokens, range(QStringLiteral("content_row.")),
                         WordsOf(table, layout.fields, QStringLiteral("content_row"))),
                bounds);
        !status)
        return status;
    if (!last) {
        done += end - nextRow;
        if (Status status =
                Run(file, QStringLiteral("UPDATE %1 SET \"NextRow\" = ?").arg(layout.fill), {end});
            !status)
            return status;
        return scope.Commit();
    }
    // Every row is in: the triggers keep every row from now on, and the last of them marks the index whole.
    done += rows;
    if (Status status =
            file.Execute(layout.DropTriggers() + QStringLiteral("DROP TABLE %1; ").arg(layout.fill) +
                         layout.Triggers(false));
        !status)
        return status;
    if (Status status = scope.Commit(); !status)
        return status;
    finished = true;
    return {};
}

qint64 FillLeft(RecordFile& file, const Table& table)
{
    const Layout layout{table, table.WordIndexFields()};
    Status status;
    Statement left = file.Prepare(
        QStringLiteral(
            "SELECT ifnull((SELECT count(*) FROM %1 WHERE \"Term\" > fill.\"TermsAfter\"), 0) + "
            "max(0, (SELECT ifnull(max(rowid), 0) FROM %2) - fill.\"NextRow\" + 1) FROM %3 AS fill")
            .arg(layout.terms, layout.content, layout.fill),
        status);
    return left && left.Step() == SQLITE_ROW ? left.Int64(0) : 0;
}

bool Filling(RecordFile& file, const Table& table)
{
    bool filling = false;
    return Present(file, table.TableName() + QLatin1String(FillTable), filling) && filling;
}

void CatchUp(RecordFile& file, Table& table)
{
    if (file.ReadOnly() || !Filling(file, table))
        return;
    const QString name = file.Path() + QLatin1Char(':') + table.TableName();
    if (WorkInTurns::Running(name))
        return;
    // A short fill (a new file, an index that lacks only a few endings) is done while the file opens.
    if (!file.InTransaction()) {
        bool finished = false;
        qint64 done = 0;
        if (FillTurn(file, table, RowsPerTurn, finished, done) && finished)
            return;
    }
    Table* indexed = &table;
    WorkInTurns::Start({name, table.WordIndexText(), QStringLiteral("WordIndexProgress"),
                        [indexed] { return bool(indexed->Open()); },
                        [indexed] { return FillLeft(*indexed->File(), *indexed); }, RowsPerTurn,
                        [indexed](int most, qint64& done) {
                            RecordFile& open = *indexed->File();
                            if (open.InTransaction())
                                return WorkInTurns::Turn::Stopped;
                            bool finished = false;
                            // A failure (a lock that stays) leaves the rest to the next open.
                            if (!FillTurn(open, *indexed, most, finished, done))
                                return WorkInTurns::Turn::Stopped;
                            return finished ? WorkInTurns::Turn::Finished : WorkInTurns::Turn::More;
                        },
                        [indexed] { indexed->Close(); }});
}

namespace {

// What a look-up of the fragments reads: the phrases and the pieces, each with the words that hold it, the
// pieces held by fewest words first (their rows are likely fewest), and the statement that gives the rows
// of a word or a phrase (at most ?2 of them when limited). Nothing when the index cannot narrow the rows.
std::unique_ptr<Query> LookUpOf(sqlite3* db, const Table& table, const QStringList& fragments, bool limited,
                                std::vector<Piece>& pieces, std::vector<std::vector<QByteArray>>& phrases,
                                Status& status)
{
    status = {};
    pieces = PiecesOf(fragments);
    if (pieces.empty() || !HasIndex(db, table))
        return nullptr;
    if (status = FindWords(db, table, pieces); !status)
        return nullptr;
    if (status = PhrasesOf(db, table, fragments, pieces, phrases); !status)
        return nullptr;
    std::erase_if(pieces, [](const Piece& piece) { return piece.broad; });
    if (pieces.empty() && phrases.empty())
        return nullptr;
    std::sort(pieces.begin(), pieces.end(),
              [](const Piece& a, const Piece& b) { return a.words.size() < b.words.size(); });
    auto match = std::make_unique<Query>(
        db,
        QStringLiteral("SELECT docid FROM %1 WHERE %1 MATCH ?").arg(Name(table, "_Words")) +
            (limited ? QStringLiteral(" LIMIT ?2") : QString()),
        status);
    return *match ? std::move(match) : nullptr;
}

} // namespace

std::optional<std::vector<qint64>> BoundingRows(sqlite3* db, const Table& table, const QStringList& fragments,
                                                qint64 most, bool& more, Status& status)
{
    more = false;
    std::vector<Piece> pieces;
    std::vector<std::vector<QByteArray>> phrases;
    const std::unique_ptr<Query> match = LookUpOf(db, table, fragments, true, pieces, phrases, status);
    if (!match)
        return std::nullopt;
    sqlite3_bind_int64(match->Handle(), 2, most + 1);
    std::vector<qint64> rows;
    if (!phrases.empty())
        status = RowsOfWords(*match, phrases.front(), rows, false);
    else
        status = RowsOfWords(*match, pieces.front().words, rows);
    if (!status)
        return std::nullopt;
    ReadTally::Add(table.TableName() + QLatin1String("_Words"), qint64(rows.size()));
    more = qint64(rows.size()) > most;
    return rows;
}

std::optional<std::vector<qint64>> Candidates(sqlite3* db, const Table& table, const QStringList& fragments,
                                              qint64 most, Status& status)
{
    std::vector<Piece> pieces;
    std::vector<std::vector<QByteArray>> phrases;
    const std::unique_ptr<Query> lookUp = LookUpOf(db, table, fragments, false, pieces, phrases, status);
    if (!lookUp)
        return std::nullopt;
    Query& match = *lookUp;
    std::vector<qint64> found, rows, both;
    bool first = true;
    const auto narrow = [&] {
        if (first) {
            found.swap(rows);
            first = false;
            return;
        }
        both.clear();
        std::set_intersection(found.begin(), found.end(), rows.begin(), rows.end(), std::back_inserter(both));
        found.swap(both);
    };
    // The phrases first: of words that many texts hold, they are held by few.
    for (const std::vector<QByteArray>& phrase : phrases) {
        if (status = RowsOfWords(match, phrase, rows, false); !status)
            return std::nullopt;
        narrow();
        if (found.empty())
            return found;
    }
    // The first piece's rows are the union of its words' rows; each piece after it narrows them.
    qint64 docidsRead = 0;
    for (const Piece& piece : pieces) {
        if (first) {
            if (status = RowsOfWords(match, piece.words, rows); !status)
                return std::nullopt;
            docidsRead += qint64(rows.size());
            narrow();
        } else if (status = NarrowByWords(match, piece.words, found, docidsRead); !status) {
            return std::nullopt;
        }
        if (found.empty())
            break;
    }
    ReadTally::Add(table.TableName() + QLatin1String("_Words"), docidsRead);
    if (qint64(found.size()) > most)
        return std::nullopt;
    return found;
}

} // namespace jornix::WordIndex
