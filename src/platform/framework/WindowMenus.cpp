// The menus, menu items, toolbar and toolbar buttons of a description.

#include "platform/framework/WindowDescriptionParts.h"
#include "platform/runtime/FrameworkEvents.h"

#include <QBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace jornix {

// Only controls with an action (menus, items, tools, separators) have a status tip; for any other
// control this does nothing. It returns itself so calls can be chained.
Control& Control::StatusText(const QString& text)
{
    if (QAction* action = window_->Action(number_))
        action->setStatusTip(text);
    return *this;
}

// Menus and toolbar -----------------------------------------------------------------------------------------

void WindowDescription::AddAction(Record& record, QAction* action)
{
    record.action = action;
    const int number = record.number;
    // The lambda captures the control number, and each trigger posts Accepted with it. The action
    // is the connection's context, so the connection ends when the action is destroyed.
    QObject::connect(action, &QAction::triggered, action, [this, number] { Post(Event::Accepted, number); });
    const QString name = NameFromText(action->text());
    // A text that yields no name falls back to "Item"; UniqueName keeps object names distinct when
    // two items share a text.
    action->setObjectName(UniqueName(name.isEmpty() ? QStringLiteral("Item") : name));
}

Control WindowDescription::Menu(const QString& text, const std::function<void()>& body)
{
    QMenu* menu = nullptr;
    // An open container on the stack means this is a submenu of the innermost one.
    if (!menus_.empty()) {
        auto* outer = qobject_cast<QMenu*>(menus_.back());
        menu = outer->addMenu(text);
    } else {
        // The menu bar is made once, on the first top-level menu: a main window's own bar, or else
        // a new bar set in the menu-bar slot of the content's box layout.
        if (!menuBar_) {
            if (frame_) {
                menuBar_ = frame_->menuBar();
            } else {
                menuBar_ = new QMenuBar(content_);
                if (auto* layout = qobject_cast<QBoxLayout*>(content_->layout()))
                    layout->setMenuBar(menuBar_);
            }
        }
        menu = menuBar_->addMenu(text);
    }
    Record& record = Add(ControlKind::Menu, nullptr, Placement::None);
    record.action = menu->menuAction();
    record.action->setObjectName(UniqueName(NameFromText(text)));
    // The menu stays on the stack while body runs, so any Item, Separator or Menu that body adds
    // goes into it; it is popped afterwards so later calls go to the outer container again.
    menus_.push_back(menu);
    body();
    menus_.pop_back();
    return Control(*this, record.number);
}

Control WindowDescription::Item(const QString& text)
{
    // An item needs a menu as its innermost open container; a toolbar does not count.
    auto* menu = qobject_cast<QMenu*>(menus_.empty() ? nullptr : menus_.back());
    Q_ASSERT_X(menu, "WindowDescription::Item", "an item stands in a menu");
    QAction* action = menu->addAction(text);
    Record& record = Add(ControlKind::Item, nullptr, Placement::None);
    AddAction(record, action);
    return Control(*this, record.number);
}

Control WindowDescription::Toolbar(const std::function<void()>& body)
{
    auto* toolbar = new QToolBar;
    toolbar->setMovable(false);
    if (frame_) {
        frame_->addToolBar(toolbar);
    } else if (auto* layout = qobject_cast<QBoxLayout*>(content_->layout())) {
        // Inserting at index 0 puts the toolbar above every other widget of the content.
        layout->insertWidget(0, toolbar);
    }
    Record& record = Add(ControlKind::Toolbar, toolbar, Placement::None);
    toolbar->setObjectName(UniqueName(QStringLiteral("Toolbar")));
    // Pushed so that the Tool and Separator calls made by body land in this toolbar.
    menus_.push_back(toolbar);
    body();
    menus_.pop_back();
    return Control(*this, record.number);
}

Control WindowDescription::Tool(const QString& tip, const QString& image)
{
    auto* toolbar = qobject_cast<QToolBar*>(menus_.empty() ? nullptr : menus_.back());
    Q_ASSERT_X(toolbar, "WindowDescription::Tool", "a tool stands in the toolbar");
    QAction* action = toolbar->addAction(Icon(image), tip);
    // The tip is the button's text and its tooltip too, because an icon button shows no text.
    action->setToolTip(tip);
    Record& record = Add(ControlKind::Tool, nullptr, Placement::None);
    AddAction(record, action);
    return Control(*this, record.number);
}

Control WindowDescription::Separator()
{
    QAction* action = nullptr;
    // The separator goes into whichever container is innermost, a menu or the toolbar. Unlike
    // items, it gets no trigger connection.
    if (auto* menu = qobject_cast<QMenu*>(menus_.empty() ? nullptr : menus_.back()))
        action = menu->addSeparator();
    else if (auto* toolbar = qobject_cast<QToolBar*>(menus_.empty() ? nullptr : menus_.back()))
        action = toolbar->addSeparator();
    Q_ASSERT_X(action, "WindowDescription::Separator", "a separator stands in a menu or the toolbar");
    Record& record = Add(ControlKind::Separator, nullptr, Placement::None);
    record.action = action;
    return Control(*this, record.number);
}

} // namespace jornix
