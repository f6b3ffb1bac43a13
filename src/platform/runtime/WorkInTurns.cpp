#include "platform/runtime/WorkInTurns.h"

#include "platform/runtime/ProgramThreads.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QVBoxLayout>

#include <memory>

namespace jornix {
namespace {

QSet<QString>& RunningWorks()
{
    static QSet<QString> running;
    return running;
}

// How far the work has come: its text above a bar.
class TurnsProgress : public QWidget
{
public:
    TurnsProgress(const WorkInTurns::Work& work, qint64 total)
        : QWidget(nullptr, Qt::Dialog), bar_(new QProgressBar(this)), total_(qMax<qint64>(total, 1))
    {
        setObjectName(work.windowName);
        setWindowTitle(QCoreApplication::applicationName());
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(work.text, this));
        layout->addWidget(bar_);
        bar_->setObjectName(QStringLiteral("Progress"));
        bar_->setRange(0, Steps);
        bar_->setValue(0);
        show();
    }
    // Beyond the total the bar stays full until the end.
    void Advance(qint64 done)
    {
        done_ += done;
        bar_->setValue(int(qMin<qint64>(done_, total_) * Steps / total_));
    }

private:
    static constexpr int Steps = 1000; // the bar counts in thousandths, whatever the total
    QProgressBar* bar_;
    qint64 total_;
    qint64 done_ = 0;
};

void RunTurns(const WorkInTurns::Work& work)
{
    if (work.begin && !work.begin())
        return;
    // Without a screen (a tool, a test without one) the work runs all the same.
    std::unique_ptr<TurnsProgress> progress;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        progress = std::make_unique<TurnsProgress>(work, work.total ? work.total() : 0);
    for (;;) {
        qint64 done = 0;
        const WorkInTurns::Turn turn = work.turn(done);
        if (progress)
            progress->Advance(done);
        if (turn != WorkInTurns::Turn::More)
            break;
        YieldNow(); // the bar paints, the other windows go on
    }
    progress.reset();
    if (work.end)
        work.end();
}

} // namespace

bool WorkInTurns::Running(const QString& name)
{
    return RunningWorks().contains(name);
}

bool WorkInTurns::Start(Work work)
{
    if (Running(work.name))
        return false;
    RunningWorks().insert(work.name);
    const ThreadNumber thread = StartProcedureThread([work] {
        struct Done
        {
            QString name;
            ~Done() { RunningWorks().remove(name); }
        } done{work.name};
        RunTurns(work);
    });
    if (thread == 0) {
        RunningWorks().remove(work.name);
        return false;
    }
    return true;
}

} // namespace jornix
