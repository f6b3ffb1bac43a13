#include "platform/runtime/BesideProgram.h"

#include <QCoreApplication>
#include <QTimer>

// How the work wakes the program thread that waits for it. The scheduler lives on the GUI thread, so the work
// posts the wake to the GUI loop. A post from another OS thread reaches the loop through its wake-up
// descriptor, which a forked copy of the process shares: that copy's loop may take the wake-up, and this
// process's loop would sleep on with the wake still queued. So the waiting thread is also looked at by a
// timer of its own loop every LookMs, which no copy can take; the post only makes the usual case quicker.
// Whether there is something to hear is kept in counters that the waiting thread reads after every resume,
// so a wake that comes twice, late, or not at all loses nothing.
namespace jornix {

BesideProgram::BesideProgram() = default;

BesideProgram::~BesideProgram()
{
    Cancel();
    Join();
}

void BesideProgram::Start(int parts, std::function<void(int part)> work)
{
    work_ = std::move(work);
    left_ = parts;
    threads_.reserve(std::size_t(parts));
    for (int part = 0; part < parts; ++part)
        threads_.emplace_back([this, part] {
            work_(part);
            if (left_.fetch_sub(1) == 1)
                WakeWaiting();
        });
}

void BesideProgram::Tell()
{
    ++told_;
    WakeWaiting();
}

bool BesideProgram::Heard() const
{
    return left_ == 0 || told_ != heard_;
}

// The counters are written before `waiting_` is read here, and Wait writes `waiting_` before it reads the
// counters: either the work sees the waiting thread, or the waiting thread sees what the work did.
void BesideProgram::WakeWaiting() const
{
    const ThreadNumber thread = waiting_;
    if (thread > 0 && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [thread] { WakeThread(thread); }, Qt::QueuedConnection);
}

BesideProgram::Woken BesideProgram::Wait()
{
    const ThreadNumber thread = CurrentThread();
    if (thread <= 0) {
        Join();
        return Woken::Ended;
    }
    if (!look_) {
        look_ = std::make_unique<QTimer>();
        look_->setTimerType(Qt::PreciseTimer);
        look_->setInterval(LookMs);
        QObject::connect(look_.get(), &QTimer::timeout, [this, thread] {
            if (Heard())
                WakeThread(thread);
        });
    }
    waiting_ = thread;
    look_->start();
    WaitUntil([this] { return Heard(); }, WaitKind::Work);
    look_->stop();
    waiting_ = 0;
    if (left_ == 0)
        return Woken::Ended;
    if (const unsigned told = told_; told != heard_) {
        heard_ = told;
        return Woken::Told;
    }
    return Woken::ThreadEnding;
}

void BesideProgram::Join()
{
    for (std::thread& thread : threads_)
        if (thread.joinable())
            thread.join();
}

void BesideProgram::Run(const std::function<void()>& work)
{
    if (CurrentThread() <= 0) {
        work();
        return;
    }
    BesideProgram beside;
    beside.Start(1, [&work](int) { work(); });
    // Nothing is told: the wait ends with the work, or with the thread (the destructor still joins it).
    while (beside.Wait() == Woken::Told) {
    }
}

} // namespace jornix
