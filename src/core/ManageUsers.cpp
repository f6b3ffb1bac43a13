/*
 * Builds the Manage Users window: a four-column browse over the users table, with Help, Insert,
 * Change and Delete buttons and UpdateUser as the editing form. Entry depends on
 * CurrentUserIsAdmin, which gives level 2 for administrators and 0 for everyone else, passed to
 * CheckAccess. UserList fills the Admin column itself and greys out Delete on the signed-in user's
 * row.
 */
#include "core/ManageUsers.h"

#include "core/DataLayer.h"
#include "core/SharedState.h"
#include "core/StandardList.h"
#include "core/UpdateUser.h"
#include "platform/framework/UpdateButtons.h"

namespace jornix {

namespace {

// The signed-in user's own row may not be deleted: Delete is greyed out on it (the form refuses it too).
class UserList : public StandardBrowseList
{
public:
    // Control number of the Delete button, copied from the update buttons in the constructor;
    // while it is 0, RefreshControls leaves Delete as the base class set it.
    int deleteButton = 0;

    void RefreshControls() override
    {
        // The base refresh runs first so that the disable below overrides whatever state it gave
        // Delete.
        StandardBrowseList::RefreshControls();
        const ListRow* row = Selected();
        if (deleteButton && row &&
            row->record.Value(QStringLiteral("USR:UniqueID")).toInt() == CurrentUserUniqueID)
            Window().window.Disable(deleteButton);
    }

    void FillRow(ListRow& row) override
    {
        StandardBrowseList::FillRow(row);
        // Column 2 has no mapped field; it reads "Yes" only when USR:Administrator is exactly 1,
        // and "No" for any other value.
        row.texts[2] = row.record.Value(QStringLiteral("USR:Administrator")).toInt() == 1
                           ? QStringLiteral("Yes")
                           : QStringLiteral("No");
    }
};

class ManageUsersWindow : public StandardList
{
public:
    View view{AccessUSR->GetTable()};
    UserList brw;
    quint8 usersLevel_ = 0;

    ManageUsersWindow() : StandardList(QStringLiteral("ManageUsers"), QStringLiteral("Manage User"))
    {
        int list = 0, helpButton = 0;
        UpdateButtons updates;
        DescribeHeading(QStringLiteral("Manage Users"));
        list = window
                   .List({{QStringLiteral("Login ID"), QStringLiteral("@s30"), Qt::AlignLeft},
                          {QStringLiteral("Full Name"), QStringLiteral("@s255"), Qt::AlignLeft},
                          {QStringLiteral("Admin"), QStringLiteral("@s3"), Qt::AlignHCenter},
                          {QStringLiteral("Last Login"), QStringLiteral("@D17B"), Qt::AlignLeft}})
                   .Tip(QStringLiteral("Browsing Records"))
                   .Name(QStringLiteral("List"));
        window.Buttons([&] {
            helpButton = window.Button(QString(), QStringLiteral("help.gif")).Name(QStringLiteral("Help"));
            updates = DescribeUpdateButtons(window);
        });
        // Must follow the Buttons call, because updates is filled only inside its callback.
        brw.deleteButton = updates.remove;
        // Administrators only, with every right over the users; the others are refused.
        usersLevel_ = CurrentUserIsAdmin ? 2 : 0;
        CheckAccess(usersLevel_, QStringLiteral("Users"));
        RegisterKind(WindowThreadRegistry[WindowKind::ManageUsers]);
        UseTable(*RelationsUSR);
        KeepPlacement();
        KeepMinimumSize();
        SetHelp(QStringLiteral("manageuser.htm"), helpButton);
        SetList(brw, view, *RelationsUSR, list);
        list_->SetButtons({.insert = updates.insert, .change = updates.change, .remove = updates.remove});
        SetForm([] { UpdateUser(); });
    }

protected:
    void SetUpListOrders() override
    {
        brw.AddOrder(-1); // no key: record order
        // Only columns 0, 1 and 3 are mapped; column 2 is left to UserList::FillRow.
        brw.MapField(QStringLiteral("USR:LoginID"), 0, QStringLiteral("@s30"));
        brw.MapField(QStringLiteral("USR:Name"), 1, QStringLiteral("@s255"));
        brw.MapField(QStringLiteral("USR:LastLogin"), 3, QStringLiteral("@D17B"));
    }
};

} // namespace

void ManageUsers()
{
    RunProcedure<ManageUsersWindow>();
}

} // namespace jornix
