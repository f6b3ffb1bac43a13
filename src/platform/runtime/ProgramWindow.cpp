/*
 * Ties each framework window to the program thread that opened it and turns Qt activity into
 * framework events queued on that window. A ProgramWindow pushes itself onto the running thread's
 * window stack and takes over events the thread received before it had a window. Events then
 * arrive through Post: from the WindowWatcher filter, the timer, shortcuts or PostEvent. WaitEvent
 * parks the thread in WaitUntil until the queue holds something, and Post wakes the thread only
 * when it waits on that window. ApplyThreadBlocking blocks every window below the top, and all of
 * them during a short wait such as RunThreadModal; alert keys are routed by DeliverAlertKey from
 * the focused widget outward through one shared list of windows.
 */
#include "platform/runtime/ProgramWindow.h"

#include "platform/runtime/SchedulerInternals.h"
#include "platform/runtime/WindowFitting.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace jornix {

// Declared ahead so that PopupKeys and the shortcut lambdas can call it before its definition
// below; as a friend of ProgramWindow it reads the windows' private data.
bool DeliverAlertKey(int key, QWidget* from);

namespace {

// Turns what happens to the window and to controls that asked for mouse events into framework events.
class WindowWatcher : public QObject
{
public:
    WindowWatcher(ProgramWindow* window, QWidget* widget) : window_(window), widget_(widget)
    {
        // The filter sees the widget's close, key, activation, mouse-press and resize events
        // before the widget itself does.
        widget->installEventFilter(this);
    }
    void WatchMouse(QWidget* control, int number)
    {
        // Controls are matched by pointer in eventFilter; a control watched twice posts each of
        // its mouse events twice.
        mouseControls_.push_back({control, number});
        control->installEventFilter(this);
        // With tracking on, Qt delivers MouseMove even when no button is held.
        control->setMouseTracking(true);
    }
    // No duplicate check is needed: MouseAlert only asks whether the key is present.
    void AlertMouse(int key) { mouseKeys_.push_back(key); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Events of the window may be swallowed; the mouse events of controls are only observed,
        // so the controls still handle them.
        if (object == widget_)
            return WindowEvent(event);
        for (const auto& [control, number] : mouseControls_)
            if (object == control)
                MouseEvent(control, number, event);
        return false;
    }

private:
    // The close box and Escape ask the window to close; the window decides.
    bool WindowEvent(QEvent* event)
    {
        switch (event->type()) {
        case QEvent::Close:
            // Ignoring the event keeps Qt from closing the window, and returning true keeps it
            // from the widget.
            event->ignore();
            window_->Post(Event::CloseWindow);
            return true;
        case QEvent::KeyPress:
            // Only a QDialog's plain Escape is taken; Shift+Escape and the like pass through, and
            // returning true keeps the dialog from rejecting itself.
            if (qobject_cast<QDialog*>(widget_) && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
                window_->Post(Event::CloseWindow);
                return true;
            }
            return false;
        // Qt hands a top-level window's activation on to every widget inside it: a child window of the
        // frame (or a pane) would hear of each activation of the frame as its own.
        case QEvent::WindowActivate:
            if (widget_->isWindow())
                window_->Post(Event::GainFocus);
            return false;
        case QEvent::WindowDeactivate:
            if (widget_->isWindow())
                window_->Post(Event::LoseFocus);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            MouseAlert(*static_cast<QMouseEvent*>(event));
            return false;
        case QEvent::Resize:
            // A resize of a hidden widget, such as sizing before Show, posts nothing.
            if (widget_->isVisible()) {
                window_->Post(Event::Size);
                window_->Post(Event::Sized);
            }
            return false;
        default:
            return false;
        }
    }

    // Presses reach the window itself when the control under the mouse leaves them to it.
    void MouseAlert(const QMouseEvent& event)
    {
        // A double click with another button, or a middle-button press, leaves key at 0 and posts
        // nothing.
        int key = 0;
        if (event.type() == QEvent::MouseButtonDblClick)
            key = event.button() == Qt::LeftButton ? MouseKey::LeftDouble : 0;
        else if (event.button() == Qt::LeftButton)
            key = MouseKey::Left;
        else if (event.button() == Qt::RightButton)
            key = MouseKey::Right;
        // Only keys armed through AddAlertKey post; the event carries control 0 and the key.
        if (key && std::find(mouseKeys_.begin(), mouseKeys_.end(), key) != mouseKeys_.end())
            window_->Post(FrameworkEvent{Event::AlertKey, 0, key});
    }

    void MouseEvent(QWidget* control, int number, QEvent* event)
    {
        int kind = 0;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            kind = Event::MouseDown;
            break;
        case QEvent::MouseButtonRelease:
            kind = Event::MouseUp;
            break;
        case QEvent::MouseMove:
            kind = Event::MouseMove;
            break;
        default:
            return;
        }
        // The position is relative to the control; a press at (5,5) in a control at (100,40)
        // inside the window posts x 105, y 45.
        const QPoint at = control->mapTo(widget_, static_cast<QMouseEvent*>(event)->position().toPoint());
        window_->Post(FrameworkEvent{kind, number, 0, at.x(), at.y()});
    }

    ProgramWindow* window_;
    // Null once the widget is deleted, while the watcher may live on.
    QPointer<QWidget> widget_;
    std::vector<std::pair<QWidget*, int>> mouseControls_;
    std::vector<int> mouseKeys_;
};

QWidget* TopWidget(const scheduler::ProgramThread& thread)
{
    // The back of the stack is the top window; null when the thread has no window yet.
    return thread.windows.empty() ? nullptr : thread.windows.back()->Widget();
}

// The windows that armed alert keys, so that a key goes to the innermost of them that holds the focus.
std::vector<ProgramWindow*>& AlertWindows()
{
    // Shared by all threads: a window enters at its first armed keyboard key and leaves in its
    // destructor.
    static std::vector<ProgramWindow*> windows;
    return windows;
}

// Function keys pressed in an open menu go to the window the menu belongs to, when that window armed them;
// the menu keeps the keys it uses itself (arrows, Enter, Escape, letters).
class PopupKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Only key presses aimed at the open popup itself are taken; other presses go on to the
        // shortcuts.
        if (event->type() != QEvent::KeyPress || !object->isWidgetType() ||
            object != QApplication::activePopupWidget())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any key other than F1 to F35 keeps its meaning in the menu.
        if (key->key() < Qt::Key_F1 || key->key() > Qt::Key_F35)
            return false;
        // The combined value includes the modifiers, so Shift+F5 reaches only a window that armed
        // Shift+F5; true consumes the key.
        return DeliverAlertKey(key->keyCombination().toCombined(), static_cast<QWidget*>(object));
    }
};

quint64 NextWindowId()
{
    // Incremented before use, so the first id is 1 and 0 stays free to mean no window in
    // TopWindowId.
    static quint64 last = 0;
    return ++last;
}

} // namespace

struct ProgramWindow::Private
{
    QPointer<QWidget> widget;
    ThreadNumber thread = 0;
    std::deque<FrameworkEvent> queue;
    std::unique_ptr<WindowWatcher> watcher;
    QTimer timer;
    int timerInterval = 0;
    std::function<void(bool)> blockHandler;
    bool blocked = false;
    bool restoreEnabled = false;
    std::vector<int> alertKeys;
    quint64 id = NextWindowId();
};

ProgramWindow::ProgramWindow(QWidget* widget) : d(std::make_unique<Private>())
{
    // Outside a thread the fault is reported, but the window is still built with thread 0 and
    // joins no stack.
    scheduler::ProgramThread* thread = scheduler::Running();
    if (!thread)
        scheduler::Fault("a framework window was opened outside every program thread");
    d->widget = widget;
    d->thread = thread ? thread->number : 0;
    d->watcher = std::make_unique<WindowWatcher>(this, widget);
    // The watcher is the context, so the connection ends when the watcher is destroyed.
    QObject::connect(&d->timer, &QTimer::timeout, d->watcher.get(), [this] { Post(Event::Timer); });
    // OpenWindow goes first, ahead of anything posted to the thread before the window existed.
    d->queue.push_back(FrameworkEvent{Event::OpenWindow});
    if (thread) {
        // Events that PostEvent put in pending while the thread had no window move here through
        // Enqueue, so the coalescing rules apply.
        for (const FrameworkEvent& event : thread->pending)
            scheduler::Enqueue(d->queue, event);
        thread->pending.clear();
        thread->windows.push_back(this);
        // Pushing onto the stack blocks every earlier window of the thread.
        ApplyThreadBlocking(d->thread);
    }
}

ProgramWindow::~ProgramWindow()
{
    // Leaving the alert list first keeps DeliverAlertKey from reaching this window after it is
    // gone.
    std::erase(AlertWindows(), this);
    // Frees the widget, through the enabled state or the handler, before the window leaves.
    SetBlocked(false);
    // The thread may have ended already; then there is nothing to unregister.
    if (scheduler::ProgramThread* thread = scheduler::Find(d->thread)) {
        std::erase(thread->windows, this);
        if (thread->eventWaiter == this)
            thread->eventWaiter = nullptr;
        // The window below becomes the top and is freed, unless the thread is in a short wait.
        ApplyThreadBlocking(d->thread);
    }
}

QWidget* ProgramWindow::Widget() const
{
    return d->widget;
}

ThreadNumber ProgramWindow::Thread() const
{
    return d->thread;
}

bool ProgramWindow::IsTop() const
{
    scheduler::ProgramThread* thread = scheduler::Find(d->thread);
    return thread && !thread->windows.empty() && thread->windows.back() == this;
}

bool ProgramWindow::IsBlocked() const
{
    return d->blocked;
}

void ProgramWindow::Show()
{
    QWidget* owner = nullptr; // the window it opens over
    if (scheduler::ProgramThread* thread = scheduler::Find(d->thread)) {
        auto self = std::find(thread->windows.begin(), thread->windows.end(), this);
        // A window above the bottom opens over the window right under it in the stack.
        if (self != thread->windows.begin() && self != thread->windows.end())
            owner = (*(self - 1))->Widget();
        else if (QWidget* active = QApplication::activeWindow(); active && active != d->widget->window())
            owner = active; // the first window of its thread opens over the window it came from
        PlaceOver(d->widget, owner);
    }
    SizeBeforeOpening(d->widget, owner);
    // Qt modality would block the windows of other threads too; blocking per thread is done by
    // ApplyThreadBlocking instead.
    d->widget->setWindowModality(Qt::NonModal);
    d->widget->show();
    // Runs after show(), once the layout has placed the wrapped texts, and before the window is
    // kept inside the visible area.
    GrowWithWrappedTexts(d->widget);
    KeepInsideVisibleArea(d->widget);
    d->widget->raise();
    d->widget->activateWindow();
}

FrameworkEvent ProgramWindow::WaitEvent()
{
    scheduler::ProgramThread* thread = scheduler::Running();
    if (!thread || thread->number != d->thread) {
        // CloseWindow ends the caller's event loop.
        scheduler::Fault("WaitEvent was called from another thread than the window's (%d)", d->thread);
        return FrameworkEvent{Event::CloseWindow};
    }
    // The fault is reported, but the window still waits.
    if (!IsTop())
        scheduler::Fault("WaitEvent was called on a window that is not the top window of thread %d",
                         d->thread);
    while (d->queue.empty()) {
        // A thread that EndProgramThreads is unwinding gets CloseWindow instead of waiting again.
        if (thread->unwinding)
            return FrameworkEvent{Event::CloseWindow};
        // Post wakes the thread only for this window; WaitsForInput also reads eventWaiter.
        thread->eventWaiter = this;
        // A Dialog wait counts the thread as idle for WaitForProgramThreads.
        WaitUntil([this] { return !d->queue.empty(); }, WaitKind::Dialog);
        thread->eventWaiter = nullptr;
    }
    const FrameworkEvent event = d->queue.front();
    d->queue.pop_front();
    return event;
}

bool ProgramWindow::HasEvents() const
{
    return !d->queue.empty();
}

void ProgramWindow::Post(const FrameworkEvent& event)
{
    scheduler::Enqueue(d->queue, event);
    // Otherwise the event stays queued until the next WaitEvent, as during RunThreadModal, where
    // eventWaiter is null.
    if (scheduler::ProgramThread* thread = scheduler::Find(d->thread); thread && thread->eventWaiter == this)
        WakeThread(d->thread);
}

void ProgramWindow::PostMouseEvents(QWidget* control, int controlNumber)
{
    d->watcher->WatchMouse(control, controlNumber);
}

namespace {
int timerTick = 10; // milliseconds of a hundredth of a second
} // namespace

void SetTimerTick(int milliseconds)
{
    // Values below 1 become 1, so a timer never gets interval 0.
    timerTick = std::max(1, milliseconds);
}

void ProgramWindow::SetTimer(int hundredths)
{
    // A negative interval becomes 0, which stops the timer.
    d->timerInterval = std::max(0, hundredths);
    if (d->timerInterval == 0)
        d->timer.stop();
    else
        d->timer.start(d->timerInterval * timerTick);
}

int ProgramWindow::TimerInterval() const
{
    return d->timerInterval;
}

void ProgramWindow::AddAlertKey(int key)
{
    // The mouse keys go to the watcher; they need no shortcut and no place in AlertWindows.
    if (key == MouseKey::Left || key == MouseKey::Right || key == MouseKey::LeftDouble) {
        d->watcher->AlertMouse(key);
        return;
    }
    // Arming a key again returns here, so each window has one shortcut per key.
    if (std::find(d->alertKeys.begin(), d->alertKeys.end(), key) != d->alertKeys.end())
        return;
    d->alertKeys.push_back(key);
    if (std::find(AlertWindows().begin(), AlertWindows().end(), this) == AlertWindows().end())
        AlertWindows().push_back(this);
    // Windows inside each other (child windows and panes in the frame) arm the same keys, which Qt then
    // finds ambiguous: whichever of the shortcuts Qt picks, the key goes to the innermost window that armed
    // it and holds the focus.
    auto* shortcut = new QShortcut(QKeySequence(key), d->widget);
    // The shortcut is live while the window containing the widget is active.
    shortcut->setContext(Qt::WindowShortcut);
    const auto deliver = [key] {
        QWidget* focus = QApplication::focusWidget();
        DeliverAlertKey(key, focus ? focus : QApplication::activeWindow());
    };
    QObject::connect(shortcut, &QShortcut::activated, d->watcher.get(), deliver);
    QObject::connect(shortcut, &QShortcut::activatedAmbiguously, d->watcher.get(), deliver);
    // Deletes the shortcut with the watcher, so a widget that outlives its ProgramWindow keeps no
    // shortcut that posts to it.
    QObject::connect(d->watcher.get(), &QObject::destroyed, shortcut, &QObject::deleteLater);
    // An open menu is a window of its own to Qt, where the window's shortcuts do not reach.
    static const bool watchingMenus = [] {
        qApp->installEventFilter(new PopupKeys(qApp));
        return true;
    }();
    Q_UNUSED(watchingMenus);
}

// Posts AlertKey to the innermost window around the widget that armed the key; false when there is none.
bool DeliverAlertKey(int key, QWidget* from)
{
    // Walks from the widget up through its parents; at each level the first window in the list
    // whose widget it is and that armed the key takes it.
    for (QWidget* widget = from; widget; widget = widget->parentWidget()) {
        for (ProgramWindow* window : AlertWindows()) {
            if (window->d->widget != widget ||
                std::find(window->d->alertKeys.begin(), window->d->alertKeys.end(), key) ==
                    window->d->alertKeys.end())
                continue;
            // A window under another of its thread's windows takes no input.
            if (!window->d->blocked)
                window->Post(FrameworkEvent{Event::AlertKey, 0, key});
            // A blocked window still consumes the key, so the windows around it do not get it
            // either.
            return true;
        }
        // A menu belongs to the window it opened from; any other window is a window of its own.
        if (widget->isWindow() && widget->windowType() != Qt::Popup)
            return false;
    }
    return false;
}

void ProgramWindow::SetBlockHandler(std::function<void(bool blocked)> handler)
{
    // Unblocks the old way, swaps the handler, then blocks again the new way, so the old way sees
    // its release first.
    const bool blocked = d->blocked;
    SetBlocked(false);
    d->blockHandler = std::move(handler);
    SetBlocked(blocked);
}

QObject* ProgramWindow::Receiver() const
{
    return d->watcher.get();
}

void ProgramWindow::SetBlocked(bool blocked)
{
    // Repeated calls with the same state do nothing, so restoreEnabled is taken only on a real
    // change.
    if (blocked == d->blocked)
        return;
    d->blocked = blocked;
    // With the widget deleted, only the flag changes.
    if (!d->widget)
        return;
    if (d->blockHandler) {
        d->blockHandler(blocked);
        return;
    }
    // A window the program itself disabled stays disabled afterwards.
    if (blocked) {
        // Qt sets WA_ForceDisabled when the widget itself was disabled explicitly.
        d->restoreEnabled = !d->widget->testAttribute(Qt::WA_ForceDisabled);
        d->widget->setEnabled(false);
    } else if (d->restoreEnabled) {
        d->widget->setEnabled(true);
    }
}

void ApplyThreadBlocking(ThreadNumber number)
{
    scheduler::ProgramThread* thread = scheduler::Find(number);
    if (!thread)
        return;
    const std::size_t count = thread->windows.size();
    // With three windows and no short wait, windows 0 and 1 are blocked and 2 is free; during a
    // short wait all three are blocked.
    for (std::size_t i = 0; i < count; ++i)
        thread->windows[i]->SetBlocked(i + 1 < count || thread->shortWaits > 0);
}

int RunThreadModal(QDialog& dialog)
{
    scheduler::ProgramThread* thread = scheduler::Running();
    if (!thread) {
        scheduler::Fault("a dialog was shown outside every program thread");
        return QDialog::Rejected;
    }
    const ThreadNumber number = thread->number;
    bool finished = false;
    int result = QDialog::Rejected;
    const QMetaObject::Connection connection =
        QObject::connect(&dialog, &QDialog::finished, &dialog, [&finished, &result, number](int answer) {
            finished = true;
            result = answer;
            WakeThread(number);
        });
    // The counter lets short waits nest, and while it is above 0 the top window is blocked as
    // well.
    ++thread->shortWaits;
    ApplyThreadBlocking(number);
    // The guard runs on every way out, unwinding included, and undoes the count and the blocking.
    const auto restore = qScopeGuard([&] {
        QObject::disconnect(connection);
        --thread->shortWaits;
        ApplyThreadBlocking(number);
    });
    // Over the thread's top window, or over nothing when the thread has none.
    PlaceOver(&dialog, TopWidget(*thread));
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
    KeepInsideVisibleArea(&dialog); // never beyond the screen, whatever size it asked for
    dialog.raise();
    dialog.activateWindow();
    // WakeThread from the finished handler resumes the thread, and WaitUntil then finds finished
    // true.
    WaitUntil([&finished] { return finished; }, WaitKind::Dialog);
    dialog.hide();
    return result;
}

quint64 TopWindowId(ThreadNumber number)
{
    scheduler::ProgramThread* thread = scheduler::Find(number);
    return thread && !thread->windows.empty() ? thread->windows.back()->d->id : 0;
}

bool WaitsForInput(ThreadNumber number)
{
    scheduler::ProgramThread* thread = scheduler::Find(number);
    // A short wait holds posted events back, so the thread is not counted as waiting for input.
    if (!thread || thread->windows.empty() || thread->shortWaits > 0)
        return false;
    ProgramWindow* top = thread->windows.back();
    // True only while the thread sits in its top window's WaitEvent with nothing left queued.
    return thread->eventWaiter == top && top->d->queue.empty();
}

QWidget* TopWindowWidget(ThreadNumber number)
{
    scheduler::ProgramThread* thread = scheduler::Find(number);
    return thread ? TopWidget(*thread) : nullptr;
}

bool InShortWait(ThreadNumber number)
{
    scheduler::ProgramThread* thread = scheduler::Find(number);
    return thread && thread->shortWaits > 0;
}

bool PostEvent(int event, int control, ThreadNumber thread)
{
    return PostEvent(FrameworkEvent{event, control}, thread);
}

bool PostEvent(const FrameworkEvent& event, ThreadNumber number)
{
    scheduler::ProgramThread* thread = scheduler::Find(number);
    // False only for an unknown or ended thread.
    if (!thread)
        return false;
    if (thread->windows.empty())
        scheduler::Enqueue(thread->pending, event);
    else
        thread->windows.back()->Post(event);
    return true;
}

} // namespace jornix
