#include "platform/runtime/WorkInTurns.h"

#include "platform/runtime/ProgramThreads.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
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

bool& FirstSizeKept()
{
    static bool kept = false;
    return kept;
}

// The units of the turn after one of `most` units that ran `ranNs` on the program thread.
int NextSize(int most, qint64 ranNs, int firstSize)
{
    if (FirstSizeKept())
        return firstSize;
    const qint64 fits = ranNs > 0 ? qint64(most) * WorkInTurns::TurnMs * 1000000 / ranNs : qint64(most) * 2;
    return int(std::clamp<qint64>(
        fits, 1, std::min<qint64>(qint64(most) * 2, qint64(firstSize) * WorkInTurns::MostGrowth)));
}

void RunTurns(const WorkInTurns::Work& work)
{
    if (work.begin && !work.begin())
        return;
    // Without a screen (a tool, a test without one) the work runs all the same.
    std::unique_ptr<TurnsProgress> progress;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        progress = std::make_unique<TurnsProgress>(work, work.total ? work.total() : 0);
    const int first = std::max(1, work.firstSize);
    int most = first;
    for (;;) {
        qint64 done = 0;
        const qint64 before = RunNanoseconds();
        const WorkInTurns::Turn turn = work.turn(most, done);
        most = NextSize(most, RunNanoseconds() - before, first);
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

void WorkInTurns::KeepFirstSize(bool keep)
{
    FirstSizeKept() = keep;
}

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
