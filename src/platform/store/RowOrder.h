#pragma once

#include "platform/store/Position.h"

#include <QHash>
#include <QVariantList>

#include <vector>

namespace jornix {

// A view's order materialised as row ids, read as far as reads have needed it: from its first row on (the
// front) and from its last row back (the back), each side read further as pages go further, or whole. It fits
// the view while its stamp holds: the file's change number, the view's generation and the values the view's
// SQL takes (TODAY(), bound names, the viewer), as they were when it was read.
class RowOrder
{
public:
    struct Stamp
    {
        quint64 changes = 0;
        int generation = -1;
        QVariantList values;
        bool operator==(const Stamp&) const = default;
    };

    // Empty, to be read for stamp; it fits the stamp once Finish is called.
    void Start(const Stamp& stamp);
    void Finish() { valid_ = true; }
    // Fits nothing any more.
    void Clear() { *this = {}; }
    // Fits nothing any more, but remembers the generation it was read for (a write by another copy of the
    // program between two reads of it).
    void Invalidate() { valid_ = false; }
    bool Fits(const Stamp& stamp) const { return valid_ && stamp_ == stamp; }
    bool Valid() const { return valid_; }
    const Stamp& ReadAt() const { return stamp_; }

    // The rows of a side: the front in the order, the back last row first.
    const std::vector<qint64>& Side(bool back) const { return back ? back_ : front_; }
    void Append(bool back, qint64 rowId) { (back ? back_ : front_).push_back(rowId); }
    // The values (of a sorted order) of the last row read on a side, where its next part starts.
    Position& End(bool back) { return back ? backEnd_ : frontEnd_; }
    // The whole order, in the front, replaces the parts read so far.
    void ClearSides();
    void Assign(std::vector<qint64> rowIds);
    // A side has reached the other end of the order: it holds all of it, in the front.
    void SetWhole(bool fromBack);
    bool Whole() const { return whole_; }

    qsizetype Size() const { return qsizetype(front_.size()); } // of the front
    qint64 RowId(qsizetype index) const { return front_[size_t(index)]; }

    // What a read of count rows from a position (as View::Read reads them) needs first when the order does
    // not hold them yet: its side read up to `to` rows, or, with notHeld, the row of the position found.
    struct Need
    {
        bool back = false;
        qsizetype to = 0;
        bool notHeld = false;
    };
    // The row ids of the read, in the view's order; false, with need, when the order holds too few yet.
    bool Page(const Position& from, bool backward, bool includeFrom, int count, std::vector<qint64>& ids,
              Need& need);
    // The side and the place in it of a row.
    bool Find(qint64 rowId, bool& back, qsizetype& at);
    // The next read usually starts from an end of the page read last.
    void NoteEnds(const std::vector<qint64>& ids);

private:
    Stamp stamp_;
    bool valid_ = false;
    std::vector<qint64> front_, back_; // back_ holds the last row first
    bool whole_ = false;               // front_ holds the whole order
    Position frontEnd_, backEnd_;
    // Places of rows in front_ and back_, filled as rows are looked for.
    QHash<qint64, qsizetype> frontAt_, backAt_;
    qsizetype frontIndexed_ = 0, backIndexed_ = 0;
    // The rows at both ends of the last page.
    struct Hint
    {
        qint64 rowId = 0;
        bool back = false;
        qsizetype at = 0;
    } hints_[2];
};

} // namespace jornix
