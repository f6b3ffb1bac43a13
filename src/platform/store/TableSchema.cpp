/*
 * Builds a table's declared layout through chained Add calls, which stop the program on duplicate
 * names or impossible keys, and turns that layout into SQL: quoted identifiers, key match clauses,
 * select lists and the ordered list of schema objects the record file creates. Fields and keys are
 * stored by position in parallel vectors (fields_ with folded_, keys_), and each is also reachable
 * by its prefixed and its bare name. A text field used by a no-case key gets a second column named
 * after it with "_nocase", holding the folded key text. Schema declares that column, KeyTermSql
 * and KeyTermValue point comparisons at it, and RemakeOrderKeys refills it whenever the file lacks
 * this version's key-order mark.
 */
#include "platform/store/Table.h"

#include "platform/store/ProgramFault.h"
#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/TextValues.h"
#include "platform/store/WordIndex.h"

#include <algorithm>

// The table's layout as declared, the SQL names and pieces it gives views and expressions, and the schema
// objects that make it in its record file.
namespace jornix {
namespace {

// Doubles every embedded double quote before wrapping, so any name stays one SQL identifier: a"b
// becomes "a""b".
QString Quote(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Every column is NOT NULL with a zero or empty default, so a row written without a value reads
// back blank; Byte, Short, Long and any other type fall to INTEGER.
QString SqlType(FieldType type)
{
    switch (type) {
    case FieldType::Real:
        return QStringLiteral("REAL NOT NULL DEFAULT 0");
    case FieldType::String:
    case FieldType::Memo:
        return QStringLiteral("TEXT NOT NULL DEFAULT ''");
    case FieldType::Blob:
        return QStringLiteral("BLOB NOT NULL DEFAULT x''");
    default:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    }
}

bool IsBlank(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty();
    return value.toDouble() == 0.0;
}

} // namespace

// Builds "a = ? AND b = ?" with the values in the same order, using the folded column and folded
// value for no-case text components, so the comparison matches what the key's index holds; blank
// can stay set only while every component value is blank.
Table::KeyMatch Table::MatchKey(int key, const Record& record) const
{
    KeyMatch match;
    QStringList terms;
    for (int component = 0; component < int(keys_[key].components.size()); ++component) {
        terms << KeyTermSql(key, component) + QStringLiteral(" = ?");
        match.values << KeyTermValue(key, component, record.Value(keys_[key].components[component]));
        match.blank = match.blank && IsBlank(match.values.back());
    }
    match.sql = terms.join(QStringLiteral(" AND "));
    return match;
}

Table& Table::AddField(const QString& name, FieldType type, int width)
{
    // A bare name ending in _nocase is refused because Schema adds a column of that name for
    // folded fields, and the two would collide.
    const QString full = prefix_ + QLatin1Char(':') + name;
    if (FieldIndex(full) >= 0 || name.endsWith(QStringLiteral("_nocase"), Qt::CaseInsensitive))
        qFatal("Field %s declared twice or with a reserved name", qPrintable(full));
    // FieldCount is read before the push_back, so both names map to the position the new field is
    // about to take.
    fieldIndex_.insert(full, FieldCount());
    fieldIndex_.insert(name, FieldCount());
    fields_.push_back(FieldDef{full, name, type, width});
    // folded_ grows in step with fields_; only AddKey turns an entry on.
    folded_.push_back(false);
    return *this;
}

Table& Table::AddByte(const QString& name)
{
    return AddField(name, FieldType::Byte, 0);
}

Table& Table::AddShort(const QString& name)
{
    return AddField(name, FieldType::Short, 0);
}

Table& Table::AddLong(const QString& name)
{
    return AddField(name, FieldType::Long, 0);
}

Table& Table::AddReal(const QString& name)
{
    return AddField(name, FieldType::Real, 0);
}

Table& Table::AddString(const QString& name, int width)
{
    return AddField(name, FieldType::String, width);
}

Table& Table::AddMemo(const QString& name, int size)
{
    return AddField(name, FieldType::Memo, size);
}

Table& Table::AddBlob(const QString& name)
{
    return AddField(name, FieldType::Blob, 0);
}

// Components may be given by prefixed or bare field name; a Blob field cannot be a component, and
// each text component of a no-case key gets a folded column.
Table& Table::AddKey(const QString& name, const QStringList& components, int flags,
                     const QString& description, bool autoNumber)
{
    KeyDef key{prefix_ + QLatin1Char(':') + name, description, {}, flags, autoNumber};
    for (const QString& component : components) {
        const int field = FieldIndex(component);
        if (field < 0 || fields_[field].type == FieldType::Blob)
            qFatal("Key %s names the unknown field %s", qPrintable(key.name), qPrintable(component));
        key.components.push_back(field);
        if (key.NoCase() && fields_[field].IsText())
            folded_[field] = true;
    }
    // An auto-numbered key must be a single numeric field, since TakeNextNumber reads the maximum
    // of that one column.
    if (key.components.empty() ||
        (autoNumber && (key.components.size() != 1 || !fields_[key.components[0]].IsNumber())))
        qFatal("Key %s has no components or cannot be auto-numbered", qPrintable(key.name));
    keyIndex_.insert(key.name, KeyCount());
    keyIndex_.insert(name, KeyCount());
    keys_.push_back(std::move(key));
    return *this;
}

// RequireField reports an unknown name but still returns -1, so the number check runs only once
// the flag field is found; WriteRecord copies the owner into _private_to when the flag is nonzero.
Table& Table::SetPrivateFields(const QString& flagField, const QString& ownerField)
{
    privateFlag_ = RequireField(flagField);
    privateOwner_ = RequireField(ownerField);
    if (privateFlag_ >= 0 && (!fields_[privateFlag_].IsNumber() || !fields_[privateOwner_].IsNumber()))
        ReportProgramFault(QStringLiteral("The private fields of %1 must be numbers.").arg(tableName_));
    return *this;
}

Table& Table::AddSchemaObject(const QString& name, const QString& sql)
{
    moreSchema_.push_back({name, sql});
    return *this;
}

// Only String and Memo fields join the index; an unknown name has already been reported by
// RequireField, so the else branch reports only a field of another type.
Table& Table::AddWordIndex(const QStringList& fields, const QString& filling)
{
    wordIndexText_ = filling;
    for (const QString& name : fields) {
        const int field = RequireField(name);
        if (field >= 0 &&
            (fields_[field].type == FieldType::String || fields_[field].type == FieldType::Memo))
            wordIndex_.push_back(field);
        else if (field >= 0)
            ReportProgramFault(
                QStringLiteral("The word index of %1 takes text fields only, not %2.").arg(tableName_, name));
    }
    return *this;
}

QString Table::QuotedName(const QString& name)
{
    return Quote(name);
}

QString Table::PrivateToSql()
{
    return QStringLiteral("\"_private_to\"");
}

QString Table::PrimedRowsSql() const
{
    // Only a table with an auto-numbered key primes rows, and only in a file it may make: such a file gets
    // the marks' table at every open. The table's name is the catalogue's, never text from outside.
    if (AutoNumberKey() < 0 || (attributes_ & FileAttribute::ReadOnly) ||
        !(attributes_ & FileAttribute::Create))
        return {};
    QString name = tableName_;
    // Single quotes are doubled because the name goes into a SQL string literal, not an
    // identifier.
    name.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("SELECT \"RowId\" FROM \"PrimedRows\" WHERE \"TableName\" = '%1'").arg(name);
}

int Table::FieldIndex(const QString& name) const
{
    return fieldIndex_.value(name, -1);
}

// Reports a program fault yet returns -1 anyway, so every caller must still check for a negative
// index.
int Table::RequireField(const QString& name) const
{
    const int field = FieldIndex(name);
    if (field < 0)
        ReportProgramFault(QStringLiteral("The table %1 has no field %2.").arg(tableName_, name));
    return field;
}

int Table::KeyIndex(const QString& name) const
{
    return keyIndex_.value(name, -1);
}

// Returns the first auto-numbered key; AddKey does not forbid a second one, which would be ignored
// here.
int Table::AutoNumberKey() const
{
    for (int key = 0; key < KeyCount(); ++key) {
        if (keys_[key].autoNumber)
            return key;
    }
    return -1;
}

QString Table::TableSql() const
{
    return Quote(tableName_);
}

QString Table::ColumnSql(int field) const
{
    return Quote(fields_[field].column);
}

QString Table::FoldedColumnSql(int field) const
{
    // An empty string means the field has no folded copy.
    return folded_[field] ? Quote(fields_[field].column + QStringLiteral("_nocase")) : QString();
}

QString Table::KeyTermSql(int key, int component) const
{
    const int field = keys_[key].components[component];
    // This is the same test AddKey used to set folded_, so any no-case text component names a
    // column that Schema created.
    const bool folded = keys_[key].NoCase() && fields_[field].IsText();
    return Quote(folded ? fields_[field].column + QStringLiteral("_nocase") : fields_[field].column);
}

QVariant Table::KeyTermValue(int key, int component, const QVariant& value) const
{
    const int field = keys_[key].components[component];
    // Text of a no-case key is compared as its folded key, and anything else in the stored form,
    // which matches what WriteRecord writes.
    if (keys_[key].NoCase() && fields_[field].IsText())
        return FoldedKeyText(value.toString());
    return StoredValue(fields_[field], value);
}

QString Table::SelectListSql(bool withBlobs) const
{
    QStringList columns;
    // A NULL stands in for each skipped blob, so column positions always equal field indexes and
    // rowid sits at position FieldCount.
    for (int field = 0; field < FieldCount(); ++field)
        columns << (withBlobs || fields_[field].type != FieldType::Blob ? ColumnSql(field)
                                                                        : QStringLiteral("NULL"));
    return columns.join(QStringLiteral(", ")) + QStringLiteral(", rowid");
}

QString Table::KeyIndexSql(int key) const
{
    const KeyDef& def = keys_[key];
    // The prefix and its colon are cut from the key name: a table Notes with prefix NOT and key
    // NOT:ByDate gives Notes_ByDate. Non-unique and Opt keys are read through this plain index,
    // other unique keys through the _unique one, as Schema creates them.
    const QString index = tableName_ + QLatin1Char('_') + def.name.mid(prefix_.size() + 1);
    return Quote(!def.Unique() || def.Opt() ? index : index + QStringLiteral("_unique"));
}

QString Table::BlankKeySql(int key) const
{
    QStringList terms;
    for (int component = 0; component < int(keys_[key].components.size()); ++component) {
        const bool text = fields_[keys_[key].components[component]].IsText();
        // Compares against '' and 0, the column defaults; a blank text also folds to '', so the
        // same test holds on a folded column.
        terms << KeyTermSql(key, component) + (text ? QStringLiteral(" = ''") : QStringLiteral(" = 0"));
    }
    return QLatin1Char('(') + terms.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

std::vector<Table::SchemaObject> Table::Schema() const
{
    QStringList columns;
    for (int field = 0; field < FieldCount(); ++field) {
        // Each folded column follows its field directly and is always typed as text.
        columns << ColumnSql(field) + QLatin1Char(' ') + SqlType(fields_[field].type);
        if (folded_[field])
            columns << Quote(fields_[field].column + QStringLiteral("_nocase")) + QLatin1Char(' ') +
                           SqlType(FieldType::String);
    }
    if (HasPrivateFields())
        columns << PrivateToSql() + QStringLiteral(" INTEGER");
    const QString table = TableSql();
    // The table comes first in the list, so the indexes, views and tables after it find it already
    // made.
    std::vector<SchemaObject> schema{{tableName_, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                                                      .arg(table, columns.join(QStringLiteral(", ")))}};
    if (HasPrivateFields()) {
        const QString index = tableName_ + QStringLiteral("_private");
        schema.push_back({index, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                     .arg(Quote(index), table, PrivateToSql())});
    }
    for (int key = 0; key < KeyCount(); ++key) {
        const KeyDef& def = keys_[key];
        QStringList terms;
        for (int component = 0; component < int(def.components.size()); ++component)
            terms << KeyTermSql(key, component);
        const QString index = tableName_ + QLatin1Char('_') + def.name.mid(prefix_.size() + 1);
        const QString on = QStringLiteral(" ON %1 (%2)").arg(table, terms.join(QStringLiteral(", ")));
        // Lists show every record in every order, so each key keeps a full index to read in its order; a
        // unique key that leaves out blank records enforces its uniqueness with a partial index beside it.
        if (!def.Unique() || def.Opt())
            schema.push_back({index, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + Quote(index) + on});
        if (def.Unique()) {
            const QString unique = index + QStringLiteral("_unique");
            schema.push_back(
                {unique, QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ") + Quote(unique) + on +
                             (def.Opt() ? QStringLiteral(" WHERE NOT ") + BlankKeySql(key) : QString())});
        }
        // Led by _private_to, so the rows private to one owner can be read in this key's order.
        if (HasPrivateFields()) {
            const QString visible = index + QStringLiteral("_private");
            schema.push_back(
                {visible, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3, %4)")
                              .arg(Quote(visible), table, PrivateToSql(), terms.join(QStringLiteral(", ")))});
        }
    }
    // The mark that the folded copies hold the order keys of this version: a file without it (made before,
    // or by another collation) has its keys made again.
    if (std::find(folded_.begin(), folded_.end(), true) != folded_.end())
        schema.push_back(
            {KeyOrderMark(), QString(), [this](RecordFile& file) { return RemakeOrderKeys(file); }});
    if (!wordIndex_.empty())
        schema.push_back({WordIndex::SchemaName(*this), QString(),
                          [this](RecordFile& file) { return WordIndex::Make(file, *this, wordIndex_); }});
    // These two tables are shared by every auto-numbered table in the file, one row per TableName,
    // so repeating their IF NOT EXISTS creation from several tables does nothing.
    if (AutoNumberKey() >= 0) {
        schema.push_back({QStringLiteral("HighestNumbers"),
                          QStringLiteral("CREATE TABLE IF NOT EXISTS \"HighestNumbers\" (\"TableName\" TEXT "
                                         "PRIMARY KEY, \"Highest\" INTEGER NOT NULL)")});
        schema.push_back({QStringLiteral("PrimedRows"),
                          QStringLiteral("CREATE TABLE IF NOT EXISTS \"PrimedRows\" (\"TableName\" TEXT NOT "
                                         "NULL, \"RowId\" INTEGER NOT NULL, \"Owner\" TEXT NOT NULL, "
                                         "PRIMARY KEY (\"TableName\", \"RowId\"))")});
    }
    // Extra objects come last, in the order they were added.
    schema.insert(schema.end(), moreSchema_.begin(), moreSchema_.end());
    return schema;
}

QString Table::KeyOrderMark() const
{
    // The name carries KeyOrderVersion, so a change of collation or of key making gives a
    // different mark, and the file no longer has it.
    return tableName_ + QStringLiteral("_KeyOrder_") + KeyOrderVersion();
}

// Writes every row's folded copies anew from its texts, which the indexes follow, within the transaction that
// opens the file, and marks the table with the version; the marks of other versions go.
Status Table::RemakeOrderKeys(RecordFile& file) const
{
    QStringList marks;
    {
        Status status;
        // substr length is the prefix's: "_KeyOrder_" is 10 characters, so a table Notes compares
        // the first 15 characters with "Notes_KeyOrder_". The block ends the reading statement
        // before any view is dropped.
        Statement old = file.Prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' AND "
                                                    "substr(name, 1, %1) = ?")
                                         .arg(tableName_.size() + 10),
                                     status);
        if (!status)
            return status;
        old.Bind(1, tableName_ + QStringLiteral("_KeyOrder_"));
        while (old.Step() == SQLITE_ROW)
            marks << old.Column(0).toString();
    }
    for (const QString& mark : marks)
        if (Status status = file.Execute(QStringLiteral("DROP VIEW ") + Quote(mark)); !status)
            return status;
    QStringList copies;
    for (int field = 0; field < FieldCount(); ++field)
        if (folded_[field])
            copies << QStringLiteral("%1 = jornix_fold(%2)")
                          .arg(Quote(fields_[field].column + QStringLiteral("_nocase")), ColumnSql(field));
    // With no WHERE, every row of the table is rewritten.
    if (Status status = file.Execute(
            QStringLiteral("UPDATE %1 SET %2").arg(TableSql(), copies.join(QStringLiteral(", "))));
        !status)
        return status;
    // The view's body does nothing; only its name is the mark.
    return file.Execute(QStringLiteral("CREATE VIEW %1 AS SELECT 1").arg(Quote(KeyOrderMark())));
}

} // namespace jornix
