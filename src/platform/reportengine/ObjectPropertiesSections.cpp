// The sections of the properties panel for what the kinds of object hold: text, frame, picture and barcode.

#include "platform/reportengine/LayoutDocument.h"
#include "platform/reportengine/ObjectPropertiesPanel.h"
#include "platform/runtime/CommonDialogs.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace jornix {
namespace {

// The common symbologies the pages draw; a layout may name any other that they know.
constexpr const char* Symbologies[] = {"Code128", "Code39", "Code93",     "EAN13",  "EAN8", "UPCA",
                                       "ITF14",   "QR",     "DataMatrix", "PDF417", "Aztec"};

} // namespace

// A text's lines, font, colour, alignment and wrapping.
QGroupBox* ObjectPropertiesPanel::buildTextSection()
{
    // The section is a form layout of rows: the line list with its buttons, font, style, colour
    // and alignment, then wrap and continuation. Each control's signal makes one change through
    // Edit.
    textBox_ = Section(QStringLiteral("Text"), QStringLiteral("textSection"));
    // The cast relies on Section having given the box a QFormLayout.
    auto* form = static_cast<QFormLayout*>(textBox_->layout());
    lines_ = new QListWidget;
    lines_->setObjectName(QStringLiteral("textLines"));
    lines_->setMaximumHeight(110);
    connect(lines_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { runTask_([this, row = lines_->row(item)] { EditLine(row); }); });
    QAction* addLine = Command(QStringLiteral("actionAddTextLine"), QStringLiteral("Add Line..."));
    QAction* editLine = Command(QStringLiteral("actionEditTextLine"), QStringLiteral("Edit Line..."));
    QAction* removeLine = Command(QStringLiteral("actionRemoveTextLine"), QStringLiteral("Remove Line"));
    // EditLine gets -1 here rather than a row index, unlike the edit and activate paths.
    connect(addLine, &QAction::triggered, this, [this] { runTask_([this] { EditLine(-1); }); });
    connect(editLine, &QAction::triggered, this,
            [this] { runTask_([this, row = std::max(lines_->currentRow(), 0)] { EditLine(row); }); });
    connect(removeLine, &QAction::triggered, this, [this] {
        // The row is read when the action fires, before Edit applies the change to the object.
        const int row = lines_->currentRow();
        Edit(QStringLiteral("Remove line"), [row](LayoutObject& o) {
            // The bounds check makes a stale or -1 row remove nothing. For example, with no
            // current row (-1), or a row beyond the object's lines, the object is left as it was.
            if (row >= 0 && row < o.lines.size())
                o.lines.removeAt(row);
        });
    });
    auto* lineButtons = new QHBoxLayout;
    for (QAction* action : {addLine, editLine, removeLine})
        lineButtons->addWidget(Button(action));
    lineButtons->addStretch();
    auto* linesPart = new QVBoxLayout;
    linesPart->addWidget(lines_);
    linesPart->addLayout(lineButtons);
    form->addRow(QStringLiteral("Lines:"), linesPart);
    fontFamily_ = new QFontComboBox;
    fontFamily_->setObjectName(QStringLiteral("fontFamily"));
    // Only the family is taken from the chosen QFont. Size and style come from their own controls.
    connect(fontFamily_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        Edit(QStringLiteral("Change font"),
             [family = font.family()](LayoutObject& o) { o.style.fontFamily = family; });
    });
    fontSize_ = new QDoubleSpinBox;
    fontSize_->setObjectName(QStringLiteral("fontSize"));
    fontSize_->setRange(1, 400);
    fontSize_->setDecimals(1);
    fontSize_->setSuffix(QStringLiteral(" pt"));
    // Without keyboard tracking, typing "12" gives one change at 12 instead of one at 1 and
    // another at 12. Each of those would otherwise be a separate step of the document.
    fontSize_->setKeyboardTracking(false);
    connect(fontSize_, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        Edit(QStringLiteral("Change font size"), [size](LayoutObject& o) { o.style.pointSize = size; });
    });
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(fontFamily_, 1);
    fontRow->addWidget(fontSize_);
    form->addRow(QStringLiteral("Font:"), fontRow);
    bold_ = new QCheckBox(QStringLiteral("Bold"));
    italic_ = new QCheckBox(QStringLiteral("Italic"));
    underline_ = new QCheckBox(QStringLiteral("Underline"));
    bold_->setObjectName(QStringLiteral("fontBold"));
    italic_->setObjectName(QStringLiteral("fontItalic"));
    underline_->setObjectName(QStringLiteral("fontUnderline"));
    auto* styleRow = new QHBoxLayout;
    for (QCheckBox* box : {bold_, italic_, underline_}) {
        styleRow->addWidget(box);
        // The three boxes share this lambda, and the captured box pointer picks the flag. Anything
        // that is neither bold_ nor italic_ sets underline.
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) {
            Edit(QStringLiteral("Change font style"), [this, box, on](LayoutObject& o) {
                (box == bold_ ? o.style.bold : box == italic_ ? o.style.italic : o.style.underline) = on;
            });
        });
    }
    styleRow->addStretch();
    form->addRow(QString(), styleRow);
    QAction* textColour = Command(QStringLiteral("actionTextColour"), QStringLiteral("Colour..."));
    // The colour dialog goes through AskColour, which gets a reference to the style's colour field
    // rather than a copy.
    connect(textColour, &QAction::triggered, this, [this] {
        AskColour(QStringLiteral("Change text colour"),
                  [](LayoutObject& o) -> QColor& { return o.style.colour; });
    });
    textColour_ = Button(textColour);
    textColour_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    alignment_ = new QComboBox;
    alignment_->setObjectName(QStringLiteral("textAlignment"));
    alignment_->addItems({QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right"),
                          QStringLiteral("Justify")});
    // The combo's index is cast straight to TextAlignment, so the order of the items above must
    // match the order of that enumeration's values.
    connect(alignment_, &QComboBox::currentIndexChanged, this, [this](int index) {
        Edit(QStringLiteral("Change alignment"),
             [index](LayoutObject& o) { o.style.alignment = TextAlignment(index); });
    });
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(textColour_);
    colourRow->addWidget(new QLabel(QStringLiteral("Alignment:")));
    colourRow->addWidget(alignment_, 1);
    form->addRow(QStringLiteral("Colour:"), colourRow);
    wrap_ = new QCheckBox(QStringLiteral("Wrap long lines"));
    wrap_->setObjectName(QStringLiteral("textWrap"));
    connect(wrap_, &QCheckBox::toggled, this,
            [this](bool on) { Edit(QStringLiteral("Change wrap"), [on](LayoutObject& o) { o.wrap = on; }); });
    continues_ = new QCheckBox(QStringLiteral("Continue on the next page"));
    continues_->setObjectName(QStringLiteral("textContinues"));
    connect(continues_, &QCheckBox::toggled, this, [this](bool on) {
        Edit(QStringLiteral("Change continuation"), [on](LayoutObject& o) { o.continuesOnNextPage = on; });
    });
    form->addRow(QString(), wrap_);
    form->addRow(QString(), continues_);
    return textBox_;
}

// The line and fill of lines, rectangles and frames.
QGroupBox* ObjectPropertiesPanel::buildFrameSection()
{
    frameBox_ = Section(QStringLiteral("Frame"), QStringLiteral("frameSection"));
    auto* form = static_cast<QFormLayout*>(frameBox_->layout());
    QAction* penColour = Command(QStringLiteral("actionPenColour"), QStringLiteral("Colour..."));
    // The same AskColour path as the text colour, but writing to the object's pen colour.
    connect(penColour, &QAction::triggered, this, [this] {
        AskColour(QStringLiteral("Change line colour"),
                  [](LayoutObject& o) -> QColor& { return o.penColour; });
    });
    penColour_ = Button(penColour);
    penColour_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    penWidth_ = Length(QStringLiteral("penWidth"), 0.05, 20);
    penWidth_->setSingleStep(0.25);
    penWidth_->setDecimals(2);
    // Each value the spin box settles on becomes one "Change line width" step, and the object
    // stores it as penWidth.
    connect(penWidth_, &QDoubleSpinBox::valueChanged, this, [this](double width) {
        Edit(QStringLiteral("Change line width"), [width](LayoutObject& o) { o.penWidth = width; });
    });
    auto* penRow = new QHBoxLayout;
    penRow->addWidget(penColour_);
    penRow->addWidget(new QLabel(QStringLiteral("Width:")));
    penRow->addWidget(penWidth_, 1);
    form->addRow(QStringLiteral("Line:"), penRow);
    QAction* fillColour = Command(QStringLiteral("actionFillColour"), QStringLiteral("Colour..."));
    connect(fillColour, &QAction::triggered, this, [this] {
        AskColour(QStringLiteral("Change fill"), [](LayoutObject& o) -> QColor& { return o.fillColour; });
    });
    fillColour_ = Button(fillColour);
    fillColour_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    filled_ = new QCheckBox(QStringLiteral("Filled"));
    filled_->setObjectName(QStringLiteral("fillOn"));
    // The check box does not keep the earlier colour. Turning it on always sets the same light
    // fill. Turning it off sets an invalid QColor, which the pages treat as not filled, so off
    // then on loses any colour chosen with the button.
    connect(filled_, &QCheckBox::toggled, this, [this](bool on) {
        Edit(QStringLiteral("Change fill"),
             [on](LayoutObject& o) { o.fillColour = on ? QColor(0xdd, 0xe6, 0xf0) : QColor(); });
    });
    auto* fillRow = new QHBoxLayout;
    fillRow->addWidget(filled_);
    fillRow->addWidget(fillColour_);
    fillRow->addStretch();
    form->addRow(QStringLiteral("Fill:"), fillRow);
    return frameBox_;
}

// A picture's file or item and its aspect.
QGroupBox* ObjectPropertiesPanel::buildPictureSection()
{
    pictureBox_ = Section(QStringLiteral("Picture"), QStringLiteral("pictureSection"));
    auto* form = static_cast<QFormLayout*>(pictureBox_->layout());
    pictureFile_ = new QLineEdit;
    pictureFile_->setObjectName(QStringLiteral("pictureFile"));
    // The trimmed text is captured when editing finishes, so typing alone does not change the
    // layout.
    connect(pictureFile_, &QLineEdit::editingFinished, this, [this] {
        Edit(QStringLiteral("Change picture"),
             [file = pictureFile_->text().trimmed()](LayoutObject& o) { o.pictureFile = file; });
    });
    QAction* choosePicture = Command(QStringLiteral("actionChoosePicture"), QStringLiteral("Choose..."));
    connect(choosePicture, &QAction::triggered, this, [this] {
        runTask_([this] {
            // The dialog starts at the current file resolved against the layout's folder. A name
            // without a folder is joined to it, while an absolute path is used as it stands.
            const QDir folder(layoutFolder_);
            QString file = AskOpenFileName(QStringLiteral("Select Picture"),
                                           QStringLiteral("Pictures|*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.svg|"
                                                          "All Files|*.*"),
                                           folder.absoluteFilePath(pictureFile_->text()));
            // A picture beside the layout is named without its folder, so that the two move together.
            if (!file.isEmpty() && QFileInfo(file).absoluteDir() == folder)
                file = QFileInfo(file).fileName();
            // An empty name, as when the dialog returns no file, leaves the picture unchanged.
            if (!file.isEmpty())
                Edit(QStringLiteral("Change picture"), [file](LayoutObject& o) { o.pictureFile = file; });
        });
    });
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(pictureFile_, 1);
    fileRow->addWidget(Button(choosePicture));
    form->addRow(QStringLiteral("File:"), fileRow);
    pictureItem_ = new QComboBox;
    pictureItem_->setObjectName(QStringLiteral("pictureItem"));
    // The first entry carries an empty item name. Choosing it clears pictureItem, leaving the file
    // field as the picture's source.
    pictureItem_->addItem(QStringLiteral("(the file above)"), QString());
    // Variables are listed before fields, and only items whose type is of the Drawing kind are
    // listed. findData skips a name already added, so a name that is both a variable and a field
    // appears once.
    for (const ReportItems* items : {&variables_, &fields_})
        for (const QString& name : items->Names())
            if (KindOfType(items->Lookup(name)->type) == ReportItemKind::Drawing &&
                pictureItem_->findData(name) < 0)
                pictureItem_->addItem(name, name);
    // The name is taken from the item's data, not its text. For an index of -1 (no current item),
    // itemData gives an invalid variant, and toString turns that into an empty name.
    connect(pictureItem_, &QComboBox::currentIndexChanged, this, [this](int index) {
        Edit(QStringLiteral("Change picture"),
             [item = pictureItem_->itemData(index).toString()](LayoutObject& o) { o.pictureItem = item; });
    });
    form->addRow(QStringLiteral("Or from &item:"), pictureItem_);
    keepAspect_ = new QCheckBox(QStringLiteral("Keep its proportions"));
    keepAspect_->setObjectName(QStringLiteral("keepAspect"));
    connect(keepAspect_, &QCheckBox::toggled, this, [this](bool on) {
        Edit(QStringLiteral("Change proportions"), [on](LayoutObject& o) { o.keepAspectRatio = on; });
    });
    form->addRow(QString(), keepAspect_);
    return pictureBox_;
}

// A barcode's formula, symbology and text.
QGroupBox* ObjectPropertiesPanel::buildBarcodeSection()
{
    barcodeBox_ = Section(QStringLiteral("Barcode"), QStringLiteral("barcodeSection"));
    auto* form = static_cast<QFormLayout*>(barcodeBox_->layout());
    barcodeFormula_ = new QLineEdit;
    barcodeFormula_->setObjectName(QStringLiteral("barcodeFormula"));
    // The field only shows the barcode's content. The Edit button is the one way to change it,
    // through AskFormula with allowBlank false.
    barcodeFormula_->setReadOnly(true);
    QAction* editBarcode = Command(QStringLiteral("actionEditBarcode"), QStringLiteral("Edit..."));
    connect(editBarcode, &QAction::triggered, this, [this] {
        AskFormula(QStringLiteral("Barcode"), false,
                   [](LayoutObject& o) -> QString& { return o.barcodeFormula; });
    });
    auto* barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(barcodeFormula_, 1);
    barcodeRow->addWidget(Button(editBarcode));
    form->addRow(QStringLiteral("Content:"), barcodeRow);
    symbology_ = new QComboBox;
    symbology_->setObjectName(QStringLiteral("symbology"));
    // The list offers the common symbologies only. Whatever name the combo's text holds is what
    // gets stored.
    for (const char* name : Symbologies)
        symbology_->addItem(QLatin1String(name));
    // currentTextChanged hands over the name itself, so the stored symbology does not depend on
    // the position of a name in the list.
    connect(symbology_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        Edit(QStringLiteral("Change symbology"), [name](LayoutObject& o) { o.symbology = name; });
    });
    form->addRow(QStringLiteral("&Symbology:"), symbology_);
    showBarcodeText_ = new QCheckBox(QStringLiteral("Show the text under the bars"));
    showBarcodeText_->setObjectName(QStringLiteral("showBarcodeText"));
    connect(showBarcodeText_, &QCheckBox::toggled, this, [this](bool on) {
        Edit(QStringLiteral("Change barcode text"), [on](LayoutObject& o) { o.showBarcodeText = on; });
    });
    form->addRow(QString(), showBarcodeText_);
    return barcodeBox_;
}

} // namespace jornix
