#include "platform/runtime/WindowFitting.h"

#include "platform/runtime/ProgramWindow.h"
#include "platform/runtime/SchedulerInternals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace jornix {

namespace {

// Moves a window of its own to the middle of the window it opens over (a window of its own, or a child window
// of a frame's area), inside that window's screen.
void CentreOver(QWidget* window, const QWidget* owner)
{
    const QRect over =
        owner->isWindow() ? owner->frameGeometry() : QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    const QRect outer = window->frameGeometry();
    QRect place(QPoint(0, 0), outer.size().isValid() ? outer.size() : window->size());
    place.moveCenter(over.center());
    if (const QScreen* screen = owner->screen()) {
        const QRect visible = screen->availableGeometry();
        place.moveLeft(std::max(visible.left(), std::min(place.left(), visible.right() + 1 - place.width())));
        place.moveTop(std::max(visible.top(), std::min(place.top(), visible.bottom() + 1 - place.height())));
    }
    window->move(place.topLeft());
}

// The window system keeps a window at least at its minimum size, but that minimum leaves out text that wraps:
// a window whose wrapped texts need more height than it has (they got their fonts and styles after it was
// sized, a program changed them, or it was made narrower) grows to that height at its width. It never shrinks
// a window.
class GrowWithWrappedText : public QObject
{
public:
    explicit GrowWithWrappedText(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A new width is measured once the resize is over.
        if (event->type() == QEvent::Resize && !pending_ && window_->isVisible()) {
            pending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending_ = false;
                    QEvent request(QEvent::LayoutRequest);
                    eventFilter(window_, &request);
                },
                Qt::QueuedConnection);
        }
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
            QLayout* layout = window_->layout();
            if (layout && layout->hasHeightForWidth() && !window_->isMaximized()) {
                layout->activate();
                int needed = layout->totalHeightForWidth(window_->width());
                if (const QScreen* screen = window_->screen()) // never beyond the screen
                    needed = std::min(needed, screen->availableGeometry().height() -
                                                  (window_->frameGeometry().height() - window_->height()));
                if (needed > window_->height())
                    window_->resize(window_->width(), needed);
            }
        }
        return false;
    }

private:
    QWidget* window_;
    bool pending_ = false;
};

// The content of a window whose controls need more room than its screen, or its frame's area, gives it: the
// content scrolls inside the window, and its row of buttons stays below in view.
class ScrolledContent : public QScrollArea
{
public:
    ScrolledContent()
    {
        setObjectName(QStringLiteral("ScrolledContent"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
    }
    // As large as the content asks for, with room for the scroll bars; the platform's would stop at a few
    // dozen lines of text.
    QSize sizeHint() const override
    {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return widget() ? widget()->sizeHint() + QSize(bar, bar) : QScrollArea::sizeHint();
    }
};

// The row of buttons at the foot of a window's content: its lowest control, a row of nothing but buttons.
QWidget* FootOf(QWidget* content)
{
    QWidget* foot = nullptr;
    const QList<QWidget*> parts = content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* part : parts)
        if (!part->isHidden() && !part->isWindow() &&
            (!foot || part->geometry().bottom() > foot->geometry().bottom()))
            foot = part;
    const auto* row = foot ? qobject_cast<QHBoxLayout*>(foot->layout()) : nullptr;
    if (!row || !foot->findChild<QAbstractButton*>())
        return nullptr;
    for (QWidget* inRow : foot->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!inRow->isHidden() && !qobject_cast<QAbstractButton*>(inRow))
            return nullptr;
    for (QWidget* part : parts) // nothing beside it
        if (part != foot && !part->isHidden() && !part->isWindow() && part->geometry().bottom() > foot->y())
            return nullptr;
    return foot;
}

// Puts the content of a dialog or a child window into a scroll area, its row of buttons below it; false when
// the window has no content of that kind or scrolls already.
bool ScrollContent(QWidget* window)
{
    if (window->property("scrollsContent").toBool())
        return false;
    auto* child = qobject_cast<QMdiSubWindow*>(window);
    QWidget* content = nullptr;
    if (child)
        content = child->widget();
    else if (qobject_cast<QDialog*>(window) && window->layout() && window->layout()->count() == 1)
        content = window->layout()->itemAt(0)->widget();
    if (!content || !content->layout())
        return false;
    window->setProperty("scrollsContent", true);
    window->setMinimumSize(0, 0); // the least size it was given was more than the place has
    content->layout()->activate();
    QWidget* foot = FootOf(content);
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("ScrollingWindow"));
    auto* column = new QVBoxLayout(holder);
    const QMargins margins = content->layout()->contentsMargins();
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new ScrolledContent;
    column->addWidget(scroller, 1);
    if (foot) {
        auto* footRow = new QHBoxLayout;
        footRow->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        foot->setParent(holder); // out of the content's layout
        footRow->addWidget(foot);
        column->addLayout(footRow);
        foot->show();
    }
    const QString title = window->windowTitle();
    holder->setWindowTitle(content->windowTitle());
    scroller->setWidget(content);
    if (child)
        child->setWidget(holder);
    else
        window->layout()->addWidget(holder);
    window->setWindowTitle(title); // a child window would take the title of what it holds
    holder->show();
    return true;
}

// Keeps the child windows of a frame's area inside it whenever the area changes its size (a pane opens beside
// it, the frame shrinks): once the area has settled, each is kept as KeepInsideVisibleArea says.
class AreaWatcher : public QObject
{
public:
    explicit AreaWatcher(QMdiArea* area) : QObject(area), area_(area)
    {
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && !pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending_ = false;
                    for (QMdiSubWindow* child : area_->subWindowList())
                        KeepInsideVisibleArea(child);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QMdiArea* area_;
    bool pending_ = false;
};

void WatchArea(QMdiArea* area)
{
    if (area && !area->property("keepsChildrenInside").toBool()) {
        area->setProperty("keepsChildrenInside", true);
        new AreaWatcher(area);
    }
}

} // namespace

// Stacks a top-level window over the window below it without making it a child (a disabled parent would
// disable it too).
void PlaceOver(QWidget* window, QWidget* below)
{
    if (!window->isWindow() || !below)
        return;
    window->winId();
    if (QWindow* handle = window->windowHandle(); handle && below->window()->windowHandle())
        handle->setTransientParent(below->window()->windowHandle());
}

void SizeBeforeOpening(QWidget* widget, QWidget* owner)
{
    // A child window of an area that nobody has sized opens at the size its controls need, as a top-level
    // window does.
    if (auto* child = qobject_cast<QMdiSubWindow*>(widget);
        child && !child->isVisible() && !child->testAttribute(Qt::WA_Resized)) {
        // Its layout still holds the size it measured before the controls were added.
        child->ensurePolished();
        if (QWidget* content = child->widget(); content && content->layout())
            content->layout()->invalidate();
        child->resize(child->sizeHint().expandedTo(child->minimumSizeHint()));
    } else if (QWidget* window = widget; window->isWindow() && !window->isVisible() &&
                                         !window->testAttribute(Qt::WA_Resized) && window->screen()) {
        // A window of its own that nobody has sized opens at the size its controls ask for, as far as its
        // screen holds it: the platform alone would stop at two thirds of the screen, and a form whose
        // controls ask for more would open at its least size. Controls that need more than the screen
        // scroll inside it, so that it opens whole over its owner.
        window->ensurePolished();
        if (QLayout* layout = window->layout())
            layout->activate();
        const QSize room = window->screen()->availableGeometry().size();
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        if (least.width() > room.width() || least.height() > room.height())
            ScrollContent(window);
        QSize size = window->sizeHint();
        if (QLayout* layout = window->layout()) {
            layout->invalidate();
            size = layout->totalSizeHint();
            if (layout->hasHeightForWidth())
                size.setHeight(layout->totalHeightForWidth(size.width()));
        }
        if (size.isValid())
            window->resize(size.expandedTo(window->minimumSizeHint())
                               .expandedTo(window->minimumSize())
                               .boundedTo(window->screen()->availableGeometry().size()));
        // Nobody placed it: it opens in the middle of its owner, inside the screen.
        if (owner && owner->isVisible() && !window->testAttribute(Qt::WA_Moved))
            CentreOver(window, owner);
    }
}

void GrowWithWrappedTexts(QWidget* window)
{
    if (window->isWindow() && !window->property("growsWithText").toBool()) {
        window->setProperty("growsWithText", true);
        new GrowWithWrappedText(window);
    }
}

QSize ControlsNeed(QWidget* window)
{
    window->ensurePolished();
    QSize least = window->minimumSizeHint();
    if (!least.isValid())
        least = QSize(0, 0);
    if (QLayout* layout = window->layout(); layout && layout->hasHeightForWidth()) {
        layout->activate();
        least.setHeight(std::max(least.height(), layout->totalHeightForWidth(least.width())));
    }
    return least;
}

namespace {

// Keeps a window's least size at what its controls need as they change (a tab's page comes forward, texts
// wrap, the content starts to scroll), and the window where it can be seen at that size.
class LeastSizeKeeper : public QObject
{
public:
    explicit LeastSizeKeeper(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
        Follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) && !pending_) {
            pending_ = true; // measured once the layouts have settled
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending_ = false;
                    Follow();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Follow()
    {
        const QSize least = ControlsNeed(window_);
        if (least == window_->minimumSize())
            return;
        window_->setMinimumSize(least);
        KeepInsideVisibleArea(window_);
    }

    QWidget* window_;
    bool pending_ = false;
};

} // namespace

void KeepLeastSizeOfControls(QWidget* window)
{
    if (window && !window->property("keepsLeastSize").toBool()) {
        window->setProperty("keepsLeastSize", true);
        new LeastSizeKeeper(window);
    }
}

namespace {

// The smallest outer size at which a window's controls still have the room they need.
QSize LeastSize(const QWidget* window, const QSize& decoration)
{
    QSize least = window->minimumSizeHint();
    if (!least.isValid())
        least = QSize(0, 0);
    return (least + (qobject_cast<const QMdiSubWindow*>(window) ? QSize(0, 0) : decoration))
        .expandedTo(window->minimumSize() + decoration);
}

// A frame grows inside its screen by up to `wanted` so that its area holds a child window; gives what it
// grew by. A maximized or full-screen frame keeps its size.
QSize GrowFrame(QWidget* frame, const QSize& wanted)
{
    if (!frame || !frame->isWindow() || frame->isMaximized() || frame->isFullScreen() || !frame->screen())
        return QSize(0, 0);
    const QRect screen = frame->screen()->availableGeometry();
    const QRect outer = frame->frameGeometry();
    const QSize growth = wanted.boundedTo(screen.size() - outer.size()).expandedTo(QSize(0, 0));
    if (growth.width() == 0 && growth.height() == 0)
        return QSize(0, 0);
    const QSize size = outer.size() + growth;
    const QPoint place(std::clamp(outer.left(), screen.left(), screen.left() + screen.width() - size.width()),
                       std::clamp(outer.top(), screen.top(), screen.top() + screen.height() - size.height()));
    frame->resize(frame->size() + growth);
    if (place != outer.topLeft())
        frame->move(place);
    return growth;
}

} // namespace

void KeepInsideVisibleArea(QWidget* window)
{
    if (!window || !window->isVisible() || window->isMaximized() || window->isMinimized() ||
        window->isFullScreen())
        return;
    // A pane beside the frame's area takes room from it: the child windows in the area stay whole.
    if (qobject_cast<QDockWidget*>(window) && !window->isWindow()) {
        QWidget* frame = window->window();
        if (QLayout* layout = frame->layout()) { // the area takes the size it has beside the pane now
            layout->invalidate();
            layout->activate();
        }
        for (QMdiArea* area : frame->findChildren<QMdiArea*>())
            for (QMdiSubWindow* child : area->subWindowList())
                KeepInsideVisibleArea(child);
        return;
    }
    // The place to stay in, and the window's outer rectangle in the same coordinates.
    QRect visible;
    QRect outer = window->frameGeometry();
    auto* child = qobject_cast<QMdiSubWindow*>(window);
    if (child) {
        if (!child->mdiArea())
            return;
        WatchArea(child->mdiArea());
        visible = child->mdiArea()->viewport()->rect();
        outer = child->geometry();
    } else if (window->isWindow() && window->screen()) {
        visible = window->screen()->availableGeometry();
    } else {
        return;
    }
    const QSize decoration = outer.size() - window->size();
    // A window never becomes smaller than its controls need. A child window that the frame's area cannot
    // hold makes the frame grow inside its screen (the area grows with it); what still does not fit, the
    // area scrolls to.
    QSize least = LeastSize(window, decoration);
    if (child) {
        const QSize short_ = (least - visible.size()).expandedTo(QSize(0, 0));
        const QSize grown = GrowFrame(child->mdiArea()->window(), short_);
        visible.setSize(visible.size() + grown);
    }
    // Controls that need more than the place has scroll inside the window, its buttons below them in view.
    if ((least.width() > visible.width() || least.height() > visible.height()) && ScrollContent(window)) {
        window->layout()->activate();
        least = LeastSize(window, decoration);
        const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
        outer.setSize(outer.size() + QSize(bar, bar));
    }
    const QSize size = outer.size().boundedTo(visible.size()).expandedTo(least);
    const QPoint place(
        std::max(visible.left(), std::min(outer.left(), visible.left() + visible.width() - size.width())),
        std::max(visible.top(), std::min(outer.top(), visible.top() + visible.height() - size.height())));
    if (size != outer.size())
        window->resize(size - decoration);
    if (place != outer.topLeft())
        window->move(place);
}

void PlaceOverOwner(QWidget* window)
{
    if (!window || !window->isWindow())
        return;
    QWidget* owner = nullptr;
    if (scheduler::ProgramThread* thread = scheduler::Running())
        owner = TopWindowWidget(thread->number);
    if (!owner || !owner->isVisible())
        owner = QApplication::activeWindow();
    if (!owner || owner == window)
        return;
    owner = owner->window();
    PlaceOver(window, owner);
    window->ensurePolished();
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    CentreOver(window, owner);
}

} // namespace jornix
