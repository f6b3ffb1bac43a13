/*
 * Wraps an SQLite prepared statement and converts values between QVariant and SQLite's stored
 * types. Reset finalises an owned statement, or resets and clears the bindings of a cached one,
 * and the destructor calls it.
 */
#include "platform/store/Statement.h"

#include "platform/store/Sqlite.h"

#include <QByteArray>
#include <QString>

namespace jornix {
namespace {

QString ToQString(const unsigned char* text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text), bytes);
}

} // namespace

Statement::~Statement()
{
    Reset();
}

void Statement::Reset()
{
    // After a move or a Reset the handle is null, so a second Reset does nothing.
    if (statement_) {
        if (owned_) {
            sqlite3_finalize(statement_);
        } else {
            // The cached statement is rewound and its bindings cleared, so no value from this use
            // is seen by its next user.
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
        statement_ = nullptr;
    }
}

void BindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // The switch is on the value's type id. Doubles and floats bind as real, strings as UTF-8
    // text, byte arrays as blobs, and an invalid value as NULL. Every other type goes through
    // toLongLong, for example bool true binds 1.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(statement, index, value.toDouble());
        break;
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is destroyed at the end of
        // this case.
        sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::UnknownType:
        sqlite3_bind_null(statement, index);
        break;
    default:
        sqlite3_bind_int64(statement, index, value.toLongLong());
    }
}

void Statement::Bind(int index, const QVariant& value)
{
    BindValue(statement_, index, value);
}

int Statement::Step()
{
    return sqlite3_step(statement_);
}

int Statement::BindAndStep(const QVariantList& values)
{
    // Values are bound from parameter 1. A statement with more parameters than values keeps the
    // rest as they are.
    for (qsizetype index = 0; index < values.size(); ++index)
        Bind(int(index) + 1, values[index]);
    return Step();
}

qint64 Statement::Int64(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

QVariant Statement::Column(int column) const
{
    return ColumnValue(statement_, column);
}

QVariant ColumnValue(sqlite3_stmt* statement, int column)
{
    // Text is fetched before its byte count, the order in which SQLite reports the length of the
    // converted text.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(
            ToQString(sqlite3_column_text(statement, column), sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                   sqlite3_column_bytes(statement, column)));
    default:
        // NULL comes back as an invalid QVariant, which BindValue binds as NULL again.
        return {};
    }
}

} // namespace jornix
