// The designer's commands: its actions, each with its name, text, key and icon, and its menus, toolbar and
// the page's context menu over them.

#include "platform/reportengine/LayoutCanvas.h"
#include "platform/reportengine/LayoutDesigner.h"
#include "platform/reportengine/LayoutIcons.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jornix {

QAction* LayoutDesigner::Action(const QString& name, const QString& text, const QKeySequence& key,
                                const QIcon& icon, int prohibitedBy)
{
    // A prohibitedBy of 0 means the action cannot be prohibited. Otherwise, when the job's
    // prohibited list holds that number, no action is made and callers get nullptr. That is why a
    // prohibited command has no menu entry, no toolbar button and no shortcut.
    if (prohibitedBy && job_.prohibitedActions.contains(prohibitedBy))
        return nullptr;
    // The designer is the parent and owns the action. The object name is how BuildMenus later
    // finds it with findChild.
    auto* action = new QAction(icon, text, this);
    action->setObjectName(name);
    if (!key.isEmpty())
        action->setShortcut(key);
    // Adding the action to the dialog makes its shortcut work even when the action sits in no menu
    // or toolbar.
    addAction(action);
    return action;
}

// Works like Action, but triggering the action queues the command with RunTask instead of calling
// it, so it runs on the designer's thread after any earlier tasks. It returns nullptr when the
// action is prohibited, and callers can test that.
QAction* LayoutDesigner::Task(const QString& name, const QString& text, const QKeySequence& key,
                              const QIcon& icon, std::function<void()> task, int prohibitedBy)
{
    QAction* action = Action(name, text, key, icon, prohibitedBy);
    // Only a made action is connected. The lambda holds its own copy of the task.
    if (action)
        connect(action, &QAction::triggered, this, [this, task] { RunTask(task); });
    return action;
}

void LayoutDesigner::BuildActions()
{
    buildFileActions();
    buildEditActions();
    buildInsertActions();
    buildMoveActions();
    buildViewActions();
}

// New, Open, Save, printing and Exit: each runs on the designer's thread.
void LayoutDesigner::buildFileActions()
{
    QStyle* style = QApplication::style();
    // The standard keys of the desktop, written out: a desktop without them would leave these keys free.
    Task(
        QStringLiteral("actionNew"), QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N),
        style->standardIcon(QStyle::SP_FileIcon), [this] { NewLayout(); }, DesignerAction::New);
    Task(
        QStringLiteral("actionOpen"), QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O),
        style->standardIcon(QStyle::SP_DialogOpenButton), [this] { OpenLayout(); }, DesignerAction::Open);
    Task(QStringLiteral("actionSave"), QStringLiteral("&Save"), QKeySequence::Save,
         style->standardIcon(QStyle::SP_DialogSaveButton), [this] { Save(); });
    Task(
        QStringLiteral("actionSaveAs"), QStringLiteral("Save &As..."),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), {}, [this] { SaveAs(); }, DesignerAction::SaveAs);
    Task(QStringLiteral("actionPageSetup"), QStringLiteral("Page Set&up..."), {}, {},
         [this] { PageSetUp(); });
    Task(QStringLiteral("actionPrinter"), QStringLiteral("P&rinter..."), {}, {}, [this] { ChoosePrinter(); });
    Task(QStringLiteral("actionPreview"), QStringLiteral("Pre&view"), QKeySequence(Qt::CTRL | Qt::Key_F2),
         style->standardIcon(QStyle::SP_FileDialogContentsView), [this] { Preview(); });
    // When Exit is prohibited, Task returns nullptr and Close is made in its place. Both run
    // RequestClose, so one way out always exists. BuildMenus lists both names and skips whichever
    // one is missing.
    if (!Task(
            QStringLiteral("actionExit"), QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q), {},
            [this] { RequestClose(); }, DesignerAction::Exit))
        Task(QStringLiteral("actionClose"), QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W),
             style->standardIcon(QStyle::SP_DialogCloseButton), [this] { RequestClose(); });
}

// Undo and Redo of the document, the clipboard, Delete and Select All.
void LayoutDesigner::buildEditActions()
{
    QStyle* style = QApplication::style();
    // The undo stack's action enables and disables itself with the stack, and its text is "&Undo"
    // followed by the text of the command it would undo. Redo works the same way.
    undo_ = document_.UndoStack().createUndoAction(this, QStringLiteral("&Undo"));
    undo_->setObjectName(QStringLiteral("actionUndo"));
    undo_->setShortcut(QKeySequence::Undo);
    undo_->setIcon(style->standardIcon(QStyle::SP_ArrowBack));
    redo_ = document_.UndoStack().createRedoAction(this, QStringLiteral("&Redo"));
    redo_->setObjectName(QStringLiteral("actionRedo"));
    redo_->setShortcut(QKeySequence::Redo);
    redo_->setIcon(style->standardIcon(QStyle::SP_ArrowForward));
    // These actions are added by hand because they were not made through Action, and their
    // shortcuts need the dialog to hold them.
    addAction(undo_);
    addAction(redo_);

    // Returns false when the document gives no data, so nothing reaches the clipboard. The
    // clipboard takes ownership of the new QMimeData.
    const auto copy = [this] {
        const QByteArray data = document_.CopySelection();
        if (data.isEmpty())
            return false;
        auto* mime = new QMimeData;
        mime->setData(LayoutObjectsMimeType, data);
        QGuiApplication::clipboard()->setMimeData(mime);
        return true;
    };
    // Cut deletes only after copy has returned true, so a cut with no copied data leaves the
    // layout unchanged.
    connect(Action(QStringLiteral("actionCut"), QStringLiteral("Cu&t"), QKeySequence::Cut, {}),
            &QAction::triggered, this, [this, copy] {
                if (copy())
                    document_.DeleteSelection();
            });
    connect(Action(QStringLiteral("actionCopy"), QStringLiteral("&Copy"), QKeySequence::Copy, {}),
            &QAction::triggered, this, copy);
    // One message covers three cases: no clipboard data, data of another format, and data that
    // Paste refuses.
    connect(Action(QStringLiteral("actionPaste"), QStringLiteral("&Paste"), QKeySequence::Paste, {}),
            &QAction::triggered, this, [this] {
                const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
                if (!mime || !mime->hasFormat(LayoutObjectsMimeType) ||
                    !document_.Paste(mime->data(LayoutObjectsMimeType)))
                    messageLabel_->setText(QStringLiteral("The clipboard holds no objects of a layout."));
            });
    // Delete, and Select All below, call the document's slots directly. They do not go through the
    // designer's thread.
    connect(Action(QStringLiteral("actionDelete"), QStringLiteral("&Delete"), QKeySequence::Delete,
                   style->standardIcon(QStyle::SP_TrashIcon)),
            &QAction::triggered, &document_, &LayoutDocument::DeleteSelection);
    connect(
        Action(QStringLiteral("actionSelectAll"), QStringLiteral("Select &All"), QKeySequence::SelectAll, {}),
        &QAction::triggered, &document_, &LayoutDocument::SelectAll);
}

// The objects to insert, and the order of the selected ones.
void LayoutDesigner::buildInsertActions()
{
    // Each row gives an object kind, the action name BuildMenus looks for, and the menu text.
    const struct
    {
        ObjectKind kind;
        const char* name;
        const char* text;
    } kinds[] = {{ObjectKind::Text, "actionInsertText", "&Text"},
                 {ObjectKind::Line, "actionInsertLine", "&Line"},
                 {ObjectKind::Rectangle, "actionInsertRectangle", "&Rectangle"},
                 {ObjectKind::Picture, "actionInsertPicture", "&Picture"},
                 {ObjectKind::Barcode, "actionInsertBarcode", "&Barcode"},
                 {ObjectKind::Table, "actionInsertTable", "T&able"}};
    // Makes one action per row, six in all. Each action carries its kind into Insert.
    for (const auto& entry : kinds) {
        QAction* action =
            Action(QLatin1String(entry.name), QLatin1String(entry.text), {}, LayoutObjectIcon(entry.kind));
        // A list project has one table, which carries its records.
        connect(action, &QAction::triggered, this, [this, kind = entry.kind] { Insert(kind); });
    }

    // The four order commands are plain document slots. Ctrl+Shift with a bracket moves the
    // selection to the very front or back; Ctrl alone moves it one step.
    connect(Action(QStringLiteral("actionBringToFront"), QStringLiteral("Bring to &Front"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketRight), LayoutOrderIcon(true)),
            &QAction::triggered, &document_, &LayoutDocument::BringToFront);
    connect(Action(QStringLiteral("actionSendToBack"), QStringLiteral("Send to &Back"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_BracketLeft), LayoutOrderIcon(false)),
            &QAction::triggered, &document_, &LayoutDocument::SendToBack);
    connect(Action(QStringLiteral("actionBringForward"), QStringLiteral("Bring F&orward"),
                   QKeySequence(Qt::CTRL | Qt::Key_BracketRight), {}),
            &QAction::triggered, &document_, &LayoutDocument::BringForward);
    connect(Action(QStringLiteral("actionSendBackward"), QStringLiteral("Send Back&ward"),
                   QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), {}),
            &QAction::triggered, &document_, &LayoutDocument::SendBackward);
}

void LayoutDesigner::buildMoveActions()
{
    // The arrow keys move the selection by a grid step, with Shift they resize it; with Alt by a tenth of a
    // millimetre. They act while the page has the focus, so that the entries keep their own keys.
    const struct
    {
        const char* name;
        const char* text;
        // The plain key. The fine variant below adds Alt to whatever modifiers this holds.
        QKeyCombination key;
        double dx, dy;
        bool resize;
    } nudges[] = {{"actionMoveLeft", "Move Left", QKeyCombination(Qt::Key_Left), -1, 0, false},
                  {"actionMoveRight", "Move Right", QKeyCombination(Qt::Key_Right), 1, 0, false},
                  {"actionMoveUp", "Move Up", QKeyCombination(Qt::Key_Up), 0, -1, false},
                  {"actionMoveDown", "Move Down", QKeyCombination(Qt::Key_Down), 0, 1, false},
                  {"actionNarrower", "Narrower", Qt::SHIFT | Qt::Key_Left, -1, 0, true},
                  {"actionWider", "Wider", Qt::SHIFT | Qt::Key_Right, 1, 0, true},
                  {"actionShorter", "Shorter", Qt::SHIFT | Qt::Key_Up, 0, -1, true},
                  {"actionTaller", "Taller", Qt::SHIFT | Qt::Key_Down, 0, 1, true}};
    // Each of the eight rows gives two actions, sixteen in all. For example, the row
    // "actionMoveLeft" gives Left, and "actionMoveLeftFine" on Alt+Left.
    for (const auto& nudge : nudges) {
        QAction* action =
            Action(QLatin1String(nudge.name), QLatin1String(nudge.text), QKeySequence(nudge.key), {});
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this,
                [this, dx = nudge.dx, dy = nudge.dy, resize = nudge.resize] { Nudge(dx, dy, resize); });
        // The name gains "Fine" and the text gains " a Little". With Shift+Right for Wider this
        // gives "actionWiderFine" on Shift+Alt+Right, the names BuildMenus lists.
        QAction* fine = Action(
            QLatin1String(nudge.name) + QStringLiteral("Fine"),
            QLatin1String(nudge.text) + QStringLiteral(" a Little"),
            QKeySequence(QKeyCombination(nudge.key.keyboardModifiers() | Qt::AltModifier, nudge.key.key())),
            {});
        fine->setShortcutContext(Qt::WidgetShortcut);
        connect(fine, &QAction::triggered, this, [this, dx = nudge.dx, dy = nudge.dy, resize = nudge.resize] {
            // The fine step is the plain step divided by GridStep and then by 10. For example,
            // Alt+Right passes 1 / GridStep / 10 where Right passes 1.
            Nudge(dx / LayoutCanvas::GridStep / 10, dy / LayoutCanvas::GridStep / 10, resize);
        });
    }
}

// The zoom, the snap grid and the layer that is edited.
void LayoutDesigner::buildViewActions()
{
    // Each Zoom In multiplies by 1.25 and each Zoom Out divides by 1.25. Two Zoom Ins from 1 give
    // 1.25 and then 1.5625, and an equal number of Zoom Outs returns to the start. Actual Size
    // sets 1.
    connect(Action(QStringLiteral("actionZoomIn"), QStringLiteral("Zoom &In"), QKeySequence::ZoomIn, {}),
            &QAction::triggered, this, [this] { SetZoom(canvas_->Zoom() * 1.25); });
    connect(Action(QStringLiteral("actionZoomOut"), QStringLiteral("Zoom &Out"), QKeySequence::ZoomOut, {}),
            &QAction::triggered, this, [this] { SetZoom(canvas_->Zoom() / 1.25); });
    connect(Action(QStringLiteral("actionActualSize"), QStringLiteral("&Actual Size"),
                   QKeySequence(Qt::CTRL | Qt::Key_0), {}),
            &QAction::triggered, this, [this] { SetZoom(1); });
    connect(Action(QStringLiteral("actionFitWidth"), QStringLiteral("Fit &Width"), {}, {}),
            &QAction::triggered, this, [this] { SetZoom(canvas_->FitWidthZoom()); });
    // Snap starts checked. The check is set before toggled is connected, so this first check sends
    // nothing to the canvas.
    QAction* snap = Action(QStringLiteral("actionSnapToGrid"), QStringLiteral("&Snap to Grid"),
                           QKeySequence(Qt::CTRL | Qt::Key_G), {});
    snap->setCheckable(true);
    snap->setChecked(true);
    connect(snap, &QAction::toggled, this, [this](bool on) { canvas_->SetSnapToGrid(on); });
    // Layer n gets Alt+(n+1): Alt+1 for "Every page" through Alt+4 for "Following pages". Key_1 +
    // layer relies on the digit keys having consecutive codes.
    for (int layer = 0; layer < LayoutLayerCount; ++layer) {
        QAction* action = Action(QStringLiteral("actionLayer%1").arg(layer), QLatin1String(LayerNames[layer]),
                                 QKeySequence(Qt::ALT | (Qt::Key_1 + layer)), {});
        connect(action, &QAction::triggered, this,
                [this, layer] { document_.SetCurrentLayer(LayoutLayer(layer)); });
    }
}

void LayoutDesigner::BuildMenus()
{
    // Looks up an action among the designer's children by object name. It gives nullptr for an
    // action that was never made.
    const auto find = [this](const char* name) { return findChild<QAction*>(QLatin1String(name)); };
    const auto add = [&](QWidget* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            // An empty name marks a separator. Only menus and toolbars get one; the menu bar
            // itself gets none.
            if (!*name) {
                if (auto* asMenu = qobject_cast<QMenu*>(menu))
                    asMenu->addSeparator();
                else if (auto* bar = qobject_cast<QToolBar*>(menu))
                    bar->addSeparator();
                continue;
            }
            // Undo and Redo are taken from their members. Every other name is looked up, and a
            // missing action, such as a prohibited one, is skipped without a gap.
            if (QAction* action = QLatin1String(name) == QLatin1String("actionUndo")   ? undo_
                                  : QLatin1String(name) == QLatin1String("actionRedo") ? redo_
                                                                                       : find(name))
                menu->addAction(action);
        }
    };
    auto* menus = new QMenuBar(this);
    menus->setObjectName(QStringLiteral("designerMenus"));
    add(menus->addMenu(QStringLiteral("&File")),
        {"actionNew", "actionOpen", "actionSave", "actionSaveAs", "", "actionPageSetup", "actionPrinter",
         "actionPreview", "", "actionExit", "actionClose"});
    add(menus->addMenu(QStringLiteral("&Edit")), {"actionUndo", "actionRedo", "", "actionCut", "actionCopy",
                                                  "actionPaste", "actionDelete", "", "actionSelectAll"});
    add(menus->addMenu(QStringLiteral("&Insert")),
        {"actionInsertText", "actionInsertLine", "actionInsertRectangle", "actionInsertPicture",
         "actionInsertBarcode", "actionInsertTable"});
    QMenu* arrange = menus->addMenu(QStringLiteral("&Arrange"));
    // The trailing separator sets the order commands apart from the Move and Size submenus added
    // below.
    add(arrange, {"actionBringToFront", "actionSendToBack", "actionBringForward", "actionSendBackward", ""});
    add(arrange->addMenu(QStringLiteral("&Move")),
        {"actionMoveLeft", "actionMoveRight", "actionMoveUp", "actionMoveDown", "", "actionMoveLeftFine",
         "actionMoveRightFine", "actionMoveUpFine", "actionMoveDownFine"});
    add(arrange->addMenu(QStringLiteral("&Size")),
        {"actionWider", "actionNarrower", "actionTaller", "actionShorter", "", "actionWiderFine",
         "actionNarrowerFine", "actionTallerFine", "actionShorterFine"});
    QMenu* view = menus->addMenu(QStringLiteral("&View"));
    add(view,
        {"actionZoomIn", "actionZoomOut", "actionActualSize", "actionFitWidth", "", "actionSnapToGrid", ""});
    add(view->addMenu(QStringLiteral("&Layer")),
        {"actionLayer0", "actionLayer1", "actionLayer2", "actionLayer3"});
    // The dialog must already have a layout, set up before this is called, or this call has
    // nothing to attach the menu bar to.
    layout()->setMenuBar(menus);

    // Made without a parent. insertWidget below reparents the toolbar into the dialog.
    auto* tools = new QToolBar;
    tools->setObjectName(QStringLiteral("designerToolbar"));
    tools->setIconSize(QSize(22, 22));
    tools->setToolButtonStyle(Qt::ToolButtonIconOnly);
    add(tools,
        {"actionNew", "actionOpen", "actionSave", "", "actionUndo", "actionRedo", "", "actionDelete", "",
         "actionInsertText", "actionInsertLine", "actionInsertRectangle", "actionInsertPicture",
         "actionInsertBarcode", "actionInsertTable", "", "actionBringToFront", "actionSendToBack", ""});
    tools->addWidget(new QLabel(QStringLiteral(" Zoom: ")));
    // zoomBox_ must already exist when this runs. Otherwise a null widget would be added.
    tools->addWidget(zoomBox_);
    tools->addSeparator();
    // Preview comes after the zoom box. Its button shows text beside the icon, while the other
    // buttons show only icons.
    QAction* preview = find("actionPreview");
    tools->addAction(preview);
    if (auto* button = tools->widgetForAction(preview))
        if (auto* tool = qobject_cast<QToolButton*>(button))
            tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Index 0 puts the toolbar above everything else in the layout. The cast assumes that layout
    // is a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, tools);

    auto* context = new QMenu(this);
    context->setObjectName(QStringLiteral("canvasMenu"));
    add(context, {"actionCut", "actionCopy", "actionPaste", "actionDelete", "", "actionBringToFront",
                  "actionSendToBack", "actionBringForward", "actionSendBackward", "", "actionSelectAll"});
    // With CustomContextMenu the canvas only signals a request, and the menu is then shown at the
    // mouse position. Using context as the receiver ends the connection if the menu goes away.
    canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas_, &QWidget::customContextMenuRequested, context,
            [context] { context->popup(QCursor::pos()); });

    // These commands act on the selection and are gathered into selectionActions_. None of them
    // can be prohibited, so find gives an action for each.
    for (const char* name : {"actionCut", "actionCopy", "actionDelete", "actionBringToFront",
                             "actionSendToBack", "actionBringForward", "actionSendBackward"})
        selectionActions_ << find(name);
}

} // namespace jornix
