#pragma once

#include "platform/store/StoreStatus.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct sqlite3;

namespace jornix {

class RecordFile;
class Table;

// A word index over some text fields of a table (Table::AddWordIndex), so that a search for fragments of
// text reads only the rows that may hold them rather than every row.
//
// A word is a run of ASCII letters and digits and characters beyond ASCII; a text field's words are kept
// in an FTS4 table "<table>_Words" over the table's own columns (it keeps no copy of the texts), every
// word once in "<table>_Terms" (words no row holds any more stay there: they only cost a look), and
// triggers on the table keep both in the same transaction as every write of any writer, the plain
// `sqlcipher` shell's too. A file made before the index gets it, with every row, from its next open for
// writing on: in short turns beside the program, each a transaction of its own, so that a fill cut short
// (the program killed) goes on at the next open; searches read every row until it ends.
//
// The index only prunes: a fragment of a match lies, split at its characters that are no word's, in words
// of the text that hold its pieces (compared folded in full, FullCaseFolded, as the runtime's pattern match
// does), so the rows it gives are a superset of the rows that match, and the caller's own match decides.
namespace WordIndex {

// The name of the last object that the index makes: it marks the index whole. It is missing while the index
// is being filled, and when the table is dropped and made again.
QString SchemaName(const Table& table);

// Makes the objects of the index that the file lacks, within the transaction that opens it: an index that
// the file holds whole and keeps gets only what it lacks, any other is made empty. Either way a fill is
// left to bring it up to date (FillTurn); until it ends the index is not used (Candidates). A fill under
// way is left as it is.
Status Make(RecordFile& file, const Table& table, const std::vector<int>& fields);

// One turn of the fill in a transaction of its own: at most `most` of the rows not yet in the index (or
// some times as many terms without their endings). The rows written meanwhile are kept by the triggers
// where the fill has passed them, else taken by the fill as they are when it reaches them. The turn that
// takes the last row makes the index whole (`finished`). `done`: how far the turn has come, in the units of
// FillLeft. Its commit, as every commit, leaves the merges it made due to MergeDue.
Status FillTurn(RecordFile& file, const Table& table, int most, bool& finished, qint64& done);
qint64 FillLeft(RecordFile& file, const Table& table); // about how many rows and terms are left
bool Filling(RecordFile& file, const Table& table);    // whether the index is being filled

// Brings the index up to date after the file was opened: a short fill at once, a longer one in turns on a
// program thread of its own with its progress shown (WorkInTurns), the other windows going on.
void CatchUp(RecordFile& file, Table& table);
inline constexpr int RowsPerTurn = 64; // the first turn's; the turns after it as many as fit (WorkInTurns)

// Called after every commit of a write to the file: while a level of an index's segments holds 15 of them,
// or a merge is under way, merges them in steps on a connection of their own, on an OS thread beside the
// program (the windows go on; the committing thread waits), so that no write of any writer ever finds a
// level of 16 and merges it within itself. A step that cannot be taken (the file locked by another copy of
// the program) leaves the rest to the next commit. In WordIndexMerges.cpp.
void MergeDue(RecordFile& file);

// The rows (row ids, ascending) whose indexed texts may hold every fragment, on a connection to the
// table's file. Nothing when the index cannot narrow the rows: the file has no index, no fragment holds
// a word's character, every piece is part of too many words to be worth the look, or more than `most`
// rows would be read.
std::optional<std::vector<qint64>> Candidates(sqlite3* db, const Table& table, const QStringList& fragments,
                                              qint64 most, Status& status);

// The rows (row ids, ascending) of the phrase or the piece that Candidates looks up first, read no further
// than the first row beyond `most`: every row of Candidates is among them, and they are exactly its rows
// when the fragments are one run of word characters. `more` tells whether they went beyond `most` (the
// rows read are then given all the same). Nothing when the index cannot narrow the rows (as Candidates).
std::optional<std::vector<qint64>> BoundingRows(sqlite3* db, const Table& table, const QStringList& fragments,
                                                qint64 most, bool& more, Status& status);

// Whether the rows that the index gives for these fragments are exactly the rows whose texts hold the
// fragment, compared case-folded: there is one fragment and it is a run of word characters, so that it lies
// within one word of every text that holds it.
bool Decides(const QStringList& fragments);

// A piece of a fragment is part of at most this many different words for the index to look it up.
inline constexpr int MostWordsPerPiece = 256;

} // namespace WordIndex

} // namespace jornix
