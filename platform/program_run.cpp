/*
 * Starts a program detached from this process and learns of its end through a Linux process
 * descriptor (pidfd) watched by a socket notifier on the event loop. Start opens both; OnEnded,
 * reached from the notifier or a zero-delay timer, closes them through StopWatching and emits
 * Ended once.
 */
#include "platform/program_run.h"

#include "platform/trace.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

CProgramRun::CProgramRun(QObject* parent) : QObject(parent) {}

CProgramRun::~CProgramRun()
{
    StopWatching();
}

bool CProgramRun::Start(const QString& program, const QStringList& arguments, const QString& folder)
{
    // One run at a time: a second Start while the first is still taken to run starts nothing and
    // fails.
    if (running_)
        return false;
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, folder, &pid))
        return false;
    running_ = true;
    // A descriptor of the process itself: readable once it has ended,
    // whoever reaps it.
    // (glibc's own wrapper lacks C linkage in this release.)
    processFd_ = static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (processFd_ < 0) {
        if (errno == ESRCH)  // already over
            QTimer::singleShot(0, this, &CProgramRun::OnEnded);
        else
            Trace("the started program's end cannot be watched");
        return true;
    }
    endWatch_ = new QSocketNotifier(processFd_, QSocketNotifier::Read, this);
    connect(endWatch_, &QSocketNotifier::activated, this, &CProgramRun::OnEnded);
    return true;
}

void CProgramRun::OnEnded()
{
    // Watching stops before the flag is checked, so a descriptor that stays readable fires no
    // further calls.
    StopWatching();
    if (!running_)
        return;
    running_ = false;
    emit Ended();
}

void CProgramRun::StopWatching()
{
    delete endWatch_;
    endWatch_ = nullptr;
    if (processFd_ >= 0)
        close(processFd_);
    processFd_ = -1;
}
