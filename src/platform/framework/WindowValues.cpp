// Bound controls: showing the bound values and writing what the controls hold into the bindings.

#include "platform/framework/WindowDescriptionParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>

namespace jornix {

// Values ----------------------------------------------------------------------------------------------------

// The radio button of a group by the id its button group gives: none for -1 (no button checked), which as a
// control number would be the window's first menu, nor for a control that is no button of this group.
const WindowDescription::Record* WindowDescription::RadioOf(const Record& group, int id) const
{
    const Record* radio = id > 0 ? Find(id) : nullptr;
    return radio && radio->kind == ControlKind::Radio && radio->options == group.number ? radio : nullptr;
}

void WindowDescription::ShowValue(Record& record)
{
    if (!record.binding)
        return;
    const bool wasQuiet = quiet_;
    quiet_ = true;
    const QVariant value = record.binding.read();
    switch (record.kind) {
    case ControlKind::Entry:
        static_cast<QLineEdit*>(record.widget.data())->setText(record.picture.Format(value));
        break;
    case ControlKind::Display:
        static_cast<QLabel*>(record.widget.data())->setText(record.picture.Format(value));
        break;
    case ControlKind::TextBox:
        static_cast<QPlainTextEdit*>(record.widget.data())->setPlainText(value.toString());
        break;
    case ControlKind::Check:
        static_cast<QCheckBox*>(record.widget.data())->setChecked(value == record.trueValue);
        break;
    case ControlKind::Options: {
        QAbstractButton* match = nullptr;
        for (QAbstractButton* button : record.radios->buttons())
            if (const Record* radio = RadioOf(record, record.radios->id(button));
                radio && radio->value == value)
                match = button;
        if (match) {
            match->setChecked(true);
        } else if (QAbstractButton* checked = record.radios->checkedButton()) {
            // A value that none of the buttons stands for checks none: an exclusive group never unchecks
            // its button by itself.
            record.radios->setExclusive(false);
            checked->setChecked(false);
            record.radios->setExclusive(true);
        }
        break;
    }
    case ControlKind::DropList: {
        auto* combo = static_cast<QComboBox*>(record.widget.data());
        int index = -1;
        for (int i = 0; i < int(record.items.size()); ++i)
            if (record.items[i].value == value)
                index = i;
        combo->setCurrentIndex(index);
        break;
    }
    case ControlKind::Combo:
        static_cast<QComboBox*>(record.widget.data())->setEditText(record.picture.Format(value));
        break;
    case ControlKind::Spin:
        static_cast<QSpinBox*>(record.widget.data())->setValue(value.toInt());
        break;
    case ControlKind::Progress:
        static_cast<QProgressBar*>(record.widget.data())->setValue(value.toInt());
        break;
    case ControlKind::Custom:
        if (record.widgetValue.show)
            record.widgetValue.show(value);
        break;
    default:
        break;
    }
    quiet_ = wasQuiet;
}

bool WindowDescription::WriteValue(Record& record)
{
    if (!record.binding || !record.binding.write)
        return true;
    QVariant value;
    switch (record.kind) {
    case ControlKind::Entry:
    case ControlKind::Combo: {
        const QString text = record.kind == ControlKind::Entry
                                 ? static_cast<QLineEdit*>(record.widget.data())->text()
                                 : static_cast<QComboBox*>(record.widget.data())->currentText();
        if (!record.picture.Parse(text, value))
            return false;
        break;
    }
    case ControlKind::TextBox:
        if (!record.picture.Parse(static_cast<QPlainTextEdit*>(record.widget.data())->toPlainText(), value))
            return false;
        break;
    case ControlKind::Check:
        value =
            static_cast<QCheckBox*>(record.widget.data())->isChecked() ? record.trueValue : record.falseValue;
        break;
    case ControlKind::Options: {
        // No button checked (a stored value that none of them stands for): the field keeps its value, for
        // the record's own checks to judge.
        const Record* radio = RadioOf(record, record.radios->checkedId());
        if (!radio)
            return true;
        value = radio->value;
        break;
    }
    case ControlKind::DropList: {
        // No item chosen (a stored value that is none of them): the field keeps its value.
        const int index = static_cast<QComboBox*>(record.widget.data())->currentIndex();
        if (index < 0 || index >= int(record.items.size()))
            return true;
        value = record.items[index].value;
        break;
    }
    case ControlKind::Spin: {
        auto* spin = static_cast<QSpinBox*>(record.widget.data());
        // A text it cannot read stays as typed, for the user to put right; the field keeps its value.
        if (!record.picture.ReadsWithin(spin->text(), spin->minimum(), spin->maximum()))
            return false;
        // Takes in what was typed and not yet left; the value the spin box then gives is the program's.
        const bool wasQuiet = quiet_;
        quiet_ = true;
        spin->interpretText();
        quiet_ = wasQuiet;
        value = spin->value();
        break;
    }
    case ControlKind::Custom:
        if (!record.widgetValue.read)
            return true;
        value = record.widgetValue.read();
        break;
    default:
        return true;
    }
    record.binding.write(value);
    // The field may keep less than was typed (its width, its type): the control shows what it keeps.
    ShowValue(record);
    return true;
}

bool WindowDescription::Readable(const Record& record) const
{
    QVariant value;
    switch (record.kind) {
    case ControlKind::Entry:
    case ControlKind::Combo:
        return record.picture.Parse(TypedText(record.number), value);
    case ControlKind::Spin: {
        const auto* spin = static_cast<const QSpinBox*>(record.widget.data());
        return record.picture.ReadsWithin(spin->text(), spin->minimum(), spin->maximum());
    }
    default:
        return true;
    }
}

int WindowDescription::UnreadableControl() const
{
    for (const auto& [number, record] : controls_)
        if (number > 0 && record->binding && record->widget && record->widget->isEnabled() &&
            !Readable(*record))
            return number;
    return 0;
}

QString WindowDescription::TypedText(int control) const
{
    const Record* record = Find(control);
    if (!record || !record->widget)
        return {};
    switch (record->kind) {
    case ControlKind::Entry:
        return static_cast<const QLineEdit*>(record->widget.data())->text();
    case ControlKind::Combo:
        return static_cast<const QComboBox*>(record->widget.data())->currentText();
    case ControlKind::Spin:
        return static_cast<const QSpinBox*>(record->widget.data())->text();
    default:
        return {};
    }
}

Picture WindowDescription::PictureOf(int control) const
{
    const Record* record = Find(control);
    return record ? record->picture : Picture();
}

QString WindowDescription::ControlTitle(int control) const
{
    const Record* record = Find(control);
    if (!record || !record->widget)
        return {};
    for (const QLabel* label : root_->findChildren<QLabel*>()) {
        if (label->buddy() != record->widget)
            continue;
        QString title = label->text();
        title.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
        title.replace(QStringLiteral("\x01"), QStringLiteral("&"));
        title = title.trimmed();
        if (title.endsWith(QLatin1Char(':')))
            title.chop(1);
        if (!title.isEmpty())
            return title;
    }
    if (!record->widget->toolTip().isEmpty())
        return record->widget->toolTip();
    return record->binding.fieldName;
}

void WindowDescription::ShowValues(int control)
{
    for (auto& [number, record] : controls_)
        if (control == 0 || number == control)
            ShowValue(*record);
}

bool WindowDescription::WriteValues(int control)
{
    bool ok = true;
    for (auto& [number, record] : controls_)
        if ((control == 0 || number == control) && record->kind != ControlKind::Display &&
            record->kind != ControlKind::Progress)
            ok = WriteValue(*record) && ok;
    return ok;
}

} // namespace jornix
