// The controls a description builds, with their settings and the events they give.

#include "platform/framework/WindowDescriptionParts.h"

#include "platform/framework/FittedList.h"
#include "platform/framework/LimitedTextEdit.h"
#include "platform/runtime/FrameworkEvents.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTime>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>

namespace jornix {
namespace {

// A spin box that shows and reads its value through a picture: numbers as the picture formats them, dates as
// day numbers in the desktop's short date.
class PictureSpinBox : public QSpinBox
{
public:
    // The picture is kept by value and serves for showing, reading and checking the text alike.
    explicit PictureSpinBox(const Picture& picture) : picture_(picture) {}

    // Called when the box keeps a text that it cannot read, after it has said so.
    void SetRefused(std::function<void()> refused) { refused_ = std::move(refused); }

protected:
    // Every value the box shows is formatted through the picture, for example a day number shown
    // as a short date.
    QString textFromValue(int value) const override { return picture_.Format(value); }
    int valueFromText(const QString& text) const override
    {
        QVariant value;
        // A text the picture cannot read gives the current value, so the box does not jump to
        // another number.
        return picture_.Parse(text, value) ? value.toInt() : this->value();
    }
    QValidator::State validate(QString& text, int&) const override
    {
        // The answer is never Invalid, so any keystroke stays in the editor; the text counts as
        // Acceptable only when the picture reads it within minimum and maximum.
        return picture_.ReadsWithin(text, minimum(), maximum()) ? QValidator::Acceptable
                                                                : QValidator::Intermediate;
    }
    // A text that the box cannot read is never put back silently to the last value: it stays to be put
    // right, and the box beeps and says why.
    void focusOutEvent(QFocusEvent* event) override
    {
        // The text is saved before the base handler runs, because that handler can put back the
        // last valid value in place of an Intermediate text.
        const QString typed = lineEdit()->text();
        if (picture_.ReadsWithin(typed, minimum(), maximum())) {
            // A readable text goes the usual way: the base handler commits it, and valueChanged
            // then posts Accepted.
            QSpinBox::focusOutEvent(event);
            return;
        }
        QSpinBox::focusOutEvent(event);
        // The base handler still runs for its focus bookkeeping, and then the unreadable text is
        // written back over whatever it put there.
        lineEdit()->setText(typed);
        // Another window or a menu taking the focus is no leaving of the box: the text waits quietly.
        if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
            Refuse(typed);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            !picture_.ReadsWithin(lineEdit()->text(), minimum(), maximum())) {
            // Return or Enter on an unreadable text is refused and not passed on, so the base
            // class neither commits nor reverts it.
            Refuse(lineEdit()->text());
            return;
        }
        QSpinBox::keyPressEvent(event);
    }

private:
    void Refuse(const QString& typed)
    {
        QApplication::beep();
        // The reason appears as a tooltip at the box's lower left corner, using the picture's
        // NotValidText for the typed text.
        QToolTip::showText(mapToGlobal(QPoint(0, height())), picture_.NotValidText(typed), this);
        // refused_ is empty until SetRefused is called; Spin sets it to post Accepted to the
        // window.
        if (refused_)
            refused_();
    }

    Picture picture_;
    std::function<void()> refused_;
};

// Text that acts when it is clicked, or when it has the focus and Space or Enter is pressed.
class ClickLabel : public QLabel
{
public:
    ClickLabel(const QString& text, std::function<void()> clicked)
        : QLabel(text), clicked_(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
        // Strong focus lets Tab and a click give the label the focus, so the keys below can reach
        // it.
        setFocusPolicy(Qt::StrongFocus);
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        setForegroundRole(QPalette::Link);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // It acts only when the left button is released inside the label, so pressing and then
        // dragging off the label does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            clicked_();
        QLabel::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Space, Return and Enter act and are not passed on to the label; any other key goes to
        // QLabel.
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            clicked_();
        else
            QLabel::keyPressEvent(event);
    }

private:
    std::function<void()> clicked_;
};

// A group's title sits in the line of its frame, as a group box's does on most desktops, rather than above
// the frame as a separate line of text.
const QString GroupStyle = QStringLiteral(
    "QGroupBox { border: 1px solid palette(mid); border-radius: 4px; margin-top: 0.7em; padding-top: 0.5em; }"
    "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;"
    " padding: 0px 3px; }");

// A group whose frame is at least as wide as its title, with room for the frame's rounded corner after it:
// the style sheet's title does not count in the group box's own size hints.
class GroupBox : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;
    // expandedTo keeps the larger value in each dimension; TitleSize has a height of 0, so only
    // the width can grow.
    QSize minimumSizeHint() const override { return QGroupBox::minimumSizeHint().expandedTo(TitleSize()); }
    QSize sizeHint() const override { return QGroupBox::sizeHint().expandedTo(TitleSize()); }

private:
    QSize TitleSize() const
    {
        // An untitled group gives an empty size, which leaves both size hints as QGroupBox gives
        // them.
        if (title().isEmpty())
            return {};
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        const QRect label =
            style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
        QString text = title(); // without the mnemonic's marker
        // A doubled "&&" is first turned into a marker character so it survives while the single
        // mnemonic "&" is removed, and then it becomes one "&": "Save && &Load" gives "Save &
        // Load".
        text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'));
        text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
        const int textWidth = fontMetrics().horizontalAdvance(text);
        // As much room after the title as before it.
        return {2 * std::max(label.left(), 0) + std::max(label.width(), textWidth), 0};
    }
};

// The least width of a column: its title, or what its picture shows, whichever is wider; a long text column
// takes the room of twenty characters at least.
int ColumnWidth(const QFontMetrics& metrics, const ListColumn& column)
{
    // Three average characters of padding are added to whichever width wins.
    const int padding = 3 * metrics.averageCharWidth();
    const int title = metrics.horizontalAdvance(column.title);
    int content = 0;
    // With no picture the content width stays 0, so the title alone decides the width.
    if (!column.picture.isEmpty()) {
        const jornix::Picture picture(column.picture);
        switch (picture.PictureKind()) {
        case jornix::Picture::Kind::Text:
            // A text column counts its picture's width in average characters, at most 20; a width
            // of 0 or less counts as 20. So a width of 8 gives 8 characters and a width of 35
            // gives 20.
            content = metrics.averageCharWidth() * std::min(picture.Width() > 0 ? picture.Width() : 20, 20);
            break;
        case jornix::Picture::Kind::Number:
            // A number column is measured in '0' digits, one per character of its width and at
            // least one.
            content = metrics.horizontalAdvance(QLatin1Char('0')) * std::max(picture.Width(), 1);
            break;
        case jornix::Picture::Kind::Date:
            content =
                metrics.horizontalAdvance(QLocale().toString(QDate(2000, 12, 28), QLocale::ShortFormat));
            break;
        case jornix::Picture::Kind::Time:
            // The sample time has an hour and minutes of two digits each, measured in the locale's
            // short time format.
            content = metrics.horizontalAdvance(QLocale().toString(QTime(23, 59), QLocale::ShortFormat));
            break;
        }
    }
    // For example, a title 50 wide and a number picture of width 5 with a 7-wide '0' give a
    // content of 35, so max(50, 35) + 3*7 = 71 when the average character is 7 wide.
    return std::max(title, content) + padding;
}

} // namespace

// Control ---------------------------------------------------------------------------------------------------

QWidget* Control::Widget() const
{
    // Resolves the control's number to its widget through the description, so a Control can be
    // copied around while the widget belongs to the window.
    return window_->Widget(number_);
}

Control& Control::Name(const QString& useName)
{
    // Both the widget and the toolbar action are named when present; a control may have either one
    // or both.
    WindowDescription::Record* record = window_->Find(number_);
    if (record->widget)
        record->widget->setObjectName(useName);
    if (record->action)
        record->action->setObjectName(useName);
    return *this;
}

Control& Control::Tip(const QString& tip)
{
    WindowDescription::Record* record = window_->Find(number_);
    if (record->widget)
        record->widget->setToolTip(tip);
    if (record->action)
        record->action->setToolTip(tip);
    return *this;
}

Control& Control::Icon(const QString& image)
{
    // Only a button takes the icon on its widget; any other widget kind keeps none, while an
    // action of the control always gets it.
    const QIcon icon = WindowDescription::Icon(image);
    WindowDescription::Record* record = window_->Find(number_);
    if (auto* button = qobject_cast<QAbstractButton*>(record->widget.data()))
        button->setIcon(icon);
    if (record->action)
        record->action->setIcon(icon);
    return *this;
}

Control& Control::Disable(bool disabled)
{
    // Enable, Show and SetReadOnly take the positive sense, so Disable(true) becomes Enable(false)
    // and Hide(true) becomes Show(false).
    window_->Enable(number_, !disabled);
    return *this;
}

Control& Control::Hide(bool hidden)
{
    window_->Show(number_, !hidden);
    return *this;
}

Control& Control::ReadOnly(bool readOnly)
{
    window_->SetReadOnly(number_, readOnly);
    return *this;
}

Control& Control::Password()
{
    // Only a line edit can hide its text; on any other kind of control this does nothing.
    if (auto* edit = qobject_cast<QLineEdit*>(Widget()))
        edit->setEchoMode(QLineEdit::Password);
    return *this;
}

Control& Control::Default()
{
    // Only a push button can be the default button; other kinds are left as they are.
    if (auto* button = qobject_cast<QPushButton*>(Widget()))
        button->setDefault(true);
    return *this;
}

Control& Control::Font(const QString& face, int points, int style)
{
    window_->SetFont(number_, face, points, style);
    return *this;
}

Control& Control::TextColor(const QColor& color)
{
    window_->SetTextColor(number_, color);
    return *this;
}

Control& Control::FillColor(const QColor& color)
{
    window_->SetFillColor(number_, color);
    return *this;
}

Control& Control::HideTabs()
{
    // Only a tab widget is affected; the pages stay and can still be switched from code.
    if (auto* tabs = qobject_cast<QTabWidget*>(Widget())) {
        tabs->tabBar()->hide();
        tabs->setDocumentMode(true); // no frame around a page that has no tab
    }
    return *this;
}

// Controls --------------------------------------------------------------------------------------------------

Control WindowDescription::Prompt(const QString& text)
{
    auto* label = new QLabel(text);
    // Placement::None keeps Add from placing the label: the prompt is put in its row below, by
    // hand.
    Record& record = Add(ControlKind::Prompt, label, Placement::None);
    // The prompt waits in its row for the control after it.
    Container& here = *nesting_.back();
    // An empty row box that still has a host grid means the prompt is the row's first item: the
    // row is moved to column 1 and the prompt takes column 0 of the same grid row.
    if (here.box && here.hostGrid && here.box->count() == 0) {
        // A prompt at the start of a row of its own stands in the prompt column, the rest of the row beside
        // it where the other entries of the column start.
        here.hostGrid->removeWidget(here.widget);
        here.hostGrid->addWidget(label, here.hostRow, 0);
        here.hostGrid->addWidget(here.widget, here.hostRow, 1);
        here.hostGrid = nullptr; // the prompt column is taken: the row's further prompts stand in the row
    } else if (here.box) {
        here.box->addWidget(label);
    } else {
        // Alone it takes the whole row; the control that joins it takes the second column (Place).
        here.promptRow = here.row++;
        here.grid->addWidget(label, here.promptRow, 0, 1, 2);
    }
    // Kept so that the next control can be tied to its prompt.
    here.prompt = label;
    Finish(record);
    // A named prompt gets ":Prompt" appended to its name, passed through UniqueName, so it can be
    // told apart from the control it introduces.
    if (!record.widget->objectName().isEmpty())
        record.widget->setObjectName(UniqueName(record.widget->objectName() + QStringLiteral(":Prompt")));
    return Control(*this, record.number);
}

Control WindowDescription::Text(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    Record& record = Add(ControlKind::Text, label, Placement::Alone);
    return Control(*this, record.number);
}

Control WindowDescription::Entry(ValueBinding binding, const QString& picture)
{
    auto* edit = new QLineEdit;
    Record& record = Add(ControlKind::Entry, edit, Placement::Field);
    record.binding = std::move(binding);
    const int number = record.number;
    QObject::connect(edit, &QLineEdit::editingFinished, edit,
                     [this, number] { Post(Event::Accepted, number); });
    Finish(record);
    // The picture is set after Finish, so the length limit and the alignment apply before the
    // first value is shown.
    SetPicture(number, picture);
    return Control(*this, record.number);
}

void WindowDescription::SetPicture(int control, const QString& picture)
{
    Record* record = Find(control);
    // Pictures apply only to entries, combos and displays; an unknown number or any other kind is
    // ignored silently.
    if (!record || (record->kind != ControlKind::Entry && record->kind != ControlKind::Combo &&
                    record->kind != ControlKind::Display))
        return;
    record->picture = jornix::Picture(picture);
    if (record->kind == ControlKind::Entry) {
        auto* edit = static_cast<QLineEdit*>(record->widget.data());
        const bool text = record->picture.PictureKind() == jornix::Picture::Kind::Text;
        // A text picture with a width caps the typed length, so "@s20" allows 20 characters; any
        // other picture falls back to 32767, the line edit's usual limit.
        edit->setMaxLength(text && record->picture.Width() > 0 ? record->picture.Width() : 32767);
        edit->setAlignment(record->picture.PictureKind() == jornix::Picture::Kind::Number ? Qt::AlignRight
                                                                                          : Qt::AlignLeft);
    }
    // Shows the bound value again, now formatted through the new picture.
    ShowValue(*record);
}

Control WindowDescription::Display(ValueBinding binding, const QString& picture)
{
    auto* label = new QLabel;
    // The value can be selected and copied with the mouse but not edited.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Record& record = Add(ControlKind::Display, label, Placement::Field);
    record.binding = std::move(binding);
    record.picture = jornix::Picture(picture);
    Finish(record);
    ShowValue(record);
    return Control(*this, record.number);
}

Control WindowDescription::TextBox(ValueBinding binding, int maxLength)
{
    // A box with a length takes no more than that: nothing typed or pasted is cut when it is written.
    QPlainTextEdit* edit = maxLength > 0 ? new LimitedTextEdit(maxLength) : new QPlainTextEdit;
    Record& record = Add(ControlKind::TextBox, edit, Placement::Field);
    record.binding = std::move(binding);
    // The picture follows the length, for example 200 gives "@s200"; with no length the picture is
    // empty.
    record.picture = jornix::Picture(maxLength > 0 ? QStringLiteral("@s%1").arg(maxLength) : QString());
    // A text box writes when it loses the focus, as an entry does.
    class FocusOut : public QObject
    {
    public:
        FocusOut(WindowDescription* window, int number, QObject* parent)
            : QObject(parent), window_(window), number_(number)
        {
        }
        // The filter is parented to the edit, so it is deleted with it; it returns false, so the
        // edit still gets its own focus-out handling.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::FocusOut)
                window_->Post(Event::Accepted, number_);
            return false;
        }

    private:
        WindowDescription* window_;
        int number_;
    };
    edit->installEventFilter(new FocusOut(this, record.number, edit));
    Finish(record);
    ShowValue(record);
    return Control(*this, record.number);
}

Control WindowDescription::Check(const QString& text, ValueBinding binding, const QVariant& trueValue,
                                 const QVariant& falseValue)
{
    auto* box = new QCheckBox(text);
    Record& record = Add(ControlKind::Check, box, Placement::Field);
    record.binding = std::move(binding);
    // The two values are what the box maps to checked and unchecked when it shows and writes its
    // binding.
    record.trueValue = trueValue;
    record.falseValue = falseValue;
    const int number = record.number;
    // clicked comes only from the user, not from a checked state set in code, so showing a value
    // posts no Accepted.
    QObject::connect(box, &QCheckBox::clicked, box, [this, number] { Post(Event::Accepted, number); });
    Finish(record);
    ShowValue(record);
    return Control(*this, record.number);
}

Control WindowDescription::Options(const QString& text, ValueBinding binding,
                                   const std::function<void()>& body)
{
    auto* group = new GroupBox(text);
    group->setStyleSheet(GroupStyle);
    auto container = std::make_unique<Container>();
    container->widget = group;
    MarkPlace(group);
    container->grid = new QGridLayout(group);
    container->grid->setColumnStretch(1, 1);
    Record& record = Add(ControlKind::Options, group, Placement::Alone);
    record.binding = std::move(binding);
    // The button group is parented to the group box; each radio joins it with its own control
    // number as its id.
    record.radios = new QButtonGroup(group);
    const int number = record.number;
    // A click on any radio posts Accepted for the Options control, not for the radio.
    QObject::connect(record.radios, &QButtonGroup::idClicked, group,
                     [this, number](int) { Post(Event::Accepted, number); });
    Finish(record);
    // options_ is saved and put back around the body, so the radios in the body join this group
    // and an Options nested inside it restores the outer one.
    const int outer = options_;
    options_ = number;
    Nest(number, std::move(container), body);
    options_ = outer;
    // The record is looked up again after the body, once the radios exist, so the shown value can
    // check the matching one.
    ShowValue(*Find(number));
    return Control(*this, number);
}

Control WindowDescription::Radio(const QString& text, const QVariant& value)
{
    auto* radio = new QRadioButton(text);
    Record& record = Add(ControlKind::Radio, radio, Placement::Alone);
    record.value = value;
    // The radio remembers its group; it is added to that group's buttons only when options_ names
    // a record.
    record.options = options_;
    if (Record* group = Find(options_))
        group->radios->addButton(radio, record.number);
    Finish(record);
    return Control(*this, record.number);
}

Control WindowDescription::DropList(ValueBinding binding, std::vector<ListItem> items)
{
    auto* combo = new QComboBox;
    // Each item shows its text and carries its value as item data.
    for (const ListItem& item : items)
        combo->addItem(item.text, item.value);
    Record& record = Add(ControlKind::DropList, combo, Placement::Field);
    record.binding = std::move(binding);
    record.items = std::move(items);
    const int number = record.number;
    // activated comes only from a user's pick; NewSelection is posted before Accepted, so the
    // window sees the new choice first.
    QObject::connect(combo, &QComboBox::activated, combo, [this, number] {
        Post(Event::NewSelection, number);
        Post(Event::Accepted, number);
    });
    Finish(record);
    ShowValue(record);
    return Control(*this, record.number);
}

Control WindowDescription::Combo(ValueBinding binding, const QString& picture, const QStringList& items)
{
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->addItems(items);
    // NoInsert keeps typed text out of the list: a value that is typed stays in the edit only.
    combo->setInsertPolicy(QComboBox::NoInsert);
    Record& record = Add(ControlKind::Combo, combo, Placement::Field);
    record.binding = std::move(binding);
    record.picture = jornix::Picture(picture);
    const int number = record.number;
    // Both finishing the edit and picking from the list post the same Accepted event.
    const auto accept = [this, number] { Post(Event::Accepted, number); };
    QObject::connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, accept);
    QObject::connect(combo, &QComboBox::activated, combo, accept);
    Finish(record);
    ShowValue(record);
    return Control(*this, record.number);
}

Control WindowDescription::List(std::vector<ListColumn> columns)
{
    auto* view = new FittedList;
    // The tree view is set up as a flat list: no root decoration, whole rows selected one at a
    // time, and no editing in place.
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* model = new QStandardItemModel(0, int(columns.size()), view);
    for (int column = 0; column < int(columns.size()); ++column) {
        model->setHeaderData(column, Qt::Horizontal, columns[column].title);
        // The column's alignment is set on the header through its alignment role, next to its
        // title.
        model->setHeaderData(column, Qt::Horizontal, QVariant::fromValue(columns[column].alignment),
                             Qt::TextAlignmentRole);
    }
    Record& record = Add(ControlKind::List, view, Placement::Alone);
    std::vector<int> least;
    // Least widths come from each column's title and picture (ColumnWidth), measured with the
    // view's own font.
    for (const ListColumn& column : columns)
        least.push_back(ColumnWidth(view->fontMetrics(), column));
    view->setModel(model);
    view->SetLeastWidths(std::move(least));
    // Until the list says which column holds its main text, the first one with a title takes the room.
    const auto titled = std::find_if(columns.begin(), columns.end(),
                                     [](const ListColumn& column) { return !column.title.isEmpty(); });
    view->SetMainColumn(titled == columns.end() ? 0 : int(titled - columns.begin()));
    const int number = record.number;
    // activated is the view's activation of a row, usually a double-click or Enter, and posts
    // Accepted for the list.
    QObject::connect(view, &QTreeView::activated, view, [this, number] { Post(Event::Accepted, number); });
    // This has to come after setModel: the view has its selection model only once a model is set.
    ConnectList(record);
    view->setObjectName(UniqueName(QStringLiteral("List")));
    return Control(*this, number);
}

void WindowDescription::ConnectList(Record& record)
{
    auto* view = qobject_cast<QTreeView*>(record.widget.data());
    const int number = record.number;
    // Each change of the current row, by mouse, keys or code, posts NewSelection for the list.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view,
                     [this, number] { Post(Event::NewSelection, number); });
}

// A sheet whose tabs hold no controls chooses what the controls after it show (the order or the filter of a
// list): it shows only its tab bar, without empty pages under it.
static void KeepToTabBar(QTabWidget* tabs)
{
    // It returns at the first page whose layout holds anything; only a sheet whose every page is
    // empty, or has no layout, is cut down to its tab bar.
    for (int tab = 0; tab < tabs->count(); ++tab)
        if (const QLayout* layout = tabs->widget(tab)->layout(); layout && layout->count() > 0)
            return;
    tabs->setDocumentMode(true);
    for (int tab = 0; tab < tabs->count(); ++tab)
        tabs->widget(tab)->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tabs->setFixedHeight(tabs->tabBar()->sizeHint().height());
}

Control WindowDescription::Sheet(const std::function<void()>& body)
{
    auto* tabs = new QTabWidget;
    Record& record = Add(ControlKind::Sheet, tabs, Placement::Alone);
    const int number = record.number;
    // A change of tab posts TabChanging and then NewSelection, in that order.
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [this, number] {
        Post(Event::TabChanging, number);
        Post(Event::NewSelection, number);
    });
    tabs->setObjectName(UniqueName(QStringLiteral("Sheet")));
    auto container = std::make_unique<Container>();
    container->widget = tabs;
    Nest(number, std::move(container), body);
    // This runs after Nest, because only then do the pages hold whatever controls the body put in
    // them.
    KeepToTabBar(tabs);
    // Every tab stays in view: a window with too little room for them scrolls its content instead.
    tabs->tabBar()->setUsesScrollButtons(false);
    return Control(*this, number);
}

Control WindowDescription::Tab(const QString& text, const std::function<void()>& body)
{
    auto* tabs = qobject_cast<QTabWidget*>(nesting_.back()->widget);
    // Tab must be called directly inside a Sheet's body, where the innermost container is the tab
    // widget.
    Q_ASSERT_X(tabs, "WindowDescription::Tab", "a tab stands in a sheet");
    auto* page = new QWidget;
    auto container = std::make_unique<Container>();
    container->widget = page;
    MarkPlace(page);
    container->grid = new QGridLayout(page);
    container->grid->setColumnStretch(1, 1);
    // Placement::None, because addTab places the page instead of the grid.
    Record& record = Add(ControlKind::Tab, page, Placement::None);
    tabs->addTab(page, text);
    // The page's name comes from the tab text through NameFromText and UniqueName.
    record.widget->setObjectName(UniqueName(NameFromText(text)));
    const int number = record.number;
    Nest(number, std::move(container), body);
    return Control(*this, number);
}

Control WindowDescription::Group(const QString& text, const std::function<void()>& body)
{
    // Built like Options, with the same titled frame and a grid whose second column stretches, but
    // with no binding and no radio group.
    auto* group = new GroupBox(text);
    group->setStyleSheet(GroupStyle);
    auto container = std::make_unique<Container>();
    container->widget = group;
    MarkPlace(group);
    container->grid = new QGridLayout(group);
    container->grid->setColumnStretch(1, 1);
    Record& record = Add(ControlKind::Group, group, Placement::Alone);
    Finish(record);
    const int number = record.number;
    Nest(number, std::move(container), body);
    return Control(*this, number);
}

Control WindowDescription::Panel(const std::function<void()>& body)
{
    auto* panel = new QFrame;
    // A plain styled frame with no title; its controls are laid out in the same two-column grid as
    // a group's.
    panel->setFrameShape(QFrame::StyledPanel);
    auto container = std::make_unique<Container>();
    container->widget = panel;
    MarkPlace(panel);
    container->grid = new QGridLayout(panel);
    container->grid->setColumnStretch(1, 1);
    Record& record = Add(ControlKind::Panel, panel, Placement::Alone);
    const int number = record.number;
    panel->setObjectName(UniqueName(QStringLiteral("Panel")));
    Nest(number, std::move(container), body);
    return Control(*this, number);
}

Control WindowDescription::Image(const QString& image)
{
    auto* label = new QLabel;
    // The image name is resolved through ImagePath before it is loaded into the pixmap.
    label->setPixmap(QPixmap(ImagePath(image)));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop); // beside taller controls, a picture sits at their top
    Record& record = Add(ControlKind::Image, label, Placement::Alone);
    // The name comes from the file's base name, for example "icons/save.png" gives "save", and
    // "a.tar.gz" gives "a.tar".
    label->setObjectName(UniqueName(QFileInfo(image).completeBaseName()));
    return Control(*this, record.number);
}

Control WindowDescription::Button(const QString& text, const QString& image)
{
    auto* button = new QPushButton(text);
    // With autoDefault off, a button that takes the focus does not become the default, so Enter in
    // an entry does not press it.
    button->setAutoDefault(false);
    Record& record = Add(ControlKind::Button, button, Placement::Field);
    const int number = record.number;
    QObject::connect(button, &QPushButton::clicked, button,
                     [this, number] { Post(Event::Accepted, number); });
    Finish(record);
    if (!image.isEmpty()) {
        // The icon is set after Finish; the image's base name names the button only when Finish
        // left it unnamed.
        Control(*this, number).Icon(image);
        if (button->objectName().isEmpty())
            button->setObjectName(UniqueName(QFileInfo(image).completeBaseName()));
    }
    return Control(*this, number);
}

Control WindowDescription::Spin(ValueBinding binding, const QString& picture, int minimum, int maximum,
                                int step)
{
    auto* spin = new PictureSpinBox(jornix::Picture(picture));
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    // With keyboard tracking off, valueChanged comes only once the value is committed, so each
    // keystroke posts nothing.
    spin->setKeyboardTracking(false); // a value while it is typed is no value yet
    spin->setAlignment(Qt::AlignRight);
    Record& record = Add(ControlKind::Spin, spin, Placement::Field);
    record.binding = std::move(binding);
    record.step = step;
    record.picture = jornix::Picture(picture);
    const int number = record.number;
    // A committed value and a refused text both post Accepted; WriteValue tells them apart by
    // reading the box's text.
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [this, number] { Post(Event::Accepted, number); });
    // A text it cannot read comes to the window as an entry that it refuses (WriteValue).
    spin->SetRefused([this, number] { Post(Event::Accepted, number); });
    Finish(record);
    ShowValue(record);
    return Control(*this, number);
}

Control WindowDescription::Progress(ValueBinding binding, int maximum)
{
    auto* bar = new QProgressBar;
    // The bar runs from 0 to maximum; the bound value is shown as the bar's position.
    bar->setRange(0, maximum);
    Record& record = Add(ControlKind::Progress, bar, Placement::Field);
    record.binding = std::move(binding);
    bar->setObjectName(UniqueName(QStringLiteral("Progress")));
    ShowValue(record);
    return Control(*this, record.number);
}

Control WindowDescription::ClickText(const QString& text)
{
    // The label's callback needs its number before Add gives one, so the next positive number is
    // predicted here; the assertion checks that Add gave that same number.
    const int number = lastPositive_ + 1;
    auto* label = new ClickLabel(text, [this, number] { Post(Event::Accepted, number); });
    Record& record = Add(ControlKind::ClickText, label, Placement::Alone);
    Q_ASSERT(record.number == number);
    Finish(record);
    return Control(*this, record.number);
}

Control WindowDescription::Custom(QWidget* widget, ValueBinding binding, WidgetValue value)
{
    Record& record = Add(ControlKind::Custom, widget, Placement::Field);
    record.binding = std::move(binding);
    record.widgetValue = std::move(value);
    // The name is the binding's field name when there is one, otherwise the widget's own name,
    // otherwise "Custom", and is made unique in every case.
    widget->setObjectName(
        UniqueName(record.binding.fieldName.isEmpty()
                       ? (widget->objectName().isEmpty() ? QStringLiteral("Custom") : widget->objectName())
                       : record.binding.fieldName));
    ShowValue(record);
    return Control(*this, record.number);
}

void WindowDescription::Notify(int event, int control)
{
    // Gives callers outside the description a way to queue an event for a control, through Post.
    Post(event, control);
}

// Controls added at run time.
void WindowDescription::Into(int container, const std::function<void()>& body)
{
    // Only a record that owns a container can take new controls; any other number, or an unknown
    // one, is ignored.
    Record* record = Find(container);
    if (!record || !record->container)
        return;
    // The container is pushed onto the nesting stack so that the body's calls add into it, as they
    // do while the description is first built.
    nesting_.push_back(record->container.get());
    body();
    nesting_.pop_back();
    // Before the window is polished the prompt columns are lined up during the polish, so they are
    // realigned here only once it has been polished.
    if (root_->testAttribute(Qt::WA_WState_Polished)) // else the polish lines them up
        AlignPromptColumns(Find(0)->container->grid);
    // Every control shows its value again, including the controls just added.
    ShowValues();
}

void WindowDescription::Remove(int control)
{
    Record* record = Find(control);
    // Control 0, the root, is never removed.
    if (!record || control == 0)
        return;
    QWidget* widget = record->widget;
    std::vector<int> gone{control};
    // Every record whose widget lies inside the removed widget is collected as well, so no record
    // is left pointing at a deleted child.
    if (widget) {
        for (const auto& [number, inner] : controls_)
            if (number != control && inner->widget && widget->isAncestorOf(inner->widget))
                gone.push_back(number);
    }
    for (const int number : gone)
        controls_.erase(number);
    // The widget pointer was taken before the records were erased; deleting the widget also
    // deletes its child widgets.
    delete widget;
}

} // namespace jornix
