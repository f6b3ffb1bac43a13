// The RTF reader's tables: the words that define a row and its cells, and how paragraphs go into the cells
// of the table they make.

#include "platform/richtext/Rtf.h"
#include "platform/richtext/RtfReader.h"

#include <QTextCursor>
#include <QTextTable>

namespace jornix::rtf {

void RtfReader::addTableWords(WordTable& table)
{
    table.words.insert("trowd", [](RtfReader& reader, GroupState&, const ControlWord&) {
        reader.cellBoundaries_.clear();
        reader.cellDefinitions_.clear();
        reader.nextCell_ = {};
        reader.inCellBorder_ = false;
        reader.rowGap_ = -1;
    });
    table.words.insert("trgaph", [](RtfReader& reader, GroupState&, const ControlWord& word) {
        reader.rowGap_ = qBound(0, word.value(), 1440);
    });
    table.words.insert("clcbpat", [](RtfReader& reader, GroupState&, const ControlWord& word) {
        reader.nextCell_.background = word.value();
    });
    const WordHandler cellBorder = [](RtfReader& reader, GroupState&, const ControlWord&) {
        reader.inCellBorder_ = true;
    };
    for (const char* name : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"})
        table.words.insert(QByteArrayView(name), cellBorder);
    table.words.insert("cellx", [](RtfReader& reader, GroupState&, const ControlWord& word) {
        if (reader.cellBoundaries_.size() < 63) {
            reader.cellBoundaries_.append(
                qMax(reader.cellBoundaries_.isEmpty() ? 0 : reader.cellBoundaries_.back(),
                     qBound(0, word.value(), MaxRtfTableTwips)));
            reader.cellDefinitions_.append(reader.nextCell_);
        }
        reader.nextCell_ = {};
        reader.inCellBorder_ = false;
    });
    table.words.insert("cell", [](RtfReader& reader, GroupState&, const ControlWord&) { reader.endCell(); });
    table.words.insert("row", [](RtfReader& reader, GroupState&, const ControlWord&) { reader.endRow(); });
}

// A border word (\brdr...) after a cell's border word (\clbrdrt ...) describes that border.
void RtfReader::cellBorderWord(RtfReader& reader, GroupState&, const ControlWord& word)
{
    if (!reader.inCellBorder_)
        return;
    CellDefinition& cell = reader.nextCell_;
    if (word.name == "brdrw")
        cell.borderWidth = qMax(cell.borderWidth, qBound(0, word.value(), 255));
    else if (word.name == "brdrcf")
        cell.borderColour = word.value();
    else if (word.name != "brdrnone" && word.name != "brdrtbl")
        cell.bordered = true;
}

// Before anything goes into a paragraph: into the table's next cell or row, or out of the table.
void RtfReader::enterParagraph()
{
    const ParagraphState& paragraph = state().paragraph;
    if (paragraph.inTable) {
        const int columns = qMax(1, int(cellBoundaries_.size()));
        if (!table_) {
            flushRun();
            QTextTableFormat format;
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            // A table has the border of its first cell with one; without, none (its grid lines show).
            format.setBorder(0);
            for (const CellDefinition& cell : cellDefinitions_)
                if (cell.bordered) {
                    format.setBorder(qMax(1, cell.borderWidth) / double(TwipsPerLayoutUnit));
                    format.setBorderBrush(colourAt(cell.borderColour).value_or(QColor(Qt::black)));
                    break;
                }
            format.setBorderCollapse(true);
            format.setCellPadding(rowGap_ >= 0 ? rowGap_ / double(TwipsPerLayoutUnit) : 4);
            format.setCellSpacing(0);
            QList<QTextLength> widths;
            int left = 0;
            for (int boundary : cellBoundaries_) {
                widths << QTextLength(QTextLength::FixedLength,
                                      qMax(1, boundary - left) / double(TwipsPerLayoutUnit));
                left = boundary;
            }
            format.setColumnWidthConstraints(widths);
            // After a paragraph's \par the table follows that paragraph: no empty one comes between.
            blockPending_ = false;
            table_ = cursor_.insertTable(1, columns, format);
            tableBoundaries_ = cellBoundaries_;
            row_ = 0;
            rowColumns_.clear();
            lastColumnOfCell_ = -1;
            placeNextCell();
        } else if (rowEnded_) {
            flushRun();
            // Each added row makes the document go over all its frames: rows are added in doubling
            // numbers, and those left over go when the table ends.
            if (row_ + 1 >= table_->rows())
                table_->appendRows(table_->rows());
            ++row_;
            rowColumns_.clear();
            lastColumnOfCell_ = -1;
            placeNextCell();
        } else if (cellEnded_) {
            flushRun();
            placeNextCell();
        } else {
            startPendingBlock(); // the next paragraph of the same cell
        }
        rowEnded_ = cellEnded_ = false;
        blockPending_ = false;
        return;
    }
    if (table_) {
        // The paragraph after a table goes into the block that always follows it.
        flushRun();
        finishTable();
        cursor_.setPosition(table_->lastPosition() + 1);
        table_ = nullptr;
        rowEnded_ = cellEnded_ = blockPending_ = false;
        return;
    }
    startPendingBlock();
}

// The next cell of the row goes into the column its right boundary (\cellx) ends in, so that a cell that
// spans columns (merged, or a row with fewer cells than the table has columns) shows its text in its first
// column and the cells after it stay in theirs. Cells beyond their row's boundaries take a column each, up
// to the most a table has here; the rest go as paragraphs into the last one, so that no text is lost.
void RtfReader::placeNextCell()
{
    constexpr int MaxColumns = 64;
    constexpr int Tolerance = 20; // twips: writers round boundaries of the same column apart
    const int cell = int(rowColumns_.size());
    int first = lastColumnOfCell_ + 1;
    int last = first;
    if (cell < cellBoundaries_.size()) {
        const int boundary = cellBoundaries_[cell];
        last = 0;
        while (last < tableBoundaries_.size() && tableBoundaries_[last] < boundary - Tolerance)
            ++last;
        if (last >= tableBoundaries_.size() && tableBoundaries_.size() < MaxColumns) {
            tableBoundaries_.append(boundary);
            last = int(tableBoundaries_.size()) - 1;
        }
    }
    last = qMax(first, last);
    const int columns = qMax(1, qMin(MaxColumns, qMax(last + 1, int(tableBoundaries_.size()))));
    if (columns > table_->columns())
        table_->appendColumns(columns - table_->columns());
    first = qMin(first, table_->columns() - 1);
    lastColumnOfCell_ = qMin(last, table_->columns() - 1);
    rowColumns_.append(first);
    const QTextTableCell target = table_->cellAt(row_, first);
    if (cell > 0 && first == column_) {
        // The cell goes on in the last column: a paragraph of its own there.
        cursor_ = target.lastCursorPosition();
        cursor_.insertBlock(QTextBlockFormat(), characterFormat(state().character));
    } else {
        cursor_ = target.firstCursorPosition();
    }
    column_ = first;
}

void RtfReader::finishTable()
{
    if (table_->rows() > row_ + 1)
        table_->removeRows(row_ + 1, table_->rows() - row_ - 1);
}

void RtfReader::endCell()
{
    if (!table_ || rowEnded_ || cellEnded_) {
        // A cell with nothing in it still takes its place.
        ParagraphState& paragraph = state().paragraph;
        const bool inTable = paragraph.inTable;
        paragraph.inTable = true;
        enterParagraph();
        paragraph.inTable = inTable;
    } else {
        startPendingBlock(); // "\par\cell": the cell ends with an empty paragraph
    }
    flushRun();
    applyParagraph();
    cellEnded_ = true;
    paragraphHasContent_ = false;
}

std::optional<QColor> RtfReader::colourAt(int index) const
{
    return index > 0 && index < colours_.size() ? colours_[index] : std::nullopt;
}

// The cells of the row that ends take the backgrounds their definitions give.
void RtfReader::applyCellBackgrounds()
{
    for (int index = 0; index < cellDefinitions_.size() && index < rowColumns_.size(); ++index)
        if (const std::optional<QColor> colour = colourAt(cellDefinitions_[index].background)) {
            QTextTableCell cell = table_->cellAt(row_, rowColumns_[index]);
            QTextCharFormat format = cell.format();
            format.setBackground(*colour);
            cell.setFormat(format);
        }
}

void RtfReader::endRow()
{
    if (!table_)
        return;
    flushRun();
    applyCellBackgrounds();
    rowEnded_ = true;
    cellEnded_ = false;
    paragraphHasContent_ = false;
}

} // namespace jornix::rtf
