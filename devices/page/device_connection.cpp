/*
 * Moves worker results and listener codes onto the thread the connection lives in, by queued
 * invocations on itself. Run keeps undeliveredResults_ in step with those invocations, so IsIdle
 * counts a result as pending until its done callback has run.
 */
#include "devices/page/device_connection.h"

#include "transport/device_table.h"

#include <QCoreApplication>
#include <QPointer>

CDeviceConnection::CDeviceConnection(QObject* parent)
    : QObject(parent),
      cableListener_([this](uint16_t code) { PostCode(code); }),
      receiverListener_([this](uint16_t code) { PostCode(code); })
{
}

CDeviceConnection::~CDeviceConnection()
{
    Stop();
}

void CDeviceConnection::PostCode(uint16_t code)
{
    // The call is queued on this object, so the signal is emitted on its thread whichever thread
    // the listener read on.
    QMetaObject::invokeMethod(this, [this, code] { emit NotificationReceived(code); }, Qt::QueuedConnection);
}

void CDeviceConnection::Stop()
{
    // The worker first: its exchanges use the channel.
    worker_.Stop();
    CloseNotificationInterfaces();
}

CNotificationListener& CDeviceConnection::ListenerFor(int kind)
{
    // Receiver and second-keyboard kinds use the receiver's listener; every other kind uses the
    // cable's.
    return kind == kKindMouseReceiver || kind == kKindKeyboardSecond ? receiverListener_ : cableListener_;
}

const CNotificationListener& CDeviceConnection::ListenerFor(int kind) const
{
    return kind == kKindMouseReceiver || kind == kKindKeyboardSecond ? receiverListener_ : cableListener_;
}

bool CDeviceConnection::OpenNotificationInterface(const std::string& path, int kind)
{
    return ListenerFor(kind).Open(path);
}

void CDeviceConnection::CloseNotificationInterface(int kind)
{
    ListenerFor(kind).Close();
}

void CDeviceConnection::CloseNotificationInterfaces()
{
    cableListener_.Close();
    receiverListener_.Close();
}

bool CDeviceConnection::IsNotificationOpen(int kind) const
{
    return ListenerFor(kind).IsOpen();
}

void CDeviceConnection::Run(std::function<int()> exchange, std::function<void(int)> done)
{
    QPointer<CDeviceConnection> self(this);
    worker_.Post([self, exchange = std::move(exchange), done = std::move(done)] {
        const int result = exchange();
        // Checked on the worker so that a result for a destroyed connection is dropped. It is
        // checked again before done, since the connection can be destroyed while the invocation
        // waits.
        if (!done || !self)
            return;
        // Raised before posting, so IsIdle stays false between the worker going idle and done
        // running.
        ++self->undeliveredResults_;
        QMetaObject::invokeMethod(
            self.data(), [self, done, result] {
                if (!self)
                    return;
                --self->undeliveredResults_;
                done(result);
            },
            Qt::QueuedConnection);
    });
}

void CDeviceConnection::WaitUntilIdle()
{
    // Repeats because a delivered done may call Run again and give the worker more work.
    do {
        worker_.WaitUntilIdle();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    } while (!worker_.IsIdle());
}
