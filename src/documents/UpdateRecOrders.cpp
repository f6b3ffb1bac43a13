/*
 * A form that inserts, changes or deletes a RecOrders record whose one editable value is its
 * expression. UpdateRecOrders runs the window and stores its response back into RecOrdersThread.
 * Init takes the request from the thread. A delete is confirmed and carried out without showing
 * the form; insert and change show the form and act when OK is pressed. A change is written inside
 * a transaction after the stored record is read again, so that a change made by another station
 * since the form opened is caught and never overwritten.
 */
#include "documents/UpdateRecOrders.h"

#include "core/FormButtons.h"
#include "documents/RecOrders.h"
#include "documents/RecOrdersWindow.h"
#include "platform/runtime/MessageBox.h"
#include "platform/store/Record.h"
#include "platform/store/Table.h"
#include "platform/store/Transaction.h"

#include <QWidget>

namespace jornix {
namespace {

// The expression field's name: the entry is bound to it, ChangeRecord compares it, and the history
// key restores it.
const QString Expression = QStringLiteral("REC:EXPRESSION");

class UpdateRecOrdersWindow : public RecOrdersWindow
{
public:
    // Control numbers handed out while the window is described in the constructor; the event
    // handlers compare against them.
    int expression = 0, okButton = 0, cancelButton = 0;

    UpdateRecOrdersWindow()
        : RecOrdersWindow(QStringLiteral("UpdateRecOrders"), QStringLiteral("Update Filters and Orders"))
    {
        window.Row([&] {
            window.Prompt(QStringLiteral("Expression:"));
            expression = window.Entry(BindField(RecOrders(), Expression), QStringLiteral("@s1024"))
                             .Name(QStringLiteral("Expression"))
                             .Stretch();
        });
        const FormButtons buttons = DescribeFormButtons(window, {}, QStringLiteral("OK"), false);
        okButton = buttons.ok;
        cancelButton = buttons.cancel;
        window.Root()->resize(520, window.Root()->sizeHint().height());
    }

    int Init() override
    {
        REQUEST = RecOrdersThread().request;
        // A nonzero level from the base Init ends the setup here and is returned as it is.
        if (const int level = RecOrdersWindow::Init())
            return level;
        Table& table = RecOrders();
        // The record as it stood: what Ctrl+' puts back, and what a change by another station is told by.
        read_ = table.Buffer();
        ditto_ = read_;
        // A delete needs no form: the window stops at once, and its response says whether the
        // record went.
        if (REQUEST == Request::Delete) {
            RESPONSE = DeleteRecord() ? Response::Completed : Response::Cancelled;
            return Level::Stop;
        }
        // Any request other than insert, change or delete ends the window without a response being
        // set here.
        if (REQUEST != Request::Insert && REQUEST != Request::Change)
            return Level::Stop;
        window.SetCaption(REQUEST == Request::Insert ? QStringLiteral("Adding a RecOrders Record")
                                                     : QStringLiteral("Changing a RecOrders Record"));
        AddButtonAction(cancelButton, Response::Cancelled);
        FIRSTFIELD = expression;
        ShowPlaced();
        AlertKey(HistoryKey);
        return Level::GoOn;
    }

    int OnAccepted(int control) override
    {
        if (const int level = RecOrdersWindow::OnAccepted(control))
            return level;
        // Entry values are copied into the record buffer before the write. The event counts as
        // handled either way, but only a successful write sets Completed; after a failure the form
        // stays open for another try.
        if (control == okButton) {
            window.WriteValues();
            if (REQUEST == Request::Insert ? AddRecord() : ChangeRecord())
                SetResponse(Response::Completed);
            return Level::Handled;
        }
        return Level::GoOn;
    }

    int OnWindowEvent(const FrameworkEvent& event) override
    {
        // The history key puts back the expression from ditto_: the record as read in Init, or the
        // user's own values after a change by another station was found.
        if (event.event == Event::AlertKey && event.key == HistoryKey) {
            RecOrders().Buffer().SetValue(Expression, ditto_.Value(Expression));
            window.ShowValues(expression);
            window.Select(expression);
            return Level::Handled;
        }
        return RecOrdersWindow::OnWindowEvent(event);
    }

private:
    // A failed insert is reported with its status message, and focus returns to the expression so
    // it can be edited.
    bool AddRecord()
    {
        if (const Status status = RecOrders().Insert(); !status) {
            RecOrdersWarning(14, status.Message());
            window.Select(expression);
            return false;
        }
        return true;
    }

    bool ChangeRecord()
    {
        Table& table = RecOrders();
        // An unchanged expression counts as success without any write. Only this field is
        // compared, since it is the only one the form edits.
        if (table.Buffer().Value(Expression) == read_.Value(Expression))
            return true;
        // Each pass is one attempt inside its own transaction. A failure loops only when the user
        // answers Yes to the retry question.
        for (;;) {
            // The user's edits are saved here because FetchRow below overwrites the buffer with
            // the stored record.
            const Record mine = table.Buffer();
            Transaction transaction(table);
            if (const Status begun = transaction.Begin(); !begun) {
                RecOrdersWarning(34, begun.Message(), QStringLiteral("Update"));
                return false;
            }
            // The record as it is stored now: another station may have changed it since the form read it.
            const Status reread = table.FetchRow(table.CurrentRow());
            // If the stored record differs from the one the form read, another station changed it.
            // The transaction is rolled back, the stored record becomes the new read_, and the
            // user's values go into ditto_ so the history key can bring them back. The form then
            // shows the stored values.
            if (reread && table.Buffer() != read_) {
                transaction.Rollback();
                read_ = table.Buffer();
                ditto_ = mine;
                RecOrdersWarning(38);
                window.ShowValues();
                return false;
            }
            table.Buffer() = mine;
            // When the re-read itself failed, its status stands in for the update result and goes
            // through the rollback-and-retry path.
            Status status = reread ? table.Update() : reread;
            if (status)
                status = transaction.Commit();
            if (status)
                return true;
            transaction.Rollback();
            RecOrdersWarning(15, status.Message(), status.Message());
            if (RecOrdersWarning(16) != MessageButton::Yes)
                return false;
        }
    }

    bool DeleteRecord()
    {
        // Nothing is deleted unless the confirmation is answered with Ok.
        if (RecOrdersWarning(32) != MessageButton::Ok)
            return false;
        Table& table = RecOrders();
        for (;;) {
            Transaction transaction(table);
            if (const Status begun = transaction.Begin(); !begun) {
                RecOrdersWarning(34, begun.Message(), QStringLiteral("Delete"));
                return false;
            }
            Status status = table.Delete();
            if (status)
                status = transaction.Commit();
            if (status)
                return true;
            transaction.Rollback();
            RecOrdersWarning(17, status.Message());
            if (RecOrdersWarning(18) != MessageButton::Yes)
                return false;
        }
    }

    Record read_;
    Record ditto_;
};

} // namespace

// The response is both stored in the thread and returned.
int UpdateRecOrders()
{
    UpdateRecOrdersWindow thisWindow;
    RecOrdersThread().response = thisWindow.Run();
    return RecOrdersThread().response;
}

} // namespace jornix
