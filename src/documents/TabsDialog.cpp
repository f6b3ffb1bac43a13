/*
 * A dialog that edits the tab stops of the paragraphs under the selection in a rich-text control.
 * The constructor copies the tab stops of the cursor's paragraph into tabs_, and the list shows
 * them in the chosen measurement unit. Set, Clear and Clear All change only tabs_ and redraw the
 * list through showTabs. Only accept writes tabs_ to the document, so cancelling leaves the text
 * untouched.
 */
#include "documents/TabsDialog.h"

#include "documents/DialogButtons.h"

#include "documents/MeasurementUnits.h"
#include "platform/richtext/PageSettings.h"
#include "platform/richtext/RichTextControl.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace jornix {

namespace {

// The alignment choices in combo order, each paired with the Qt tab type it stands for; "Decimal"
// is a delimiter tab.
const std::pair<const char*, QTextOption::TabType> TabTypes[] = {{"Left", QTextOption::LeftTab},
                                                                 {"Right", QTextOption::RightTab},
                                                                 {"Center", QTextOption::CenterTab},
                                                                 {"Decimal", QTextOption::DelimiterTab}};

} // namespace

// The control may be null: the dialog then starts with no stops, and accept changes nothing.
TabsDialog::TabsDialog(RichTextControl* control, int unit, QWidget* parent)
    : QDialog(parent), control_(control), unit_(unit), position_(new QDoubleSpinBox), type_(new QComboBox),
      list_(new QListWidget)
{
    setObjectName(QStringLiteral("Tabs"));
    setWindowTitle(QStringLiteral("Tabs"));
    position_->setObjectName(QStringLiteral("Position"));
    position_->setDecimals(2);
    position_->setRange(0, 9999.99);
    position_->setSuffix(QLatin1Char(' ') + UnitName(unit));
    type_->setObjectName(QStringLiteral("Alignment"));
    for (const auto& [text, type] : TabTypes)
        type_->addItem(QString::fromLatin1(text), int(type));
    list_->setObjectName(QStringLiteral("List"));

    auto* grid = new QGridLayout;
    auto* positionLabel = new QLabel(QStringLiteral("Tab stop &position:"));
    positionLabel->setBuddy(position_);
    auto* typeLabel = new QLabel(QStringLiteral("&Alignment:"));
    typeLabel->setBuddy(type_);
    grid->addWidget(positionLabel, 0, 0);
    grid->addWidget(position_, 0, 1);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(type_, 1, 1);
    grid->addWidget(list_, 2, 0, 1, 2);
    auto* side = new QVBoxLayout;
    auto addButton = [&](const QString& text, const QString& name) {
        auto* button = new QPushButton(text);
        button->setObjectName(name);
        side->addWidget(button);
        return button;
    };
    connect(addButton(QStringLiteral("&Set"), QStringLiteral("Set")), &QPushButton::clicked, this,
            &TabsDialog::setStop);
    connect(addButton(QStringLiteral("&Clear"), QStringLiteral("Clear")), &QPushButton::clicked, this,
            &TabsDialog::clearStop);
    connect(addButton(QStringLiteral("Clear A&ll"), QStringLiteral("ClearAll")), &QPushButton::clicked, this,
            [this] {
                tabs_.clear();
                showTabs();
            });
    side->addStretch();
    grid->addLayout(side, 0, 2, 3, 1);

    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Picking a row loads that stop's position and alignment into the entry fields, so that Set
    // can change its type. Positions are stored in layout units: they are multiplied by
    // TwipsPerLayoutUnit, rounded to whole twips and then converted to the unit. A type that is
    // not in the combo makes findData return -1, which becomes index 0, Left.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= tabs_.size())
            return;
        position_->setValue(TwipsToUnits(qRound(tabs_[row].position * TwipsPerLayoutUnit), unit_));
        type_->setCurrentIndex(std::max(0, type_->findData(int(tabs_[row].type))));
    });
    // Only the tab stops of the block holding the cursor are read, even when the selection spans
    // several paragraphs.
    if (control)
        tabs_ = control->textCursor().blockFormat().tabPositions();
    showTabs();
}

void TabsDialog::setStop()
{
    // Converts the other way, from the unit to twips and then to layout units.
    const qreal position = UnitsToTwips(position_->value(), unit_) / TwipsPerLayoutUnit;
    const auto type = QTextOption::TabType(type_->currentData().toInt());
    // A decimal stop aligns on the locale's decimal point; the other types need no delimiter.
    const QChar delimiter = type == QTextOption::DelimiterTab ? QLocale().decimalPoint().at(0) : QChar();
    // Any stop within half a layout unit of the new position is replaced, so Set at an existing
    // position changes its alignment instead of adding a second stop.
    tabs_.removeIf([position](const QTextOption::Tab& tab) { return qAbs(tab.position - position) < 0.5; });
    tabs_.append(QTextOption::Tab(position, type, delimiter));
    // Stops are kept sorted by position, so list row n is always tabs_[n]; clearStop and the row
    // handler both depend on this.
    std::sort(tabs_.begin(), tabs_.end(),
              [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
    showTabs();
}

// With no row selected, nothing is removed and the list is only redrawn.
void TabsDialog::clearStop()
{
    const int row = list_->currentRow();
    if (row >= 0 && row < tabs_.size())
        tabs_.removeAt(row);
    showTabs();
}

// Rebuilds the whole list from tabs_ as "position unit<tab>alignment". A type that is not in
// TabTypes shows an empty alignment.
void TabsDialog::showTabs()
{
    list_->clear();
    for (const QTextOption::Tab& tab : tabs_) {
        QString type;
        for (const auto& [text, tabType] : TabTypes)
            if (tabType == tab.type)
                type = QString::fromLatin1(text);
        list_->addItem(QStringLiteral("%1 %2\t%3")
                           .arg(QLocale().toString(
                               TwipsToUnits(qRound(tab.position * TwipsPerLayoutUnit), unit_), 'f', 2))
                           .arg(UnitName(unit_), type));
    }
}

// A read-only or null control keeps its text unchanged, but the dialog still closes as accepted.
void TabsDialog::accept()
{
    if (control_ && !control_->isReadOnly()) {
        QTextCursor cursor = control_->textCursor();
        cursor.beginEditBlock();
        const int end = cursor.selectionEnd();
        // Walks from the block at the selection start through the block holding the selection end;
        // a block that begins exactly at the end is included. The edit block makes the whole
        // change a single undo step.
        for (QTextBlock block = control_->document()->findBlock(cursor.selectionStart());
             block.isValid() && block.position() <= end; block = block.next()) {
            QTextCursor at(block);
            QTextBlockFormat format = block.blockFormat();
            format.setTabPositions(tabs_);
            // Each block's tab list is replaced as a whole by tabs_, and the rest of its block
            // format is kept.
            at.setBlockFormat(format);
        }
        cursor.endEditBlock();
    }
    QDialog::accept();
}

} // namespace jornix
