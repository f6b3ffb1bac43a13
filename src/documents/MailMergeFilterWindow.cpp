/*
 * Lets the user edit the mail merge's filter and order expressions on two tabs, working on copies
 * of the TXEdit's MailMergeFields values taken in the constructor. Each "..." button runs the
 * saved-expression browser and copies the chosen EXPRESSION into the matching copy. Clear empties
 * both copies. Ok first pulls the entries into the copies and then writes them into the merge
 * fields, so Cancel leaves the merge unchanged. TXEdit::MergeFilterWindow builds the controller on
 * the stack and runs it.
 */
#include "core/FormButtons.h"
#include "documents/BrowseFilter.h"
#include "documents/MailMerge.h"
#include "documents/RecOrders.h"
#include "documents/TXEdit.h"
#include "platform/framework/WindowController.h"
#include "platform/store/Table.h"

#include <QWidget>

namespace jornix {
namespace {

// "Mail Merge Filter and Order": the merge's filter and order expressions, each with "..." to choose a saved
// one.
class MergeFilterWindowController : public WindowController
{
public:
    int sheet = 0, filterEntry = 0, filterLookup = 0, orderEntry = 0, orderLookup = 0;
    int clearButton = 0, okButton = 0, cancelButton = 0;

    explicit MergeFilterWindowController(TXEdit& edit)
        : WindowController(QStringLiteral("MergeFilterWindow"),
                           QStringLiteral("Mail Merge Filter and Order")),
          edit_(edit), filter_(edit.Mail().MAILFILTERVALUE), order_(edit.Mail().MAILORDERVALUE)
    {
        // The entry picture is one character shorter than ExpressionWidth; for an ExpressionWidth
        // of 256 it is "@s255". The lookup result is cut to the same length, so a chosen
        // expression always fits the entry.
        const QString picture = QStringLiteral("@s%1").arg(MailMergeFields::ExpressionWidth - 1);
        sheet = window.Sheet([&] {
            window.Tab(QStringLiteral("Record &Filter"), [&] {
                window.Text(QStringLiteral("Set filter in the form:  PRE:FieldName = 'Filtervalue'"));
                window.Row([&] {
                    filterEntry =
                        window.Entry(Bind(filter_), picture).Name(QStringLiteral("Filter")).Stretch();
                    filterLookup = window.Button(QStringLiteral("...")).Name(QStringLiteral("FilterLookup"));
                });
            });
            window.Tab(QStringLiteral("Record &Order"), [&] {
                window.Text(QStringLiteral("Set order in the form:  +PRE:FieldName, -PRE:FieldName"));
                window.Row([&] {
                    orderEntry = window.Entry(Bind(order_), picture).Name(QStringLiteral("Order")).Stretch();
                    orderLookup = window.Button(QStringLiteral("...")).Name(QStringLiteral("OrderLookup"));
                });
            });
        });
        const FormButtons buttons = DescribeFormButtons(
            window,
            [&] {
                clearButton = window.Button(QStringLiteral("&Clear filter and order"))
                                  .Name(QStringLiteral("ClearFilterAndOrder"));
            },
            QStringLiteral("&Ok"), false);
        okButton = buttons.ok;
        cancelButton = buttons.cancel;
        // Each lookup button is fixed at twice the width of "....", so the stretched entry takes
        // the rest of the row.
        for (const int lookup : {filterLookup, orderLookup})
            window.Widget(lookup)->setFixedWidth(
                window.Widget(lookup)->fontMetrics().horizontalAdvance(QStringLiteral("....")) * 2);
        // The width is fixed at 480 and the height comes from the layout's size hint.
        window.Root()->resize(480, window.Root()->sizeHint().height());
    }

    int Init() override
    {
        // A non-zero level from the base Init ends Init here, before any action is added or the
        // window is shown.
        if (const int level = WindowController::Init())
            return level;
        // Only Cancel is mapped to a response here; Ok is handled in OnAccepted so that the values
        // can be written back first.
        AddButtonAction(cancelButton, Response::Cancelled);
        // The filter entry gets the focus first.
        FIRSTFIELD = filterEntry;
        ShowWindow();
        return Level::GoOn;
    }

    int OnAccepted(int control) override
    {
        if (const int level = WindowController::OnAccepted(control))
            return level;
        if (control == filterLookup || control == orderLookup) {
            const bool filter = control == filterLookup;
            // The Select request is placed in the running thread's RecOrdersThread values before
            // BrowseFilter runs.
            RecOrdersThread().request = Request::Select;
            if (BrowseFilter(filter ? RecOrdersType::Filter : RecOrdersType::Order) == Response::Completed) {
                // After a Completed browse, the chosen expression is read from the EXPRESSION
                // field of the RecOrders record buffer.
                const QString chosen =
                    RecOrders().Buffer().Text(RecOrders().FieldIndex(QStringLiteral("EXPRESSION")));
                (filter ? filter_ : order_) = chosen.left(MailMergeFields::ExpressionWidth - 1);
                // Only the entry whose string changed is refreshed from its bound string.
                window.ShowValues(filter ? filterEntry : orderEntry);
            }
            // Focus goes back to the entry whether or not an expression was chosen.
            window.Select(filter ? filterEntry : orderEntry);
            return Level::Handled;
        }
        if (control == clearButton) {
            // Only the copies are cleared; the merge keeps its expressions until Ok.
            filter_.clear();
            order_.clear();
            // Without a control argument, ShowValues refreshes both entries from the now-empty
            // strings.
            window.ShowValues();
            return Level::Handled;
        }
        if (control == okButton) {
            // WriteValues must run first; otherwise text typed into the entries never reaches
            // filter_ and order_.
            window.WriteValues();
            edit_.Mail().MAILFILTERVALUE = filter_;
            edit_.Mail().MAILORDERVALUE = order_;
            SetResponse(Response::Completed);
            return Level::Handled;
        }
        // Any other control falls through to the default handling.
        return Level::GoOn;
    }

private:
    TXEdit& edit_;
    QString filter_;
    QString order_;
};

} // namespace

void TXEdit::MergeFilterWindow()
{
    // The controller lives on the stack for the length of Run, so edit_ stays valid throughout.
    MergeFilterWindowController thisWindow(*this);
    thisWindow.Run();
}

} // namespace jornix
