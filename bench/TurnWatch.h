#pragma once

// The longest turn of the GUI thread while a benchmark's figure runs: the longest gap between two ticks of a
// 1 ms timer, from Start until StopMs.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace jornix::bench {

class TurnWatch
{
public:
    TurnWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
    }
    void Start()
    {
        longest_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    double StopMs()
    {
        timer_.stop();
        return double(longest_) / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

} // namespace jornix::bench
