// The settings of a control at run time: enabled, shown, read-only, its label, focus, tabs and list rows.

#include "platform/framework/WindowDescriptionParts.h"

#include "platform/framework/FittedList.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeView>

namespace jornix {

// The settings of a control at run time ---------------------------------------------------------------------

void WindowDescription::Enable(int control, bool enabled)
{
    if (Record* record = Find(control)) {
        // A tab is enabled on its sheet's tab bar: a disabled tab cannot be chosen.
        if (record->kind == ControlKind::Tab && record->widget) {
            // A tab's widget is its page. The page's parent is the tab widget's internal stack,
            // whose parent is the tab widget itself, hence the two steps up. Returning early keeps
            // the page's own enabled state untouched.
            if (auto* tabs = qobject_cast<QTabWidget*>(record->widget->parentWidget()->parentWidget()))
                tabs->setTabEnabled(tabs->indexOf(record->widget), enabled);
            return;
        }
        // The window's widget (control 0) is never disabled here, though an action on its record
        // still is.
        if (record->widget && control != 0)
            record->widget->setEnabled(enabled);
        if (record->action)
            record->action->setEnabled(enabled);
    }
}

bool WindowDescription::IsEnabled(int control) const
{
    // A number with no record counts as disabled.
    Record* record = Find(control);
    if (!record)
        return false;
    if (record->action)
        return record->action->isEnabled();
    if (record->kind == ControlKind::Tab && record->widget) {
        if (auto* tabs = qobject_cast<QTabWidget*>(record->widget->parentWidget()->parentWidget()))
            return tabs->isTabEnabled(tabs->indexOf(record->widget));
    }
    // isEnabledTo counts a disabled parent inside the window, such as a disabled group, but
    // ignores whether the window itself is enabled.
    return record->widget && record->widget->isEnabledTo(root_);
}

void WindowDescription::Show(int control, bool visible)
{
    // The window (control 0) is never shown or hidden here. For a tab, the tab on the bar is
    // hidden, not the page.
    if (Record* record = Find(control); record && control != 0) {
        if (record->kind == ControlKind::Tab) {
            if (auto* tabs = qobject_cast<QTabWidget*>(record->widget->parentWidget()->parentWidget()))
                tabs->setTabVisible(tabs->indexOf(record->widget), visible);
            return;
        }
        if (record->widget)
            record->widget->setVisible(visible);
        if (record->action)
            record->action->setVisible(visible);
    }
}

bool WindowDescription::IsHidden(int control) const
{
    Record* record = Find(control);
    // A number with no record counts as hidden. isHidden reflects only the widget's own hiding,
    // not that of a hidden parent.
    if (!record)
        return true;
    if (record->action)
        return !record->action->isVisible();
    return record->widget && record->widget->isHidden();
}

void WindowDescription::SetReadOnly(int control, bool readOnly)
{
    Record* record = Find(control);
    if (!record)
        return;
    // Editors with a read-only mode use it, so their text can still be selected and copied.
    // Checks, options, drop lists and combos have no such mode, so they are disabled instead.
    if (auto* edit = qobject_cast<QLineEdit*>(record->widget.data()))
        edit->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QSpinBox*>(record->widget.data())) {
        spin->setReadOnly(readOnly);
        spin->setSingleStep(readOnly ? 0 : record->step); // neither the arrows nor the wheel step it
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(record->widget.data()))
        text->setReadOnly(readOnly);
    else if (record->widget && (record->kind == ControlKind::Check || record->kind == ControlKind::Options ||
                                record->kind == ControlKind::DropList || record->kind == ControlKind::Combo))
        record->widget->setEnabled(!readOnly);
}

void WindowDescription::SetLabel(int control, const QString& text)
{
    Record* record = Find(control);
    if (!record)
        return;
    // The action is tested first, so menus, items and tools change their action's text. The window
    // (control 0) changes its caption.
    if (record->action) {
        record->action->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(record->widget.data())) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(record->widget.data())) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(record->widget.data())) {
        group->setTitle(text);
    } else if (record->kind == ControlKind::Tab) {
        if (auto* tabs = qobject_cast<QTabWidget*>(record->widget->parentWidget()->parentWidget()))
            tabs->setTabText(tabs->indexOf(record->widget), text);
    } else if (control == 0) {
        SetCaption(text);
    }
}

QString WindowDescription::Label(int control) const
{
    // Mirrors SetLabel, case by case; an unknown number gives an empty text.
    Record* record = Find(control);
    if (!record)
        return {};
    if (record->action)
        return record->action->text();
    if (auto* button = qobject_cast<QAbstractButton*>(record->widget.data()))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(record->widget.data()))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(record->widget.data()))
        return group->title();
    if (record->kind == ControlKind::Tab) {
        if (auto* tabs = qobject_cast<QTabWidget*>(record->widget->parentWidget()->parentWidget()))
            return tabs->tabText(tabs->indexOf(record->widget));
    }
    return control == 0 ? Caption() : QString();
}

namespace {

// Whether the user can give a widget the focus now: it takes the focus, is enabled and shows (on the page of
// its tab too).
bool TakesFocus(const QWidget* widget, const QWidget* root)
{
    if (!widget || !widget->isEnabled() || !widget->isVisibleTo(root))
        return false;
    // A widget that takes no tab focus can still count when it hands its focus to an enabled proxy
    // that does.
    if (widget->focusPolicy() & Qt::TabFocus)
        return true;
    const QWidget* proxy = widget->focusProxy();
    return proxy && proxy->isEnabled() && (proxy->focusPolicy() & Qt::TabFocus);
}

// A control on a page of a sheet that is not showing: its page comes forward.
void ShowPageOf(QWidget* widget, const QWidget* root)
{
    // Walking up to root brings every enclosing page forward, outer and nested sheets alike; a
    // page is found as a widget whose parent's parent is a tab widget that lists it.
    for (QWidget* inner = widget; inner && inner != root; inner = inner->parentWidget()) {
        QWidget* stack = inner->parentWidget();
        if (auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
            tabs && tabs->indexOf(inner) >= 0)
            tabs->setCurrentWidget(inner);
    }
}

} // namespace

void WindowDescription::Select(int control)
{
    // Menus and toolbar buttons take no focus; nor does the window itself.
    Record* record = control > 0 ? Find(control) : nullptr;
    if (!record || !record->widget)
        return;
    QWidget* widget = record->widget;
    // The page must come forward before the focus test, because a widget on a page that is not
    // showing is not visible to root, so TakesFocus would reject it.
    ShowPageOf(widget, root_);
    // A control that takes no focus (a prompt, a group, a panel, a text) passes it on to the first control
    // after it that does: its entry, the first field inside it.
    if (!TakesFocus(widget, root_)) {
        // A prompt hands the focus to its buddy first. Otherwise controls_ is ordered by number,
        // so upper_bound yields the controls after this one, in order.
        if (auto* label = qobject_cast<QLabel*>(widget); label && TakesFocus(label->buddy(), root_)) {
            widget = label->buddy();
        } else {
            for (auto it = controls_.upper_bound(control); it != controls_.end(); ++it) {
                QWidget* next = it->second->widget;
                // Tab pages are skipped, so the focus lands on a field and not on a page.
                if (TakesFocus(next, root_) && it->second->kind != ControlKind::Tab) {
                    widget = next;
                    break;
                }
            }
        }
    }
    widget->setFocus(Qt::OtherFocusReason);
}

int WindowDescription::SelectedTab(int sheet) const
{
    auto* tabs = qobject_cast<QTabWidget*>(Widget(sheet));
    // Tab positions count from 1, so the third tab gives 3. A number that is no sheet gives 0, and
    // so does an empty sheet, whose index is -1.
    return tabs ? tabs->currentIndex() + 1 : 0;
}

void WindowDescription::SelectTab(int sheet, int position)
{
    // A place outside the tabs (0 or less, beyond the last) chooses none.
    if (auto* tabs = qobject_cast<QTabWidget*>(Widget(sheet));
        tabs && position >= 1 && position <= tabs->count())
        tabs->setCurrentIndex(position - 1);
}

int WindowDescription::SelectedRow(int list) const
{
    auto* view = qobject_cast<QTreeView*>(Widget(list));
    // Rows count from 0, unlike tabs; no current row gives -1.
    return view && view->currentIndex().isValid() ? view->currentIndex().row() : -1;
}

void WindowDescription::SelectRow(int list, int row)
{
    auto* view = qobject_cast<QTreeView*>(Widget(list));
    if (!view || !view->model())
        return;
    const QModelIndex index = view->model()->index(row, 0);
    // The whole row becomes the only selection and the current index, and scrollTo brings it into
    // view.
    view->selectionModel()->setCurrentIndex(index,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

void WindowDescription::SetListModel(int list, QAbstractItemModel* model)
{
    Record* record = Find(list);
    auto* view = record ? qobject_cast<QTreeView*>(record->widget.data()) : nullptr;
    if (!view)
        return;
    // Qt gives the view a new selection model along with a new model, so ConnectList makes the
    // list's connections again.
    view->setModel(model); // the list fits its columns to the new model's rows
    ConnectList(*record);
}

void WindowDescription::SetMainColumn(int list, int column)
{
    Record* record = Find(list);
    // Only a FittedList has a main column; any other list ignores the call.
    if (auto* view = record ? dynamic_cast<FittedList*>(record->widget.data()) : nullptr)
        view->SetMainColumn(column);
}

QAbstractItemModel* WindowDescription::ListModel(int list) const
{
    auto* view = qobject_cast<QTreeView*>(Widget(list));
    return view ? view->model() : nullptr;
}

void WindowDescription::SetFont(int control, const QString& face, int points, int style)
{
    Record* record = Find(control);
    if (!record)
        return;
    // An empty face and a size of 0 or less keep the current family and size. The four style flags
    // are always set, so a style of Bold alone turns bold on and italic, underline and strike-out
    // off.
    const auto apply = [&](QFont font) {
        if (!face.isEmpty())
            font.setFamily(face);
        if (points > 0)
            font.setPointSize(points);
        font.setBold(style & FontStyle::Bold);
        font.setItalic(style & FontStyle::Italic);
        font.setUnderline(style & FontStyle::Underline);
        font.setStrikeOut(style & FontStyle::StrikeOut);
        return font;
    };
    if (record->action)
        record->action->setFont(apply(record->action->font()));
    else if (record->widget)
        record->widget->setFont(apply(record->widget->font()));
}

void WindowDescription::SetTextColor(int control, const QColor& color)
{
    if (Record* record = Find(control)) {
        // Both colours stay in the record, so setting one keeps the other when the palette is
        // rebuilt.
        record->textColor = color;
        ApplyColors(*record);
    }
}

void WindowDescription::SetFillColor(int control, const QColor& color)
{
    if (Record* record = Find(control)) {
        record->fillColor = color;
        ApplyColors(*record);
    }
}

// A palette that sets only the roles given, so that the control takes every other colour from its window.
void WindowDescription::ApplyColors(Record& record)
{
    QWidget* widget = record.widget;
    // The window itself (control 0) keeps its palette.
    if (!widget || record.number == 0)
        return;
    QPalette palette;
    palette.setResolveMask(0);
    if (record.textColor.isValid()) {
        palette.setColor(widget->foregroundRole(), record.textColor);
        // Text and Base are set as well, so the typed text and the field background of editors
        // follow the chosen colours.
        palette.setColor(QPalette::Text, record.textColor);
    }
    if (record.fillColor.isValid()) {
        palette.setColor(widget->backgroundRole(), record.fillColor);
        palette.setColor(QPalette::Base, record.fillColor);
    }
    widget->setPalette(palette);
    // The background is filled only when a fill colour is set, so an invalid colour lets the
    // parent show through again.
    widget->setAutoFillBackground(record.fillColor.isValid());
}

bool WindowDescription::SetImageFile(int control, const QString& file, const QSize& fit)
{
    auto* label = qobject_cast<QLabel*>(Widget(control));
    // Only an Image control can take a file; any other control, label or not, gives false.
    if (!label || KindOf(control) != ControlKind::Image)
        return false;
    QImageReader reader(file);
    // Applies the orientation stored in the image file, so a rotated photo shows upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        // An unreadable file clears the old picture, so a stale image never stays.
        label->clear();
        return false;
    }
    // Images are only ever scaled down, keeping their proportions: 800x600 into a 400x400 fit
    // becomes 400x300. An invalid fit leaves every image at its own size.
    if (fit.isValid() && (image.width() > fit.width() || image.height() > fit.height()))
        image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(QPixmap::fromImage(image));
    return true;
}

} // namespace jornix
