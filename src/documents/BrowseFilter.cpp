/*
 * A lookup and maintenance window over the RecOrders table that shows either filter or order
 * expressions, one kind per tab. BrowseFilter builds the window for a kind, runs it, and stores
 * the response in RecOrdersThread. Init selects the tab of that kind and disables the other one.
 * RecOrdersList then restricts the view to records whose REC:TYPE matches that tab, and stamps new
 * records with it. When the thread's request is Select, a double click or the Select button copies
 * the highlighted record into the buffer and completes. Insert, change and delete run
 * UpdateRecOrders through RunSubProcedure.
 */
#include "documents/BrowseFilter.h"

#include "documents/RecOrders.h"
#include "documents/RecOrdersWindow.h"
#include "documents/UpdateRecOrders.h"
#include "platform/framework/BrowseList.h"
#include "platform/framework/ListLocator.h"
#include "platform/framework/UpdateButtons.h"
#include "platform/store/Table.h"
#include "platform/store/View.h"

#include <QMenu>

namespace jornix {
namespace {

const QString Expression = QStringLiteral("REC:EXPRESSION");
constexpr int ShownCharacters = 255;

// The expressions of the kind of the selected tab, in key order. A new expression takes that kind, so that it
// shows on the tab it was added on.
class RecOrdersList : public BrowseList
{
public:
    int sheet = 0;

    int TabKind() const
    {
        // Tabs are numbered from 1, as SelectTab uses them. Tab 2 is "Record Orders", and every
        // other value counts as the filters tab.
        return Window().window.SelectedTab(sheet) == 2 ? RecOrdersType::Order : RecOrdersType::Filter;
    }

    // The filter is set again only when the tab's kind differs from the last one applied.
    // filteredKind_ changes only when SetFilter reports success, so a failed filter is tried again
    // on the next call.
    void ResetOrder() override
    {
        const int kind = TabKind();
        if (kind == filteredKind_)
            return;
        if (ListView().SetFilter(QStringLiteral("REC:TYPE = %1").arg(kind)))
            filteredKind_ = kind;
    }

    void FillRow(ListRow& row) override
    {
        BrowseList::FillRow(row);
        // Column 0 is the expression, cut to 255 characters for display.
        row.texts[0].truncate(ShownCharacters);
    }

    // Clears the buffer and sets REC:TYPE to the selected tab's kind, so that an inserted record
    // belongs to the tab it was added on.
    int PrepareRecord() override
    {
        Table& table = ListView().ViewTable();
        table.ClearBuffer();
        table.Buffer().SetValue(QStringLiteral("REC:TYPE"), TabKind());
        return 0;
    }

private:
    int filteredKind_ = 0;
};

class BrowseFilterWindow : public RecOrdersWindow
{
public:
    int sheet = 0, filtersTab = 0, ordersTab = 0, list = 0;
    int selectButton = 0, insertButton = 0, changeButton = 0, deleteButton = 0, closeButton = 0;

    // Any kind other than Order is treated as Filter.
    explicit BrowseFilterWindow(int kind)
        : RecOrdersWindow(QStringLiteral("BrowseFilter"), QStringLiteral("Browse Filters and Orders")),
          kind_(kind == RecOrdersType::Order ? RecOrdersType::Order : RecOrdersType::Filter)
    {
        sheet = window.Sheet([&] {
            filtersTab = window.Tab(QStringLiteral("Record Filters"), [] {});
            ordersTab = window.Tab(QStringLiteral("Record Orders"), [] {});
        });
        list = window.List({{QStringLiteral("Expression"), QStringLiteral("@s80"), Qt::AlignLeft}})
                   .Name(QStringLiteral("List"))
                   .Stretch();
        window.Buttons([&] {
            selectButton = window.Button(QStringLiteral("&Select"), QStringLiteral("OKButton.gif"))
                               .Name(QStringLiteral("Select"));
            const UpdateButtons updates = DescribeUpdateButtons(window);
            insertButton = updates.insert;
            changeButton = updates.change;
            deleteButton = updates.remove;
            window.Spacer();
            closeButton = window.Button(QStringLiteral("Close"), QStringLiteral("CancelButton.gif"))
                              .Name(QStringLiteral("Close"));
        });
        window.Root()->resize(480, 360);
    }

    int Init() override
    {
        // Captured before the base Init. A nonzero level from the base ends Init early with that
        // level.
        selecting_ = RecOrdersThread().request == Request::Select;
        if (const int level = RecOrdersWindow::Init())
            return level;

        // The list needs the sheet's id so that TabKind can read the selected tab.
        brw_.sheet = sheet;
        brw_.Init(list, view_, RecOrdersRelations(), *this);
        brw_.SetUpdateButtons(insertButton, changeButton, deleteButton);
        brw_.AddOrder(RecOrders().KeyIndex(QStringLiteral("REC:KEY:EXPRESSION")));
        brw_.SetLocator(locator_);
        // The locator searches column 0 by the expression field, matching the key order added just
        // above.
        locator_.Init(0, Expression, true, brw_);
        brw_.MapField(Expression, 0);
        AddButtonAction(closeButton, Response::Cancelled);

        // The kind chosen is the only tab that can be chosen.
        window.SelectTab(sheet, kind_ == RecOrdersType::Order ? 2 : 1);
        window.Disable(kind_ == RecOrdersType::Order ? filtersTab : ordersTab);

        PopupMenu& popup = brw_.Popup();
        popup.AddControlItem(QStringLiteral("&Insert"), insertButton);
        popup.AddControlItem(QStringLiteral("&Change"), changeButton);
        popup.AddControlItem(QStringLiteral("&Delete"), deleteButton);
        popup.AddControlItem(QStringLiteral("&Select"), selectButton);
        // Each time the menu opens, its items are enabled to match their buttons.
        if (QMenu* menu = popup.Menu())
            QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { EnablePopupItems(*menu); });

        ShowPlaced();
        // These keys arrive in OnWindowEvent. Insert posts the insert button, Delete posts the
        // delete button, and Ctrl+Return or Ctrl+Enter post the change button.
        AlertKey(Qt::Key_Insert);
        AlertKey(Qt::Key_Delete);
        AlertKey(int(Qt::CTRL) | int(Qt::Key_Return));
        AlertKey(int(Qt::CTRL) | int(Qt::Key_Enter));
        brw_.ReadFirst();
        RefreshSelect();
        FIRSTFIELD = list;
        return Level::GoOn;
    }

    // After every event that reaches the base, RefreshSelect updates the Select button from the
    // current row count.
    int DispatchEvent(const FrameworkEvent& event) override
    {
        // A row chosen with a double click (or Enter) selects it in a lookup; elsewhere the list changes it.
        if (selecting_ && event.event == Event::Accepted && event.control == list) {
            SelectHighlighted();
            return Level::Handled;
        }
        const int level = RecOrdersWindow::DispatchEvent(event);
        RefreshSelect();
        return level;
    }

    int OnAccepted(int control) override
    {
        if (const int level = RecOrdersWindow::OnAccepted(control))
            return level;
        if (control == selectButton) {
            SelectHighlighted();
            return Level::Handled;
        }
        return Level::GoOn;
    }

    int OnNewSelection(int control) override
    {
        // Switching tabs rereads the list from its first record.
        if (control == sheet)
            brw_.ReadFirst();
        return RecOrdersWindow::OnNewSelection(control);
    }

    int OnWindowEvent(const FrameworkEvent& event) override
    {
        if (event.event != Event::AlertKey)
            return RecOrdersWindow::OnWindowEvent(event);
        // Any other alert key falls through to change; only the two Ctrl combinations are
        // registered for it.
        if (event.key == Qt::Key_Insert)
            Post(Event::Accepted, insertButton);
        else if (event.key == Qt::Key_Delete)
            Post(Event::Accepted, deleteButton);
        else
            Post(Event::Accepted, changeButton);
        return Level::Handled;
    }

    // The first argument is ignored. The request is passed to UpdateRecOrders through the shared
    // thread record.
    int RunSubProcedure(int, int request) override
    {
        RecOrdersThread().request = request;
        return UpdateRecOrders();
    }

private:
    // Does nothing when Select is disabled (not a lookup, or an empty list) or when no row is
    // selected.
    void SelectHighlighted()
    {
        if (!window.IsEnabled(selectButton) || !brw_.Selected())
            return;
        brw_.Update(); // the highlighted record into this thread's buffer: the caller's
        SetResponse(Response::Completed);
    }

    void RefreshSelect()
    {
        // The list id is 0 until Init has set it.
        if (list)
            window.Enable(selectButton, selecting_ && brw_.RowCount() > 0);
    }

    void EnablePopupItems(QMenu& menu)
    {
        const QList<QAction*> actions = menu.actions();
        const std::vector<PopupMenu::Item>& items = brw_.Popup().Items();
        // Actions and items are paired by position, and the loop stops at the shorter of the two
        // lists.
        for (size_t item = 0; item < items.size() && item < size_t(actions.size()); ++item)
            actions[qsizetype(item)]->setEnabled(window.IsEnabled(items[item].control));
    }

    const int kind_;
    bool selecting_ = false;
    View view_{RecOrders()};
    RecOrdersList brw_;
    ListLocator locator_;
};

} // namespace

// The response is stored in the thread record as well as returned.
int BrowseFilter(int kind)
{
    BrowseFilterWindow thisWindow(kind);
    RecOrdersThread().response = thisWindow.Run();
    return RecOrdersThread().response;
}

} // namespace jornix
