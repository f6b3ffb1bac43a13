/*
 * Builds and runs the form that edits one sticky note. Its layout is the notes text box first,
 * then the description with the record number beside it, the private box, the stamps, and the
 * standard buttons. The lambda given to DescribeFormButtons adds an extra Show Scraps button among
 * them, and SetShowScraps is told its number. Unlike the scrap form, the notes box is named as the
 * first field. The SetUpWindow override disables Show Scraps for a view-only request and paints
 * the notes box in the colours held in GLO.
 */
#include "organizer/UpdateStickyNotes.h"

#include "core/DataLayer.h"
#include "core/FormButtons.h"
#include "core/PreservedSettings.h"
#include "core/SharedState.h"
#include "core/StandardForm.h"
#include "organizer/RoomFor.h"
#include "platform/framework/FileManager.h"
#include "platform/runtime/DayNumbers.h"

namespace jornix {
namespace {

class UpdateStickyNotesWindow : public StandardForm
{
public:
    // Control numbers from the window builder; 0 until the constructor assigns them.
    int notes = 0, description = 0, showScraps = 0, okButton = 0, cancelButton = 0, privateBox = 0,
        helpButton = 0;

    UpdateStickyNotesWindow()
        : StandardForm(QStringLiteral("UpdateStickyNotes"), QStringLiteral("Sticky Note"))
    {
        SetRecord(*RelationsSTK);
        notes = window.TextBox(BindField(*AccessSTK, "STK:Notes"), 32000).Tip(QStringLiteral("Notes"));
        SetRoomFor(window.Widget(notes), 60, 12);
        window.Row([&] {
            window.Prompt(QStringLiteral("&Description:"));
            description = window.Entry(BindField(*AccessSTK, "STK:Description"), QStringLiteral("@s255"))
                              .Tip(QStringLiteral("Description"))
                              .Stretch();
            window.Display(BindField(*AccessSTK, "STK:Num"), QStringLiteral("@n-14"));
        });
        privateBox = window.Check(QStringLiteral("&Private"), BindField(*AccessSTK, "STK:Private"))
                         .Tip(QStringLiteral("Private"));
        DescribeStamps();
        // The lambda runs while the standard buttons are described, so Show Scraps is placed among
        // them rather than in the body of the form.
        const FormButtons buttons = DescribeFormButtons(window, [&] {
            showScraps = window.Button(QStringLiteral("Show &Scraps..."), QStringLiteral("scrapS.gif"))
                             .Name(QStringLiteral("ShowScraps"));
        });
        helpButton = buttons.help;
        okButton = buttons.ok;
        cancelButton = buttons.cancel;
        CheckAccess(CurrentUserAccess[AccessArea::StickyNotes], QStringLiteral("Sticky Notes"), true);
        SetButtons(okButton, cancelButton);
        SetNameField(QStringLiteral("STK:Description"));
        SetPrivateBox(privateBox);
        SetShowScraps(showScraps);
        // Notes come first in the layout and are named as the first field, unlike the scrap form,
        // which leads with its description.
        SetFirstField(notes);
        SetHelp(QStringLiteral("editingstickynotes.htm"), helpButton);
        KeepPlacement();
        KeepMinimumSize();
    }

protected:
    void SetUpWindow() override
    {
        // The base setup runs first, so the disabling and colours below are applied over whatever
        // it sets.
        StandardForm::SetUpWindow();
        // A view-only form cannot open the scraps.
        if (REQUEST == Request::ViewOnly)
            window.Disable(showScraps);
        // The colours as the settings stand now; a form open already keeps its own.
        window.SetTextColor(notes, QColorFromColour(quint32(GLO.StickyNoteFGColor)));
        window.SetFillColor(notes, QColorFromColour(quint32(GLO.StickyNoteBGColor)));
    }
};

} // namespace

void UpdateStickyNotes()
{
    RunProcedure<UpdateStickyNotesWindow>();
}

} // namespace jornix
