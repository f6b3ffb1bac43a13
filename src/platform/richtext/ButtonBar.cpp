/*
 * A row of formatting controls serving one RichTextControl at a time: font, size, bold, italic,
 * underline, four alignments, two list kinds and a list of named styles. Attach connects the bar
 * to the control's signals, so the controls follow the text at the cursor. Each user action goes
 * back to the control as a char-format merge, an alignment, a list type or a named style, after
 * which focus returns to the text. Every control is also an entry of items_ with a name and a
 * position; SetPosition changes these, and arrange rebuilds the layout from them, so controls can
 * be hidden, reordered or set off by a separator.
 */
#include "platform/richtext/ButtonBar.h"

#include "platform/richtext/RichTextControl.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QToolButton>

#include <algorithm>

namespace jornix {

// Widgets are added to the layout as they are made, and arrange then rebuilds the row from items_
// in position order.
ButtonBar::ButtonBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    font_ = new QFontComboBox(this);
    font_->setObjectName(QStringLiteral("fontName"));
    layout->addWidget(font_);
    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("fontSize"));
    // The box is editable, so a size not in the list can be typed.
    size_->setEditable(true);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72})
        size_->addItem(QString::number(size));
    layout->addWidget(size_);

    bold_ = addButton(QStringLiteral("bold"), QStringLiteral("B"), QStringLiteral("Bold"));
    italic_ = addButton(QStringLiteral("italic"), QStringLiteral("I"), QStringLiteral("Italic"));
    underline_ = addButton(QStringLiteral("underline"), QStringLiteral("U"), QStringLiteral("Underline"));
    alignments_ = {
        {addButton(QStringLiteral("alignLeft"), QStringLiteral("L"), QStringLiteral("Align left")),
         Qt::AlignLeft},
        {addButton(QStringLiteral("alignCenter"), QStringLiteral("C"), QStringLiteral("Centre")),
         Qt::AlignHCenter},
        {addButton(QStringLiteral("alignRight"), QStringLiteral("R"), QStringLiteral("Align right")),
         Qt::AlignRight},
        {addButton(QStringLiteral("alignJustify"), QStringLiteral("J"), QStringLiteral("Justify")),
         Qt::AlignJustify},
    };
    numbered_ = addButton(QStringLiteral("listNumbered"), QStringLiteral("1."), QStringLiteral("Numbering"));
    bulleted_ = addButton(QStringLiteral("listBulleted"), QStringLiteral("•"), QStringLiteral("Bullets"));
    // Default positions follow this order, 1 to 11, with the style list as 12. The names are the
    // keys that SetPosition looks for.
    const std::pair<const char*, QWidget*> items[] = {{"PosFontName", font_},
                                                      {"PosFontSize", size_},
                                                      {"PosFontBold", bold_},
                                                      {"PosFontItalic", italic_},
                                                      {"PosFontUnderline", underline_},
                                                      {"PosParaLeft", alignments_[0].first},
                                                      {"PosParaCentered", alignments_[1].first},
                                                      {"PosParaRight", alignments_[2].first},
                                                      {"PosParaJustified", alignments_[3].first},
                                                      {"PosListNumbered", numbered_},
                                                      {"PosListBulleted", bulleted_}};
    for (const auto& [name, widget] : items)
        items_.append({QString::fromLatin1(name), widget, int(items_.size()) + 1});

    // The named styles: the list shows no choice, so that choosing a style again puts it on again.
    style_ = new QComboBox(this);
    style_->setObjectName(QStringLiteral("style"));
    style_->setToolTip(QStringLiteral("Style"));
    style_->setPlaceholderText(QStringLiteral("Style"));
    style_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    style_->setMinimumContentsLength(10);
    items_.append({QStringLiteral("PosStyle"), style_, int(items_.size()) + 1});
    // Runs only when the user chooses; clearing or filling the list in code does not emit
    // activated.
    connect(style_, &QComboBox::activated, this, [this](int index) {
        if (control_ && index >= 0)
            control_->ApplyNamedStyle(style_->itemText(index));
        // The choice is cleared even when no control is attached.
        style_->setCurrentIndex(-1);
        if (control_)
            control_->setFocus();
    });
    arrange();

    // List and alignment buttons are checkable, so a click flips their check mark. Their handlers
    // set the marks back from the control afterwards.
    connect(numbered_, &QToolButton::clicked, this, [this] { toggleList(RichTextControl::NumberedList); });
    connect(bulleted_, &QToolButton::clicked, this, [this] { toggleList(RichTextControl::BulletList); });

    // This signal is also emitted by setCurrentFont, which is why showFormat blocks the box's
    // signals.
    connect(font_, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat format;
        format.setFontFamilies({font.family()});
        mergeFormat(format);
    });
    // Text that is not a number gives 0. That, like any size not above 0, changes nothing.
    connect(size_, &QComboBox::textActivated, this, [this](const QString& text) {
        const double points = text.toDouble();
        if (points <= 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(points);
        mergeFormat(format);
    });
    // clicked passes the button's new check state, which becomes the new setting.
    connect(bold_, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(format);
    });
    connect(italic_, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        mergeFormat(format);
    });
    connect(underline_, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        mergeFormat(format);
    });
    // Each connection copies its own alignment into the lambda.
    for (const auto& [button, alignment] : alignments_)
        connect(button, &QToolButton::clicked, this,
                [this, alignment = alignment] { setAlignment(alignment); });
}

// Every button is checkable and a child of the bar, so it lives as long as the bar, and arrange
// may place it again.
QToolButton* ButtonBar::addButton(const QString& name, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    button->setCheckable(true);
    layout()->addWidget(button);
    return button;
}

// value % 1000 is the position, and 0 hides the item; a value of 2000 or more also puts a
// separator before it. For example, 2003 places the item third with a line before it, 5 places it
// fifth without one, and 1000 hides it.
void ButtonBar::SetPosition(const QString& item, int value)
{
    for (Item& entry : items_) {
        if (entry.name != item)
            continue;
        entry.position = value % 1000;
        if (value >= 2000 && !entry.separator) {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            entry.separator = line;
        } else if (value < 2000 && entry.separator) {
            delete entry.separator;
            entry.separator = nullptr;
        }
        // The layout is rebuilt at each match, so the change shows at once.
        arrange();
    }
}

void ButtonBar::arrange()
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    // takeAt also removes the stretch added at the end last time.
    while (QLayoutItem* item = row->takeAt(0))
        delete item; // the widgets stay, only their places go
    QList<Item> shown;
    for (const Item& entry : items_) {
        // Hidden widgets stay children of the bar and keep their state.
        entry.widget->setVisible(entry.position > 0);
        if (entry.separator)
            entry.separator->setVisible(entry.position > 0);
        if (entry.position > 0)
            shown.append(entry);
    }
    // The sort is stable, so items with equal positions keep the order of items_.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Item& a, const Item& b) { return a.position < b.position; });
    for (const Item& entry : shown) {
        if (entry.separator)
            row->addWidget(entry.separator);
        row->addWidget(entry.widget);
    }
    // The stretch keeps the controls packed at the left.
    row->addStretch();
}

void ButtonBar::toggleList(int listType)
{
    if (!control_)
        return;
    // A click on the current list type removes the list (type 0). A read-only control is left as
    // it is.
    if (!control_->isReadOnly())
        control_->SetListType(control_->ListType() == listType ? 0 : listType);
    // The list buttons are set back from the control even when nothing changed, undoing the check
    // mark that the click flipped.
    showAlignment();
    control_->setFocus();
}

void ButtonBar::Attach(RichTextControl* control)
{
    // Drops every connection from the old control to the bar before taking the new one.
    if (control_)
        disconnect(control_, nullptr, this, nullptr);
    control_ = control;
    // A read-only or absent control disables the whole bar.
    setEnabled(control != nullptr && !control->isReadOnly());
    if (!control)
        return;
    connect(control, &QTextEdit::currentCharFormatChanged, this, &ButtonBar::showFormat);
    connect(control, &QTextEdit::cursorPositionChanged, this, &ButtonBar::showAlignment);
    connect(control, &RichTextControl::NamedStylesChanged, this, &ButtonBar::showStyles);
    // Brings every control into line with the new control now, without waiting for its next
    // signal.
    showFormat(control->currentCharFormat());
    showAlignment();
    showStyles();
}

void ButtonBar::showStyles()
{
    style_->clear();
    if (control_)
        for (const NamedStyle& style : control_->NamedStyles())
            style_->addItem(style.name);
    // No style stays chosen, and an empty list is disabled.
    style_->setCurrentIndex(-1);
    style_->setEnabled(style_->count() > 0);
}

void ButtonBar::showFormat(const QTextCharFormat& format)
{
    // Blocks the font box so that showing the font does not merge it back into the text. The other
    // controls set here emit no signal that writes to the text.
    const QSignalBlocker fontBlocker(font_);
    const QFont font = format.font();
    font_->setCurrentFont(font);
    size_->setEditText(QString::number(font.pointSizeF()));
    bold_->setChecked(font.bold());
    italic_->setChecked(font.italic());
    underline_->setChecked(font.underline());
}

void ButtonBar::showAlignment()
{
    if (!control_)
        return;
    // Only the horizontal bits count, so a vertical alignment does not leave every button
    // unchecked.
    const Qt::Alignment current = control_->alignment() & Qt::AlignHorizontal_Mask;
    // Alignment buttons are not exclusive, so each one is set from the control, and at most the
    // matching one stays checked.
    for (const auto& [button, alignment] : alignments_)
        button->setChecked(current == alignment ||
                           (alignment == Qt::AlignLeft && current == Qt::AlignLeading));
    numbered_->setChecked(control_->ListType() == RichTextControl::NumberedList);
    bulleted_->setChecked(control_->ListType() == RichTextControl::BulletList);
}

void ButtonBar::mergeFormat(const QTextCharFormat& format)
{
    if (!control_ || control_->isReadOnly()) // text that is only shown keeps its format
        return;
    // Merges into the selection, or into the format for the next typed text when nothing is
    // selected.
    control_->mergeCurrentCharFormat(format);
    control_->setFocus();
}

void ButtonBar::setAlignment(Qt::Alignment alignment)
{
    if (!control_ || control_->isReadOnly())
        return;
    control_->setAlignment(alignment);
    // Refreshed at once, so the clicked button and the others show the new alignment.
    showAlignment();
    control_->setFocus();
}

} // namespace jornix
