/*
 * Shows the frame parts, styles and sizes of the selected paragraphs of a RichTextControl, and
 * writes them back on Ok. The constructor builds two groups of check boxes and two spin boxes in
 * points, then fills them from FrameValue on the control's selection. accept packs the boxes into
 * one FrameStyle mask, turns points into twips at 20 per point, and passes the mask and both sizes
 * to SetParagraphFrames. A -1 from FrameValue shows as 0, and an entry left at 0 is sent as -1.
 */
#include "documents/ParagraphFramesDialog.h"

#include "documents/DialogButtons.h"
#include "platform/richtext/ParagraphFrames.h"
#include "platform/richtext/RichTextControl.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

namespace jornix {
namespace {

// Twips are the unit FrameValue and SetParagraphFrames use; 12 pt is 240 twips.
constexpr double TwipsPerPoint = 20;

// Creates the box with an object name and adds it to the layout; the layout's widget then becomes
// its parent.
QCheckBox* checkBox(const QString& text, const QString& name, QLayout* layout)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}

// Point entries run from 0 to LargestPoints in half-point steps with one decimal, so values like
// 1.5 pt can be entered.
QDoubleSpinBox* points(const QString& name)
{
    auto* entry = new QDoubleSpinBox;
    entry->setObjectName(name);
    entry->setDecimals(1);
    entry->setSingleStep(0.5);
    entry->setRange(0, ParagraphFramesDialog::LargestPoints);
    entry->setSuffix(QStringLiteral(" pt"));
    return entry;
}

} // namespace

ParagraphFramesDialog::ParagraphFramesDialog(RichTextControl* control, QWidget* parent)
    : QDialog(parent), control_(control)
{
    setObjectName(QStringLiteral("ParagraphFrames"));
    setWindowTitle(QStringLiteral("Paragraph Frames"));

    auto* parts = new QGroupBox(QStringLiteral("Parts"));
    auto* partRows = new QVBoxLayout(parts);
    left_ = checkBox(QStringLiteral("Le&ft"), QStringLiteral("Left"), partRows);
    top_ = checkBox(QStringLiteral("To&p"), QStringLiteral("Top"), partRows);
    right_ = checkBox(QStringLiteral("Rig&ht"), QStringLiteral("Right"), partRows);
    bottom_ = checkBox(QStringLiteral("B&ottom"), QStringLiteral("Bottom"), partRows);
    tabLines_ = checkBox(QStringLiteral("T&ab Lines"), QStringLiteral("TabLines"), partRows);
    auto* styles = new QGroupBox(QStringLiteral("Styles"));
    auto* styleRows = new QVBoxLayout(styles);
    connected_ = checkBox(QStringLiteral("Connected &Frames"), QStringLiteral("ConnectedFrames"), styleRows);
    doubleLines_ = checkBox(QStringLiteral("&Double Lines"), QStringLiteral("DoubleLines"), styleRows);
    styleRows->addStretch(1);

    distance_ = points(QStringLiteral("TextDistance"));
    lineWidth_ = points(QStringLiteral("LineWidth"));
    auto* sizes = new QFormLayout;
    // The label's buddy makes the label's mnemonic move the focus to its entry.
    auto addRow = [sizes](const QString& prompt, QWidget* entry) {
        auto* label = new QLabel(prompt);
        label->setBuddy(entry);
        sizes->addRow(label, entry);
    };
    addRow(QStringLiteral("&Text Distance:"), distance_);
    addRow(QStringLiteral("&Line Width:"), lineWidth_);

    auto* groups = new QHBoxLayout;
    groups->addWidget(parts);
    groups->addWidget(styles);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(sizes);
    layout->addWidget(OkCancelButtons(this));
    left_->setFocus();

    // Without a control, every box stays unchecked and both sizes stay 0; accept then writes
    // nothing.
    if (!control)
        return;
    const QTextCursor selection = control->textCursor();
    // qMax clamps a negative answer to 0. A -1 has every bit set, so without the clamp it would
    // tick every box.
    const int style = qMax(0, FrameValue(selection, FrameProperty::Style));
    left_->setChecked(style & FrameStyle::Left);
    right_->setChecked(style & FrameStyle::Right);
    top_->setChecked(style & FrameStyle::Top);
    bottom_->setChecked(style & FrameStyle::Bottom);
    tabLines_->setChecked(style & FrameStyle::TabLines);
    doubleLines_->setChecked(style & FrameStyle::DoubleLines);
    connected_->setChecked(style & FrameStyle::ConnectedFrames);
    // Twips to points: 30 twips show as 1.5 pt, and -1 shows as 0.
    auto show = [&selection](QDoubleSpinBox* entry, int property) {
        const int twips = FrameValue(selection, property);
        entry->setValue(twips == -1 ? 0 : twips / TwipsPerPoint);
    };
    show(distance_, FrameProperty::Distance);
    show(lineWidth_, FrameProperty::LineWidth);
}

void ParagraphFramesDialog::accept()
{
    // With no control or a read-only one, the dialog closes as accepted without changing any
    // paragraph.
    if (control_ && !control_->isReadOnly()) {
        // Each checked box adds its FrameStyle bit; unchecked boxes add 0, so the mask holds only
        // the checked parts and styles.
        const int style =
            (left_->isChecked() ? FrameStyle::Left : 0) | (right_->isChecked() ? FrameStyle::Right : 0) |
            (top_->isChecked() ? FrameStyle::Top : 0) | (bottom_->isChecked() ? FrameStyle::Bottom : 0) |
            (tabLines_->isChecked() ? FrameStyle::TabLines : 0) |
            (doubleLines_->isChecked() ? FrameStyle::DoubleLines : 0) |
            (connected_->isChecked() ? FrameStyle::ConnectedFrames : 0);
        // An entry left at 0 keeps what each paragraph has.
        auto twips = [](const QDoubleSpinBox* entry) {
            // The value is clamped to LargestPoints again before conversion. 1.5 pt becomes
            // lround(30.0) = 30 twips, and 0.5 pt becomes 10.
            const double value = qMin(entry->value(), LargestPoints);
            return value == 0 ? -1 : int(std::lround(value * TwipsPerPoint));
        };
        // The cursor is copied from the control, and SetParagraphFrames acts on the paragraphs of
        // its selection.
        QTextCursor selection = control_->textCursor();
        SetParagraphFrames(selection, style, twips(distance_), twips(lineWidth_));
    }
    // The base accept runs in every case, so the dialog always closes with Accepted.
    QDialog::accept();
}

} // namespace jornix
