/*
 * Runs a window's procedure. A WindowController owns its window's description, shows it through a
 * ProgramWindow and loops on the events posted there until a close is granted. Each event goes
 * first to the added WindowComponents in the order they were added, and reaches the controller's
 * overridable handlers only when none of them handles it. Run calls Init, the event loop and Kill,
 * closes the window and answers RESPONSE. Each controller enters a process-wide list when it is
 * built and leaves it when destroyed; OpenWindows and Find search that list.
 */
#include "platform/framework/WindowController.h"

#include "platform/framework/ToolbarController.h"
#include "platform/framework/WindowResizer.h"
#include "platform/runtime/MessageBox.h"
#include "platform/runtime/ProgramWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <algorithm>

namespace jornix {
namespace {

// A function-local static, so the list exists before the first controller registers, whatever the
// order of static initialisation.
std::vector<WindowController*>& Controllers()
{
    static std::vector<WindowController*> controllers;
    return controllers;
}

} // namespace

int WindowComponent::TakeEvent(const FrameworkEvent&)
{
    return Level::GoOn;
}

void WindowComponent::Reset(bool) {}

void WindowComponent::Update() {}

void WindowComponent::SetAlerts(WindowController&) {}

void WindowComponent::Kill() {}

WindowController::WindowController(const QString& procedureName, const QString& caption, WindowType kind,
                                   WindowDescription* frame)
    : window(caption, kind, frame), procedureName_(procedureName), thread_(CurrentThread())
{
    window.Root()->setProperty("procedure", procedureName);
    Controllers().push_back(this);
}

WindowController::~WindowController()
{
    // The sink is cleared first so that nothing is posted to a controller being destroyed; the
    // controller leaves the list last.
    window.SetEventSink({});
    CloseProgramWindow();
    std::erase(Controllers(), this);
}

// The overridable operations --------------------------------------------------------------------------------

int WindowController::EventLoop()
{
    // A window not yet shown is shown here, so program_ is set before the loop waits on it.
    if (!program_)
        ShowWindow();
    // In this file only a CloseWindow event whose OnCloseRequest answers GoOn sets closing_.
    while (!closing_)
        DispatchEvent(program_->WaitEvent());
    return Level::GoOn;
}

int WindowController::Init()
{
    // Resets the state so that Run can start again: a window closed without a response answers
    // Cancelled.
    RESPONSE = Response::Cancelled;
    closing_ = false;
    killed_ = false;
    openDone_ = false;
    return Level::GoOn;
}

int WindowController::Kill()
{
    // A second call before the next Init answers Handled and touches nothing, so each component is
    // killed once.
    if (killed_)
        return Level::Handled;
    killed_ = true;
    for (WindowComponent* component : components_)
        component->Kill();
    // A timer of 0 stops the open window's timer and keeps 0, so a later ShowWindow arms none.
    SetTimer(0);
    return Level::GoOn;
}

void WindowController::Open()
{
    window.ShowValues();
    if (FIRSTFIELD)
        window.Select(FIRSTFIELD);
}

void WindowController::SetFieldDefaults() {}

int WindowController::PrepareUpdate()
{
    // Only an Insert request gets SetFieldDefaults; every other request goes on untouched.
    if (REQUEST == Request::Insert)
        SetFieldDefaults();
    return Level::GoOn;
}

void WindowController::Reset(bool force)
{
    for (WindowComponent* component : components_)
        component->Reset(force);
    window.ShowValues();
}

int WindowController::Run()
{
    // Kill and CloseProgramWindow run even when Init declines, so a refused start still releases
    // the components and the window.
    if (Init() == Level::GoOn)
        EventLoop();
    Kill();
    CloseProgramWindow();
    return RESPONSE;
}

int WindowController::RunSubProcedure(int, int)
{
    return Response::Cancelled;
}

void WindowController::SetKeyAlerts()
{
    for (WindowComponent* component : components_)
        component->SetAlerts(*this);
}

int WindowController::OnAccepted(int control)
{
    // The toolbar looks first, then the button actions in the order added, then OK; a control
    // matching none answers GoOn.
    if (toolbar_ && toolbar_->TakeAccepted(control))
        return Level::Handled;
    for (const auto& [button, response] : buttonActions_) {
        if (button == control) {
            // SetResponse stores the response and posts CloseWindow, so the window closes through
            // the same path as any other close.
            SetResponse(response);
            return Level::Handled;
        }
    }
    if (OKCONTROL && control == OKCONTROL) {
        // OK does not close at once: Completed is posted, and OnWindowEvent refuses unreadable
        // entries before OnCompleted runs.
        Post(Event::Completed);
        return Level::Handled;
    }
    return Level::GoOn;
}

int WindowController::OnCompleted()
{
    Update();
    SetResponse(Response::Completed);
    return Level::GoOn;
}

int WindowController::OnCloseRequest()
{
    return Level::GoOn;
}

int WindowController::DispatchEvent(const FrameworkEvent& event)
{
    for (WindowComponent* component : components_)
        if (component->TakeEvent(event) == Level::Handled)
            return Level::Handled;
    if (event.control == 0)
        return OnWindowEvent(event);
    // A bound control writes what it holds in this thread, before anyone looks at the value.
    if ((event.event == Event::Accepted || event.event == Event::NewSelection) &&
        !window.WriteValues(event.control))
        return OnRejected(event.control);
    // Reached only when the control's value was written, or when the event writes none; a failed
    // write went to OnRejected, so OnAccepted and OnNewSelection see the stored value.
    switch (event.event) {
    case Event::Accepted:
        return OnAccepted(event.control);
    case Event::Selected:
        return OnSelected(event.control);
    case Event::NewSelection:
        return OnNewSelection(event.control);
    case Event::Rejected:
        return OnRejected(event.control);
    default:
        // Any other event on a control goes to OnFieldEvent, which answers GoOn unless overridden.
        return OnFieldEvent(event);
    }
}

int WindowController::OnFieldEvent(const FrameworkEvent&)
{
    return Level::GoOn;
}

int WindowController::OnWindowEvent(const FrameworkEvent& event)
{
    switch (event.event) {
    case Event::OpenWindow:
    case Event::GainFocus:
        // Open runs once per Init, on whichever of OpenWindow or GainFocus arrives first.
        if (!openDone_) {
            openDone_ = true;
            Open();
        }
        break;
    case Event::CloseWindow:
        if (OnCloseRequest() == Level::GoOn)
            closing_ = true;
        break;
    case Event::Completed:
        // An unreadable control stops the completion: its message is shown and OnCompleted is
        // skipped, so nothing is written.
        if (RefuseUnreadable() == Level::GoOn)
            OnCompleted();
        break;
    default:
        break;
    }
    return Level::GoOn;
}

void WindowController::Update()
{
    // Called without naming a control, unlike DispatchEvent's call for the one control that raised
    // the event; the components update after it.
    window.WriteValues();
    for (WindowComponent* component : components_)
        component->Update();
}

int WindowController::RefuseUnreadable()
{
    // 0 means no control is unreadable. Otherwise the message joins the control's title and its
    // picture's text, for example Date: "13/45/26" is not a valid date.
    const int control = window.UnreadableControl();
    if (!control)
        return Level::GoOn;
    // Nothing is written and the window stays, with the text as typed for the user to put right.
    const QString title = window.ControlTitle(control);
    const QString reason = window.PictureOf(control).NotValidText(window.TypedText(control));
    ShowMessageBox(MessageButton::Ok, MessageIcon::Exclamation, QStringLiteral("Invalid Entry"),
                   title.isEmpty() ? reason : title + QStringLiteral(": ") + reason);
    window.Select(control);
    return Level::Handled;
}

int WindowController::OnSelected(int)
{
    return Level::GoOn;
}

int WindowController::OnNewSelection(int)
{
    return Level::GoOn;
}

int WindowController::OnRejected(int control)
{
    // The control keeps the text typed and the focus, so that it can be put right.
    window.Select(control);
    return Level::GoOn;
}

// Non-overridable operations --------------------------------------------------------------------------------

void WindowController::AddToolbar(ToolbarController& toolbar)
{
    toolbar_ = &toolbar;
}

void WindowController::AddResizer(WindowResizer& resizer)
{
    resizer_ = &resizer;
    // The resizer is also a component, so it takes events and resets like the others.
    AddComponent(resizer);
}

void WindowController::AddButtonAction(int control, int response)
{
    buttonActions_.emplace_back(control, response);
}

void WindowController::AddUpdateTable(FileManager& table)
{
    updateTable_ = &table;
}

void WindowController::AddComponent(WindowComponent& component)
{
    // A component added twice is kept once, so it never sees an event twice.
    if (std::find(components_.begin(), components_.end(), &component) == components_.end())
        components_.push_back(&component);
}

void WindowController::ShowWindow()
{
    if (program_)
        return;
    // Taken again here, so it is the thread that shows the window rather than the one that built
    // the controller.
    thread_ = CurrentThread();
    program_ = std::make_unique<ProgramWindow>(window.Root());
    window.SetEventSink([this](int event, int control) {
        if (program_)
            program_->Post(FrameworkEvent{event, control});
    });
    // Keys and a timer asked for before the window was shown are armed now.
    for (int key : alertKeys_)
        AlertKey(key);
    if (timer_)
        program_->SetTimer(timer_);
    program_->Show();
    if (auto* child = qobject_cast<QMdiSubWindow*>(window.Root()); child && child->mdiArea())
        child->mdiArea()->setActiveSubWindow(child);
    OPENED = true;
}

bool WindowController::IsOpen() const
{
    return program_ != nullptr;
}

void WindowController::SetResponse(int response)
{
    RESPONSE = response;
    Post(Event::CloseWindow);
}

void WindowController::Post(int event, int control)
{
    if (program_)
        program_->Post(FrameworkEvent{event, control});
}

void WindowController::SetTimer(int hundredths)
{
    // Negative hundredths count as 0, which stops the timer: -5 stores 0.
    timer_ = std::max(0, hundredths);
    if (program_)
        program_->SetTimer(timer_);
}

void WindowController::AlertKey(int key)
{
    // alertKeys_ keeps every key asked for, so that ShowWindow can arm it later; armedKeys_ holds
    // the keys already given to the open ProgramWindow.
    if (std::find(alertKeys_.begin(), alertKeys_.end(), key) == alertKeys_.end())
        alertKeys_.push_back(key);
    // A key armed twice would be ambiguous to Qt and reach nobody.
    if (program_ && std::find(armedKeys_.begin(), armedKeys_.end(), key) == armedKeys_.end()) {
        armedKeys_.push_back(key);
        program_->AddAlertKey(key);
    }
}

void WindowController::BringForward()
{
    QWidget* root = window.Root();
    if (root->isMinimized())
        root->showNormal();
    // A minimised window is restored first, even when it is already the active one.
    if (IsActive())
        return;
    // A subwindow in an MDI area is activated through its area; any other root is raised and
    // activated itself.
    if (auto* child = qobject_cast<QMdiSubWindow*>(root); child && child->mdiArea()) {
        child->mdiArea()->setActiveSubWindow(child);
    } else {
        root->raise();
        root->activateWindow();
    }
}

bool WindowController::IsMinimized() const
{
    return window.Root()->isMinimized();
}

bool WindowController::IsActive() const
{
    QWidget* root = window.Root();
    if (auto* child = qobject_cast<QMdiSubWindow*>(root); child && child->mdiArea())
        return child->mdiArea()->activeSubWindow() == child;
    return root->isActiveWindow();
}

std::vector<WindowController*> WindowController::OpenWindows()
{
    std::vector<WindowController*> open;
    for (WindowController* controller : Controllers())
        if (controller->IsOpen())
            open.push_back(controller);
    return open;
}

WindowController* WindowController::Find(const QString& procedureName)
{
    const std::vector<WindowController*> open = OpenWindows();
    // Searched from the newest back, so of several open windows of one procedure, the one built
    // last is found.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if ((*it)->procedureName_ == procedureName)
            return *it;
    return nullptr;
}

void WindowController::CloseProgramWindow()
{
    if (!program_)
        return;
    // The sink is cleared before the ProgramWindow is destroyed, so that no event is posted into a
    // queue being freed.
    window.SetEventSink({});
    window.Root()->hide();
    program_.reset();
}

} // namespace jornix
