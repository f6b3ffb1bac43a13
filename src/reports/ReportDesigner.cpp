/*
 * Shows a browse list of report layouts split by area tabs, with the selected layout's preview
 * sketch and notes beside it, and buttons to reset, copy, insert, change and delete layouts.
 * ReportDesignerWindow builds the controls in its constructor and binds LayoutRows as the list
 * over the LLL_ table, giving each of the six tabs a filter on LLL_:AreaRef; the change form is
 * the UpdateReportDesign procedure. LayoutRows fills each row's lock icon and code texts. On every
 * control refresh it disables delete for locked factory layouts and has the window redraw the
 * preview. When its order is reset it copies the selected tab into DesignerArea, which the form
 * uses as a new layout's area.
 */
#include "reports/ReportDesigner.h"

#include "core/Banner.h"
#include "core/DataFilePath.h"
#include "core/DataLayer.h"
#include "core/PreservedSettings.h"
#include "core/Procedures.h"
#include "core/SharedState.h"
#include "core/StandardList.h"
#include "platform/framework/FileManager.h"
#include "platform/framework/UpdateButtons.h"
#include "platform/runtime/PrivateFiles.h"
#include "platform/runtime/TrailingBlanks.h"
#include "platform/store/Table.h"
#include "reports/ReportLayoutList.h"
#include "reports/ResetReportLayouts.h"
#include "reports/UpdateReportDesign.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

namespace jornix {
namespace {

// Number of area tabs, and the upper bound of the area numbers accepted by ApplyArea and by the
// tab filters.
constexpr int AreaCount = 6;

// Type codes 1 to 3 map to texts; any other code, including 0, gives an empty string.
QString TypeText(int type)
{
    static const char* const texts[] = {"List", "Card", "Label"};
    return type >= 1 && type <= 3 ? QString::fromLatin1(texts[type - 1]) : QString();
}

// Style codes 1 to 3 map to texts, the same way as the type codes; other codes give an empty
// string.
QString StyleText(int style)
{
    static const char* const texts[] = {"Summary", "Detail", "One Rec"};
    return style >= 1 && style <= 3 ? QString::fromLatin1(texts[style - 1]) : QString();
}

// Output codes start at 2, so the table is indexed by output - 2: code 9 gives texts[7], "PDF",
// and code 4 gives texts[2], "RTF"; codes outside 2 to 13 give an empty string.
QString OutputText(int output)
{
    static const char* const texts[] = {"Preview", "Printer", "RTF",   "HTML", "JPG", "EMF",
                                        "BMP",     "PDF",     "MHTML", "XML",  "XLS", "TXT"};
    return output >= 2 && output <= 13 ? QString::fromLatin1(texts[output - 2]) : QString();
}

class ReportDesignerWindow;

// The layouts of the selected area: the lock icon and the texts of the codes; a new layout takes the
// next number as its file name "jx_" and number, and a copy takes its source's type and files.
class LayoutRows : public StandardBrowseList
{
public:
    // Holds the window that owns this list as a member, to reach its control numbers and preview.
    explicit LayoutRows(ReportDesignerWindow& owner) : owner_(owner) {}

    void FillRow(ListRow& row) override
    {
        // The base fills the mapped columns (the description); the padding below makes indexes 0
        // to 4 valid whatever it produced.
        StandardBrowseList::FillRow(row);
        const Record& record = row.record;
        while (row.texts.size() < 5)
            row.texts.append(QString());
        row.icons.resize(std::max<std::size_t>(row.icons.size(), 5));
        // Factory default layouts get icon 1 in the lock column, and all others get 0.
        row.icons[0] = record.Value(QStringLiteral("LLL_:FactoryDefault")).toInt() != 0 ? 1 : 0;
        row.texts[2] = TypeText(record.Value(QStringLiteral("LLL_:Type")).toInt());
        row.texts[3] = OutputText(record.Value(QStringLiteral("LLL_:OutputFormat")).toInt());
        row.texts[4] = StyleText(record.Value(QStringLiteral("LLL_:Style")).toInt());
    }

    int PrepareRecord() override
    {
        // The source's file name and type are read before the base call prepares the new record's
        // buffer.
        const bool copy = CopyPending();
        QString sourceFile;
        QVariant sourceType;
        if (copy && Selected()) {
            sourceFile =
                StripTrailingBlanks(Selected()->record.Value(QStringLiteral("LLL_:FileName")).toString());
            sourceType = Selected()->record.Value(QStringLiteral("LLL_:Type"));
        }
        // A nonzero result from the base is passed straight back, and no name is assigned.
        if (const int failed = StandardBrowseList::PrepareRecord())
            return failed;
        Record& buffer = Relations().Access().Buffer();
        // The file name comes from the new record's Ref: Ref 42 gives "jx_42".
        const QString name =
            QStringLiteral("jx_") + QString::number(buffer.Value(QStringLiteral("LLL_:Ref")).toInt());
        buffer.SetValue(QStringLiteral("LLL_:FileName"), name);
        // Both a new layout and a copy start unlocked, even when the source is a factory default.
        buffer.SetValue(QStringLiteral("LLL_:FactoryDefault"), 0);
        if (copy) {
            buffer.SetValue(QStringLiteral("LLL_:Type"), sourceType);
            // The layout, its printer settings and its sketch; a file the source lacks is left out.
            for (const char* extension : {".rpt", ".prn", ".bmp"}) {
                const QString from = DataFilePath(sourceFile, QLatin1String(extension));
                const QString to = DataFilePath(name, QLatin1String(extension));
                // A file is skipped when either path is empty or the source has no such file.
                if (!from.isEmpty() && !to.isEmpty() && QFile::exists(from)) {
                    // QFile::copy does not overwrite, so any stale file of the target name is
                    // removed first; only a successful copy is passed to Tighten.
                    QFile::remove(to);
                    if (QFile::copy(from, to))
                        PrivateFiles::Tighten(to);
                }
            }
        }
        return 0;
    }

    void RefreshControls() override;
    void ResetOrder() override;

private:
    ReportDesignerWindow& owner_;
};

class ReportDesignerWindow : public StandardList
{
public:
    // Control numbers returned by the window description; they are 0 until the constructor assigns
    // them.
    int guidance = 0, list = 0, previewPrompt = 0, preview = 0, notes = 0, sheet = 0, lockLegend = 0,
        copyButton = 0, insertButton = 0, changeButton = 0, deleteButton = 0, helpButton = 0, resetButton = 0;
    // The view over the LLL_ table; it is declared before rows, so it is built first, and both go
    // to SetList.
    View view;
    LayoutRows rows{*this};

    ReportDesignerWindow()
        : StandardList(QStringLiteral("ReportDesigner"), QStringLiteral("Report Designer")),
          view(AccessLLL_->GetTable())
    {
        DescribeBanner(window, QStringLiteral("Report Designer"), QStringLiteral("repdes.gif"));
        guidance =
            window
                .Text(QStringLiteral("From here you can create your own report layouts. Please refer to "
                                     "the Jornix User Manual for instructions on how to use the L&L Report "
                                     "Designer. The predefined report layouts have been locked to prevent "
                                     "accidental deletion or changes. Please use the copy feature. You can "
                                     "then modify the report layout to match your particular needs."))
                .Name(QStringLiteral("Guidance"));
        window.Row([&] {
            window.Column([&] {
                sheet = window
                            .Sheet([&] {
                                // The tabs are built in area order, so tab n is area n, matching
                                // the filters built from 1 to AreaCount below.
                                for (const char* tab : {"Log Events", "Task", "Contact", "Reminder",
                                                        "Sticky Notes", "Scrap Book"})
                                    window.Tab(QString::fromLatin1(tab), [] {});
                            })
                            .Name(QStringLiteral("Sheet"));
                // Column order matches FillRow: 0 lock, 1 description, 2 type, 3 output, 4 style.
                list = window
                           .List({{QStringLiteral("Lock"), {}, Qt::AlignLeft},
                                  {QStringLiteral("Description"), {}, Qt::AlignLeft},
                                  {QStringLiteral("Type"), {}, Qt::AlignLeft},
                                  {QStringLiteral("Output"), {}, Qt::AlignLeft},
                                  {QStringLiteral("Style"), {}, Qt::AlignLeft}})
                           .Tip(QStringLiteral("Browsing Report Layouts"))
                           .Name(QStringLiteral("List"))
                           .Stretch();
                window.Row([&] {
                    lockLegend =
                        window.Image(QStringLiteral("DesignLck.gif")).Name(QStringLiteral("LockLegend"));
                    window.Prompt(QStringLiteral("Locked report layout"));
                    window.Spacer();
                });
            });
            window.Column([&] {
                previewPrompt = window.Prompt(QStringLiteral("Report Layout Preview"));
                preview = window.Image(QStringLiteral("nopreview.gif")).Name(QStringLiteral("Preview"));
                window.Widget(preview)->setMinimumSize(200, 150);
                window.Prompt(QStringLiteral("Notes:"));
                notes = window.Text(QString()).Name(QStringLiteral("Notes")).Stretch();
                // A layout's notes wrap under its preview rather than take width from the list.
                window.Widget(notes)->setMaximumWidth(window.Widget(preview)->minimumWidth());
            });
        });
        window.Buttons([&] {
            resetButton =
                window.Button(QStringLiteral("&Reset Report Layouts")).Name(QStringLiteral("Reset"));
            window.Spacer();
            copyButton = window.Button(QStringLiteral("&Copy"), QStringLiteral("WIZDITTO.gif"))
                             .Tip(QStringLiteral("Copy Selected Report Layout"));
            const UpdateButtons updates =
                DescribeUpdateButtons(window, {.insert = QStringLiteral("Insert New Report Layout"),
                                               .change = QStringLiteral("Edit Selected Report Layout"),
                                               .remove = QStringLiteral("Delete Selected Report Layout")});
            insertButton = updates.insert;
            changeButton = updates.change;
            deleteButton = updates.remove;
            helpButton = window.Button({}, QStringLiteral("help.gif")).Name(QStringLiteral("Help"));
        });
        // Access rights for the list come from the ReportDesigns area of the current user.
        SetArea(CurrentUserAccess[AccessArea::ReportDesigns], QStringLiteral("Report Designs"));
        RegisterKind(WindowThreadRegistry[std::size_t(WindowKind::ReportDesigner)]);
        UseTable(*RelationsLOG);
        UseTable(*RelationsLLL_);
        SetHelp(QStringLiteral("designreports.htm"), helpButton);
        SetList(rows, view, *RelationsLLL_, list);
        // The copy button is wired to the list with the update buttons, so a copy goes through the
        // same insert path as LayoutRows::PrepareRecord.
        list_->SetButtons(
            {.insert = insertButton, .change = changeButton, .remove = deleteButton, .copy = copyButton});
        QStringList filters;
        // One filter per tab: tab 3 gives "LLL_:AreaRef = 3".
        for (int area = 1; area <= AreaCount; ++area)
            filters << QStringLiteral("LLL_:AreaRef = %1").arg(area);
        rows.SetFilterTabs(sheet, filters);
        // Insert, change and delete open the UpdateReportDesign form on the selected record.
        SetForm([] { CallProcedure(QStringLiteral("UpdateReportDesign")); });
    }

    int OnAccepted(int control) override
    {
        // The window's own changes are updated before the reset. Reset(true) then reloads the list
        // so that restored or changed layouts appear.
        if (control == resetButton) {
            Update();
            ResetReportLayouts(1); // asks "Reset Report Layouts?" first and reports after
            Reset(true);
            return Level::Handled;
        }
        return StandardList::OnAccepted(control);
    }

    // The selected layout's sketch, read afresh from its file each time, and its notes.
    void RefreshPreview()
    {
        // With no selection, the name is empty and the notes are cleared.
        const ListRow* row = rows.Selected();
        const QString name =
            row ? StripTrailingBlanks(row->record.Value(QStringLiteral("LLL_:FileName")).toString())
                : QString();
        // The placeholder is set first, so a missing sketch or a failed load leaves it in place.
        window.SetPicture(preview, QStringLiteral("nopreview.gif"));
        const QString sketch = DataFilePath(name, QStringLiteral(".bmp"));
        // The sketch is scaled to the preview's current size; if loading fails, the placeholder is
        // set again.
        if (!sketch.isEmpty() && QFileInfo::exists(sketch) &&
            !window.SetImageFile(preview, sketch, window.Widget(preview)->size()))
            window.SetPicture(preview, QStringLiteral("nopreview.gif"));
        window.SetLabel(notes, row ? row->record.Value(QStringLiteral("LLL_:Notes")).toString() : QString());
    }

    // Tab numbers outside 1 to AreaCount are ignored, so DesignerArea keeps its previous area.
    void ApplyArea(int area)
    {
        if (area >= 1 && area <= AreaCount)
            DesignerArea = area;
    }

protected:
    void SetUpWindow() override
    {
        StandardList::SetUpWindow();
        // At least 407 by 260 dialog units of the window's font.
        QWidget* root = window.Root();
        const QFontMetrics metrics(root->font());
        // A dialog unit is a quarter of the average character width across and an eighth of the
        // character height down. With an 8 by 16 pixel font this gives 8 * 407 / 4 = 814 by 16 *
        // 260 / 8 = 520 pixels.
        root->setMinimumSize(metrics.averageCharWidth() * 407 / 4, metrics.height() * 260 / 8);
    }

    void SetUpListOrders() override
    {
        // Rows are kept in AreaRefKey order, and the locator searches on LLL_:AreaRef.
        rows.AddOrder(view.ViewTable().KeyIndex(QStringLiteral("LLL_:AreaRefKey")));
        rows.SetLocator(locator_);
        locator_.Init(0, QStringLiteral("LLL_:AreaRef"), true, rows);
        // The lock image is the only icon; the icon column is 0, and FillRow sets its values
        // itself.
        rows.SetIcons({QStringLiteral("~DesignLck.gif")});
        rows.MapIcon({}, 0);
        rows.MapField(QStringLiteral("LLL_:Description"), 1, QStringLiteral("@s60"));
    }

private:
    ListLocator locator_;
};

// The base sets the usual button states first; the lock rule can then only further disable delete.
void LayoutRows::RefreshControls()
{
    StandardBrowseList::RefreshControls();
    WindowDescription& window = Window().window;
    const ListRow* row = Selected();
    // At access level 2, a selected factory default layout cannot be deleted unless
    // AllowLayoutEdit is set.
    if (AccessLevel() == 2 && row && row->record.Value(QStringLiteral("LLL_:FactoryDefault")).toInt() != 0 &&
        GLO.AllowLayoutEdit == 0)
        window.Disable(owner_.deleteButton);
    // The preview and notes follow the selection on every refresh.
    owner_.RefreshPreview();
}

void LayoutRows::ResetOrder()
{
    StandardBrowseList::ResetOrder();
    // The tab is read only once the list widget exists, because the window's controls are needed
    // for it.
    if (Widget())
        owner_.ApplyArea(Window().window.SelectedTab(owner_.sheet));
}

} // namespace

// Runs the report designer window as a procedure.
void ReportDesigner()
{
    RunProcedure<ReportDesignerWindow>();
}

} // namespace jornix
