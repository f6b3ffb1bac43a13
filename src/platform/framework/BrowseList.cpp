/*
 * Binds a tree-view list control to a keyed view of one table and keeps it in step with the window
 * that holds it. Init joins the window, gives the control a Model and installs two event filters.
 * One filter turns typed characters and the Delete key into posted events; the other posts
 * ShownAgain when a list waiting for a re-read is painted or shown. Columns map table fields to
 * texts or icons, which FillRow copies into each ListRow, while orders and their locators sit in
 * parallel vectors indexed by order_ - 1. Button presses, toolbar actions and row activation all
 * end in Ask, which runs the window's sub-procedure and then re-reads; posted events come back
 * through TakeEvent.
 */
#include "platform/framework/BrowseList.h"
#include "platform/framework/BrowseListModel.h"

#include "platform/framework/FileManager.h"
#include "platform/framework/FormUpdate.h"
#include "platform/framework/ListLocator.h"
#include "platform/framework/TableRelations.h"
#include "platform/runtime/FrameworkEvents.h"
#include "platform/runtime/ProgramWindow.h"
#include "platform/store/Table.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace jornix {

namespace {

// Characters typed into the list go to its locator, through the window's thread.
class KeyFilter : public QObject
{
public:
    // take returns true when it used the character; deleteKey returns true when it handled the
    // Delete key.
    KeyFilter(std::function<bool(QChar)> take, std::function<bool()> deleteKey)
        : take_(std::move(take)), deleteKey_(std::move(deleteKey))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A bare Delete goes to deleteKey_ first; when that declines, the key falls through to
            // the text test below.
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && deleteKey_())
                return true;
            const QString text = key->text();
            // Ctrl and Alt chords are left to the tree so shortcuts still work; Shift is allowed
            // so capitals reach the locator.
            const bool modified = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
            // Only one printable character or a backspace reaches the locator: typing "m" passes
            // 'm', while arrows and Enter carry no such text and go on to the tree.
            if (!modified && text.size() == 1 && (text[0].isPrint() || text[0] == QLatin1Char('\b'))) {
                // Returning true swallows the key, so the tree does not also act on it.
                if (take_(text[0]))
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QChar)> take_;
    std::function<bool()> deleteKey_;
};

// A list drawn again (its window brought back from a minimised state or out from under another) while a
// re-read waits for it: told through the window's thread.
class DrawnFilter : public QObject
{
public:
    explicit DrawnFilter(std::function<void()> drawn) : drawn_(std::move(drawn)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every Paint and Show calls drawn_; the callback itself tests refreshWhenShown_, so
        // repeated paints cost one flag test.
        if (event->type() == QEvent::Paint || event->type() == QEvent::Show)
            drawn_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> drawn_;
};

} // namespace

BrowseList::BrowseList() = default;

// Kill removes the filters while the widget can still be found, before the members owning them are
// destroyed.
BrowseList::~BrowseList()
{
    Kill();
}

// The fields are set before Widget() is called, because Widget reads window_ and list_.
void BrowseList::Init(int listControl, View& view, TableRelations& relations, WindowController& window)
{
    list_ = listControl;
    view_ = &view;
    relations_ = &relations;
    window_ = &window;
    window.AddComponent(*this);
    QTreeView* tree = Widget();
    // The model is made even when there is no tree, wrapping whatever model the control already
    // has, which may be none.
    model_ = std::make_unique<Model>(*this, tree ? tree->model() : nullptr);
    window.window.SetListModel(list_, model_.get());
    // Without a tree widget the list keeps its model but gets no delegate, scroll hook, popup or
    // filters.
    if (!tree)
        return;
    tree->setItemDelegate(new ListRowDelegate(tree));
    // Reaching the scroll bar's minimum calls model_->AskBefore(); the widget is looked up again,
    // so nothing runs once Kill has cleared window_.
    QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, tree, [this](int value) {
        if (QTreeView* view = Widget(); view && value == view->verticalScrollBar()->minimum())
            model_->AskBefore();
    });
    // A popup choice is posted as an Accepted event for its control, so it arrives the same way as
    // a button press.
    popup_.Init(tree, [this](int control) { PostToWindow(FrameworkEvent{Event::Accepted, control}); });
    keys_ = std::make_unique<KeyFilter>(
        [this](QChar character) {
            // Without a locator for the current order, false lets the tree handle the key.
            if (!Locator())
                return false;
            // The character is posted rather than used here, so it reaches the locator in turn
            // with other window events, through the LocatorKey case of TakeEvent.
            PostLocatorKey(character);
            return true;
        },
        [this] { // the Delete key presses the list's Delete button, where it has one the user can press
            // An absent, disabled or hidden Delete button gives false, and the key goes on to the
            // tree.
            if (!deleteButton_ || !window_->window.IsEnabled(deleteButton_) ||
                window_->window.IsHidden(deleteButton_))
                return false;
            PostToWindow(FrameworkEvent{Event::Accepted, deleteButton_});
            return true;
        });
    tree->installEventFilter(keys_.get());
    drawn_ = std::make_unique<DrawnFilter>([this] {
        if (!refreshWhenShown_)
            return;
        // The flag is cleared before posting, so a burst of paint events posts ShownAgain only
        // once.
        refreshWhenShown_ = false;
        PostToWindow(FrameworkEvent{BrowseListEvent::ShownAgain, list_});
    });
    // Qt paints a scroll area on its viewport, while Show arrives at the tree itself, so the
    // filter watches both.
    tree->viewport()->installEventFilter(drawn_.get());
    tree->installEventFilter(drawn_.get());
}

// The filters are removed while window_ is still set, since Widget needs it; window_ is cleared
// last, so later Widget calls give null.
void BrowseList::Kill()
{
    popup_.Kill();
    if (QTreeView* tree = Widget(); tree && keys_)
        tree->removeEventFilter(keys_.get());
    if (QTreeView* tree = Widget(); tree && drawn_) {
        tree->removeEventFilter(drawn_.get());
        tree->viewport()->removeEventFilter(drawn_.get());
    }
    keys_.reset();
    drawn_.reset();
    model_.reset(); // the list control lets go of a model that is destroyed
    window_ = nullptr;
}

QTreeView* BrowseList::Widget() const
{
    // Null after Kill, or when the control is not a QTreeView.
    return window_ ? qobject_cast<QTreeView*>(window_->window.Widget(list_)) : nullptr;
}

Table& BrowseList::ListTable() const
{
    return view_->ViewTable();
}

// 0 stands for no button; RefreshControls, TakeEvent and the toolbar test for 0 before using one.
void BrowseList::SetUpdateButtons(int insertButton, int changeButton, int deleteButton)
{
    insertButton_ = insertButton;
    changeButton_ = changeButton;
    deleteButton_ = deleteButton;
}

void BrowseList::AttachToolbar(ToolbarController& toolbar)
{
    toolbar.SetTarget(this);
}

// Orders --------------------------------------------------------------------------------------------------

void BrowseList::AddOrder(int key)
{
    // locators_ is kept the same length as orders_, so order - 1 indexes both; an entry stays null
    // until SetLocator fills it.
    orders_.push_back(key);
    locators_.push_back(nullptr);
    // The first order added becomes current; later ones wait for SetOrder.
    if (order_ == 0) {
        order_ = 1;
        view_->SetOrder(key);
    }
}

void BrowseList::SetLocator(ListLocator& locator)
{
    // The locator attaches to the order added last; a locator given before any AddOrder is
    // dropped.
    if (!locators_.empty())
        locators_.back() = &locator;
}

ListLocator* BrowseList::Locator() const
{
    // order_ counts from 1, so order_ 2 reads locators_[1]; order_ 0 (no orders) gives null.
    return order_ > 0 && order_ <= int(locators_.size()) ? locators_[size_t(order_ - 1)] : nullptr;
}

void BrowseList::SetOrder(int order)
{
    // An out-of-range order, or the current one, is ignored, so the locator is not cleared for
    // nothing.
    if (order < 1 || order > int(orders_.size()) || order == order_)
        return;
    order_ = order;
    view_->SetOrder(orders_[size_t(order - 1)]);
    if (ListLocator* locator = Locator())
        locator->Clear();
}

void BrowseList::ResetOrder() {}

// Columns -------------------------------------------------------------------------------------------------

void BrowseList::MapField(const QString& fieldName, int column, const QString& picture)
{
    // Growing the vector lets columns be mapped in any order; gap columns keep field -1, which
    // FillRow skips.
    if (column >= int(columns_.size()))
        columns_.resize(size_t(column) + 1);
    Column& mapped = columns_[size_t(column)];
    mapped.field = ListTable().RequireField(fieldName);
    mapped.icon = false;
    mapped.hasPicture = !picture.isEmpty();
    // A blank picture leaves FillRow to show value.toString().
    mapped.picture = mapped.hasPicture ? Picture(picture) : Picture();
    // The main column is chosen again after each mapping, since a longer field mapped later takes
    // over.
    ChooseMainColumn();
}

void BrowseList::MapIcon(const QString& fieldName, int column)
{
    if (column >= int(columns_.size()))
        columns_.resize(size_t(column) + 1);
    Column& mapped = columns_[size_t(column)];
    // An empty name gives field -1, so this FillRow leaves the icon at 0 and an override must set
    // it.
    mapped.field = fieldName.isEmpty() ? -1 : ListTable().RequireField(fieldName);
    mapped.icon = true;
    ChooseMainColumn();
}

void BrowseList::ChooseMainColumn()
{
    // The column of the longest text field, the first of them on a tie: a description rather than a name
    // of who made the record, a code or a date.
    int main = -1, longest = 0;
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        const Column& mapped = columns_[column];
        // Icon columns, unmapped columns and non-text pictures cannot be the main column. With a
        // width-30 name and a width-255 description, the description wins; a tie keeps the earlier
        // column, since the test is strictly greater.
        if (mapped.icon || mapped.field < 0 ||
            (mapped.hasPicture && mapped.picture.PictureKind() != Picture::Kind::Text))
            continue;
        const FieldDef& field = ListTable().Field(mapped.field);
        if (field.IsText() && field.width > longest) {
            main = int(column);
            longest = field.width;
        }
    }
    // With no text column, the main column is left as it was.
    if (main >= 0 && window_)
        window_->window.SetMainColumn(list_, main);
}

void BrowseList::SetIcons(const QStringList& images)
{
    icons_ = images;
}

QVariant BrowseList::IconImage(int icon) const
{
    // Icon numbers count from 1, so icon 1 is icons_[0]; 0 or a number past the list gives a null
    // QVariant.
    if (icon < 1 || icon > icons_.size())
        return {};
    return WindowDescription::Icon(icons_[icon - 1]);
}

// The overridable operations ------------------------------------------------------------------------------

void BrowseList::FillRow(ListRow& row)
{
    // Both vectors are sized to the column count on every fill; new icon slots start at 0, meaning
    // no icon.
    row.texts.resize(qsizetype(columns_.size()));
    row.icons.resize(columns_.size(), 0);
    for (size_t column = 0; column < columns_.size(); ++column) {
        const Column& mapped = columns_[column];
        if (mapped.field < 0)
            continue;
        const QVariant value = row.record.Value(mapped.field);
        if (mapped.icon)
            row.icons[column] = value.toInt();
        else
            row.texts[qsizetype(column)] =
                mapped.hasPicture ? mapped.picture.Format(value) : value.toString();
    }
}

// This default lists every record.
int BrowseList::CheckRecord(const Record&)
{
    return 0;
}

int BrowseList::PrepareRecord()
{
    return relations_->Access().PrepareRecord();
}

// Only Change and Delete depend on having rows; Insert is left as the window set it.
void BrowseList::RefreshControls()
{
    const bool rows = RowCount() > 0;
    if (changeButton_)
        window_->window.Enable(changeButton_, rows);
    if (deleteButton_)
        window_->window.Enable(deleteButton_, rows);
}

// Rows ----------------------------------------------------------------------------------------------------

int BrowseList::RowCount() const
{
    return model_ ? int(model_->rows.size()) : 0;
}

int BrowseList::SelectedRow() const
{
    if (!window_)
        return -1;
    const int row = window_->window.SelectedRow(list_);
    // A highlight beyond the rows now held gives -1, as no selection does.
    return row < RowCount() ? row : -1;
}

const ListRow* BrowseList::Row(int row) const
{
    // An index outside the rows, including -1, gives null, so Selected() is null when nothing is
    // highlighted.
    return row >= 0 && row < RowCount() ? &model_->rows[size_t(row)] : nullptr;
}

const ListRow* BrowseList::Selected() const
{
    return Row(SelectedRow());
}

void BrowseList::Select(int row)
{
    if (RowCount() == 0)
        return;
    // The row is clamped to the rows held: asking for row 70 of 60 selects row 59.
    window_->window.SelectRow(list_, std::clamp(row, 0, RowCount() - 1));
}

void BrowseList::Move(qint32 vcrRequest)
{
    // A page step is a third of a read: 60 / 3 = 20 rows, and never less than 1.
    const int page = std::max(1, PageRows / 3);
    const int row = SelectedRow();
    switch (vcrRequest) {
    case VcrRequest::Top:
        ReadFirst();
        return;
    case VcrRequest::Bottom: {
        // This is a full read like ReadFirst, so NoteRead records what it saw before the rows are
        // read.
        NoteRead();
        bool atStart = false;
        // Reading backward from an empty position takes the last PageRows rows; the page is shown
        // as at the end, with its last row highlighted.
        std::vector<ListRow> rows = ReadRows({}, Direction::Backward, PageRows, false, atStart);
        const int last = int(rows.size()) - 1;
        Show(std::move(rows), atStart, true, last);
        return;
    }
    case VcrRequest::Up:
    case VcrRequest::PageUp: {
        const int step = vcrRequest == VcrRequest::Up ? 1 : page;
        int target = row - step;
        // When the target falls before the rows held and earlier rows exist, ReadBefore's count of
        // rows added in front shifts the index: row 5 with PageUp gives -15, and 60 added rows
        // make it 45.
        if (target < 0 && !model_->atStart)
            target += ReadBefore();
        Select(std::max(target, 0));
        return;
    }
    case VcrRequest::Down:
    case VcrRequest::PageDown: {
        const int step = vcrRequest == VcrRequest::Down ? 1 : page;
        int target = row + step;
        // ReadAfter gives the rows dropped in front, so the target shifts down by that count: row
        // 295 of 300 with PageDown gives 315, and 60 dropped make it 255. Select clamps anything
        // still past the end.
        if (target >= RowCount() && !model_->atEnd)
            target -= ReadAfter();
        Select(target);
        return;
    }
    default:
        return;
    }
}

// Requests ------------------------------------------------------------------------------------------------

int BrowseList::Ask(int request)
{
    Table& table = ListTable();
    // The form leaves its step request here: in the window's VCRREQUEST when it has one, otherwise
    // in the current context.
    qint32& vcr = window_->VCRREQUEST ? *window_->VCRREQUEST : CurrentContext().VCRRequest;
    int response = Response::Cancelled;
    qint64 primedRow = 0;
    QVariant primedNumber;
    for (;;) {
        // Cleared on every pass, so a request left from the previous run cannot loop again.
        vcr = VcrRequest::None;
        if (request == Request::Insert) {
            // When priming fails, no form opens; the list re-reads and the request is cancelled.
            if (PrepareRecord() != 0) {
                Reread();
                return Response::Cancelled;
            }
            // The primed row and number are kept so an insert that is not saved can be undone
            // after the loop.
            primedRow = relations_->Access().PrimedRow();
            primedNumber = FormUpdate::PrimedNumber(relations_->Access());
        } else {
            const ListRow* selected = Selected();
            if (!selected)
                return Response::Cancelled;
            // Update fetches the highlighted record into the table; a different current row
            // afterwards means the record could not be fetched.
            Update();
            if (table.CurrentRow() != selected->position.rowId) {
                // The record is gone since the list read it: show what is there now.
                Reread();
                return Response::Cancelled;
            }
        }
        response = window_->RunSubProcedure(formNumber_, request);
        // Only Change steps through the list; every other request, and a form that asked for no
        // step, ends after one run.
        if (vcr == VcrRequest::None || request != Request::Change)
            break;
        // The form asked to step through the list: move and open it again on the new row.
        Update();
        const qint64 stepFrom = table.CurrentRow();
        ReadAround(stepFrom);
        const qint32 step = vcr;
        const int before = SelectedRow();
        Move(step);
        // An Up or Down that leaves the highlight where it was means the end of the list; page and
        // end steps still reopen the form on the clamped row.
        if (SelectedRow() == before && (step == VcrRequest::Up || step == VcrRequest::Down))
            break; // at an end of the list: nothing to step to
    }
    // Cleared so the next form run does not see this request.
    vcr = VcrRequest::None;
    // A new record that was not saved leaves no row, even when its form never got as far as to undo it.
    if (request == Request::Insert && response != Response::Completed)
        FormUpdate::UndoPrimedRow(relations_->Access(), primedRow, primedNumber);
    // A completed insert or change re-reads around the saved record so it stays highlighted;
    // anything else re-reads from the highlight.
    if (response == Response::Completed && (request == Request::Insert || request == Request::Change))
        ReadAround(table.CurrentRow());
    else
        Reread();
    return response;
}

// Component -----------------------------------------------------------------------------------------------

int BrowseList::TakeEvent(const FrameworkEvent& event)
{
    // For other controls, only an Accepted event with a nonzero control can concern the list.
    if (event.control != list_) {
        if (event.event != Event::Accepted || event.control == 0)
            return Level::GoOn;
        // The locator's own entry: the list moves to what was typed there; the window still takes the entry.
        if (ListLocator* locator = Locator(); locator && locator->EntryControl() == event.control) {
            if (auto* entry = qobject_cast<QLineEdit*>(window_->window.Widget(event.control)))
                locator->Locate(entry->text());
            return Level::GoOn;
        }
        int request = Request::None;
        // Only the list's own Insert, Change and Delete buttons become requests; other controls go
        // on to the window.
        if (event.control == insertButton_)
            request = Request::Insert;
        else if (event.control == changeButton_)
            request = Request::Change;
        else if (event.control == deleteButton_)
            request = Request::Delete;
        if (request == Request::None)
            return Level::GoOn;
        // A disabled button's press is still marked handled, but nothing is asked.
        if (window_->window.IsEnabled(event.control))
            Ask(request);
        return Level::Handled;
    }
    switch (event.event) {
    case Event::NewSelection:
        // What the buttons allow may hang on the highlighted row (a locked row cannot be deleted): the rules
        // run again for every row the user highlights. The window still takes the event.
        RefreshControls();
        return Level::GoOn;
    case BrowseListEvent::ReadAfter:
        // Rows are read only when the model still needs them below; otherwise its afterAsked flag
        // is reset.
        if (model_->NeedsRowsBelow())
            ReadAfter();
        else
            model_->afterAsked = false;
        return Level::Handled;
    case BrowseListEvent::ReadBefore:
        ReadBefore();
        return Level::Handled;
    case BrowseListEvent::ShownAgain:
        Refresh();
        return Level::Handled;
    case BrowseListEvent::LocatorKey:
        // event.key carries the UTF-16 unit that PostLocatorKey put there.
        if (ListLocator* locator = Locator())
            locator->TakeCharacter(QChar(char16_t(event.key)));
        return Level::Handled;
    case Event::Accepted:
        // A row activated (double click or Enter) changes it, where the window allows changes.
        if (changeButton_ && window_->window.IsEnabled(changeButton_) && Selected()) {
            Ask(Request::Change);
            return Level::Handled;
        }
        return Level::GoOn;
    default:
        return Level::GoOn;
    }
}

void BrowseList::Reset(bool force)
{
    // Reset(false) does nothing.
    if (force)
        Refresh();
}

void BrowseList::Update()
{
    // With nothing highlighted, the table's buffer is left as it is.
    if (const ListRow* row = Selected())
        ListTable().FetchRow(row->position.rowId);
}

bool BrowseList::TakeToolbarAction(ToolbarAction action)
{
    switch (action) {
    case ToolbarAction::Top:
        Move(VcrRequest::Top);
        return true;
    case ToolbarAction::PageUp:
        Move(VcrRequest::PageUp);
        return true;
    case ToolbarAction::Up:
        Move(VcrRequest::Up);
        return true;
    case ToolbarAction::Down:
        Move(VcrRequest::Down);
        return true;
    case ToolbarAction::PageDown:
        Move(VcrRequest::PageDown);
        return true;
    case ToolbarAction::Bottom:
        Move(VcrRequest::Bottom);
        return true;
    // Insert, Change and Delete report true even when their button is missing or disabled, so the
    // toolbar counts the action as taken.
    case ToolbarAction::Insert:
        if (insertButton_ && window_->window.IsEnabled(insertButton_))
            Ask(Request::Insert);
        return true;
    case ToolbarAction::Change:
        if (changeButton_ && window_->window.IsEnabled(changeButton_))
            Ask(Request::Change);
        return true;
    case ToolbarAction::Delete:
        if (deleteButton_ && window_->window.IsEnabled(deleteButton_))
            Ask(Request::Delete);
        return true;
    // Actions the list does not know are left to the toolbar's other targets.
    default:
        return false;
    }
}

void BrowseList::PostLocatorKey(QChar character)
{
    PostToWindow(FrameworkEvent{BrowseListEvent::LocatorKey, list_, character.unicode(), 0, 0});
}

void BrowseList::PostToWindow(const FrameworkEvent& event)
{
    // To the list's own window, not to its thread's top window: a form open over the list must not get the
    // list's events, which wait until the list's window takes events again.
    if (ProgramWindow* program = window_ ? window_->Program() : nullptr)
        program->Post(event);
}

} // namespace jornix
