/*
 * Keeps a logind delay inhibitor while the machine is awake and turns PrepareForSleep signals into
 * Suspending and Resumed. Start subscribes to the signal and asks for the first inhibitor. On true
 * the watch emits Suspending and waits for SleepReady to close the descriptor, which lets sleep go
 * on. On false it asks for a new inhibitor before emitting Resumed. The Inhibit call is
 * asynchronous: asking_ keeps a second request from starting while one is under way, and ready_
 * covers a reply that lands after SleepReady.
 */
#include "platform/sleep_watch.h"

#include "platform/diag_log.h"
#include "platform/trace.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kInhibitWhat = "sleep";
constexpr const char* kInhibitWhy = "Device settings are put back after sleep";
constexpr const char* kInhibitMode = "delay";

}  // namespace

CSleepWatch::CSleepWatch(QString who, QObject* parent) : QObject(parent), who_(std::move(who)) {}

CSleepWatch::~CSleepWatch()
{
    ReleaseInhibitor();
}

bool CSleepWatch::Start(const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        LogOnce(QStringLiteral("no system bus: settings are not read again after sleep"));
        return false;
    }
    bus_ = bus;
    const bool subscribed =
        bus_.connect(QString::fromLatin1(kLoginService), QString::fromLatin1(kLoginPath),
                     QString::fromLatin1(kLoginManager), QStringLiteral("PrepareForSleep"), this,
                     SLOT(OnPrepareForSleep(bool)));
    if (!subscribed)
        Trace("PrepareForSleep not followed");
    // Even when the subscription failed the inhibitor is taken, and Start reports true because the
    // bus itself is connected.
    TakeInhibitor();
    return true;
}

void CSleepWatch::OnPrepareForSleep(bool sleeping)
{
    if (sleeping == sleeping_)
        return;  // a repeated announcement
    sleeping_ = sleeping;
    // Cleared on every change, so only a SleepReady from the current sleep can make a late Inhibit
    // reply drop its descriptor.
    ready_ = false;
    if (sleeping) {
        emit Suspending();
        return;
    }
    TakeInhibitor();
    emit Resumed();
}

void CSleepWatch::SleepReady()
{
    if (!sleeping_)
        return;
    ready_ = true;
    ReleaseInhibitor();
}

void CSleepWatch::TakeInhibitor()
{
    if (HoldsInhibitor() || asking_)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kLoginService), QString::fromLatin1(kLoginPath),
                                                       QString::fromLatin1(kLoginManager), QStringLiteral("Inhibit"));
    call << QString::fromLatin1(kInhibitWhat) << who_ << QString::fromLatin1(kInhibitWhy)
         << QString::fromLatin1(kInhibitMode);
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        asking_ = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *done;
        if (reply.isError()) {
            LogOnce(QStringLiteral("no login manager (%1): settings are not read again after sleep")
                        .arg(reply.error().name()));
            return;
        }
        // Our own descriptor: the reply's copies go with the reply.
        const int descriptor = fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0) {
            Trace("sleep inhibitor not kept");
            return;
        }
        inhibitor_ = descriptor;
        // Example: an Inhibit asked at resume is still unanswered when the next sleep comes and
        // SleepReady finds nothing to close; the reply arrives, ready_ is true, and the new
        // descriptor is closed at once.
        if (ready_)  // asked for before the last sleep, answered after its steps
            ReleaseInhibitor();
    });
}

void CSleepWatch::ReleaseInhibitor()
{
    if (!HoldsInhibitor())
        return;
    close(inhibitor_);
    inhibitor_ = -1;
}

void CSleepWatch::LogOnce(const QString& why)
{
    if (logged_)
        return;
    logged_ = true;
    // One line for the watch's whole life: whichever of a missing bus or a missing login manager
    // comes first is written, later ones are dropped.
    WriteLogLine(("SleepWatch>" + why).toStdString());
}
