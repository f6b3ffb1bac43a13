// The reading of a BrowseList: pages of rows from its view, held at most MaxRows around what is shown, read
// again only when what they were read from has changed.

#include "platform/framework/BrowseListModel.h"
#include "platform/framework/BrowseList.h"

#include "platform/framework/FileManager.h"
#include "platform/store/Table.h"

#include <QSignalBlocker>

namespace jornix {

std::vector<ListRow> BrowseList::ReadRows(const Position& from, Direction direction, int count,
                                          bool includeFrom, bool& atEdge)
{
    std::vector<ListRow> listed;
    std::vector<ViewRow> page;
    Position at = from;
    bool include = includeFrom;
    atEdge = false;
    while (int(listed.size()) < count) {
        ++pagesRead_;
        if (!view_->Read(at, direction, PageRows, page, include) || page.empty()) {
            atEdge = true;
            break;
        }
        include = false;
        const bool last = int(page.size()) < PageRows;
        at = direction == Direction::Forward ? page.back().position : page.front().position;
        std::vector<ListRow> kept;
        for (ViewRow& viewRow : page) {
            if (CheckRecord(viewRow.record) != 0)
                continue;
            ListRow row{std::move(viewRow.record), std::move(viewRow.position), {}, {}};
            FillRow(row);
            kept.push_back(std::move(row));
        }
        // The rows come in the view's order either way; a backward read gathers pages in front.
        if (direction == Direction::Forward)
            std::move(kept.begin(), kept.end(), std::back_inserter(listed));
        else
            listed.insert(listed.begin(), std::make_move_iterator(kept.begin()),
                          std::make_move_iterator(kept.end()));
        if (last) {
            atEdge = true;
            break;
        }
    }
    return listed;
}

void BrowseList::Show(std::vector<ListRow> rows, bool atStart, bool atEnd, int selected, int top)
{
    model_->atStart = atStart;
    model_->atEnd = atEnd;
    model_->afterAsked = model_->beforeAsked = false;
    // The scroll bar's moves while the rows are replaced are the list's own, not the user's.
    QTreeView* tree = Widget();
    const QSignalBlocker quiet(tree ? tree->verticalScrollBar() : nullptr);
    model_->Replace(std::move(rows));
    if (RowCount() > 0 && top >= 0) {
        // The screen as it was: its first row at the top, the highlight where it is, even off the screen.
        if (selected >= 0)
            SelectQuietly(selected);
        if (tree)
            tree->scrollTo(model_->index(std::min(top, RowCount() - 1), 0), QAbstractItemView::PositionAtTop);
    } else if (RowCount() > 0) {
        Select(selected);
        if (tree)
            tree->scrollTo(model_->index(std::clamp(selected, 0, RowCount() - 1), 0),
                           selected > 0 ? QAbstractItemView::PositionAtCenter
                                        : QAbstractItemView::PositionAtTop);
    }
    RefreshControls();
}

void BrowseList::ReadFirst()
{
    ResetOrder();
    NoteRead();
    bool atEnd = false;
    std::vector<ListRow> rows = ReadRows({}, Direction::Forward, PageRows, false, atEnd);
    Show(std::move(rows), true, atEnd, 0);
}

void BrowseList::ReadFrom(const Position& position)
{
    NoteRead();
    bool atStart = false, atEnd = false;
    std::vector<ListRow> after = ReadRows(position, Direction::Forward, PageRows, true, atEnd);
    if (after.empty()) {
        // Beyond the last row: show the end of the list.
        std::vector<ListRow> rows = ReadRows({}, Direction::Backward, PageRows, false, atStart);
        const int last = int(rows.size()) - 1;
        Show(std::move(rows), atStart, true, last);
        return;
    }
    std::vector<ListRow> before =
        ReadRows(after.front().position, Direction::Backward, PageRows / 2, false, atStart);
    const int selected = int(before.size());
    std::move(after.begin(), after.end(), std::back_inserter(before));
    Show(std::move(before), atStart, atEnd, selected);
}

void BrowseList::ReadAround(qint64 rowId)
{
    ResetOrder();
    Position position;
    if (rowId == 0 || !view_->PositionOf(rowId, position)) {
        ReadFirst();
        return;
    }
    ReadFrom(position);
}

void BrowseList::Reread()
{
    const int oldSelected = SelectedRow();
    const qint64 selectedId = oldSelected >= 0 ? model_->rows[size_t(oldSelected)].position.rowId : 0;
    ResetOrder();
    if (RowCount() == 0 || view_->OrderGeneration() != seenOrder_) {
        // Another order: the positions held mean nothing in it.
        ReadAround(selectedId);
        return;
    }
    // The rows held are read again from the first of them, so that the rows above the screen stay too.
    const int oldTop = FirstVisibleRow();
    const qint64 topId = model_->rows[size_t(oldTop)].position.rowId;
    const bool fromStart = model_->atStart;
    const Position start = fromStart ? Position{} : model_->rows.front().position;
    NoteRead();
    bool atEnd = false;
    std::vector<ListRow> rows =
        ReadRows(start, Direction::Forward, std::max(RowCount(), PageRows), !fromStart, atEnd);
    if (rows.empty() && !fromStart) {
        ReadFirst(); // every row from the first held one on is gone
        return;
    }
    // The same records where they still are; a record that is gone leaves its place to the next one.
    const auto place = [&rows](qint64 rowId, int before) {
        for (size_t row = 0; row < rows.size(); ++row) {
            if (rows[row].position.rowId == rowId)
                return int(row);
        }
        return std::clamp(before, 0, std::max(0, int(rows.size()) - 1));
    };
    const int top = place(topId, oldTop);
    const int selected = oldSelected >= 0 ? place(selectedId, oldSelected) : -1;
    Show(std::move(rows), fromStart, atEnd, selected, top);
}

void BrowseList::Refresh()
{
    // A list out of sight (its window minimised or under others) re-reads when it is drawn next: a write
    // costs a re-read of the lists in sight only, whatever number of windows is open.
    if (OutOfSight()) {
        refreshWhenShown_ = true;
        return;
    }
    refreshWhenShown_ = false;
    ResetOrder();
    if (ChangedSinceRead())
        Reread();
}

bool BrowseList::OutOfSight() const
{
    const QTreeView* tree = Widget();
    // A window not shown yet (or hidden as a whole) is read as before: nothing would draw it to tell.
    if (!tree || !tree->window()->isVisible())
        return false;
    return tree->window()->isMinimized() || !tree->isVisible() || tree->visibleRegion().isEmpty();
}

void BrowseList::WatchTable(const Table& table)
{
    if (std::find(watched_.begin(), watched_.end(), &table) == watched_.end())
        watched_.push_back(&table);
}

void BrowseList::NoteRead()
{
    seenChanges_.clear();
    seenChanges_.push_back(ListTable().ChangeCount());
    for (const Table* table : watched_)
        seenChanges_.push_back(table->ChangeCount());
    seenGeneration_ = view_->Generation();
    seenOrder_ = view_->OrderGeneration();
    seenValues_ = view_->CurrentValues();
}

bool BrowseList::ChangedSinceRead() const
{
    if (seenChanges_.empty() || seenGeneration_ != view_->Generation() ||
        seenValues_ != view_->CurrentValues())
        return true;
    if (seenChanges_[0] != ListTable().ChangeCount())
        return true;
    for (size_t table = 0; table < watched_.size(); ++table) {
        if (table + 1 >= seenChanges_.size() || seenChanges_[table + 1] != watched_[table]->ChangeCount())
            return true;
    }
    return false;
}

int BrowseList::FirstVisibleRow() const
{
    const QTreeView* tree = Widget();
    if (!tree || RowCount() == 0)
        return 0;
    const QModelIndex index = tree->indexAt(QPoint(0, 0));
    return index.isValid() ? index.row() : 0;
}

void BrowseList::SelectQuietly(int row)
{
    QTreeView* tree = Widget();
    if (tree && tree->selectionModel() && RowCount() > 0)
        tree->selectionModel()->setCurrentIndex(model_->index(std::clamp(row, 0, RowCount() - 1), 0),
                                                QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
}

int BrowseList::ReadAfter()
{
    model_->afterAsked = false;
    if (model_->atEnd)
        return 0;
    const Position from = model_->rows.empty() ? Position{} : model_->rows.back().position;
    bool atEnd = false;
    model_->Append(ReadRows(from, Direction::Forward, PageRows, false, atEnd));
    model_->atEnd = atEnd;
    // The rows far above the screen go; the screen and the highlight stay on their records.
    const int dropped = std::max(0, RowCount() - MaxRows);
    if (dropped > 0) {
        const int top = FirstVisibleRow();
        const int selected = SelectedRow();
        QTreeView* tree = Widget();
        const QSignalBlocker quiet(tree ? tree->verticalScrollBar() : nullptr);
        model_->Drop(true, dropped);
        if (selected >= 0)
            SelectQuietly(selected - dropped);
        if (tree)
            tree->scrollTo(model_->index(std::max(0, top - dropped), 0), QAbstractItemView::PositionAtTop);
    }
    RefreshControls();
    return dropped;
}

int BrowseList::ReadBefore()
{
    model_->beforeAsked = false;
    if (model_->atStart || model_->rows.empty())
        return 0;
    bool atStart = false;
    std::vector<ListRow> rows =
        ReadRows(model_->rows.front().position, Direction::Backward, PageRows, false, atStart);
    const int added = int(rows.size());
    const int top = FirstVisibleRow();
    const int selected = SelectedRow();
    QTreeView* tree = Widget();
    const QSignalBlocker quiet(tree ? tree->verticalScrollBar() : nullptr);
    model_->Prepend(std::move(rows));
    model_->atStart = atStart;
    // The rows far below the screen go, so that the list stays within its bound.
    model_->Drop(false, std::max(0, RowCount() - MaxRows));
    if (selected >= 0 && selected + added >= RowCount())
        SelectQuietly(RowCount() - 1);
    // Keep the rows that were at the top where they were on the screen.
    if (tree && added > 0)
        tree->scrollTo(model_->index(top + added, 0), QAbstractItemView::PositionAtTop);
    return added;
}

} // namespace jornix
