/*
 * Describes the notes editor's menus and toolbar and maps each control to an editor command, with
 * a value for the Zoom items. It then runs those commands on whatever TXEdit the callback gives at
 * that moment. Run looks the control up and passes the command through four groups in turn, file,
 * edit, format and table, each of which returns false for a command it does not own. A static
 * table decides which commands stay enabled in view-only mode; SetViewMode applies it to every
 * control, and UpdateUndoRedo and the three font toggles do nothing while view-only. The zoom
 * percent is kept here and shown in a list at the end of the toolbar, whose choice goes back to
 * the window as ZoomChosenEvent. Describe has to run before any lookup can find a control.
 */
#include "journal/EventEditorCommands.h"

#include "documents/TXEdit.h"
#include "platform/framework/WindowDescription.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ProgramPrinter.h"

#include <QAction>
#include <QComboBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolBar>

#include <algorithm>

namespace jornix {

namespace {

using C = EditorCommand;

// The percents offered under View > Zoom; each item runs Zoom with its percent as value.
const int ZoomItems[] = {25, 50, 75, 100, 200, 400};
// The percents of the toolbar's zoom list; every ZoomItems value is among them, so a zoom chosen
// from the menu also finds its entry in the list.
const int ZoomListValues[] = {10, 20, 25, 50, 75, 100, 150, 200, 250, 300, 400};

// Whether every character of the selection (or the caret's format without one) has the attribute.
bool SelectionHas(RichTextControl& text, const std::function<bool(const QTextCharFormat&)>& has)
{
    const QTextCursor cursor = text.textCursor();
    // Without a selection, only the format that new typing would get is tested.
    if (!cursor.hasSelection())
        return has(text.currentCharFormat());
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    // Walks the blocks from the one holding the selection's start while they begin before its end,
    // testing each fragment that overlaps the range. With a selection from 5 to 12, a fragment at
    // 10 of length 6 counts (16 > 5 and 10 < 12), and one starting at 12 does not.
    for (QTextBlock block = text.document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() > start && fragment.position() < end &&
                !has(fragment.charFormat()))
                return false;
        }
    // Reached when no overlapping fragment lacked the attribute, including when none was found.
    return true;
}

} // namespace

const std::vector<EditorCommandRow>& EditorCommandTable()
{
    // Built once, on the first call. The bool says whether the command stays enabled in view-only
    // mode; it is true for Export, Printer Setup, Print Document, Exit, Copy, Select All, Find,
    // Show/Hide, Zoom, Grid Lines and Help.
    static const std::vector<EditorCommandRow> table = {
        {C::New, false},
        {C::Import, false},
        {C::Export, true},
        {C::PageSetup, false},
        {C::PrinterSetup, true},
        {C::PrintDocument, true},
        {C::Exit, true},
        {C::Undo, false},
        {C::Redo, false},
        {C::Cut, false},
        {C::Copy, true},
        {C::Paste, false},
        {C::SelectAll, true},
        {C::Find, true},
        {C::Replace, false},
        {C::SpellCheck, false},
        {C::ShowHide, true},
        {C::Zoom, true},
        {C::InsertDateTime, false},
        {C::InsertImage, false},
        {C::InsertObject, false},
        {C::InsertTextFile, false},
        {C::Font, false},
        {C::Paragraph, false},
        {C::BulletsAndNumbering, false},
        {C::Tabs, false},
        {C::AlignLeft, false},
        {C::AlignCenter, false},
        {C::AlignRight, false},
        {C::AlignJustified, false},
        {C::FormatImage, false},
        {C::EditStyles, false},
        {C::InsertTable, false},
        {C::InsertColumnLeft, false},
        {C::InsertColumnRight, false},
        {C::InsertRowAbove, false},
        {C::InsertRowBelow, false},
        {C::DeleteTable, false},
        {C::DeleteColumns, false},
        {C::DeleteRows, false},
        {C::SelectTable, false},
        {C::TableProperties, false},
        {C::GridLines, true},
        {C::ForeColor, false},
        {C::BackColor, false},
        {C::DecreaseIndent, false},
        {C::IncreaseIndent, false},
        {C::SelectScrap, false},
        {C::Help, true},
    };
    return table;
}

bool EnabledInViewMode(EditorCommand command)
{
    const auto& table = EditorCommandTable();
    // A linear search; a command that is not in the table counts as disabled in view mode.
    const auto row = std::find_if(table.begin(), table.end(),
                                  [command](const EditorCommandRow& r) { return r.command == command; });
    return row != table.end() && row->inViewMode;
}

// The editor is asked for through the callback each time it is needed, and every caller checks the
// answer for null.
EventEditorCommands::EventEditorCommands(WindowDescription& window, std::function<TXEdit*()> txEdit)
    : window_(window), txEdit_(std::move(txEdit))
{
}

void EventEditorCommands::add(int control, EditorCommand command, int value)
{
    // A control added again keeps only the last command; several controls may carry the same
    // command, as a menu item and its tool do.
    commands_[control] = {command, value};
}

void EventEditorCommands::Describe()
{
    WindowDescription& w = window_;
    auto item = [&](const QString& text, EditorCommand command, int value = 0) {
        add(w.Item(text), command, value);
    };
    // A tool's name is its tip without spaces and slashes, plus "Tool": "Insert Date/Time" becomes
    // InsertDateTimeTool.
    auto tool = [&](const QString& tip, const QString& image, EditorCommand command) {
        add(w.Tool(tip, image)
                .Name(QString(tip).remove(QLatin1Char(' ')).remove(QLatin1Char('/')) +
                      QStringLiteral("Tool")),
            command);
    };
    w.Menu(QStringLiteral("&File"), [&] {
        item(QStringLiteral("&New"), C::New);
        item(QStringLiteral("&Import..."), C::Import);
        item(QStringLiteral("&Export..."), C::Export);
        item(QStringLiteral("Pa&ge Setup"), C::PageSetup);
        item(QStringLiteral("Printer &Setup"), C::PrinterSetup);
        item(QStringLiteral("&Print Document"), C::PrintDocument);
        item(QStringLiteral("E&xit"), C::Exit);
    });
    // The notes take these keys themselves; the menu shows them in its column of keys, which holds what
    // follows a tab in an item's text, without arming them for the item.
    auto keyed = [&](const QString& text, EditorCommand command, QKeySequence::StandardKey keys) {
        const int control = w.Item(text);
        add(control, command);
        // Without an action the item keeps its plain text; with one, its text gets a tab and the
        // platform's native form of the standard keys.
        if (QAction* action = w.Action(control))
            action->setText(text + QLatin1Char('\t') + QKeySequence(keys).toString(QKeySequence::NativeText));
    };
    w.Menu(QStringLiteral("&Edit"), [&] {
        keyed(QStringLiteral("&Undo"), C::Undo, QKeySequence::Undo);
        keyed(QStringLiteral("&Redo"), C::Redo, QKeySequence::Redo);
        keyed(QStringLiteral("Cu&t"), C::Cut, QKeySequence::Cut);
        keyed(QStringLiteral("&Copy"), C::Copy, QKeySequence::Copy);
        keyed(QStringLiteral("&Paste"), C::Paste, QKeySequence::Paste);
        keyed(QStringLiteral("Select A&ll"), C::SelectAll, QKeySequence::SelectAll);
        item(QStringLiteral("&Find..."), C::Find);
        item(QStringLiteral("R&eplace..."), C::Replace);
        item(QStringLiteral("&Spell Check"), C::SpellCheck);
    });
    w.Menu(QStringLiteral("&View"), [&] {
        item(QStringLiteral("&Show/Hide"), C::ShowHide);
        // Each zoom item carries its percent as the command's value.
        w.Menu(QStringLiteral("&Zoom"), [&] {
            for (const int percent : ZoomItems)
                item(QStringLiteral("%1 %").arg(percent), C::Zoom, percent);
        });
    });
    w.Menu(QStringLiteral("&Insert"), [&] {
        item(QStringLiteral("&Date Time..."), C::InsertDateTime);
        item(QStringLiteral("&Image..."), C::InsertImage);
        item(QStringLiteral("&Object..."), C::InsertObject);
        item(QStringLiteral("&Text File..."), C::InsertTextFile);
    });
    w.Menu(QStringLiteral("F&ormat"), [&] {
        item(QStringLiteral("&Font..."), C::Font);
        item(QStringLiteral("&Paragraph"), C::Paragraph);
        item(QStringLiteral("&Bullets and Numbering..."), C::BulletsAndNumbering);
        item(QStringLiteral("&Tabs..."), C::Tabs);
        w.Menu(QStringLiteral("&Alignment"), [&] {
            item(QStringLiteral("&Left"), C::AlignLeft);
            item(QStringLiteral("&Center"), C::AlignCenter);
            item(QStringLiteral("&Right"), C::AlignRight);
            item(QStringLiteral("&Justified"), C::AlignJustified);
        });
        item(QStringLiteral("&Image"), C::FormatImage);
        item(QStringLiteral("&Edit Styles..."), C::EditStyles);
    });
    w.Menu(QStringLiteral("T&able"), [&] {
        w.Menu(QStringLiteral("&Insert"), [&] {
            item(QStringLiteral("&Table..."), C::InsertTable);
            item(QStringLiteral("Column to the &Left"), C::InsertColumnLeft);
            item(QStringLiteral("Column to the &Right"), C::InsertColumnRight);
            item(QStringLiteral("Row &Above"), C::InsertRowAbove);
            item(QStringLiteral("Row &Below"), C::InsertRowBelow);
        });
        w.Menu(QStringLiteral("&Delete"), [&] {
            item(QStringLiteral("&Table"), C::DeleteTable);
            item(QStringLiteral("&Columns"), C::DeleteColumns);
            item(QStringLiteral("&Rows"), C::DeleteRows);
        });
        w.Menu(QStringLiteral("&Select"), [&] { item(QStringLiteral("&Table"), C::SelectTable); });
        item(QStringLiteral("&Properties..."), C::TableProperties);
        w.Separator();
        item(QStringLiteral("Show/Hide &Grid Lines"), C::GridLines);
    });
    // The toolbar's control number, used below to reach its widget and as the source of the zoom
    // event.
    const int toolbar = w.Toolbar([&] {
        tool(QStringLiteral("New"), QStringLiteral("RTFNew.gif"), C::New);
        tool(QStringLiteral("Import"), QStringLiteral("RTFOpen.gif"), C::Import);
        tool(QStringLiteral("Export"), QStringLiteral("RTFSave.gif"), C::Export);
        w.Separator();
        tool(QStringLiteral("Print Document"), QStringLiteral("RTFPrint.gif"), C::PrintDocument);
        tool(QStringLiteral("Spell Check"), QStringLiteral("RTFSpell.gif"), C::SpellCheck);
        w.Separator();
        tool(QStringLiteral("Find"), QStringLiteral("RTFFind.gif"), C::Find);
        tool(QStringLiteral("Replace"), QStringLiteral("RTFReplace.gif"), C::Replace);
        w.Separator();
        tool(QStringLiteral("Cut"), QStringLiteral("RTFCut.gif"), C::Cut);
        tool(QStringLiteral("Copy"), QStringLiteral("RTFCopy.gif"), C::Copy);
        tool(QStringLiteral("Paste"), QStringLiteral("RTFPaste.gif"), C::Paste);
        w.Separator();
        tool(QStringLiteral("Undo"), QStringLiteral("RTFUndo.gif"), C::Undo);
        tool(QStringLiteral("Redo"), QStringLiteral("RTFRedo.gif"), C::Redo);
        w.Separator();
        tool(QStringLiteral("Insert Table"), QStringLiteral("RTFTable.gif"), C::InsertTable);
        tool(QStringLiteral("Fore Color"), QStringLiteral("RTFForeColor.gif"), C::ForeColor);
        tool(QStringLiteral("Background Color"), QStringLiteral("RTFBackColor.gif"), C::BackColor);
        tool(QStringLiteral("Paragraph Settings"), QStringLiteral("RTFParaDlg.gif"), C::Paragraph);
        tool(QStringLiteral("Font Settings"), QStringLiteral("RTFFontDlg.gif"), C::Font);
        tool(QStringLiteral("Insert Image"), QStringLiteral("RTFInsertImage.gif"), C::InsertImage);
        tool(QStringLiteral("Insert Object"), QStringLiteral("RTFInsertObject.gif"), C::InsertObject);
        tool(QStringLiteral("Decrease Indent"), QStringLiteral("RTFLeftDent.gif"), C::DecreaseIndent);
        tool(QStringLiteral("Increase Indent"), QStringLiteral("RTFRightDent.gif"), C::IncreaseIndent);
        tool(QStringLiteral("Insert Date/Time"), QStringLiteral("RTFDateTime.gif"), C::InsertDateTime);
        tool(QStringLiteral("Select Scrap"), QStringLiteral("scrapS.gif"), C::SelectScrap);
        tool(QStringLiteral("Help"), QStringLiteral("help.gif"), C::Help);
    });
    // The zoom list stands at the end of the toolbar; its choice reaches the window as a program event.
    auto* bar = qobject_cast<QToolBar*>(w.Widget(toolbar));
    bar->setIconSize(QSize(16, 16)); // the whole row fits the editor's width
    // Added to the toolbar below with addWidget, which makes the toolbar its owner.
    zoomList_ = new QComboBox;
    zoomList_->setObjectName(QStringLiteral("Zoom"));
    zoomList_->setToolTip(QStringLiteral("Zoom"));
    for (const int percent : ZoomListValues)
        zoomList_->addItem(QStringLiteral("%1 %").arg(percent), percent);
    // Shows the zoom in effect; a percent not in the list makes findData return -1 and leaves the
    // list with no current entry.
    zoomList_->setCurrentIndex(zoomList_->findData(zoomPercent_));
    bar->addSeparator();
    bar->addWidget(zoomList_);
    bar->setMinimumWidth(bar->sizeHint().width()); // every button shows, none behind the extension arrow
    // activated fires only when the user chooses, not on setCurrentIndex, so setZoom updating the
    // list raises no event. Passing zoomList_ as context ends the connection together with the
    // list.
    QObject::connect(zoomList_, &QComboBox::activated, zoomList_,
                     [this, toolbar] { window_.Notify(ZoomChosenEvent, toolbar); });
}

void EventEditorCommands::SetViewMode(bool viewOnly)
{
    // Stored so that UpdateUndoRedo and the toggles can skip their work while view-only.
    viewOnly_ = viewOnly;
    // Leaving view mode enables every control, Undo and Redo included, until UpdateUndoRedo sets
    // those two by the editor's state.
    for (const auto& [control, command] : commands_)
        window_.Enable(control, !viewOnly || EnabledInViewMode(command.first));
}

void EventEditorCommands::UpdateUndoRedo()
{
    TXEdit* txEdit = txEdit_();
    // While view-only, Undo and Redo stay as SetViewMode left them; with no editor, nothing
    // changes.
    if (!txEdit || viewOnly_)
        return;
    // Every control for Undo, menu item and tool alike, follows the editor's answer, and only an
    // answer of 1 enables it.
    for (const int control : ControlsOf(C::Undo))
        window_.Enable(control, txEdit->CanUndo() == 1);
    for (const int control : ControlsOf(C::Redo))
        window_.Enable(control, txEdit->CanRedo() == 1);
}

int EventEditorCommands::ControlOf(EditorCommand command) const
{
    const std::vector<int> controls = ControlsOf(command);
    // The first control found for the command, or 0 when Describe gave it none.
    return controls.empty() ? 0 : controls.front();
}

std::vector<int> EventEditorCommands::ControlsOf(EditorCommand command) const
{
    std::vector<int> controls;
    // Scans every mapping, so the result holds each control of the command, in the map's order.
    for (const auto& [control, row] : commands_)
        if (row.first == command)
            controls.push_back(control);
    return controls;
}

void EventEditorCommands::setZoom(int percent)
{
    // Stored even without an editor or list, so a later Describe shows it.
    zoomPercent_ = percent;
    if (zoomList_) {
        const int index = zoomList_->findData(percent);
        // The list follows every zoom change, whether it comes from a menu item or from the list
        // itself.
        zoomList_->setCurrentIndex(index);
    }
    // The editor gets the percent last, when there is one.
    if (TXEdit* txEdit = txEdit_())
        txEdit->SetZoom(percent);
}

void EventEditorCommands::ChooseZoom()
{
    // With no current entry, the zoom stays as it is.
    if (zoomList_ && zoomList_->currentIndex() >= 0)
        setZoom(zoomList_->currentData().toInt());
}

bool EventEditorCommands::Run(int control)
{
    const auto found = commands_.find(control);
    TXEdit* txEdit = txEdit_();
    // False means the control is not an editor command here, or there is no editor, and leaves the
    // control to the caller.
    if (found == commands_.end() || !txEdit)
        return false;
    // A disabled control, such as one turned off in view mode, counts as handled without running.
    if (!window_.IsEnabled(control))
        return true;
    // A copy of the command and of the value that add stored.
    const auto [command, value] = found->second;
    // Select Scrap and Help are none of these: they are the form's.
    return runFileCommand(command, *txEdit) || runEditCommand(command, value, *txEdit) ||
           runFormatCommand(command, *txEdit) || runTableCommand(command, *txEdit);
}

// New, Import, Export, printing and Exit.
bool EventEditorCommands::runFileCommand(EditorCommand command, TXEdit& txEdit)
{
    switch (command) {
    case C::New:
        // Asks first, with Yes as the default button; only Yes clears the notes.
        if (ShowMessageBox(MessageButton::Yes | MessageButton::No, MessageIcon::Question,
                           QStringLiteral("Clear Log Notes?"),
                           QStringLiteral("Do you want to clear the contents of the Log Notes?"),
                           MessageButton::Yes) == MessageButton::Yes)
            txEdit.NewDocument(1);
        break;
    case C::Import:
        if (ShowMessageBox(MessageButton::Yes | MessageButton::No, MessageIcon::Question,
                           QStringLiteral("Replace Log Notes?"),
                           QStringLiteral("Importing a file will replace the exiting Log Note. Do you want "
                                          "to lose the current contents of the Log Note?"),
                           MessageButton::Yes) == MessageButton::Yes) {
            txEdit.LoadFile({}, {}, 1, 1);
            if (onImported)
                onImported(); // also after Cancel in the file dialog
        }
        break;
    case C::Export:
        // Export offers RTF, TX and plain text; the bars separate each label from its patterns.
        txEdit.SaveAs(QStringLiteral("RTF Format (*.rtf)|*.RTF|TX Format (*.tx,*.txd))|*.TX;*.TXD|Text "
                                     "Document (*.txt)|*.TXT"),
                      0);
        break;
    case C::PageSetup:
        txEdit.PageSetup();
        break;
    case C::PrinterSetup:
        AskPrinter(ProgramPrinter(), QStringLiteral("Printer Setup"));
        break;
    case C::PrintDocument:
        txEdit.PrintDocument(0);
        break;
    case C::Exit:
        // Exit needs the owner's onExit; without it nothing happens, yet the command still counts
        // as handled.
        if (onExit)
            onExit();
        break;
    default:
        return false;
    }
    // Reached for each command in the switch, whether or not the user confirmed.
    return true;
}

// The clipboard, undo, find and replace, spelling and the view; value: a Zoom item's percent.
bool EventEditorCommands::runEditCommand(EditorCommand command, int value, TXEdit& txEdit)
{
    switch (command) {
    case C::Undo:
        txEdit.Undo();
        break;
    case C::Redo:
        txEdit.Redo();
        break;
    case C::Cut:
        txEdit.Cut();
        break;
    case C::Copy:
        txEdit.Copy();
        break;
    case C::Paste:
        txEdit.Paste();
        break;
    case C::SelectAll:
        txEdit.SelectAll();
        break;
    case C::Find:
        txEdit.FindDialog();
        break;
    case C::Replace:
        txEdit.ReplaceDialog();
        break;
    case C::SpellCheck:
        txEdit.SpellCheck();
        break;
    case C::ShowHide:
        txEdit.SetControlChars(0, 1);
        break;
    case C::Zoom:
        // The value is the percent the Zoom item was added with.
        setZoom(value);
        break;
    default:
        return false;
    }
    return true;
}

// What inserts into the text and formats it.
bool EventEditorCommands::runFormatCommand(EditorCommand command, TXEdit& txEdit)
{
    switch (command) {
    case C::InsertDateTime:
        txEdit.InsertDateTime();
        break;
    case C::InsertImage:
        txEdit.InsertImage(1, 1);
        break;
    case C::InsertObject:
        txEdit.InsertObject(1);
        break;
    case C::FormatImage:
        txEdit.ImageAttributes();
        break;
    case C::InsertTextFile:
        txEdit.InsertTextFile();
        break;
    case C::Font:
        txEdit.FontDialog();
        break;
    case C::Paragraph:
        txEdit.ParagraphDialog();
        break;
    case C::BulletsAndNumbering:
        txEdit.BulletsAndNumbering();
        break;
    case C::Tabs:
        txEdit.TabDialog();
        break;
    case C::EditStyles:
        txEdit.StyleDialog();
        break;
    case C::AlignLeft:
        // The alignment codes as used here: 0 left, 2 centre, 1 right, 3 justified.
        txEdit.TextControl()->SetAlignment(0);
        break;
    case C::AlignCenter:
        txEdit.TextControl()->SetAlignment(2);
        break;
    case C::AlignRight:
        txEdit.TextControl()->SetAlignment(1);
        break;
    case C::AlignJustified:
        txEdit.TextControl()->SetAlignment(3);
        break;
    default:
        return false;
    }
    return true;
}

// Tables, colours and indents.
bool EventEditorCommands::runTableCommand(EditorCommand command, TXEdit& txEdit)
{
    switch (command) {
    case C::InsertTable:
        txEdit.InsertTable();
        break;
    case C::InsertColumnLeft:
        txEdit.InsertColumnLeft();
        break;
    case C::InsertColumnRight:
        txEdit.InsertColumnRight();
        break;
    case C::InsertRowAbove:
        txEdit.InsertRowAbove();
        break;
    case C::InsertRowBelow:
        txEdit.InsertRowBelow();
        break;
    case C::DeleteTable:
        // Deleting and selecting a table act on the table at the input position.
        txEdit.DeleteTable(txEdit.TextControl()->TableAtInputPos());
        break;
    case C::DeleteColumns:
        txEdit.DeleteColumns();
        break;
    case C::DeleteRows:
        txEdit.DeleteRows();
        break;
    case C::SelectTable:
        txEdit.SelectTable(txEdit.TextControl()->TableAtInputPos());
        break;
    case C::TableProperties:
        txEdit.TableProperties();
        break;
    case C::GridLines:
        txEdit.SetGridLines(0, 1);
        break;
    case C::ForeColor:
        txEdit.ChooseForeColor();
        break;
    case C::BackColor:
        txEdit.ChooseBackColor();
        break;
    case C::DecreaseIndent:
        txEdit.DecreaseIndent();
        break;
    case C::IncreaseIndent:
        txEdit.IncreaseIndent();
        break;
    default:
        return false;
    }
    return true;
}

void EventEditorCommands::ToggleBold()
{
    TXEdit* txEdit = txEdit_();
    // No toggle runs without an editor or while view-only.
    if (!txEdit || viewOnly_)
        return;
    RichTextControl& text = *txEdit->TextControl();
    // Weights from QFont::Bold up count as bold. If every character is bold, the selection goes to
    // normal; otherwise all of it goes to bold, so a half-bold selection becomes bold.
    const bool bold =
        SelectionHas(text, [](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; });
    text.setFontWeight(bold ? QFont::Normal : QFont::Bold);
}

void EventEditorCommands::ToggleItalic()
{
    TXEdit* txEdit = txEdit_();
    if (!txEdit || viewOnly_)
        return;
    RichTextControl& text = *txEdit->TextControl();
    // Same rule as bold: italic is removed only when every selected character is italic.
    text.setFontItalic(!SelectionHas(text, [](const QTextCharFormat& f) { return f.fontItalic(); }));
}

void EventEditorCommands::ToggleUnderline()
{
    TXEdit* txEdit = txEdit_();
    if (!txEdit || viewOnly_)
        return;
    RichTextControl& text = *txEdit->TextControl();
    // Underline follows the same all-or-nothing test.
    text.setFontUnderline(!SelectionHas(text, [](const QTextCharFormat& f) { return f.fontUnderline(); }));
}

} // namespace jornix
