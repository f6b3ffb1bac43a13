/*
 * A scrolling side panel that shows and edits the properties of the selected layout object, or of
 * the page and label sheet when nothing is selected. The constructor builds one group box per kind
 * of property. Refresh runs whenever the document emits LayoutChanged or SelectionChanged: it
 * shows only the sections that fit the selection and loads their values with refreshing_ set, so
 * the change signals this causes are not written back. User edits go through Edit, for the single
 * selected object, or EditPage, for the layout. Each works on a copy, changes it and passes it to
 * the document with a name for the step. Formula and colour dialogs are started through runTask_.
 */
#include "platform/reportengine/ObjectPropertiesPanel.h"

#include "platform/reportengine/FormulaEditor.h"
#include "platform/reportengine/LayoutDocument.h"
#include "platform/runtime/CommonDialogs.h"
#include "platform/runtime/ProgramWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace jornix {

namespace {

// A standard paper in millimetres, with width and height given for portrait.
struct PaperSize
{
    const char* name;
    double width;
    double height;
};

// The order of this list is the order of the paper combo box, and "Custom" is added after it. An
// index equal to the length of the list therefore means Custom.
constexpr PaperSize PaperSizes[] = {{"A4", 210, 297},
                                    {"A5", 148, 210},
                                    {"Letter", 215.9, 279.4},
                                    {"Legal", 215.9, 355.6},
                                    {"Executive", 184.2, 266.7}};

// A 16-pixel colour swatch for the colour buttons. An invalid colour, such as no fill, is drawn as
// a white square crossed by a diagonal line.
QIcon ColourIcon(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x50, 0x50, 0x50));
    if (colour.isValid()) {
        painter.setBrush(colour);
    } else {
        painter.setBrush(Qt::white);
    }
    painter.drawRect(1, 1, 13, 13);
    if (!colour.isValid())
        painter.drawLine(2, 13, 13, 2);
    return QIcon(pixmap);
}

// The line of a table part that the column list edits (its first), made when it is missing.
std::vector<TableLine>& PartLines(TableContent& table, ObjectPropertiesPanel::TablePart part)
{
    // Footer, and any value not listed, falls through to the footer lines.
    switch (part) {
    case ObjectPropertiesPanel::TablePart::Header:
        return table.headerLines;
    case ObjectPropertiesPanel::TablePart::Data:
        return table.dataLines;
    case ObjectPropertiesPanel::TablePart::GroupHeader:
        return table.groupHeaderLines;
    case ObjectPropertiesPanel::TablePart::Footer:
        break;
    }
    return table.footerLines;
}

// Returns the cell, first creating one line for the part if it has none. The line's cells are
// widened to at least column + 1 and to the current column count. For example, with 3 columns and
// an empty part, this makes one line of 3 cells. The returned reference is invalidated if that
// line's cells are resized again.
TableCell& CellOf(TableContent& table, ObjectPropertiesPanel::TablePart part, std::size_t column)
{
    std::vector<TableLine>& lines = PartLines(table, part);
    if (lines.empty())
        lines.resize(1);
    std::vector<TableCell>& cells = lines.front().cells;
    if (cells.size() <= column)
        cells.resize(std::max(column + 1, table.columns.size()));
    return cells[column];
}

// A read-only lookup that returns an empty formula when the part has no line or its line has no
// cell for the column. The const_cast only lets it reuse PartLines, which changes nothing.
QString CellFormula(const TableContent& table, ObjectPropertiesPanel::TablePart part, std::size_t column)
{
    const std::vector<TableLine>& lines = PartLines(const_cast<TableContent&>(table), part);
    if (lines.empty() || lines.front().cells.size() <= column)
        return {};
    return lines.front().cells[column].formula;
}

// The parts in the order of the table widget's four formula columns (Header, Data, Group header,
// Footer). Index column − FirstFormulaColumn selects a part here. EditCell also uses
// FirstFormulaColumn + int(part), so each enum value must equal its position in this list.
constexpr ObjectPropertiesPanel::TablePart Parts[] = {
    ObjectPropertiesPanel::TablePart::Header, ObjectPropertiesPanel::TablePart::Data,
    ObjectPropertiesPanel::TablePart::GroupHeader, ObjectPropertiesPanel::TablePart::Footer};

// Every line of every part keeps one cell per column: a column added or removed adds or removes a cell.
void ForEachLine(TableContent& table, const std::function<void(TableLine&)>& work)
{
    // The order in which parts are visited does not matter, because the same work is applied to
    // every line.
    for (auto* lines : {&table.headerLines, &table.groupHeaderLines, &table.dataLines, &table.footerLines})
        for (TableLine& line : *lines)
            work(line);
}

} // namespace

ObjectPropertiesPanel::ObjectPropertiesPanel(LayoutDocument& document, const ReportItems& variables,
                                             const ReportItems& fields, TaskRunner runTask, QWidget* parent)
    : QScrollArea(parent), document_(document), variables_(variables), fields_(fields),
      runTask_(std::move(runTask))
{
    setObjectName(QStringLiteral("propertiesPanel"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);
    heading_ = new QLabel;
    heading_->setObjectName(QStringLiteral("propertiesHeading"));
    QFont bold = heading_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    heading_->setFont(bold);
    layout->addWidget(heading_);

    // Refresh uses widgets from every section, so all sections must be built before the first
    // Refresh below.
    layout->addWidget(buildObjectSection());
    layout->addWidget(buildTextSection());
    layout->addWidget(buildFrameSection());
    layout->addWidget(buildPictureSection());
    layout->addWidget(buildBarcodeSection());
    layout->addWidget(buildTableSection());
    layout->addWidget(buildPageSection());
    layout->addWidget(buildLabelSection());
    layout->addStretch();
    setWidget(content);

    // Both signals lead to a full Refresh, and a Refresh loads values without writing them back.
    connect(&document_, &LayoutDocument::LayoutChanged, this, &ObjectPropertiesPanel::Refresh);
    connect(&document_, &LayoutDocument::SelectionChanged, this, &ObjectPropertiesPanel::Refresh);
    Refresh();
}

// The position, size, name and condition of the object.
QGroupBox* ObjectPropertiesPanel::buildObjectSection()
{
    objectBox_ = Section(QStringLiteral("Position and size"), QStringLiteral("objectSection"));
    auto* form = static_cast<QFormLayout*>(objectBox_->layout());
    name_ = new QLineEdit;
    name_->setObjectName(QStringLiteral("objectName"));
    // editingFinished fires once, when the user is done, not on every keystroke. The name is
    // trimmed before it is stored.
    connect(name_, &QLineEdit::editingFinished, this, [this] {
        const QString name = name_->text().trimmed();
        Edit(QStringLiteral("Rename"), [name](LayoutObject& object) { object.name = name; });
    });
    form->addRow(QStringLiteral("&Name:"), name_);
    // Positions may be negative, up to −1000 mm; sizes range from 0 to 2000 mm.
    x_ = Length(QStringLiteral("objectX"), -1000, 1000);
    y_ = Length(QStringLiteral("objectY"), -1000, 1000);
    width_ = Length(QStringLiteral("objectWidth"), 0, 2000);
    height_ = Length(QStringLiteral("objectHeight"), 0, 2000);
    // Places two spin boxes on one form row, with a text between them.
    const auto frameRow = [form](const QString& label, QDoubleSpinBox* first, const QString& second,
                                 QDoubleSpinBox* other) {
        auto* row = new QHBoxLayout;
        row->addWidget(first, 1);
        row->addWidget(new QLabel(second));
        row->addWidget(other, 1);
        form->addRow(label, row);
    };
    frameRow(QStringLiteral("Left:"), x_, QStringLiteral("Top:"), y_);
    frameRow(QStringLiteral("Width:"), width_, QStringLiteral("Height:"), height_);
    // Each box is captured in its own handler, so the shared lambda can tell which field changed.
    for (QDoubleSpinBox* box : {x_, y_, width_, height_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box](double value) {
            const bool size = box == width_ || box == height_;
            Edit(size ? QStringLiteral("Resize") : QStringLiteral("Move"),
                 [this, box, value](LayoutObject& o) {
                     // moveLeft and moveTop keep the size of the frame, while setWidth and
                     // setHeight keep its top-left corner.
                     if (box == x_)
                         o.frame.moveLeft(value);
                     else if (box == y_)
                         o.frame.moveTop(value);
                     else if (box == width_)
                         o.frame.setWidth(value);
                     else
                         o.frame.setHeight(value);
                 });
        });
    condition_ = new QLineEdit;
    condition_->setObjectName(QStringLiteral("objectCondition"));
    // The condition is changed only through the formula dialog. An empty condition shows the
    // placeholder "always".
    condition_->setReadOnly(true);
    condition_->setPlaceholderText(QStringLiteral("always"));
    QAction* editCondition =
        Command(QStringLiteral("actionEditCondition"), QStringLiteral("Edit Condition..."));
    connect(editCondition, &QAction::triggered, this, [this] {
        // The accessor passed here picks the field, so AskFormula edits the condition without
        // knowing which field it is.
        AskFormula(QStringLiteral("Appearance condition"), true,
                   [](LayoutObject& o) -> QString& { return o.condition; });
    });
    auto* conditionRow = new QHBoxLayout;
    conditionRow->addWidget(condition_, 1);
    conditionRow->addWidget(Button(editCondition));
    form->addRow(QStringLiteral("Appears when:"), conditionRow);
    return objectBox_;
}

// A table's columns with their formulas, and its groups.
QGroupBox* ObjectPropertiesPanel::buildTableSection()
{
    tableBox_ = Section(QStringLiteral("Table columns"), QStringLiteral("tableSection"));
    auto* form = static_cast<QFormLayout*>(tableBox_->layout());
    // Each row is one table column. The widget's columns are title, width and then the four part
    // formulas.
    columns_ = new QTableWidget(0, 6);
    columns_->setObjectName(QStringLiteral("tableColumns"));
    columns_->setHorizontalHeaderLabels({QStringLiteral("Title"), QStringLiteral("Width"),
                                         QStringLiteral("Header"), QStringLiteral("Data"),
                                         QStringLiteral("Group header"), QStringLiteral("Footer")});
    columns_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    columns_->horizontalHeader()->setStretchLastSection(true);
    columns_->verticalHeader()->setDefaultSectionSize(columns_->fontMetrics().height() + 8);
    columns_->setSelectionMode(QAbstractItemView::SingleSelection);
    columns_->setMinimumHeight(150);
    // itemChanged also fires when RefreshTable fills in items, and refreshing_ blocks those.
    // Formula items are read-only and are changed only through the formula dialog.
    connect(columns_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (refreshing_ || item->column() >= FirstFormulaColumn)
            return;
        // The widget row is the index of the table column.
        const std::size_t column = std::size_t(item->row());
        if (item->column() == 0) {
            Edit(QStringLiteral("Change column"), [column, title = item->text()](LayoutObject& o) {
                if (column < o.table.columns.size())
                    o.table.columns[column].title = title;
            });
        } else {
            bool ok = false;
            const double width = item->text().toDouble(&ok);
            // A width that is not a positive finite number is dropped, and Refresh restores the
            // stored width. An accepted width is capped at 2000 mm.
            if (!ok || !std::isfinite(width) || width <= 0) {
                Refresh(); // a width that is no length gives the one before back
                return;
            }
            Edit(QStringLiteral("Change column width"), [column, width](LayoutObject& o) {
                if (column < o.table.columns.size())
                    o.table.columns[column].width = std::min(width, 2000.0);
            });
        }
    });
    // Only a double-click on a formula cell opens the formula dialog.
    connect(columns_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column >= FirstFormulaColumn)
            runTask_([this] { EditCell(); });
    });
    QAction* addColumn = Command(QStringLiteral("actionAddColumn"), QStringLiteral("Add Column"));
    QAction* removeColumn = Command(QStringLiteral("actionRemoveColumn"), QStringLiteral("Remove"));
    QAction* columnLeft = Command(QStringLiteral("actionMoveColumnUp"), QStringLiteral("Move Up"));
    QAction* columnRight = Command(QStringLiteral("actionMoveColumnDown"), QStringLiteral("Move Down"));
    QAction* editCell = Command(QStringLiteral("actionEditCell"), QStringLiteral("Edit Formula..."));
    // The new column is named after the new count. With 2 columns it becomes "Column 3", 30 mm
    // wide. Every line of every part gets a cell for it, and the header cell's formula is the
    // quoted title in bold. Calling CellOf for Data makes sure a data line exists.
    connect(addColumn, &QAction::triggered, this, [this] {
        Edit(QStringLiteral("Add column"), [](LayoutObject& o) {
            TableContent& table = o.table;
            const QString title = QStringLiteral("Column %1").arg(table.columns.size() + 1);
            table.columns.push_back({title, 30});
            ForEachLine(table, [&](TableLine& line) { line.cells.resize(table.columns.size()); });
            TableCell& header = CellOf(table, TablePart::Header, table.columns.size() - 1);
            header.formula = QLatin1Char('"') + title + QLatin1Char('"');
            header.style.bold = true;
            CellOf(table, TablePart::Data, table.columns.size() - 1);
        });
        // Selects the Data formula cell of the last row.
        columns_->setCurrentCell(columns_->rowCount() - 1, FirstFormulaColumn + 1);
    });
    // Removes the column together with its cell in every line. A line too short to have that cell
    // is left as it is.
    connect(removeColumn, &QAction::triggered, this, [this] {
        const int row = columns_->currentRow();
        Edit(QStringLiteral("Remove column"), [row](LayoutObject& o) {
            TableContent& table = o.table;
            if (row < 0 || row >= int(table.columns.size()))
                return;
            table.columns.erase(table.columns.begin() + row);
            ForEachLine(table, [row](TableLine& line) {
                if (row < int(line.cells.size()))
                    line.cells.erase(line.cells.begin() + row);
            });
        });
    });
    // One handler serves both move actions. left is fixed at connect time and chooses whether to
    // swap with the row above or the row below.
    for (QAction* move : {columnLeft, columnRight})
        connect(move, &QAction::triggered, this, [this, left = move == columnLeft] {
            const int row = columns_->currentRow();
            const int other = left ? row - 1 : row + 1;
            const int column = columns_->currentColumn();
            bool moved = false;
            // moved is captured by reference and works because Edit calls the change at once. It
            // stays false when Edit does nothing, or when the move would go past the first or last
            // column. In those cases the selection is not moved.
            Edit(QStringLiteral("Move column"), [row, other, &moved](LayoutObject& o) {
                TableContent& table = o.table;
                if (row < 0 || other < 0 || row >= int(table.columns.size()) ||
                    other >= int(table.columns.size()))
                    return;
                std::swap(table.columns[std::size_t(row)], table.columns[std::size_t(other)]);
                ForEachLine(table, [&](TableLine& line) {
                    // A short line is first widened so that both swapped cells exist.
                    line.cells.resize(std::max(line.cells.size(), table.columns.size()));
                    std::swap(line.cells[std::size_t(row)], line.cells[std::size_t(other)]);
                });
                moved = true;
            });
            if (moved)
                columns_->setCurrentCell(other, column);
        });
    // The dialog is started through runTask_, as for a double-click.
    connect(editCell, &QAction::triggered, this, [this] { runTask_([this] { EditCell(); }); });
    auto* columnButtons = new QHBoxLayout;
    for (QAction* action : {addColumn, removeColumn, columnLeft, columnRight, editCell})
        columnButtons->addWidget(Button(action));
    columnButtons->addStretch();
    auto* columnsPart = new QVBoxLayout;
    columnsPart->addWidget(columns_);
    columnsPart->addLayout(columnButtons);
    form->addRow(columnsPart);
    groupFormula_ = new QLineEdit;
    groupFormula_->setObjectName(QStringLiteral("groupFormula"));
    // The group formula is read-only here and edited only through its dialog. Empty means no
    // groups.
    groupFormula_->setReadOnly(true);
    groupFormula_->setPlaceholderText(QStringLiteral("no groups"));
    QAction* editGroup = Command(QStringLiteral("actionEditGroupFormula"), QStringLiteral("Edit..."));
    connect(editGroup, &QAction::triggered, this, [this] {
        AskFormula(QStringLiteral("Groups"), true,
                   [](LayoutObject& o) -> QString& { return o.table.groupFormula; });
    });
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(groupFormula_, 1);
    groupRow->addWidget(Button(editGroup));
    form->addRow(QStringLiteral("New group when:"), groupRow);
    return tableBox_;
}

// The paper, its orientation and margins.
QGroupBox* ObjectPropertiesPanel::buildPageSection()
{
    pageBox_ = Section(QStringLiteral("Paper"), QStringLiteral("pageSection"));
    auto* form = static_cast<QFormLayout*>(pageBox_->layout());
    description_ = new QLineEdit;
    description_->setObjectName(QStringLiteral("pageDescription"));
    connect(description_, &QLineEdit::editingFinished, this, [this] {
        EditPage(QStringLiteral("Change description"),
                 [text = description_->text()](ReportLayout& l) { l.description = text; });
    });
    form->addRow(QStringLiteral("&Description:"), description_);
    paperSize_ = new QComboBox;
    paperSize_->setObjectName(QStringLiteral("paperSize"));
    for (const PaperSize& size : PaperSizes)
        paperSize_->addItem(QLatin1String(size.name));
    paperSize_->addItem(QStringLiteral("Custom"));
    // activated fires only on the user's choice, not when Refresh sets the index. Choosing Custom
    // changes nothing.
    connect(paperSize_, &QComboBox::activated, this, [this](int index) {
        if (index >= int(std::size(PaperSizes)))
            return;
        const PaperSize& size = PaperSizes[index];
        // The current orientation is kept. For example, a landscape 297 × 210 page changed to A5
        // becomes 210 × 148.
        EditPage(QStringLiteral("Change paper"), [size](ReportLayout& l) {
            const bool landscape = l.paper.width > l.paper.height;
            l.paper.width = landscape ? size.height : size.width;
            l.paper.height = landscape ? size.width : size.height;
        });
    });
    form->addRow(QStringLiteral("&Paper:"), paperSize_);
    paperWidth_ = Length(QStringLiteral("paperWidth"), 20, 2000);
    paperHeight_ = Length(QStringLiteral("paperHeight"), 20, 2000);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(paperWidth_, 1);
    sizeRow->addWidget(new QLabel(QStringLiteral("x")));
    sizeRow->addWidget(paperHeight_, 1);
    form->addRow(QStringLiteral("Size:"), sizeRow);
    // Width and height are stored exactly as entered, so the orientation follows whichever is
    // larger.
    for (QDoubleSpinBox* box : {paperWidth_, paperHeight_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, box](double value) {
            EditPage(QStringLiteral("Change paper"), [this, box, value](ReportLayout& l) {
                (box == paperWidth_ ? l.paper.width : l.paper.height) = value;
            });
        });
    orientation_ = new QComboBox;
    orientation_->setObjectName(QStringLiteral("paperOrientation"));
    orientation_->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    // The sides are swapped only when the chosen orientation differs from the current one. A
    // square page counts as portrait.
    connect(orientation_, &QComboBox::activated, this, [this](int index) {
        EditPage(QStringLiteral("Change orientation"), [index](ReportLayout& l) {
            if ((index == 1) != (l.paper.width > l.paper.height))
                std::swap(l.paper.width, l.paper.height);
        });
    });
    form->addRow(QStringLiteral("&Orientation:"), orientation_);
    // The order left, top, right, bottom is shared by margins_, the pointer array in the handler
    // and the values loaded in Refresh.
    const char* marginNames[] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    for (int at = 0; at < 4; ++at) {
        margins_[at] = Length(QLatin1String(marginNames[at]), 0, 500);
        connect(margins_[at], &QDoubleSpinBox::valueChanged, this, [this, at](double value) {
            EditPage(QStringLiteral("Change margins"), [at, value](ReportLayout& l) {
                double* margins[] = {&l.paper.leftMargin, &l.paper.topMargin, &l.paper.rightMargin,
                                     &l.paper.bottomMargin};
                *margins[at] = value;
            });
        });
    }
    // The first row pairs the left and top margins, and the second pairs the right and bottom
    // margins.
    auto* marginRow1 = new QHBoxLayout;
    marginRow1->addWidget(margins_[0], 1);
    marginRow1->addWidget(new QLabel(QStringLiteral("Top:")));
    marginRow1->addWidget(margins_[1], 1);
    auto* marginRow2 = new QHBoxLayout;
    marginRow2->addWidget(margins_[2], 1);
    marginRow2->addWidget(new QLabel(QStringLiteral("Bottom:")));
    marginRow2->addWidget(margins_[3], 1);
    form->addRow(QStringLiteral("Margin left:"), marginRow1);
    form->addRow(QStringLiteral("Margin right:"), marginRow2);
    return pageBox_;
}

// The grid of labels on a sheet.
QGroupBox* ObjectPropertiesPanel::buildLabelSection()
{
    labelBox_ = Section(QStringLiteral("Labels on the sheet"), QStringLiteral("labelSection"));
    auto* form = static_cast<QFormLayout*>(labelBox_->layout());
    labelRows_ = new QSpinBox;
    labelColumns_ = new QSpinBox;
    labelRows_->setObjectName(QStringLiteral("labelRows"));
    labelColumns_->setObjectName(QStringLiteral("labelColumns"));
    for (QSpinBox* box : {labelRows_, labelColumns_}) {
        // The range starts at 1, so the label grid never has zero rows or columns.
        box->setRange(1, 100);
        box->setKeyboardTracking(false);
        connect(box, &QSpinBox::valueChanged, this, [this, box](int value) {
            EditPage(QStringLiteral("Change labels"), [this, box, value](ReportLayout& l) {
                (box == labelRows_ ? l.labels.rows : l.labels.columns) = value;
            });
        });
    }
    auto* countRow = new QHBoxLayout;
    // Columns are the labels across the sheet and rows the labels down it.
    countRow->addWidget(labelColumns_, 1);
    countRow->addWidget(new QLabel(QStringLiteral("down:")));
    countRow->addWidget(labelRows_, 1);
    form->addRow(QStringLiteral("Across:"), countRow);
    // The order of labelValues_ is width, height, pitch across, pitch down, left and top. The
    // handler's pointer array and Refresh use the same order, and the loop below shows them in
    // pairs.
    const char* labelNames[] = {"labelWidth", "labelHeight", "labelAcross",
                                "labelDown",  "labelLeft",   "labelTop"};
    for (int at = 0; at < 6; ++at) {
        labelValues_[at] = Length(QLatin1String(labelNames[at]), 0, 1000);
        connect(labelValues_[at], &QDoubleSpinBox::valueChanged, this, [this, at](double value) {
            EditPage(QStringLiteral("Change labels"), [at, value](ReportLayout& l) {
                double* values[] = {&l.labels.labelWidth,    &l.labels.labelHeight, &l.labels.horizontalPitch,
                                    &l.labels.verticalPitch, &l.labels.leftMargin,  &l.labels.topMargin};
                *values[at] = value;
            });
        });
    }
    const QString labelRows[] = {QStringLiteral("Label width:"), QStringLiteral("Pitch across:"),
                                 QStringLiteral("First label left:")};
    const QString labelOthers[] = {QStringLiteral("height:"), QStringLiteral("down:"),
                                   QStringLiteral("top:")};
    for (int row = 0; row < 3; ++row) {
        auto* line = new QHBoxLayout;
        line->addWidget(labelValues_[row * 2], 1);
        line->addWidget(new QLabel(labelOthers[row]));
        line->addWidget(labelValues_[row * 2 + 1], 1);
        form->addRow(labelRows[row], line);
    }
    return labelBox_;
}

// Every section gets a QFormLayout, which the build functions rely on when they cast layout() back
// to one.
QGroupBox* ObjectPropertiesPanel::Section(const QString& title, const QString& name)
{
    auto* box = new QGroupBox(title);
    box->setObjectName(name);
    auto* form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

// The action is owned by the panel and added to its actions, and its object name also names its
// button.
QAction* ObjectPropertiesPanel::Command(const QString& name, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    addAction(action);
    return action;
}

QToolButton* ObjectPropertiesPanel::Button(QAction* action)
{
    auto* button = new QToolButton;
    button->setDefaultAction(action);
    button->setObjectName(action->objectName() + QStringLiteral("Button"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// A millimetre field with one decimal.
QDoubleSpinBox* ObjectPropertiesPanel::Length(const QString& name, double low, double high)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(name);
    box->setRange(low, high);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false); // one step when the value is entered, not one per digit
    box->setMinimumWidth(70);
    return box;
}

// Opens the formula dialog modally through RunThreadModal. formula is overwritten only when the
// dialog is accepted, and false means it was cancelled.
bool ObjectPropertiesPanel::EditFormula(const QString& what, QString& formula, bool allowBlank)
{
    FormulaEditor editor(variables_, fields_, what, formula, allowBlank);
    if (RunThreadModal(editor) != QDialog::Accepted)
        return false;
    formula = editor.FormulaText();
    return true;
}

// Edits one line of the selected text object, or adds a line at the end.
void ObjectPropertiesPanel::EditLine(int row)
{
    const LayoutObject* object = document_.SelectedObject();
    if (!object || object->kind != ObjectKind::Text)
        return;
    // A row of −1 or one past the last line means a new line. A blank line is not allowed.
    const bool adding = row < 0 || row >= object->lines.size();
    QString formula = adding ? QString() : object->lines[row];
    if (!EditFormula(QStringLiteral("Text line"), formula, false))
        return;
    // The change checks the row again against the copied object before it writes the line.
    Edit(adding ? QStringLiteral("Add line") : QStringLiteral("Change line"), [=](LayoutObject& o) {
        if (adding)
            o.lines << formula;
        else if (row < o.lines.size())
            o.lines[row] = formula;
    });
}

// Opens the formula of the current cell of the column table for the selected table object.
void ObjectPropertiesPanel::EditCell()
{
    const LayoutObject* object = document_.SelectedObject();
    const int row = columns_->currentRow();
    const int column = columns_->currentColumn();
    if (!object || object->kind != ObjectKind::Table || row < 0 || row >= int(object->table.columns.size()))
        return;
    // A current column outside the formula columns falls back to the Data part.
    const TablePart part =
        column >= FirstFormulaColumn ? Parts[column - FirstFormulaColumn] : TablePart::Data;
    QString formula = CellFormula(object->table, part, std::size_t(row));
    // The dialog title joins the column title and the part's header. For example: "Amount:
    // Footer".
    const QString what = object->table.columns[std::size_t(row)].title + QStringLiteral(": ") +
                         columns_->horizontalHeaderItem(FirstFormulaColumn + int(part))->text();
    if (!EditFormula(what, formula, true))
        return;
    Edit(QStringLiteral("Change column"),
         [=](LayoutObject& o) { CellOf(o.table, part, std::size_t(row)).formula = formula; });
}

// Does nothing while a Refresh is running or unless exactly one object is selected. The change
// works on a copy, which then replaces the selected object with text as the name of the step.
void ObjectPropertiesPanel::Edit(const QString& text, const std::function<void(LayoutObject&)>& change)
{
    if (refreshing_ || document_.Selection().size() != 1)
        return;
    LayoutObject object = *document_.SelectedObject();
    change(object);
    document_.ChangeObject(document_.Selection().front(), object, text);
}

// Works the same way on a copy of the whole layout, and also does nothing during a Refresh.
void ObjectPropertiesPanel::EditPage(const QString& text, const std::function<void(ReportLayout&)>& change)
{
    if (refreshing_)
        return;
    ReportLayout layout = document_.Layout();
    change(layout);
    document_.Change(text, layout);
}

// Runs the dialog through runTask_ on the object selected when the task runs. The accessor is used
// both to read and to write, so the same code edits the condition or the group formula. The step
// is named from what, for example "Change appearance condition".
void ObjectPropertiesPanel::AskFormula(const QString& what, bool allowBlank,
                                       const std::function<QString&(LayoutObject&)>& formula)
{
    runTask_([this, what, allowBlank, formula] {
        if (!document_.SelectedObject())
            return;
        LayoutObject object = *document_.SelectedObject();
        QString text = formula(object);
        if (EditFormula(what, text, allowBlank))
            Edit(QStringLiteral("Change %1").arg(what.toLower()),
                 [&](LayoutObject& o) { formula(o) = text; });
    });
}

void ObjectPropertiesPanel::AskColour(const QString& text,
                                      const std::function<QColor&(LayoutObject&)>& colour)
{
    runTask_([this, text, colour] {
        if (!document_.SelectedObject())
            return;
        LayoutObject object = *document_.SelectedObject();
        // An object without a valid colour opens the colour dialog at white.
        QColor chosen = colour(object).isValid() ? colour(object) : QColor(Qt::white);
        if (jornix::AskColour(chosen))
            Edit(text, [&](LayoutObject& o) { colour(o) = chosen; });
    });
}

void ObjectPropertiesPanel::Refresh()
{
    // refreshing_ stays set for the whole body. The widgets' change signals then reach Edit and
    // EditPage, which ignore them instead of writing back the values being loaded.
    refreshing_ = true;
    const LayoutObject* object = document_.SelectedObject();
    const ReportLayout& layout = document_.Layout();
    const int selected = int(document_.Selection().size());
    // The heading shows the object's name and kind, the number of selected objects, or "Page" when
    // nothing is selected.
    heading_->setText(object ? QStringLiteral("%1 (%2)").arg(object->name, ObjectKindName(object->kind))
                      : selected > 1 ? QStringLiteral("%1 objects selected").arg(selected)
                                     : QStringLiteral("Page"));
    objectBox_->setVisible(object);
    textBox_->setVisible(object && object->kind == ObjectKind::Text);
    frameBox_->setVisible(object &&
                          (object->kind == ObjectKind::Line || object->kind == ObjectKind::Rectangle));
    pictureBox_->setVisible(object && object->kind == ObjectKind::Picture);
    barcodeBox_->setVisible(object && object->kind == ObjectKind::Barcode);
    tableBox_->setVisible(object && object->kind == ObjectKind::Table);
    // The page section appears only when nothing is selected, and the label section only when the
    // project is also a label sheet.
    pageBox_->setVisible(selected == 0);
    labelBox_->setVisible(selected == 0 && layout.projectType == ProjectType::Label);

    if (object) {
        name_->setText(object->name);
        x_->setValue(object->frame.x());
        y_->setValue(object->frame.y());
        width_->setValue(object->frame.width());
        height_->setValue(object->frame.height());
        condition_->setText(object->condition);
        if (object->kind == ObjectKind::Text) {
            // The current line is kept, limited to the last line. An empty list gives −1, which
            // selects nothing.
            const int row = lines_->currentRow();
            lines_->clear();
            lines_->addItems(object->lines);
            lines_->setCurrentRow(std::min(row, int(lines_->count()) - 1));
        }
        // The style and kind-specific widgets are loaded for every object, even when their section
        // is hidden.
        const TextStyle& style = object->style;
        fontFamily_->setCurrentFont(QFont(style.fontFamily));
        fontSize_->setValue(style.pointSize);
        bold_->setChecked(style.bold);
        italic_->setChecked(style.italic);
        underline_->setChecked(style.underline);
        textColour_->setIcon(ColourIcon(style.colour));
        alignment_->setCurrentIndex(int(style.alignment));
        wrap_->setChecked(object->wrap);
        continues_->setChecked(object->continuesOnNextPage);
        // Only cards go on to another page with the rest of a text.
        continues_->setVisible(layout.projectType == ProjectType::Card);
        penColour_->setIcon(ColourIcon(object->penColour));
        penWidth_->setValue(object->penWidth);
        fillColour_->setIcon(ColourIcon(object->fillColour));
        filled_->setChecked(object->fillColour.isValid());
        fillColour_->setEnabled(object->fillColour.isValid());
        pictureFile_->setText(object->pictureFile);
        // A picture item missing from the list is added, so its value can be shown. An empty item
        // selects the first entry.
        const int item = pictureItem_->findData(object->pictureItem);
        if (item < 0 && !object->pictureItem.isEmpty())
            pictureItem_->addItem(object->pictureItem, object->pictureItem);
        pictureItem_->setCurrentIndex(std::max(pictureItem_->findData(object->pictureItem), 0));
        keepAspect_->setChecked(object->keepAspectRatio);
        barcodeFormula_->setText(object->barcodeFormula);
        // A symbology not in the list is added, so setCurrentText can select it.
        if (symbology_->findText(object->symbology) < 0)
            symbology_->addItem(object->symbology);
        symbology_->setCurrentText(object->symbology);
        showBarcodeText_->setChecked(object->showBarcodeText);
        if (object->kind == ObjectKind::Table)
            RefreshTable(*object);
    }
    description_->setText(layout.description);
    // The size starts at the Custom index. A listed paper matches when both sides are within 0.5
    // mm in either orientation, so 297 × 210 shows A4. If several papers matched, the last one
    // would win.
    int size = int(std::size(PaperSizes));
    for (int at = 0; at < int(std::size(PaperSizes)); ++at) {
        const PaperSize& paper = PaperSizes[at];
        const auto same = [](double a, double b) { return std::abs(a - b) < 0.5; };
        if ((same(paper.width, layout.paper.width) && same(paper.height, layout.paper.height)) ||
            (same(paper.height, layout.paper.width) && same(paper.width, layout.paper.height)))
            size = at;
    }
    paperSize_->setCurrentIndex(size);
    paperWidth_->setValue(layout.paper.width);
    paperHeight_->setValue(layout.paper.height);
    // A square page shows as portrait, the same rule the orientation handler uses.
    orientation_->setCurrentIndex(layout.paper.width > layout.paper.height ? 1 : 0);
    const double margins[] = {layout.paper.leftMargin, layout.paper.topMargin, layout.paper.rightMargin,
                              layout.paper.bottomMargin};
    for (int at = 0; at < 4; ++at)
        margins_[at]->setValue(margins[at]);
    labelRows_->setValue(layout.labels.rows);
    labelColumns_->setValue(layout.labels.columns);
    const double labels[] = {layout.labels.labelWidth,      layout.labels.labelHeight,
                             layout.labels.horizontalPitch, layout.labels.verticalPitch,
                             layout.labels.leftMargin,      layout.labels.topMargin};
    for (int at = 0; at < 6; ++at)
        labelValues_[at]->setValue(labels[at]);
    refreshing_ = false;
}

// Rebuilds every item of the column table and keeps the current cell when its row still exists.
void ObjectPropertiesPanel::RefreshTable(const LayoutObject& object)
{
    const TableContent& table = object.table;
    const int row = columns_->currentRow();
    const int column = columns_->currentColumn();
    // Setting the row count drops rows left over from a table with more columns.
    columns_->setRowCount(int(table.columns.size()));
    for (std::size_t at = 0; at < table.columns.size(); ++at) {
        const int line = int(at);
        columns_->setItem(line, 0, new QTableWidgetItem(table.columns[at].title));
        columns_->setItem(line, 1, new QTableWidgetItem(QString::number(table.columns[at].width)));
        for (int part = 0; part < 4; ++part) {
            auto* item = new QTableWidgetItem(CellFormula(table, Parts[part], at));
            // Formula items are read-only, so they can be edited only through the formula dialog.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            item->setToolTip(QStringLiteral("Double-click to edit the formula"));
            columns_->setItem(line, FirstFormulaColumn + part, item);
        }
    }
    groupFormula_->setText(table.groupFormula);
    // The row index is checked because the table may now have fewer columns than before.
    if (row >= 0 && row < columns_->rowCount())
        columns_->setCurrentCell(row, column);
}

} // namespace jornix
