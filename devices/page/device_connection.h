#pragma once
// A device's connection as a page or a tool holds it: the command channel,
// the cable's and the receiver's notification interfaces with their
// listeners, and the worker that runs every exchange with the device in
// posting order. Results and notification codes come back on the thread that
// owns the connection (the UI thread in the program).

#include "devices/page/notification_listener.h"
#include "devices/page/page_worker.h"
#include "transport/command_channel.h"

#include <QObject>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class CDeviceConnection : public QObject {
    Q_OBJECT
public:
    explicit CDeviceConnection(QObject* parent = nullptr);
    // Stop().
    ~CDeviceConnection() override;

    CCommandChannel& Channel() { return channel_; }
    // 1 while the device is reached through its receiver, 0 on its cable.
    int IsReceiver() const { return receiver_; }
    void SetReceiver(int receiver) { receiver_ = receiver; }

    // Opens the cable's or the receiver's notification interface (chosen by
    // the slot kind) and starts its listener.
    bool OpenNotificationInterface(const std::string& path, int kind);
    void CloseNotificationInterface(int kind);
    void CloseNotificationInterfaces();
    bool IsNotificationOpen(int kind) const;

    // Runs `exchange` on the worker; `done` then runs on the connection's
    // thread with the exchange's result, unless the connection is gone.
    void Run(std::function<int()> exchange, std::function<void(int)> done = {});
    // Nothing queued or running, and every result delivered.
    bool IsIdle() const { return worker_.IsIdle() && undeliveredResults_ == 0; }
    // For a tool without an event loop: blocks until the worker has nothing
    // left, delivering the results it posted meanwhile (whose `done` may run more).
    void WaitUntilIdle();
    // Inside an exchange only: waits, cut short (false) when the connection is stopping.
    bool Pause(std::chrono::milliseconds duration) { return worker_.Pause(duration); }
    // Ends the worker (the running exchange finishes, queued ones are
    // dropped) and both listeners.
    void Stop();

signals:
    // A code a listener read.
    void NotificationReceived(uint16_t code);

private:
    CNotificationListener& ListenerFor(int kind);
    const CNotificationListener& ListenerFor(int kind) const;
    void PostCode(uint16_t code);

    std::atomic<int> undeliveredResults_{0};
    CCommandChannel channel_;
    int receiver_ = 0;
    CNotificationListener cableListener_;
    CNotificationListener receiverListener_;
    CPageWorker worker_;
};
