#pragma once
// Measuring the UI thread's stalls: a 2 ms timer on the UI thread notes every
// gap between its ticks. Wall-clock gaps include what the system takes for
// other processes, so the figure is an upper bound on the program's own stalls.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>

class CStallMeter {
public:
    static constexpr int kTickMs = 2;

    CStallMeter()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longestNs_ = std::max(longestNs_, now - lastNs_ - kTickMs * 1000000LL);
            lastNs_ = now;
        });
    }
    void Start()
    {
        longestNs_ = 0;
        clock_.start();
        lastNs_ = 0;
        timer_.start(kTickMs);
    }
    double LongestMs()
    {
        timer_.stop();
        return longestNs_ / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
};

// Runs the UI thread's events until `condition` holds; false after `ms`.
inline bool RunUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
