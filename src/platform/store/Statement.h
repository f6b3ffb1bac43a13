#pragma once

#include <QVariant>

struct sqlite3_stmt;

namespace jornix {

// Binds a value by its type (from 1): numbers, texts as UTF-8, bytes, and an invalid value as NULL.
void BindValue(sqlite3_stmt* statement, int index, const QVariant& value);
// The value of a result column (from 0) by its stored type: integer, real, text, bytes, or invalid for NULL.
QVariant ColumnValue(sqlite3_stmt* statement, int column);

// A prepared statement taken from a file's cache; reset when it goes out of scope, so that no statement
// stays open beyond the operation that used it.
class Statement
{
public:
    Statement() = default;
    // An owned statement is finalised when done; a cached one is only reset for its next use.
    explicit Statement(sqlite3_stmt* statement, bool owned = false) : statement_(statement), owned_(owned) {}
    Statement(Statement&& other) noexcept : statement_(other.statement_), owned_(other.owned_)
    {
        other.statement_ = nullptr;
    }
    Statement(const Statement&) = delete;
    ~Statement();

    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* Handle() const { return statement_; }
    void Bind(int index, const QVariant& value); // from 1
    int Step();                                  // an SQLite result code
    void Reset();                                // done with it before the end of its scope
    // Binds the values in their order (from 1) and steps once: an SQLite result code.
    int BindAndStep(const QVariantList& values);
    qint64 Int64(int column) const;
    QVariant Column(int column) const; // by the column's stored type

private:
    sqlite3_stmt* statement_ = nullptr;
    bool owned_ = false;
};

} // namespace jornix
