#pragma once

// The rows a BrowseList holds, as its list control shows them: shared by the list's control (BrowseList.cpp)
// and its reading of rows (BrowseListModel.cpp).

#include "platform/framework/BrowseList.h"
#include "platform/runtime/FrameworkEvents.h"

#include <QAbstractTableModel>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <iterator>

namespace jornix {

// Events the list posts to its own window: the store is read on the window's program thread only, so a view
// that wants more rows (or a key typed into the list) asks through the window's queue.
namespace BrowseListEvent {
enum : int
{
    ReadAfter = 1000,
    ReadBefore = 1001,
    LocatorKey = 1002,
    ShownAgain = 1003
};
} // namespace BrowseListEvent

// The rows the list holds, as the list control shows them. Reaching the end of what it holds asks the list
// for the next page; the rows themselves are read on the window's thread.
class BrowseList::Model : public QAbstractTableModel
{
public:
    Model(BrowseList& list, QAbstractItemModel* headers) : list_(list)
    {
        const int count = headers ? headers->columnCount() : 0;
        for (int column = 0; column < count; ++column) {
            titles_ << headers->headerData(column, Qt::Horizontal).toString();
            alignments_.push_back(headers->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole));
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(titles_.size());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= titles_.size())
            return {};
        if (role == Qt::DisplayRole)
            return titles_[section];
        if (role == Qt::TextAlignmentRole)
            return alignments_[size_t(section)];
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(rows.size()))
            return {};
        const ListRow& row = rows[size_t(index.row())];
        const int column = index.column();
        if (QVariant styled = row.style.Data(column, role); styled.isValid())
            return styled;
        if (role == Qt::DisplayRole)
            return column < row.texts.size() ? row.texts[column] : QString();
        if (role == Qt::DecorationRole) {
            const int icon = column < int(row.icons.size()) ? row.icons[size_t(column)] : 0;
            return icon > 0 ? list_.IconImage(icon) : QVariant();
        }
        if (role == Qt::TextAlignmentRole && column < int(alignments_.size()))
            return alignments_[size_t(column)];
        return {};
    }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && !atEnd; }
    void fetchMore(const QModelIndex& parent) override
    {
        // A list that has no room yet (not laid out) needs no more rows.
        const QTreeView* tree = list_.Widget();
        if (tree && tree->viewport()->height() <= 0)
            return;
        if (!parent.isValid() && !atEnd && !afterAsked && NeedsRowsBelow()) {
            afterAsked = true;
            list_.PostToWindow(FrameworkEvent{BrowseListEvent::ReadAfter, list_.list_});
        }
    }
    // The view asks at every layout; rows are read only while fewer than a screenful lie below the visible
    // ones, else a list would read its whole table as soon as it is laid out. Asked again when the read is
    // due: rows dropped at the other end meanwhile make the view ask without need.
    bool NeedsRowsBelow() const
    {
        const QTreeView* tree = list_.Widget();
        return !tree || RowsBelowView(*tree) < VisibleRows(*tree);
    }
    int VisibleRows(const QTreeView& tree) const { return tree.viewport()->height() / RowHeight(tree) + 1; }
    int RowsBelowView(const QTreeView& tree) const
    {
        // The scroll bar's range may not have caught up with the rows yet: then count from the top.
        const QScrollBar* bar = tree.verticalScrollBar();
        if (bar->maximum() <= 0)
            return int(rows.size()) - VisibleRows(tree);
        const int below = bar->maximum() - bar->value();
        return tree.verticalScrollMode() == QAbstractItemView::ScrollPerItem ? below
                                                                             : below / RowHeight(tree);
    }
    static int RowHeight(const QTreeView& tree) { return std::max(1, tree.sizeHintForRow(0)); }
    void AskBefore()
    {
        if (!atStart && !beforeAsked) {
            beforeAsked = true;
            list_.PostToWindow(FrameworkEvent{BrowseListEvent::ReadBefore, list_.list_});
        }
    }

    void Replace(std::vector<ListRow> newRows)
    {
        beginResetModel();
        rows = std::move(newRows);
        endResetModel();
    }
    void Append(std::vector<ListRow> more)
    {
        if (more.empty())
            return;
        beginInsertRows({}, int(rows.size()), int(rows.size() + more.size()) - 1);
        std::move(more.begin(), more.end(), std::back_inserter(rows));
        endInsertRows();
    }
    // Rows dropped at one end, so that the list holds a bounded window of rows.
    void Drop(bool front, int count)
    {
        if (count <= 0)
            return;
        const int first = front ? 0 : int(rows.size()) - count;
        beginRemoveRows({}, first, first + count - 1);
        rows.erase(rows.begin() + first, rows.begin() + first + count);
        endRemoveRows();
        if (front)
            atStart = false;
        else
            atEnd = false;
    }
    void Prepend(std::vector<ListRow> more)
    {
        if (more.empty())
            return;
        beginInsertRows({}, 0, int(more.size()) - 1);
        rows.insert(rows.begin(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        endInsertRows();
    }

    std::vector<ListRow> rows;
    bool atStart = true;
    bool atEnd = true;
    bool afterAsked = false;
    bool beforeAsked = false;

private:
    BrowseList& list_;
    QStringList titles_;
    std::vector<QVariant> alignments_;
};

} // namespace jornix
