// Writes the factory report layouts "jx_1.rpt" to "jx_17.rpt" and their sketches ("jx_<n>.bmp") into the
// folder given: MakeFactoryLayouts <folder>. The reset of the report layouts copies them from the program
// folder's DefaultData into the data folder.
#include "platform/reportengine/LayoutFile.h"
#include "platform/reportengine/LayoutSketch.h"
#include "platform/reportengine/ReportJob.h"

#include <QApplication>
#include <QDate>
#include <QDir>

#include <cstdio>

using namespace jornix;

namespace {

// US Letter with half-inch margins: 190.5 by 254 mm to print on.
constexpr double PaperWidth = 215.9;
constexpr double PaperHeight = 279.4;
constexpr double Margin = 12.7;
constexpr double PrintWidth = PaperWidth - 2 * Margin;
constexpr double PrintHeight = PaperHeight - 2 * Margin;
// Header and footer band heights in mm: the header rule sits at 16 − 6 = 10 mm and the footer rule
// at 254 − 8 = 246 mm from the top of the print area.
constexpr double HeaderHeight = 16;
constexpr double FooterHeight = 8;
// Converts the inch measures below to mm; 7.5 inches is 190.5 mm, the full print width.
constexpr double Inch = 25.4;

// Formula texts in the report language, pasted as whole formulas into cells and text lines; the
// footer's left text joins the Page() and LastPage() counts.
const QString PageOfPages = QStringLiteral("\"Page \" & Str$(Page()) & \" of \" & Str$(LastPage())");
// Each Choose formula turns the item's number into a name from the list after it.
const QString LogTypeName = QStringLiteral("Choose(Jornix.LogType, \"None\", \"Home\", \"Work\", \"Other\")");
const QString PriorityName = QStringLiteral("Choose(Task.Priority, \"\", \"High\", \"Medium\", \"Low\")");
const QString LinkTypeName =
    QStringLiteral("Choose(Reminder.LinkType, \"No Link\", \"Log Event\", \"Contact\", \"Task\")");

QString YesNo(const QString& item)
{
    return QStringLiteral("Cond(%1 = 1, \"Yes\", \"No\")").arg(item);
}

// Wraps the item in a month/day/year Date$ formula, e.g. Date$(Task.DueDate, "mm/dd/yyyy").
QString ShortDate(const QString& item)
{
    return QStringLiteral("Date$(%1, \"mm/dd/yyyy\")").arg(item);
}

// Left-aligned and not bold unless asked; size is in points.
TextStyle Style(double size, bool bold = false, TextAlignment alignment = TextAlignment::Left)
{
    TextStyle style;
    style.pointSize = size;
    style.bold = bold;
    style.alignment = alignment;
    return style;
}

// Each entry of lines is a formula of its own; a 10-point left-aligned style is used when none is
// given.
LayoutObject Text(const QRectF& frame, const QStringList& lines, const TextStyle& style = Style(10))
{
    LayoutObject object;
    object.kind = ObjectKind::Text;
    object.frame = frame;
    object.lines = lines;
    object.style = style;
    return object;
}

// A horizontal line across the whole print width: its frame has zero height at the given top.
LayoutObject Rule(double top)
{
    LayoutObject object;
    object.kind = ObjectKind::Line;
    object.frame = QRectF(0, top, PrintWidth, 0);
    object.penWidth = 0.35;
    return object;
}

// Table cells default to a 9-point style, one point below the default of Text.
TableCell Cell(const QString& formula, const TextStyle& style = Style(9))
{
    return {formula, style};
}

// Every formula becomes one cell in the same style; an empty condition is passed through as it is.
TableLine Row(const QStringList& formulas, const TextStyle& style = Style(9), const QString& condition = {})
{
    TableLine line;
    line.condition = condition;
    for (const QString& formula : formulas)
        line.cells.push_back(Cell(formula, style));
    return line;
}

// A detail line: the field's label in bold, its value beside it.
TableLine Detail(const QString& label, const QString& value, const QString& condition = {})
{
    TableLine line;
    line.condition = condition;
    // The label is wrapped in quotes so the cell prints it as a literal; an empty label gives the
    // formula "", a blank label cell used by the address continuation lines.
    line.cells = {Cell(QStringLiteral("\"%1\"").arg(label), Style(9, true)), Cell(value)};
    return line;
}

// The user-defined fields of an area, each with its prompt, on the lines of those that are declared.
std::vector<TableLine> UserFields(const QString& itemStem)
{
    std::vector<TableLine> lines;
    // Always six lines, one per Misc prompt, numbered 1 to 6.
    for (int i = 1; i <= 6; ++i) {
        const QString prompt = QStringLiteral("MISC.Misc%1Prompt").arg(i);
        TableLine line;
        // Each line carries a Defined condition on its prompt item, e.g.
        // Defined("MISC.Misc2Prompt").
        line.condition = QStringLiteral("Defined(\"%1\")").arg(prompt);
        // Unlike Detail, the label cell is the prompt item itself, unquoted, so it prints the
        // prompt's value; the value item joins stem and number, e.g. "Contacts.Misc" and 3 give
        // Contacts.Misc3.
        line.cells = {Cell(prompt, Style(9, true)), Cell(QStringLiteral("%1%2").arg(itemStem).arg(i))};
        lines.push_back(line);
    }
    return lines;
}

// Pairs a layout with its number; main names both output files jx_<number>.
struct Layout
{
    int number;
    ReportLayout layout;
};

// Paper, the page header with the description and the date, the footer with the page count and the login
// name and, unless left out, the cover page with the readable filter.
ReportLayout Page(ProjectType type, const QString& description, bool coverPage = true)
{
    ReportLayout layout;
    layout.projectType = type;
    layout.description = description;
    // All four margins in this list are Margin, so their order does not matter here.
    layout.paper = {PaperWidth, PaperHeight, Margin, Margin, Margin, Margin};
    // The header: the description takes the left 70 per cent, 133.35 mm, and the date is
    // right-aligned in the remaining 57.15 mm, both 8 mm high.
    auto& every = layout.Layer(LayoutLayer::EveryPage);
    every.push_back(Text(QRectF(0, 0, PrintWidth * 0.7, 8), {QStringLiteral("ReportOptions.Description")},
                         Style(14, true)));
    every.push_back(Text(QRectF(PrintWidth * 0.7, 0, PrintWidth * 0.3, 8),
                         {QStringLiteral("Date$(Today(), \"mmmm d, yyyy\")")},
                         Style(9, false, TextAlignment::Right)));
    every.push_back(Rule(HeaderHeight - 6));
    every.push_back(Rule(PrintHeight - FooterHeight));
    // The footer texts start 1 mm below the footer rule, at 247 mm, and end at 253 mm, inside the
    // 254 mm print height; each takes half the width, 95.25 mm.
    every.push_back(
        Text(QRectF(0, PrintHeight - FooterHeight + 1, PrintWidth / 2, 6), {PageOfPages}, Style(8)));
    every.push_back(Text(QRectF(PrintWidth / 2, PrintHeight - FooterHeight + 1, PrintWidth / 2, 6),
                         {QStringLiteral("\"Printed by \" & ReportOptions.LoginName")},
                         Style(8, false, TextAlignment::Right)));
    // Cover objects go on their own layer, and each also carries a condition on
    // ReportOptions.PrintCoverPage.
    if (coverPage) {
        auto& cover = layout.Layer(LayoutLayer::CoverPage);
        LayoutObject title =
            Text(QRectF(0, 60, PrintWidth, 12), {QStringLiteral("ReportOptions.Description")},
                 Style(20, true, TextAlignment::Centre));
        title.condition = QStringLiteral("ReportOptions.PrintCoverPage = 1");
        cover.push_back(title);
        LayoutObject notes =
            Text(QRectF(20, 80, PrintWidth - 40, 20), {QStringLiteral("ReportOptions.Notes")},
                 Style(10, false, TextAlignment::Centre));
        // The notes share the title's condition, so both depend on the same option.
        notes.condition = title.condition;
        cover.push_back(notes);
        // The filter block sits 20 mm in from each side, 150.5 mm wide, starting 110 mm down; its
        // condition below also requires PrintFilter.
        LayoutObject filter = Text(QRectF(20, 110, PrintWidth - 40, 80),
                                   {QStringLiteral("\"Selection: \" & ReportOptions.FilterDescription"),
                                    QStringLiteral("\"Sorted by: \" & ReportOptions.SortOrder")},
                                   Style(10));
        filter.condition =
            QStringLiteral("ReportOptions.PrintCoverPage = 1 AND ReportOptions.PrintFilter = 1");
        cover.push_back(filter);
    }
    return layout;
}

LayoutObject Table(const std::vector<TableColumn>& columns, bool header = true)
{
    LayoutObject object;
    object.kind = ObjectKind::Table;
    // The table fills the band from the header bottom at 16 mm down to 244 mm, 2 mm above the
    // footer rule: 254 − 16 − 8 − 2 = 228 mm high.
    object.frame = QRectF(0, HeaderHeight, PrintWidth, PrintHeight - HeaderHeight - FooterHeight - 2);
    object.table.columns = columns;
    // The header line repeats each column's title as a quoted literal in bold 9-point; the detail
    // lists pass false and get none.
    if (header) {
        TableLine line;
        for (const TableColumn& column : columns)
            line.cells.push_back(Cell(QStringLiteral("\"%1\"").arg(column.title), Style(9, true)));
        object.table.headerLines = {line};
    }
    return object;
}

ReportLayout List(const QString& description, const LayoutObject& table)
{
    // The table goes on the every-page layer, after the header and footer objects that Page puts
    // there.
    ReportLayout layout = Page(ProjectType::List, description);
    layout.Layer(LayoutLayer::EveryPage).push_back(table);
    return layout;
}

// A detail list: a label and a value per line, a blank line between records.
ReportLayout DetailList(const QString& description, std::vector<TableLine> lines)
{
    // Two columns of 40 and 150.5 mm, together the full print width, and no title line.
    LayoutObject table =
        Table({{QStringLiteral("Field"), 40}, {QStringLiteral("Value"), PrintWidth - 40}}, false);
    // Appended after the record's lines, this row of two single-space literals separates one
    // record from the next.
    lines.push_back(Row({QStringLiteral("\" \""), QStringLiteral("\" \"")}));
    table.table.dataLines = std::move(lines);
    return List(description, table);
}

ReportLayout LogSummary(const QString& description, const QString& groupFormula, const QString& groupTitle)
{
    // The five widths add up to 25 + 18 + 92.5 + 35 + 20 = 190.5 mm, the print width.
    LayoutObject table = Table({{QStringLiteral("Date"), 25},
                                {QStringLiteral("Type"), 18},
                                {QStringLiteral("Description"), 92.5},
                                {QStringLiteral("Location"), 35},
                                {QStringLiteral("Follow-up"), 20}});
    table.table.groupFormula = groupFormula;
    // With an empty group formula, as layout 2 passes, the table gets no group header lines; the
    // empty formula is still stored.
    if (!groupFormula.isEmpty())
        table.table.groupHeaderLines = {
            Row({QStringLiteral("\"\""), QStringLiteral("\"\""), groupTitle}, Style(10, true))};
    table.table.dataLines = {Row(
        {ShortDate(QStringLiteral("Jornix.LogDate")), LogTypeName, QStringLiteral("Jornix.LogDescription"),
         QStringLiteral("Jornix.LogLocation"), YesNo(QStringLiteral("Jornix.LogFollowup"))})};
    return List(description, table);
}

// A card per log event: its notes as page pictures of the given size, with or without the event's details.
// The record's objects go on the pages of records (the first and the following ones), so that the cover
// page shows only the cover and the page's header and footer.
ReportLayout LogNotesCard(const QString& description, double pictureHeight, bool withDetails)
{
    ReportLayout layout = Page(ProjectType::Card, description);
    std::vector<LayoutObject> record;
    // Record objects start at the header's 16 mm bottom.
    double top = HeaderHeight;
    if (withDetails) {
        LayoutObject details = Text(
            QRectF(0, top, PrintWidth, 24),
            {QStringLiteral("Jornix.LogDescription"),
             QStringLiteral("\"Date: \" & Date$(Jornix.LogDate, \"dddd, mmmm d, yyyy\") & "
                            "\"    Type: \" & ") +
                 LogTypeName,
             QStringLiteral("\"Location: \" & Jornix.LogLocation & \"    Duration: \" & "
                            "Jornix.LogDuration"),
             QStringLiteral("\"Follow-up: \" & ") + YesNo(QStringLiteral("Jornix.LogFollowup")) +
                 QStringLiteral(" & \"    Important: \" & ") + YesNo(QStringLiteral("Jornix.LogImportant"))},
            Style(9));
        details.name = QStringLiteral("Details");
        record.push_back(details);
        // The 24 mm detail block plus 2 mm of spacing puts the picture at 42 mm.
        top += 26;
    }
    LayoutObject notes;
    notes.kind = ObjectKind::Picture;
    notes.name = QStringLiteral("Notes");
    // 7.5 inches is the 190.5 mm print width; at 6.5 inches (165.1 mm) from 42 mm the picture ends
    // at 207.1 mm, and at 8.5 inches (215.9 mm) from 16 mm it ends at 231.9 mm, both above the
    // footer rule at 246 mm.
    notes.frame = QRectF(0, top, 7.5 * Inch, pictureHeight * Inch);
    notes.pictureItem = QStringLiteral("Jornix.LogDoc");
    record.push_back(notes);
    // Assigning the vector copies the objects into each layer, so a later change to one layer does
    // not reach the other.
    layout.Layer(LayoutLayer::FirstPage) = record;
    layout.Layer(LayoutLayer::FollowingPages) = record;
    return layout;
}

std::vector<Layout> FactoryLayouts()
{
    std::vector<Layout> layouts;
    // Each layout is moved into the list with its number; main writes them in this order.
    const auto add = [&](int number, ReportLayout layout) { layouts.push_back({number, std::move(layout)}); };

    add(1, LogSummary(QStringLiteral("Summary Report Grouped by Log Date"), QStringLiteral("Jornix.LogDate"),
                      QStringLiteral("Date$(Jornix.LogDate, \"dddd, mmmm d, yyyy\")")));
    add(2, LogSummary(QStringLiteral("Summary Report Sorted by Log Description"), {}, {}));
    add(3, LogSummary(QStringLiteral("Summary Report Grouped by Log Type"), QStringLiteral("Jornix.LogType"),
                      QStringLiteral("\"Log Type: \" & ") + LogTypeName));
    add(4, LogNotesCard(QStringLiteral("Formatted Log Notes (Detail)"), 6.5, true));

    {
        // The first four widths total 153 mm, so E-Mail takes the remaining 37.5 mm of the 190.5
        // mm width.
        LayoutObject table = Table({{QStringLiteral("Name"), 45},
                                    {QStringLiteral("Company"), 45},
                                    {QStringLiteral("City"), 35},
                                    {QStringLiteral("Phone"), 28},
                                    {QStringLiteral("E-Mail"), PrintWidth - 153}});
        table.table.dataLines = {
            Row({QStringLiteral("RTrim$(Contacts.LName) & \", \" & RTrim$(Contacts.FName)"),
                 QStringLiteral("Contacts.Company"), QStringLiteral("Contacts.City"),
                 QStringLiteral("Contacts.Phone1"), QStringLiteral("Contacts.EMail")})};
        add(5, List(QStringLiteral("Summary Contact List"), table));
    }
    {
        // Address labels of 1" by 2 5/8", three across and ten down a Letter sheet.
        ReportLayout layout;
        // Built without Page, so the labels have no page header, footer or cover, and the paper
        // has no margins.
        layout.projectType = ProjectType::Label;
        layout.description = QStringLiteral("Avery Laser Labels");
        layout.paper = {PaperWidth, PaperHeight, 0, 0, 0, 0};
        layout.labels = {10, 3, 2.75 * Inch, 1 * Inch, 0.1875 * Inch, 0.5 * Inch, 2.625 * Inch, 1 * Inch};
        // The address frame sits 4 mm in from the label's left and 3 mm from its top, and is 8 mm
        // narrower and 6 mm shorter than a 2 5/8 by 1 inch label, leaving 58.675 by 19.4 mm.
        layout.Layer(LayoutLayer::EveryPage)
            .push_back(
                Text(QRectF(4, 3, 2.625 * Inch - 8, Inch - 6),
                     {QStringLiteral("RTrim$(Contacts.FName) & \" \" & RTrim$(Contacts.LName)"),
                      QStringLiteral("Contacts.Company"), QStringLiteral("Contacts.Street1"),
                      QStringLiteral("RTrim$(Contacts.City) & \", \" & RTrim$(Contacts.State) & \"  \" & "
                                     "Contacts.Zip")},
                     Style(9)));
        add(6, layout);
    }
    {
        // The second street line has a condition that Contacts.Street2 is not empty; the city and
        // province lines print with blank labels under Address.
        std::vector<TableLine> lines = {
            Detail(QStringLiteral("Name:"),
                   QStringLiteral("RTrim$(Contacts.FName) & \" \" & Contacts.LName")),
            Detail(QStringLiteral("Company:"), QStringLiteral("Contacts.Company")),
            Detail(QStringLiteral("Address:"), QStringLiteral("Contacts.Street1")),
            Detail(QStringLiteral(""), QStringLiteral("Contacts.Street2"),
                   QStringLiteral("NOT Empty(Contacts.Street2)")),
            Detail(QStringLiteral(""),
                   QStringLiteral("RTrim$(Contacts.City) & \", \" & RTrim$(Contacts.State) & "
                                  "\"  \" & Contacts.Zip")),
            Detail(QStringLiteral(""),
                   QStringLiteral("RTrim$(Contacts.Province) & \" \" & Contacts.Country")),
            Detail(QStringLiteral("Phone:"), QStringLiteral("Contacts.Phone1")),
            Detail(QStringLiteral("Phone 2:"), QStringLiteral("Contacts.Phone2")),
            Detail(QStringLiteral("Fax:"), QStringLiteral("Contacts.Fax")),
            Detail(QStringLiteral("Mobile:"), QStringLiteral("Contacts.Mobile")),
            Detail(QStringLiteral("E-Mail:"), QStringLiteral("Contacts.EMail")),
            Detail(QStringLiteral("Web:"), QStringLiteral("Contacts.Web"))};
        // The six Misc lines go between Web and Notes.
        for (TableLine& line : UserFields(QStringLiteral("Contacts.Misc")))
            lines.push_back(line);
        lines.push_back(Detail(QStringLiteral("Notes:"), QStringLiteral("Contacts.Notes")));
        add(7, DetailList(QStringLiteral("Detail Contact"), lines));
    }

    // Shared by layouts 8 and 10: 80.5 + 20 + 3 × 22 + 24 = 190.5 mm.
    const std::vector<TableColumn> taskColumns = {
        {QStringLiteral("Description"), 80.5}, {QStringLiteral("Priority"), 20},
        {QStringLiteral("Start"), 22},         {QStringLiteral("Due"), 22},
        {QStringLiteral("Closed"), 22},        {QStringLiteral("Done"), 24}};
    // One data line for both task tables, with a cell per column in column order.
    const TableLine taskLine =
        Row({QStringLiteral("Task.Description"), PriorityName, ShortDate(QStringLiteral("Task.StartDate")),
             ShortDate(QStringLiteral("Task.DueDate")), ShortDate(QStringLiteral("Task.CloseDate")),
             YesNo(QStringLiteral("Task.Completed"))});
    {
        LayoutObject table = Table(taskColumns);
        table.table.dataLines = {taskLine};
        add(8, List(QStringLiteral("Summary Report Sorted by Task Description"), table));
    }
    {
        std::vector<TableLine> lines = {
            Detail(QStringLiteral("Description:"), QStringLiteral("Task.Description")),
            Detail(QStringLiteral("Priority:"), PriorityName),
            Detail(QStringLiteral("Start Date:"), ShortDate(QStringLiteral("Task.StartDate"))),
            Detail(QStringLiteral("Due Date:"), ShortDate(QStringLiteral("Task.DueDate"))),
            Detail(QStringLiteral("Close Date:"), ShortDate(QStringLiteral("Task.CloseDate"))),
            Detail(QStringLiteral("Completed:"), YesNo(QStringLiteral("Task.Completed")))};
        for (TableLine& line : UserFields(QStringLiteral("Task.Misc")))
            lines.push_back(line);
        lines.push_back(Detail(QStringLiteral("Notes:"), QStringLiteral("Task.Notes")));
        add(9, DetailList(QStringLiteral("Detail Report"), lines));
    }
    {
        LayoutObject table = Table(taskColumns);
        // Rows are grouped on the priority number; the group header is one bold cell in the first
        // column with the priority's name.
        table.table.groupFormula = QStringLiteral("Task.Priority");
        table.table.groupHeaderLines = {
            Row({QStringLiteral("\"Priority: \" & ") + PriorityName}, Style(10, true))};
        table.table.dataLines = {taskLine};
        add(10, List(QStringLiteral("Summary Grouped by Priority"), table));
    }

    {
        LayoutObject table = Table({{QStringLiteral("Date"), 25},
                                    {QStringLiteral("Description"), 95.5},
                                    {QStringLiteral("Link"), 30},
                                    {QStringLiteral("Show"), 20},
                                    {QStringLiteral("Dismissed"), 20}});
        // Widths 25 + 95.5 + 30 + 20 + 20 = 190.5 mm; the link type shows as a name through
        // LinkTypeName.
        table.table.dataLines = {
            Row({ShortDate(QStringLiteral("Reminder.ReminderDate")), QStringLiteral("Reminder.Description"),
                 LinkTypeName, YesNo(QStringLiteral("Reminder.ShowReminder")),
                 YesNo(QStringLiteral("Reminder.Dismiss"))})};
        add(11, List(QStringLiteral("Reminder Summary"), table));
    }
    {
        std::vector<TableLine> lines = {
            Detail(QStringLiteral("Description:"), QStringLiteral("Reminder.Description")),
            Detail(QStringLiteral("Date:"), ShortDate(QStringLiteral("Reminder.ReminderDate"))),
            Detail(QStringLiteral("Link:"), LinkTypeName),
            Detail(QStringLiteral("Show:"), YesNo(QStringLiteral("Reminder.ShowReminder"))),
            Detail(QStringLiteral("Dismissed:"), YesNo(QStringLiteral("Reminder.Dismiss")))};
        for (TableLine& line : UserFields(QStringLiteral("Reminder.Misc")))
            lines.push_back(line);
        lines.push_back(Detail(QStringLiteral("Notes:"), QStringLiteral("Reminder.Notes")));
        add(12, DetailList(QStringLiteral("Reminder (Detail)"), lines));
    }
    // Sticky notes and scrap book entries have no user-defined fields; the Created line joins the
    // short date and the creator's login in one formula.
    add(13,
        DetailList(QStringLiteral("Sticky Notes (Detail)"),
                   {Detail(QStringLiteral("Description:"), QStringLiteral("StickyNotes.Description")),
                    Detail(QStringLiteral("Created:"), ShortDate(QStringLiteral("StickyNotes.CreateDate")) +
                                                           QStringLiteral(" & \" by \" & "
                                                                          "StickyNotes.CreateLoginID")),
                    Detail(QStringLiteral("Notes:"), QStringLiteral("StickyNotes.Notes"))}));
    add(14, DetailList(QStringLiteral("Scrap Book (Detail)"),
                       {Detail(QStringLiteral("Description:"), QStringLiteral("ScrapBook.Description")),
                        Detail(QStringLiteral("Created:"), ShortDate(QStringLiteral("ScrapBook.CreateDate")) +
                                                               QStringLiteral(" & \" by \" & "
                                                                              "ScrapBook.CreateLoginID")),
                        Detail(QStringLiteral("Scrap:"), QStringLiteral("ScrapBook.Scrap"))}));
    // The same card as layout 4 without the details block, so the taller picture starts at 16 mm.
    add(15, LogNotesCard(QStringLiteral("Larger Formatted Log Notes"), 8.5, false));
    {
        // One table and nothing else, so that the sheet holds a header row and a row per event.
        ReportLayout layout;
        // Built without Page: no header, footer or cover objects, so the table is the only object
        // on the layer.
        layout.projectType = ProjectType::List;
        layout.description = QStringLiteral("Export to Microsoft Excel");
        layout.paper = {PaperWidth, PaperHeight, Margin, Margin, Margin, Margin};
        // The ten widths also add up to 190.5 mm.
        LayoutObject table = Table({{QStringLiteral("Number"), 16},
                                    {QStringLiteral("Date"), 22},
                                    {QStringLiteral("Type"), 14},
                                    {QStringLiteral("Rank"), 12},
                                    {QStringLiteral("Description"), 43.5},
                                    {QStringLiteral("Location"), 25},
                                    {QStringLiteral("Duration"), 18},
                                    {QStringLiteral("Follow-up"), 14},
                                    {QStringLiteral("Important"), 14},
                                    {QStringLiteral("Private"), 12}});
        // With no header or footer, the table spans the whole print area from its top-left corner.
        table.frame = QRectF(0, 0, PrintWidth, PrintHeight);
        // Bare items where the sheet takes the value's type: the date goes in as a date cell.
        table.table.dataLines = {
            Row({QStringLiteral("Jornix.LogNum"), QStringLiteral("Jornix.LogDate"), LogTypeName,
                 QStringLiteral("Jornix.LogRank"), QStringLiteral("Jornix.LogDescription"),
                 QStringLiteral("Jornix.LogLocation"), QStringLiteral("Jornix.LogDuration"),
                 YesNo(QStringLiteral("Jornix.LogFollowup")), YesNo(QStringLiteral("Jornix.LogImportant")),
                 YesNo(QStringLiteral("Jornix.LogPrivate"))})};
        layout.Layer(LayoutLayer::EveryPage).push_back(table);
        add(16, layout);
    }
    {
        // Unlike the card layouts, the notes print from the plain-text item rather than as a
        // picture of Jornix.LogDoc.
        std::vector<TableLine> lines = {
            Detail(QStringLiteral("Description:"), QStringLiteral("Jornix.LogDescription")),
            Detail(QStringLiteral("Date:"), QStringLiteral("Date$(Jornix.LogDate, \"dddd, mmmm d, yyyy\")")),
            Detail(QStringLiteral("Type:"), LogTypeName)};
        for (TableLine& line : UserFields(QStringLiteral("Jornix.LogMisc")))
            lines.push_back(line);
        lines.push_back(Detail(QStringLiteral("Notes:"), QStringLiteral("Jornix.LogDocPlainText")));
        add(17, DetailList(QStringLiteral("Plain Text Log Notes (Detail)"), lines));
    }
    return layouts;
}

// The designer's sample values: a text shows its own name, a date today, a number 999999, a flag 1.
void DeclareSamples(ReportJob& job)
{
    // Computed once, so every date item gets the same day number, written with no decimals.
    const double today = QDate::currentDate().toJulianDay() - 1;
    const QString date = QString::number(today, 'f', 0);
    // A text item keeps its own name as its value; the other types replace it.
    const auto declare = [&](const QString& name, quint32 type) {
        QString value = name;
        if (type == ReportItemType::Date)
            value = date;
        else if (type == ReportItemType::Numeric)
            value = QStringLiteral("999999");
        else if (type == ReportItemType::Boolean)
            value = QStringLiteral("1");
        job.variables.Declare(name, value, type);
    };
    namespace T = ReportItemType;
    // Item names with their report types; each is declared once with the sample value its type
    // calls for. The picture item Jornix.LogDoc, the MISC prompts and the Misc fields are not in
    // this list.
    static const std::pair<const char*, quint32> items[] = {{"Jornix.LogNum", T::Numeric},
                                                            {"Jornix.LogDate", T::Date},
                                                            {"Jornix.LogType", T::Numeric},
                                                            {"Jornix.LogRank", T::Numeric},
                                                            {"Jornix.LogDescription", T::Text},
                                                            {"Jornix.LogLocation", T::Text},
                                                            {"Jornix.LogDuration", T::Text},
                                                            {"Jornix.LogFollowup", T::Boolean},
                                                            {"Jornix.LogImportant", T::Boolean},
                                                            {"Jornix.LogPrivate", T::Boolean},
                                                            {"Jornix.LogDocPlainText", T::Text},
                                                            {"Task.Description", T::Text},
                                                            {"Task.StartDate", T::Date},
                                                            {"Task.DueDate", T::Date},
                                                            {"Task.CloseDate", T::Date},
                                                            {"Task.Completed", T::Boolean},
                                                            {"Task.Priority", T::Numeric},
                                                            {"Task.Notes", T::Text},
                                                            {"Contacts.Company", T::Text},
                                                            {"Contacts.LName", T::Text},
                                                            {"Contacts.FName", T::Text},
                                                            {"Contacts.Street1", T::Text},
                                                            {"Contacts.Street2", T::Text},
                                                            {"Contacts.City", T::Text},
                                                            {"Contacts.State", T::Text},
                                                            {"Contacts.Zip", T::Text},
                                                            {"Contacts.Province", T::Text},
                                                            {"Contacts.Country", T::Text},
                                                            {"Contacts.Phone1", T::Text},
                                                            {"Contacts.Phone2", T::Text},
                                                            {"Contacts.Fax", T::Text},
                                                            {"Contacts.Mobile", T::Text},
                                                            {"Contacts.EMail", T::Text},
                                                            {"Contacts.Web", T::Text},
                                                            {"Contacts.Notes", T::Text},
                                                            {"Reminder.Description", T::Text},
                                                            {"Reminder.ReminderDate", T::Date},
                                                            {"Reminder.ShowReminder", T::Boolean},
                                                            {"Reminder.Dismiss", T::Boolean},
                                                            {"Reminder.LinkType", T::Numeric},
                                                            {"Reminder.Notes", T::Text},
                                                            {"StickyNotes.Description", T::Text},
                                                            {"StickyNotes.CreateDate", T::Date},
                                                            {"StickyNotes.CreateLoginID", T::Text},
                                                            {"StickyNotes.Notes", T::Text},
                                                            {"ScrapBook.Description", T::Text},
                                                            {"ScrapBook.CreateDate", T::Date},
                                                            {"ScrapBook.CreateLoginID", T::Text},
                                                            {"ScrapBook.Scrap", T::Text},
                                                            {"ReportOptions.Description", T::Text},
                                                            {"ReportOptions.Notes", T::Text},
                                                            {"ReportOptions.FilterDescription", T::Text},
                                                            {"ReportOptions.SortOrder", T::Text},
                                                            {"ReportOptions.LoginName", T::Text},
                                                            {"ReportOptions.PrintCoverPage", T::Boolean},
                                                            {"ReportOptions.PrintFilter", T::Boolean}};
    for (const auto& [name, type] : items)
        declare(QLatin1String(name), type);
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen platform is chosen unless one is already set; it must be in the environment
    // before QApplication is built, so sketches render without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Checked after QApplication is constructed, which removes the Qt options it recognises from
    // argc and argv, so only the folder argument remains to count.
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeFactoryLayouts <folder>\n");
        // Exit code 2 marks a usage error, 1 a failed write.
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // One job with the sample values serves every sketch.
    ReportJob job;
    DeclareSamples(job);
    for (const Layout& layout : FactoryLayouts()) {
        // For example, layout 7 gives jx_7.rpt and jx_7.bmp.
        const QString name = QStringLiteral("jx_%1").arg(layout.number);
        // The sketch shows the first page of records, not the cover page before them.
        ReportLayout firstPage = layout.layout;
        // Only the copy loses its cover layer; the .rpt file below is written from the full
        // layout.
        firstPage.Layer(LayoutLayer::CoverPage).clear();
        QString error;
        // The sketch is drawn only when the .rpt was written; the first failure prints the
        // layout's name with the error and ends the run, leaving the files written before it.
        if (!WriteLayoutFile(folder.filePath(name + ".rpt"), layout.layout, error) ||
            !WriteLayoutSketch(job, firstPage, folder.path(), folder.filePath(name + ".bmp"), error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
            return 1;
        }
        // Deletes the file at the layout's backup path, if there is one, so no backup is left
        // beside the written layout.
        QFile::remove(LayoutBackupPath(folder.filePath(name + ".rpt")));
    }
    return 0;
}
