/*
 * Reads rows by row id in chunks of at most MostPlaces ids. Run builds one IN statement per chunk,
 * pads its placeholders up to a power of two with NULLs, and binds the selected values, the ids
 * and the condition values in that order. It hands each result row to its caller together with the
 * index in ids where that chunk starts. Read passes rows on in rowid order, while ReadPlaced maps
 * each row back to the index of its id in the caller's array.
 */
#include "platform/store/RowsById.h"

#include "platform/store/RecordFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"

#include <QHash>

#include <algorithm>

namespace jornix {

RowsById::RowsById(Table& table, QString selected, QVariantList selectedValues)
    : table_(table), selected_(std::move(selected)), selectedValues_(std::move(selectedValues))
{
}

void RowsById::SetConditions(QString conditions, QVariantList values)
{
    conditions_ = std::move(conditions);
    conditionValues_ = std::move(values);
}

Status RowsById::Read(const qint64* ids, std::size_t count,
                      const std::function<void(const Statement&)>& take) const
{
    return Run(ids, count, true, [&](const Statement& statement, std::size_t) { take(statement); });
}

Status RowsById::ReadPlaced(const qint64* ids, std::size_t count, int rowIdColumn,
                            const std::function<void(const Statement&, std::size_t place)>& take) const
{
    QHash<qint64, std::size_t> places;
    // Only one chunk's ids are held at a time, so the map never needs more than MostPlaces
    // entries.
    places.reserve(qsizetype(std::min(count, MostPlaces)));
    // No chunk starts at this index, so the first row always builds the map.
    std::size_t chunk = std::size_t(-1);
    return Run(ids, count, false, [&](const Statement& statement, std::size_t done) {
        if (chunk != done) {
            // The places of this statement's ids.
            chunk = done;
            places.clear();
            // For an id given twice within a chunk, the later insert wins, so the row is reported
            // once, at the id's last place.
            for (std::size_t index = done; index < std::min(count, done + MostPlaces); ++index)
                places.insert(ids[index], index);
        }
        // The statement's rows come in no fixed order, so each row's place is found from the row
        // id it selected.
        take(statement, places.value(statement.Int64(rowIdColumn)));
    });
}

Status RowsById::Run(const qint64* ids, std::size_t count, bool recordOrder,
                     const std::function<void(const Statement&, std::size_t done)>& take) const
{
    for (std::size_t done = 0; done < count;) {
        // For 600 ids, the chunks take 256, 256 and 88, and the last one is padded to 128 places.
        // A single id uses one place.
        const std::size_t taken = std::min(count - done, MostPlaces);
        std::size_t places = 1;
        while (places < taken)
            places *= 2;
        QStringList marks;
        for (std::size_t index = 0; index < places; ++index)
            marks << QStringLiteral("?");
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid IN (%3)")
                          .arg(selected_, table_.TableSql(), marks.join(QStringLiteral(", ")));
        if (!conditions_.isEmpty())
            sql += QStringLiteral(" AND ") + conditions_;
        if (recordOrder)
            sql += QStringLiteral(" ORDER BY rowid");
        Status status;
        Statement statement = table_.File()->Prepare(sql, status);
        if (!statement)
            return status;
        // The binding order follows the text: selected columns come before the IN list and
        // conditions after it. Numbering continues across all three groups.
        int parameter = 1;
        for (const QVariant& value : selectedValues_)
            statement.Bind(parameter++, value);
        for (std::size_t index = 0; index < places; ++index)
            statement.Bind(parameter++, index < taken ? QVariant(ids[done + index]) : QVariant());
        for (const QVariant& value : conditionValues_)
            statement.Bind(parameter++, value);
        int result;
        while ((result = statement.Step()) == SQLITE_ROW)
            take(statement, done);
        if (result != SQLITE_DONE)
            return table_.File()->Error(StoreError::Failed, QStringLiteral("The records could not be read"));
        // The next chunk starts after this one, so the index passed to take advances by the
        // chunk's size.
        done += taken;
    }
    return {};
}

} // namespace jornix
