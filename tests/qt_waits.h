#pragma once
// Running the Qt event loop in tests until something observable happened,
// never for a guessed time: the bound is the test's patience (test_waits.h).

#include "test_waits.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

// Runs the event loop until done() or the time is up; returns done().
inline bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = kTestPatience.count())
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// Runs the event loop until a timer of ms, started now, has fired: by then
// every timer due earlier and every event posted before has been handled,
// however late the machine runs them.
inline bool RunEventsFor(int ms)
{
    QObject context;
    bool passed = false;
    QTimer::singleShot(ms, Qt::PreciseTimer, &context, [&passed] { passed = true; });
    return RunEventsUntil([&passed] { return passed; });
}
