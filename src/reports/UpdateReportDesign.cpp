/*
 * Edits one report layout record of the LLL_ table. The left side holds description, file name,
 * type, style, output and print settings. The right side holds a sheet of report options with
 * hidden tabs, where only the layout's area page is selected. The options are bound to values_,
 * twelve slots per area, not to record fields. PrepareRecord unpacks LLL_:Filter into the area's
 * slots, and OnCompleted packs them back before the base completes. Range and DateRow record the
 * controls that EnableDates toggles and the buttons that OnAccepted answers with a date picker. A
 * new record takes its area from DesignerArea.
 */
#include "reports/UpdateReportDesign.h"

#include "core/DataFilePath.h"
#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/SharedState.h"
#include "core/StandardForm.h"
#include "journal/SelectDate.h"
#include "platform/framework/FileManager.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DayNumbers.h"
#include "platform/runtime/TrailingBlanks.h"
#include "reports/ImportLayout.h"
#include "reports/OpenReportDesigner.h"
#include "reports/PackLayoutOptions.h"

#include <QDate>

#include <array>
#include <vector>

namespace jornix {

// Area given to a new layout by SetFieldDefaults; it is 1 until the designer list sets it from its
// selected tab.
int DesignerArea = 1;

namespace {

// A single picker shared by every form. It stays empty until SetLayoutDatePicker sets one, and
// while empty, SelectDate is used.
LayoutDatePicker& DatePicker()
{
    static LayoutDatePicker picker;
    return picker;
}

struct Choice
{
    const char* text;
    int value;
};

// One range option with its two dates: All disables the dates' controls, Range enables them.
struct DateRange
{
    // area and position locate the range option in values_; its start and end dates are at
    // position + 1 and position + 2.
    int area = 0;
    int option = 0; // the range option's control
    std::size_t position = 0;
    // Only these controls change state in EnableDates; the option itself stays enabled.
    std::vector<int> controls; // prompts, spins and "Select Date" buttons of both dates
};

// A "Select Date" button and the date it sets.
struct DateButton
{
    int area = 0, button = 0, spin = 0;
    std::size_t position = 0;
    // True for the start date (">="), false for the end date ("<="); this chooses the picker's
    // title.
    bool from = true;
};

class UpdateReportDesignWindow : public StandardForm
{
public:
    int description = 0, fileName = 0, type = 0, style = 0, wmfLoop = 0, editLayout = 0, importLayout = 0,
        printerOptions = 0, outputFormat = 0, sheet = 0, pagesPrompt = 0, pages = 0, notes = 0, okButton = 0,
        cancelButton = 0, helpButton = 0, factoryDefault = 0;
    // The WMF check, prompts and entries, hidden for every area but 1.
    std::vector<int> wmfControls;

    UpdateReportDesignWindow()
        : StandardForm(QStringLiteral("UpdateReportDesign"), QStringLiteral("Report Layout"))
    {
        // The form edits records of the LLL_ table.
        SetRecord(*RelationsLLL_, false);
        window.Row([&] {
            window.Column([&] { DescribeLayout(); });
            window.Column([&] { DescribeOptions(); });
        });
        window.Prompt(QStringLiteral("Notes:"));
        notes = window.TextBox(BindField(*AccessLLL_, "LLL_:Notes"), 32000).Tip(QStringLiteral("Notes"));
        window.Buttons([&] {
            // Hidden here; SetUpWindow shows it only when DebugSwitch is set.
            factoryDefault =
                window.Check(QStringLiteral("Factory Default"), BindField(*AccessLLL_, "LLL_:FactoryDefault"))
                    .Name(QStringLiteral("FactoryDefault"))
                    .Hide();
            window.Spacer();
            okButton = window.Button(QStringLiteral("OK"), QStringLiteral("OKButton.gif"))
                           .Name(QStringLiteral("OK"))
                           .Default();
            cancelButton = window.Button(QStringLiteral("Cancel"), QStringLiteral("CancelButton.gif"))
                               .Name(QStringLiteral("Cancel"));
            helpButton = window.Button({}, QStringLiteral("help.gif")).Name(QStringLiteral("Help"));
        });
        SetButtons(okButton, cancelButton);
        // LLL_:Description names the record, and the description entry gets the first focus.
        SetNameField(QStringLiteral("LLL_:Description"));
        SetFirstField(description);
        SetHelp(QStringLiteral("editingreportlayoutsoptions.htm"), helpButton);
        KeepPlacement();
        KeepMinimumSize();
    }

    int OnAccepted(int control) override
    {
        // Choosing All or Range re-enables or disables the date controls at once.
        for (const DateRange& range : ranges_) {
            if (control == range.option) {
                EnableDates();
                return Level::Handled;
            }
        }
        for (const DateButton& pick : dateButtons_) {
            if (control != pick.button)
                continue;
            // Update first copies the controls into values_, so a date just typed is the picker's
            // start.
            Update();
            int& date = values_[pick.area][pick.position];
            // A slot of 0 holds no date, so the picker starts at today.
            const int start = date == 0 ? Today() : date;
            const QString title =
                pick.from ? QStringLiteral("Select Start Date") : QStringLiteral("Select End Date");
            date = DatePicker() ? DatePicker()(start, title) : SelectDate(start, title);
            // Only the spin of the changed date is redrawn.
            window.ShowValues(pick.spin);
            return Level::Handled;
        }
        if (control == editLayout) {
            // Update moves the form's edits into the buffer before the designer opens it.
            Update();
            OpenReportDesigner(Buffer(), window.Root());
            return Level::Handled;
        }
        if (control == importLayout) {
            Update();
            // Imports into the .rpt file named by the record's file name with its trailing blanks
            // stripped.
            ImportLayout(DataFilePath(Trimmed(QStringLiteral("LLL_:FileName")), QStringLiteral(".rpt")));
            return Level::Handled;
        }
        return StandardForm::OnAccepted(control);
    }

    int OnCompleted() override
    {
        // The options are packed into LLL_:Filter before the base completes the record, so they
        // are saved with it; a view leaves the field as it is.
        if (REQUEST != Request::ViewOnly) {
            Update();
            SetField(QStringLiteral("LLL_:Filter"), PackLayoutOptions(Area(), Values()));
        }
        return StandardForm::OnCompleted();
    }

    void SetFieldDefaults() override
    {
        StandardForm::SetFieldDefaults();
        // Runs after the base defaults, so the area and printer option set here take effect.
        SetField(QStringLiteral("LLL_:AreaRef"), DesignerArea);
        SetField(QStringLiteral("LLL_:PrinterOptions"), 0);
    }

protected:
    int PrepareRecord() override
    {
        const int level = StandardForm::PrepareRecord();
        // A view shows the initial options: the memo is read only for an update.
        std::vector<int> options = InitialLayoutOptions(Area());
        if (REQUEST != Request::ViewOnly)
            options = UnpackLayoutOptions(Area(), Field(QStringLiteral("LLL_:Filter")).toString());
        const int area = Area();
        // The options are copied into the area's slots from slot 0; for an area outside 1 to 6,
        // values_ is left as it is.
        if (area >= 1 && area <= 6)
            std::copy(options.begin(), options.end(), values_[area].begin());
        return level;
    }

    void SetUpWindow() override
    {
        StandardForm::SetUpWindow();
        // A delete shows the layout's description in parentheses as the caption.
        if (REQUEST == Request::Delete)
            window.SetCaption(QStringLiteral("  (") + Trimmed(QStringLiteral("LLL_:Description")) +
                              QStringLiteral(")"));
        // A factory default is locked unless AllowLayoutEdit is set; locked layouts and views
        // cannot be edited, imported into, or change type.
        const bool locked =
            Field(QStringLiteral("LLL_:FactoryDefault")).toInt() != 0 && GLO.AllowLayoutEdit == 0;
        if (locked || REQUEST == Request::ViewOnly) {
            for (const int control : {editLayout, importLayout, type})
                window.Disable(control);
        }
        // Pages and the factory default check are shown only in debug mode.
        if (GLO.DebugSwitch != 0) {
            for (const int control : {pagesPrompt, pages, factoryDefault})
                window.Show(control);
        }
        // Runs after PrepareRecord has loaded values_, so the dates match the stored range
        // options.
        EnableDates();
        const int area = Area();
        // Tabs were built in area order, so tab n shows area n; any other area hides the whole
        // options sheet.
        if (area >= 1 && area <= 6)
            window.SelectTab(sheet, area);
        else
            window.Hide(sheet);
        if (area != 1) {
            for (const int control : wmfControls)
                window.Hide(control);
        }
        // Draws all controls from the loaded values after the states above are set.
        window.ShowValues();
    }

private:
    int Area() const { return Field(QStringLiteral("LLL_:AreaRef")).toInt(); }

    QString Trimmed(const QString& field) const { return StripTrailingBlanks(Field(field).toString()); }

    // For an area outside 1 to 6 this is empty, and that empty list is what OnCompleted packs.
    std::vector<int> Values() const
    {
        const int area = Area();
        if (area < 1 || area > 6)
            return {};
        return {values_[area].begin(), values_[area].end()};
    }

    void EnableDates()
    {
        for (const DateRange& range : ranges_) {
            // Dates are enabled only when the option holds 2 (Range) and the form is not a view:
            // All (1), or an unset 0, disables them.
            const bool enabled = values_[range.area][range.position] == 2 && REQUEST != Request::ViewOnly;
            for (const int control : range.controls)
                window.Enable(control, enabled);
        }
    }

    void DescribeLayout()
    {
        window.Prompt(QStringLiteral("Description/Title:"));
        description = window.Entry(BindField(*AccessLLL_, "LLL_:Description"), QStringLiteral("@s255"))
                          .Tip(QStringLiteral("Description"));
        window.Row([&] {
            window.Prompt(QStringLiteral("Report File Name:"));
            // A display only; the name is assigned when the record is prepared in the designer
            // list.
            fileName =
                window.Display(BindField(*AccessLLL_, "LLL_:FileName"), QStringLiteral("@s60")).Stretch();
        });
        window.Row([&] {
            // Unlike Radios, these options are bound straight to record fields.
            type = FieldRadios(QStringLiteral("Type"), "LLL_:Type", {{"List", 1}, {"Card", 2}, {"Label", 3}});
            style = FieldRadios(QStringLiteral("Style"), "LLL_:Style",
                                {{"Summary", 1}, {"Detail", 2}, {"One Record per Page", 3}});
        });
        window.Row([&] {
            window.Check(QStringLiteral("Print Filter"), BindField(*AccessLLL_, "LLL_:PrintFilter"));
            window.Check(QStringLiteral("Print Cover Page"), BindField(*AccessLLL_, "LLL_:PrintCoverPage"));
            wmfLoop =
                window
                    .Check(QStringLiteral("WMF Special Loop"), BindField(*AccessLLL_, "LLL_:WMFSpecialLoop"))
                    .Name(QStringLiteral("WMFSpecialLoop"));
            wmfControls.push_back(wmfLoop);
        });
        window.Row([&] {
            // The WMF width and height prompts and entries all go into wmfControls.
            for (const auto& [prompt, field] :
                 {std::pair{"WMF Width:", "LLL_:WMFWidth"}, std::pair{"WMF Height:", "LLL_:WMFHeight"}}) {
                wmfControls.push_back(window.Prompt(QString::fromLatin1(prompt)));
                wmfControls.push_back(window.Entry(BindField(*AccessLLL_, field), QStringLiteral("@n7.2")));
            }
            window.Spacer();
        });
        // Misc 1 to 3 bind to LLL_:Misc1 to LLL_:Misc3.
        for (int misc = 1; misc <= 3; ++misc) {
            window.Row([&] {
                window.Prompt(QStringLiteral("Misc %1:").arg(misc));
                window
                    .Entry(BindField(*AccessLLL_, QStringLiteral("LLL_:Misc%1").arg(misc)),
                           QStringLiteral("@s40"))
                    .Stretch();
            });
        }
        window.Row([&] {
            editLayout = window.Button(QStringLiteral("Edit Layout"), QStringLiteral("repdes.gif"))
                             .Name(QStringLiteral("EditLayout"));
            importLayout = window.Button(QStringLiteral("Import Layout ..."), QStringLiteral("RTFOpen.gif"))
                               .Name(QStringLiteral("ImportLayout"));
            window.Spacer();
        });
        printerOptions = window.Check(QStringLiteral("Show Printer Options Before Printing"),
                                      BindField(*AccessLLL_, "LLL_:PrinterOptions"));
        window.Row([&] {
            window.Prompt(QStringLiteral("Output Format:"));
            std::vector<ListItem> formats;
            // The same codes and order as the output table in ReportLayoutList.cpp; a code is
            // stored, not a list position.
            for (const auto& [text, value] : std::initializer_list<Choice>{{"Preview", 2},
                                                                           {"Printer", 3},
                                                                           {"PDF", 9},
                                                                           {"RTF", 4},
                                                                           {"HTML", 5},
                                                                           {"MHTML", 10},
                                                                           {"BMP", 8},
                                                                           {"JPG", 6},
                                                                           {"EMF", 7},
                                                                           {"XML", 11},
                                                                           {"XLS", 12},
                                                                           {"TXT", 13}})
                formats.push_back({QString::fromLatin1(text), value});
            outputFormat = window.DropList(BindField(*AccessLLL_, "LLL_:OutputFormat"), std::move(formats))
                               .Name(QStringLiteral("OutputFormat"));
            window.Spacer();
        });
        window.Check(QStringLiteral("Open Output File After Printing"),
                     BindField(*AccessLLL_, "LLL_:OpenOutputFile"));
        window.Row([&] {
            pagesPrompt = window.Prompt(QStringLiteral("Pages:")).Hide();
            pages = window.Entry(BindField(*AccessLLL_, "LLL_:Pages"), QStringLiteral("@n3"))
                        .Name(QStringLiteral("Pages"))
                        .Hide();
            window.Spacer();
        });
        window.Spacer();
    }

    void DescribeOptions()
    {
        sheet =
            window
                .Sheet([&] {
                    // Log Events uses slot 0 for sort order, 1 for report type, and 2 for the date
                    // range, with its dates in 3 and 4.
                    Page(1, "Log Events", "Log Event (default) Report Options", [&] {
                        Radios("Sort Order", 0, {{"Log Date", 1}, {"Log Description", 2}, {"Log Type", 3}});
                        Range("Date Range", 2);
                        Radios("Report Type", 1,
                               {{"None (Print All)", 0}, {"Home", 1}, {"Work", 2}, {"Other", 3}});
                    });
                    // Tasks fills all twelve slots: sort 0, due range 1 (dates 2 and 3), close
                    // range 4 (5 and 6), start range 7 (8 and 9), completed 10 and priority 11.
                    Page(2, "Tasks", "Task (default) Report Options", [&] {
                        window.Row([&] {
                            Radios("Sort Order", 0,
                                   {{"Description", 1},
                                    {"Priority", 5},
                                    {"Start Date", 2},
                                    {"Close Date", 6},
                                    {"Due Date", 3},
                                    {"Enter Date", 4}});
                            window.Column([&] {
                                Radios("Completed", 10, {{"All (Print All)", 1}, {"No", 3}, {"Yes", 2}});
                                Radios("Priority", 11,
                                       {{"All (Print All)", 1}, {"High", 2}, {"Low", 4}, {"Medium", 3}});
                            });
                        });
                        Range("Due Date Range", 1);
                        Range("Close Date Range", 4);
                        Range("Start Date Range", 7);
                    });
                    Page(3, "Contacts", "Contact (default) Report Options", [&] {
                        Radios("Sort Order", 0,
                               {{"Last Name", 1}, {"Company", 2}, {"City", 3}, {"State", 4}, {"E-Mail", 5}});
                    });
                    // Reminder uses slots 0 to 3 for its options and 4 for the range, with its
                    // dates in 5 and 6.
                    Page(4, "Reminder", "Reminder (default) Report Options", [&] {
                        window.Row([&] {
                            Radios("Sort Order", 0, {{"Reminder Date", 1}, {"Description", 2}});
                            Radios("Show Reminder", 1, {{"All (Print All)", 1}, {"Yes", 2}, {"No", 3}});
                            Radios("Dismiss", 2, {{"All (Print All)", 1}, {"Yes", 2}, {"No", 3}});
                        });
                        Radios("Link Type", 3,
                               {{"All (Print All)", 1},
                                {"Task", 5},
                                {"Contact", 4},
                                {"No Link", 2},
                                {"Log Event", 3}});
                        Range("Reminder Date Range", 4);
                    });
                    Page(5, "Sticky Notes", "Sticky Notes (default) Report Options", [&] {
                        Radios("Sort Order", 0, {{"Description", 1}, {"Enter Date", 2}});
                    });
                    Page(6, "Scrap Book", "Scrap Book (default) Report Options", [&] {
                        Radios("Sort Order", 0, {{"Description", 1}, {"Enter Date", 2}});
                    });
                })
                .Name(QStringLiteral("OptionsSheet"))
                .HideTabs()
                .Stretch();
    }

    // describing_ is set before the tab's body runs, so each Radios and Range call in it binds to
    // this area's slots.
    void Page(int area, const char* tab, const char* heading, const std::function<void()>& body)
    {
        describing_ = area;
        window
            .Tab(QString::fromLatin1(tab),
                 [&] {
                     window.Group(QString::fromLatin1(heading), [&] {
                         body();
                         window.Spacer();
                     });
                 })
            .Name(QStringLiteral("Page%1").arg(area));
    }

    int FieldRadios(const QString& text, const char* field, std::initializer_list<Choice> choices)
    {
        return window
            .Options(text, BindField(*AccessLLL_, field),
                     [&] {
                         for (const Choice& choice : choices)
                             window.Radio(QString::fromLatin1(choice.text), choice.value);
                     })
            .Name(text);
    }

    // Binds a radio group to values_[describing_][position]; on the Tasks page, position 10 is
    // named "Option2_10".
    int Radios(const char* text, std::size_t position, std::initializer_list<Choice> choices)
    {
        return window
            .Options(QString::fromLatin1(text), Bind(values_[describing_][position]),
                     [&] {
                         for (const Choice& choice : choices)
                             window.Radio(QString::fromLatin1(choice.text), choice.value);
                     })
            .Name(QStringLiteral("Option%1_%2").arg(describing_).arg(position));
    }

    // A range option at `position` and its two dates after it.
    void Range(const char* text, std::size_t position)
    {
        // The area is captured once, because DateRow uses range.area rather than describing_.
        const int area = describing_;
        DateRange range{area, 0, position, {}};
        window.Group(QString::fromLatin1(text), [&] {
            window.Row([&] {
                range.option = window
                                   .Options({}, Bind(values_[area][position]),
                                            [&] {
                                                window.Radio(QStringLiteral("All"), 1);
                                                window.Radio(QStringLiteral("Range"), 2);
                                            })
                                   .Name(QStringLiteral("Range%1_%2").arg(area).arg(position));
                window.Column([&] {
                    DateRow(range, ">=", position + 1, true);
                    DateRow(range, "<=", position + 2, false);
                });
            });
        });
        // Stored only after the group is built, since DateRow has by then added the prompts, spins
        // and buttons to range.controls.
        ranges_.push_back(std::move(range));
    }

    // Each date row adds its prompt, spin and button to the range, and a DateButton for its
    // button.
    void DateRow(DateRange& range, const char* prompt, std::size_t position, bool from)
    {
        window.Row([&] {
            range.controls.push_back(window.Prompt(QString::fromLatin1(prompt)));
            // The spin runs from 0, meaning no date, to the day number of 31 December 9999.
            const int spin = window
                                 .Spin(Bind(values_[range.area][position]), QStringLiteral("@D17B"), 0,
                                       DayNumberFromDate(QDate(9999, 12, 31)))
                                 .Name(QStringLiteral("Date%1_%2").arg(range.area).arg(position));
            const int button = window.Button({}, QStringLiteral("pickdate.gif"))
                                   .Tip(QStringLiteral("Select Date"))
                                   .Name(QStringLiteral("Pick%1_%2").arg(range.area).arg(position));
            range.controls.push_back(spin);
            range.controls.push_back(button);
            dateButtons_.push_back({range.area, button, spin, position, from});
        });
    }

    // The options of each area by position, areas 1 to 6; each page edits only its own area's.
    std::array<std::array<int, 12>, 7> values_{};
    // The area whose page is being built; 0 outside Page.
    int describing_ = 0;
    // Filled by Range as the sheet is described; read by OnAccepted and EnableDates.
    std::vector<DateRange> ranges_;
    std::vector<DateButton> dateButtons_;
};

} // namespace

// Replaces the shared picker; an empty one makes the form fall back to SelectDate.
void SetLayoutDatePicker(LayoutDatePicker picker)
{
    DatePicker() = std::move(picker);
}

// Runs the report layout form as a procedure.
void UpdateReportDesign()
{
    RunProcedure<UpdateReportDesignWindow>();
}

} // namespace jornix
