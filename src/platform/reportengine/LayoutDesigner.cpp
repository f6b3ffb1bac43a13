/*
 * A report layout designer dialog. Its canvas, property panel, layer list and object list all show
 * and edit one LayoutDocument, and the status bar reports state and messages. RunLayoutDesigner
 * shows the dialog thread-modally on the caller's thread while Interact runs on a worker thread
 * with a ProgramWindow event loop. The two sides meet through tasks_: RunTask queues a function
 * and posts Accepted with TaskControl, and Interact runs the queue. Closing always goes through
 * that queue. Escape, the close box and window close requests end in RequestClose, which may ask
 * to save and then sets closing_, after which Interact ends the dialog. Saving writes the layout
 * file, the printer settings and a sketch, and Preview prints sample records through a separate
 * engine job.
 */
#include "platform/reportengine/LayoutDesigner.h"

#include "platform/reportengine/LayoutCanvas.h"
#include "platform/reportengine/LayoutFile.h"
#include "platform/reportengine/LayoutIcons.h"
#include "platform/reportengine/LayoutSketch.h"
#include "platform/reportengine/ObjectPropertiesPanel.h"
#include "platform/reportengine/PrinterOutput.h"
#include "platform/reportengine/ReportJobs.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ProgramWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace jornix {

namespace {

// Control number that marks a post as "tasks are waiting".
constexpr int TaskControl = 1;
// Sample records the preview prints: a few rows of a list, one card, a sheet of labels.
constexpr int SampleRows = 3;
// Caps the records a label preview prints. An 8 × 3 sheet prints 24 records; a 20 × 10 sheet is
// cut to 100.
constexpr int MaxSampleLabels = 100;

// Qt's page set-up hands its choice to the printer only when it runs its own event loop (exec()), which the
// program never does: the choice is read from its controls instead, when they are there.
QPageLayout ChosenPageLayout(const QPageSetupDialog& dialog, const QPageLayout& fallback)
{
    // The controls are found by their object names. If any required one is missing, the printer's
    // own layout is returned instead. Only reverseLandscape may be absent.
    const auto* sizes = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    const auto* units = dialog.findChild<QComboBox*>(QStringLiteral("unitCombo"));
    const auto* width = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"));
    const auto* height = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"));
    const auto* landscape = dialog.findChild<QRadioButton*>(QStringLiteral("landscape"));
    const auto* reverseLandscape = dialog.findChild<QRadioButton*>(QStringLiteral("reverseLandscape"));
    const QDoubleSpinBox* margins[4] = {dialog.findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin")),
                                        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("topMargin")),
                                        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("rightMargin")),
                                        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("bottomMargin"))};
    if (!sizes || !units || !width || !height || !landscape ||
        std::find(std::begin(margins), std::end(margins), nullptr) != std::end(margins))
        return fallback;
    const auto unit = units->currentData().value<QPageLayout::Unit>();
    const bool across = landscape->isChecked() || (reverseLandscape && reverseLandscape->isChecked());
    QPageSize size = sizes->currentData().value<QPageSize>();
    if (!size.isValid()) {
        // A size of its own, as the entries show it in the orientation chosen.
        const QSizeF shown(width->value(), height->value());
        // For a landscape choice the entries show the long side first, so they are swapped back.
        // For example, width 297 and height 210 give a page size of 210 × 297.
        size = QPageSize(across ? shown.transposed() : shown, QPageSize::Unit(unit));
    }
    QPageLayout chosen(
        size, across ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(margins[0]->value(), margins[1]->value(), margins[2]->value(), margins[3]->value()), unit);
    return chosen.isValid() ? chosen : fallback;
}

} // namespace

LayoutDesigner::LayoutDesigner(ReportJobs& engine, const ReportJob& job, const QString& title,
                               ProjectType type, const QString& layoutPath)
    : engine_(engine), job_(job),
      title_(title.trimmed().isEmpty() ? QStringLiteral("Report Designer") : title), layoutPath_(layoutPath),
      document_(type)
{
    setObjectName(QStringLiteral("layoutDesigner"));
    setWindowTitle(title_);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // The actions must exist before BuildWindow, which hands the widget-shortcut ones to the
    // canvas. SetLayoutPath needs the canvas and panel, and Load writes to messageLabel_, so both
    // come after the window is built.
    BuildActions();
    BuildWindow();
    BuildMenus();
    SetLayoutPath(layoutPath_);
    Load();
    // These connections are made after Load, so the Reset inside Load triggers none of them. The
    // two calls below bring the lists and labels up to date instead.
    connect(&document_.UndoStack(), &QUndoStack::cleanChanged, this, &LayoutDesigner::UpdateState);
    connect(&document_, &LayoutDocument::SelectionChanged, this, &LayoutDesigner::UpdateState);
    connect(&document_, &LayoutDocument::LayoutChanged, this, &LayoutDesigner::RefreshObjectList);
    connect(&document_, &LayoutDocument::SelectionChanged, this, &LayoutDesigner::RefreshObjectList);
    connect(&document_, &LayoutDocument::LayerChanged, this, [this] {
        layers_->setCurrentRow(int(document_.CurrentLayer()));
        RefreshObjectList();
    });
    RefreshObjectList();
    UpdateState();
    resize(1200, 800);
}

void LayoutDesigner::SetLayoutPath(const QString& path)
{
    const ProjectType type = document_.Layout().projectType;
    layoutPath_ = path;
    // The printer settings and sketch paths are derived from the layout path and the project type.
    // Every change of layoutPath_ must go through here, as SaveAs and OpenLayout do.
    printerPath_ = job_.PrinterSettingsPath(type, path);
    sketchPath_ = job_.SketchPath(type, path);
    canvas_->SetPictureFolder(QFileInfo(path).absolutePath());
    properties_->SetLayoutFolder(QFileInfo(path).absolutePath());
}

LayoutDesigner::~LayoutDesigner()
{
    // The widgets and actions watch the document, which goes before the dialog's own children would.
    document_.UndoStack().disconnect();
    // This drops every connection from the document to any receiver, not only those to this
    // dialog.
    document_.disconnect();
    const QList<QWidget*> widgets = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(widgets);
}

ReportLayout LayoutDesigner::EmptyLayout() const
{
    ReportLayout layout;
    layout.projectType = document_.Layout().projectType;
    // A new layout keeps the project type the designer was opened with and takes the window title
    // as its description.
    layout.description = title_;
    if (layout.projectType == ProjectType::Label) {
        // The common sheet of 24 address labels on A4.
        layout.labels = LabelGrid{8, 3, 66.0, 33.9, 7.2, 12.9, 63.5, 33.9};
    }
    return layout;
}

void LayoutDesigner::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // std::exchange returns true only on the first show, so later shows keep whatever zoom the
    // user chose.
    if (std::exchange(firstShow_, false))
        SetZoom(canvas_->FitWidthZoom());
}

void LayoutDesigner::Load()
{
    // There are three outcomes. A missing file gives an empty new layout. An unreadable file gives
    // an empty layout plus a queued message. A readable file is taken over, and the printer
    // settings are then read for it.
    ReportLayout layout = EmptyLayout();
    if (!QFileInfo::exists(layoutPath_)) {
        document_.Reset(layout);
        messageLabel_->setText(QStringLiteral("New layout: it is written when you save it."));
        return;
    }
    ReportLayout read;
    QString error;
    if (!ReadLayoutFile(layoutPath_, read, error)) {
        // The file stays as it is; saving writes the layout that is shown in its place.
        loadProblem_ = error;
        document_.Reset(layout);
        // The constructor runs before Interact has a window, so RunTask only queues this; Interact
        // posts for it when it starts.
        RunTask([this] {
            ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, title_,
                           loadProblem_ +
                               QStringLiteral("\n\nThe designer shows an empty layout. The file is "
                                              "left as it is unless you save the new layout."));
        });
        messageLabel_->setText(QStringLiteral("The layout file could not be read; it is left as it is."));
        return;
    }
    // A layout made for another project type is taken over as this type, and saved so when the user saves.
    const bool retyped = read.projectType != layout.projectType;
    read.projectType = layout.projectType;
    // retyped tells the document that the layout differs from the file, as the comment above says.
    document_.Reset(read, retyped);
    QString printerError;
    if (!job_.printer.Read(printerPath_, printerError))
        messageLabel_->setText(printerError);
}

void LayoutDesigner::BuildWindow()
{
    canvas_ = new LayoutCanvas(document_);
    // Actions with WidgetShortcut context fire only while the canvas has focus, so adding them
    // there limits their keys to the canvas.
    for (QAction* action : actions())
        if (action->shortcutContext() == Qt::WidgetShortcut)
            canvas_->addAction(action);

    properties_ = new ObjectPropertiesPanel(document_, job_.variables, job_.fields,
                                            [this](std::function<void()> task) { RunTask(std::move(task)); });
    properties_->setMinimumWidth(340);

    layers_ = new QListWidget;
    layers_->setObjectName(QStringLiteral("layerList"));
    for (const char* name : LayerNames)
        layers_->addItem(QLatin1String(name));
    layers_->setCurrentRow(0);
    // The list is tall enough for all LayoutLayerCount rows and no more.
    layers_->setMaximumHeight(layers_->sizeHintForRow(0) * LayoutLayerCount + 2 * layers_->frameWidth() + 4);
    connect(layers_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1, which the list reports when it has no current row, is ignored.
        if (row >= 0)
            document_.SetCurrentLayer(LayoutLayer(row));
    });
    objects_ = new QListWidget;
    objects_->setObjectName(QStringLiteral("objectList"));
    objects_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(objects_, &QListWidget::itemSelectionChanged, this, [this] {
        // List rows match document object indices one to one, because RefreshObjectList adds one
        // item per object in order. That is why row numbers serve as the selection.
        if (objects_->signalsBlocked())
            return;
        QList<int> selection;
        for (QListWidgetItem* item : objects_->selectedItems())
            selection << objects_->row(item);
        document_.Select(selection);
    });

    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(6, 6, 0, 6);
    auto* layerBox = new QGroupBox(QStringLiteral("Layers"));
    (new QVBoxLayout(layerBox))->addWidget(layers_);
    auto* objectBox = new QGroupBox(QStringLiteral("Objects"));
    (new QVBoxLayout(objectBox))->addWidget(objects_);
    sideLayout->addWidget(layerBox);
    sideLayout->addWidget(objectBox, 1);
    side->setMinimumWidth(190);

    auto* splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("designerSplitter"));
    splitter->addWidget(side);
    splitter->addWidget(canvas_);
    splitter->addWidget(properties_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    splitter->setSizes({200, 640, 360});
    splitter->setChildrenCollapsible(false);

    zoomBox_ = new QComboBox;
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    for (int percent : {25, 50, 75, 100, 125, 150, 200, 300, 400})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent / 100.0);
    zoomBox_->addItem(QStringLiteral("Fit Width"), 0.0);
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        const double zoom = zoomBox_->itemData(index).toDouble();
        // Picking the -1 entry changes nothing. Picking 0 works out the fit-width zoom at that
        // moment.
        if (zoom >= 0)
            SetZoom(zoom > 0 ? zoom : canvas_->FitWidthZoom());
    });
    connect(canvas_, &LayoutCanvas::ZoomChanged, this, [this](double zoom) {
        // A zoom that is none of the list's shows as the list's first entry.
        if (zoomBox_->itemData(0).toDouble() < 0)
            zoomBox_->removeItem(0);
        // A zoom of 0.8 matches no item, so "80%" is inserted at the top with data -1 and
        // selected. The next zoom change removes it first.
        int index = zoomBox_->findData(zoom);
        if (index < 0) {
            zoomBox_->insertItem(0, QStringLiteral("%1%").arg(qRound(zoom * 100)), -1.0);
            index = 0;
        }
        zoomBox_->setCurrentIndex(index);
    });
    // The box starts on 100%.
    zoomBox_->setCurrentIndex(zoomBox_->findData(1.0));

    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("designerStatus"));
    messageLabel_ = new QLabel;
    messageLabel_->setObjectName(QStringLiteral("designerMessage"));
    positionLabel_ = new QLabel;
    positionLabel_->setMinimumWidth(150);
    stateLabel_ = new QLabel;
    stateLabel_->setObjectName(QStringLiteral("designerState"));
    status->addWidget(messageLabel_, 1);
    status->addPermanentWidget(positionLabel_);
    status->addPermanentWidget(stateLabel_);
    connect(canvas_, &LayoutCanvas::CursorMoved, this, [this](QPointF at) {
        positionLabel_->setText(QStringLiteral("%1 mm, %2 mm").arg(at.x(), 0, 'f', 1).arg(at.y(), 0, 'f', 1));
    });
    // A double-click edits what the object shows: a text's first line, a barcode's content.
    connect(canvas_, &LayoutCanvas::ObjectActivated, this, [this](int index) {
        // Only texts and barcodes have an edit action, found by its object name. Any other object,
        // or a missing action, moves focus to the property panel.
        const ObjectKind kind = document_.Objects()[std::size_t(index)].kind;
        const char* command = kind == ObjectKind::Text      ? "actionEditTextLine"
                              : kind == ObjectKind::Barcode ? "actionEditBarcode"
                                                            : nullptr;
        if (QAction* action = command ? findChild<QAction*>(QLatin1String(command)) : nullptr)
            action->trigger();
        else
            properties_->setFocus();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter, 1);
    layout->addWidget(status);
}

void LayoutDesigner::SetZoom(double zoom)
{
    canvas_->SetZoom(zoom);
}

void LayoutDesigner::Insert(ObjectKind kind)
{
    const ReportLayout& layout = document_.Layout();
    // New objects come in a cascade from the top left, so that none lies exactly over the one before.
    const double step = int(document_.Objects().size()) % 10 * 5.0;
    QPointF at(step, step);
    if (kind == ObjectKind::Table)
        at = QPointF(0, layout.projectType == ProjectType::List ? 20 : step);
    LayoutObject object = LayoutDocument::NewObject(kind, at, document_.FreeName(kind));
    if (kind == ObjectKind::Table)
        object.frame.setWidth(
            std::max(20.0, layout.paper.width - layout.paper.leftMargin - layout.paper.rightMargin));
    if (layout.projectType == ProjectType::Label && layout.labels.labelWidth > 0)
        object.frame.setWidth(std::min(object.frame.width(), layout.labels.labelWidth));
    document_.AddObject(std::move(object));
    canvas_->setFocus();
}

void LayoutDesigner::Nudge(double dx, double dy, bool resize)
{
    if (document_.Selection().isEmpty())
        return;
    // dx and dy count grid steps; with nothing selected, nudging does nothing.
    const double step = LayoutCanvas::GridStep;
    if (resize)
        document_.ResizeSelection(QSizeF(dx * step, dy * step));
    else
        document_.MoveSelection(QPointF(dx * step, dy * step));
}

void LayoutDesigner::UpdateState()
{
    const bool selected = !document_.Selection().isEmpty();
    // Empty slots in selectionActions_ are skipped.
    for (QAction* action : selectionActions_)
        if (action)
            action->setEnabled(selected);
    stateLabel_->setText(IsModified() ? QStringLiteral("Modified") : QStringLiteral("Saved"));
}

void LayoutDesigner::RefreshObjectList()
{
    // Signals stay blocked while the list is rebuilt and reselected, so the rebuild is not echoed
    // back to the document as a new selection.
    objects_->blockSignals(true);
    objects_->clear();
    for (const LayoutObject& object : document_.Objects()) {
        auto* item = new QListWidgetItem(LayoutObjectIcon(object.kind),
                                         object.name.isEmpty() ? ObjectKindName(object.kind) : object.name);
        objects_->addItem(item);
    }
    for (int index : document_.Selection())
        if (QListWidgetItem* item = objects_->item(index))
            item->setSelected(true);
    objects_->blockSignals(false);
    // The row is set only when it differs, because setting it triggers SetCurrentLayer through
    // currentRowChanged.
    if (layers_->currentRow() != int(document_.CurrentLayer()))
        layers_->setCurrentRow(int(document_.CurrentLayer()));
}

// --- the designer's thread

void LayoutDesigner::RunTask(std::function<void()> task)
{
    // Tasks queue at any time, but a post goes out only while Interact's window exists. Tasks
    // queued earlier are picked up when Interact starts.
    tasks_.push_back(std::move(task));
    if (window_)
        window_->Post(Event::Accepted, TaskControl);
}

void LayoutDesigner::Interact()
{
    ProgramWindow window(this);
    // window_ points at this local window and is valid only while the loop runs.
    window_ = &window;
    // Tasks queued before the thread started (the message about a damaged file).
    if (!tasks_.empty())
        window.Post(Event::Accepted, TaskControl);
    while (!closing_) {
        const FrameworkEvent event = window.WaitEvent();
        if (event.event == Event::CloseWindow) {
            RequestClose();
        } else if (event.event == Event::Accepted && event.control == TaskControl) {
            // One wake drains the whole queue. It stops early once a task sets closing_, and the
            // tasks still waiting are dropped after the loop.
            while (!tasks_.empty() && !closing_) {
                const std::function<void()> task = std::move(tasks_.front());
                tasks_.pop_front();
                task();
            }
        }
    }
    window_ = nullptr;
    tasks_.clear();
    // The dialog always ends with Accepted, whether or not the user saved.
    done(QDialog::Accepted);
}

// Overriding reject keeps QDialog from closing at once. The dialog ends only after RequestClose
// sets closing_ and Interact calls done.
void LayoutDesigner::reject()
{
    // Escape and the close box ask, as Close does.
    RunTask([this] { RequestClose(); });
}

void LayoutDesigner::closeEvent(QCloseEvent* event)
{
    // Once closing_ is set, the event is left accepted so the close goes through.
    if (closing_)
        return;
    event->ignore();
    RunTask([this] { RequestClose(); });
}

void LayoutDesigner::RequestClose()
{
    // closing_ stays false when the user cancels or when saving fails, so the designer stays open.
    if (SaveChangesFirst())
        closing_ = true;
}

// Returns true when the current layout may be replaced or dropped: it is unchanged, the user
// answered No, or the user answered Yes and the save succeeded. Close, New and Open all go through
// here.
bool LayoutDesigner::SaveChangesFirst()
{
    if (!IsModified())
        return true;
    const int answer = ShowMessageBox(
        MessageButton::Yes | MessageButton::No | MessageButton::Cancel, MessageIcon::Question, title_,
        QStringLiteral("The layout has been changed. Do you want to save the changes?"), MessageButton::Yes);
    if (answer == MessageButton::Yes)
        return Save();
    return answer == MessageButton::No;
}

bool LayoutDesigner::Save()
{
    QString error;
    // The layout file is written first. If that fails, nothing else is written and the layout
    // stays marked as modified.
    if (!WriteLayoutFile(layoutPath_, document_.Layout(), error)) {
        ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, title_,
                       error + QStringLiteral("\n\nThe file is left as it was; the layout is still open."));
        return false;
    }
    document_.MarkSaved();
    loadProblem_.clear();
    QStringList problems;
    // Printer settings are written when they changed in this session or are not empty.
    // printerChanged_ stays set after a failed write, so the next save tries again.
    if ((printerChanged_ || !job_.printer.IsEmpty()) && !job_.printer.Write(printerPath_, error))
        problems << error;
    else
        printerChanged_ = false;
    // The sketch shows the first page with the sample values; the layout is saved even when it fails.
    if (!WriteLayoutSketch(job_, document_.Layout(), QFileInfo(layoutPath_).absolutePath(), sketchPath_,
                           error))
        problems << error;
    messageLabel_->setText(problems.isEmpty() ? QStringLiteral("Saved \"%1\".").arg(layoutPath_)
                                              : problems.join(' '));
    if (!problems.isEmpty())
        ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, title_, problems.join(QLatin1Char('\n')));
    UpdateState();
    // Returns true whenever the layout file was written, even when the printer settings or the
    // sketch failed.
    return true;
}

bool LayoutDesigner::SaveAs()
{
    // The extension is the layout extension the job sets for the current project type.
    const QString extension = job_.extensions.value(int(document_.Layout().projectType)).layout;
    QString path = AskSaveFileName(QStringLiteral("Save Layout As"),
                                   QStringLiteral("Layouts|*.%1|All Files|*.*").arg(extension), layoutPath_);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extension;
    const QString previous = layoutPath_;
    // The new path must be in place before Save, which writes to layoutPath_ and its derived
    // paths. If saving fails, the old path is restored.
    SetLayoutPath(path);
    if (Save())
        return true;
    SetLayoutPath(previous);
    return false;
}

void LayoutDesigner::NewLayout()
{
    if (!SaveChangesFirst())
        return;
    // layoutPath_ is kept, so saving the new layout writes over the file that was open.
    document_.Reset(EmptyLayout());
    UpdateState();
}

void LayoutDesigner::OpenLayout()
{
    if (!SaveChangesFirst())
        return;
    const QString extension = job_.extensions.value(int(document_.Layout().projectType)).layout;
    const QString path =
        AskOpenFileName(QStringLiteral("Open Layout"),
                        QStringLiteral("Layouts|*.%1|All Files|*.*").arg(extension), layoutPath_);
    if (path.isEmpty())
        return;
    ReportLayout layout;
    QString error;
    // The file is read before the path is switched, so a failed read leaves both the path and the
    // shown layout as they were.
    if (!ReadLayoutFile(path, layout, error)) {
        ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, title_, error);
        return;
    }
    SetLayoutPath(path);
    // The opened layout is forced to the designer's project type, whatever its file says.
    layout.projectType = document_.Layout().projectType;
    document_.Reset(layout);
    UpdateState();
}

void LayoutDesigner::PageSetUp()
{
    const PaperSetup& paper = document_.Layout().paper;
    QPrinter printer;
    const bool landscape = paper.width > paper.height;
    // The page size is given with the shorter side as width, and the orientation comes from which
    // side of the paper is longer. A 297 × 210 paper becomes a 210 × 297 size in landscape, and a
    // square paper is portrait.
    printer.setPageLayout(QPageLayout(
        QPageSize(QSizeF(std::min(paper.width, paper.height), std::max(paper.width, paper.height)),
                  QPageSize::Millimeter),
        landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(paper.leftMargin, paper.topMargin, paper.rightMargin, paper.bottomMargin),
        QPageLayout::Millimeter));
    QPageSetupDialog dialog(&printer);
    dialog.setObjectName(QStringLiteral("pageSetupDialog"));
    dialog.setWindowTitle(QStringLiteral("Page Setup"));
    if (RunThreadModal(dialog) != QDialog::Accepted)
        return;
    const QPageLayout chosen = ChosenPageLayout(dialog, printer.pageLayout());
    // fullRect already reflects the orientation, so a landscape choice gives the width back as the
    // longer side.
    const QSizeF size = chosen.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF margins = chosen.margins(QPageLayout::Millimeter);
    ReportLayout layout = document_.Layout();
    layout.paper.width = size.width();
    layout.paper.height = size.height();
    layout.paper.leftMargin = margins.left();
    layout.paper.topMargin = margins.top();
    layout.paper.rightMargin = margins.right();
    layout.paper.bottomMargin = margins.bottom();
    // The new paper becomes a single undo step named "Page set-up".
    document_.Change(QStringLiteral("Page set-up"), layout);
    // The layout's paper, which undo can give back, is what prints: printer settings that name a paper of
    // their own would print on another.
    for (const QString& key : {PrinterKey::Paper, PrinterKey::Orientation})
        if (!job_.printer.Value(key).isEmpty()) {
            job_.printer.SetValue(key, QString());
            printerChanged_ = true;
        }
    UpdateState();
}

void LayoutDesigner::ChoosePrinter()
{
    QPrinter printer;
    const QString name = job_.printer.Value(PrinterKey::Printer);
    if (!name.isEmpty())
        printer.setPrinterName(name);
    if (!AskPrinter(printer, QStringLiteral("Printer")))
        return;
    job_.printer.SetValue(PrinterKey::Printer, printer.printerName());
    // The copy count is stored as at least 1.
    job_.printer.SetValue(PrinterKey::Copies, QString::number(std::max(printer.copyCount(), 1)));
    // printerChanged_ makes the next Save write the printer settings even if they end up empty.
    printerChanged_ = true;
    messageLabel_->setText(printer.printerName().isEmpty()
                               ? QStringLiteral("The layout prints on the desktop's default printer.")
                               : QStringLiteral("The layout prints on \"%1\".").arg(printer.printerName()));
    UpdateState();
}

void LayoutDesigner::Preview()
{
    // The preview prints the layout as it stands, unsaved changes included, from a file of its own.
    QTemporaryDir folder;
    const ProjectType type = document_.Layout().projectType;
    // The temporary folder and the file in it are removed when the function returns.
    const QString file =
        folder.filePath(QStringLiteral("preview.") + job_.extensions.value(int(type)).layout);
    QString error;
    const auto fail = [this](const QString& why) {
        ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, title_,
                       QStringLiteral("The preview cannot be shown: %1").arg(why));
    };
    if (!folder.isValid() || !WriteLayoutFile(file, document_.Layout(), error))
        return fail(folder.isValid() ? error : folder.errorString());
    const int job = engine_.LlJobOpen(1);
    ReportJob* run = engine_.Job(job);
    if (!run)
        return fail(QStringLiteral("no more jobs can be opened."));
    // The preview job gets copies of the designer's extensions, options, variables, fields and
    // printer settings, so it prints with the same declarations.
    run->extensions = job_.extensions;
    run->options = job_.options;
    run->variables = job_.variables;
    run->fields = job_.fields;
    run->printer = job_.printer;
    using namespace ReportResult;
    int result =
        engine_.LlPrintWithBoxStartA(job, int(type), file, PrintMode::PrintToPreview, 0, this, title_);
    if (result == Ok) {
        // Every sample record is the same: the values the caller declared for the design.
        const auto printRecord = [&](const std::function<int()>& print) {
            int answer = print();
            // A record that did not fit is retried at most 50 more times.
            for (int tries = 0; answer == RecordDidNotFit && tries < 50; ++tries) {
                if (type == ProjectType::List)
                    engine_.LlPrint(job); // the rest goes on a new page
                answer = print();
            }
            return answer;
        };
        // A list preview starts the page with LlPrint, prints SampleRows (3) rows and then ends
        // the table. Cards print one record, and labels print one per grid cell, at most
        // MaxSampleLabels.
        if (type == ProjectType::List) {
            result = engine_.LlPrint(job);
            for (int row = 0; row < SampleRows && result == Ok; ++row)
                result = printRecord([&] { return engine_.LlPrintFields(job); });
            if (result == Ok)
                result = printRecord([&] { return engine_.LlPrintFieldsEnd(job); });
        } else {
            const LabelGrid& grid = document_.Layout().labels;
            const int records =
                type == ProjectType::Card ? 1 : std::min(grid.rows * grid.columns, MaxSampleLabels);
            for (int record = 0; record < records && result == Ok; ++record)
                result = printRecord([&] { return engine_.LlPrint(job); });
        }
        // The reason is taken before LlPrintEnd.
        const QString reason = run->lastError;
        const int ended = engine_.LlPrintEnd(job, 0);
        if (result == Ok && ended == Ok)
            engine_.LlPreviewDisplayA(job, file, QString(), this);
        else
            fail(reason.isEmpty() ? QStringLiteral("the pages could not be made.") : reason);
        // The preview files are deleted after the preview is shown or has failed, and the job is
        // closed after either branch.
        engine_.LlPreviewDeleteFilesA(job, file, QString());
    } else {
        fail(run->lastError);
    }
    engine_.LlJobClose(job);
}

// --- the call

int RunLayoutDesigner(ReportJobs& engine, const ReportJob& job, const QString& title, ProjectType type,
                      const QString& layoutPath)
{
    const ThreadNumber caller = CurrentThread();
    // The designer lives on the caller's stack.
    LayoutDesigner designer(engine, job, title, type, layoutPath);
    bool ended = false;
    const ThreadNumber worker = StartProcedureThread([&designer, &ended, caller] {
        designer.Interact();
        ended = true;
        WakeThread(caller);
    });
    // When no thread can be started, the call returns BadJob without showing anything.
    if (!worker)
        return ReportResult::BadJob;
    RunThreadModal(designer);
    // Waiting for ended keeps the designer alive until Interact has returned on the worker thread.
    // The result is Ok whether or not anything was saved.
    WaitUntil([&ended] { return ended; }, WaitKind::Work);
    return ReportResult::Ok;
}

} // namespace jornix
