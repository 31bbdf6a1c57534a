/*
 * Drives one run of the update program and reports a single end for it. Start checks for the
 * program and launches it. OnEvent turns relay events into an end or a progress value. The
 * program's own exit starts a one-shot grace timer, and its timeout ends the run as unfinished.
 * End is the only exit: it clears running_ and stops the timer before emitting, so a late event, a
 * second exit or a stale timeout after the end emits nothing.
 */
#include "features/firmware_update.h"

#include <QFileInfo>

#include <algorithm>

const char* UpdateEndTextId(UpdateEnd end)
{
    switch (end) {
    case UpdateEnd::Finished:
        return nullptr;
    case UpdateEnd::Failed:
    case UpdateEnd::EndedUnfinished:
        return "update_failed_text";
    case UpdateEnd::ProgramMissing:
        return "update_program_missing_text";
    case UpdateEnd::NotStarted:
        return "update_program_not_started_text";
    }
    return nullptr;
}

CFirmwareUpdate::CFirmwareUpdate(QObject* parent) : QObject(parent)
{
    lastEventGrace_.setSingleShot(true);
    lastEventGrace_.setInterval(kLastEventGrace);
    connect(&lastEventGrace_, &QTimer::timeout, this, [this] { End(UpdateEnd::EndedUnfinished); });
    connect(&program_, &CProgramRun::Ended, &lastEventGrace_, qOverload<>(&QTimer::start));
}

std::optional<UpdateEnd> CFirmwareUpdate::Start(const QString& folder)
{
    if (running_)
        return std::nullopt;
    const QString path = folder + QLatin1String(kFirmwareUpdateProgram);
    if (!QFileInfo(path).isFile())
        return UpdateEnd::ProgramMissing;
    if (!program_.Start(path, {QString::fromLatin1(kFirmwareUpdateArguments)}, folder))
        return UpdateEnd::NotStarted;
    lastEventGrace_.stop();  // the last run's end, if still in its grace, is no more
    running_ = true;
    progress_ = 0;
    return std::nullopt;
}

void CFirmwareUpdate::OnEvent(int event, int value)
{
    if (!running_)
        return;
    switch (event) {
    case CUpdateItems::kRelayFinished:
        End(UpdateEnd::Finished);
        break;
    case CUpdateItems::kRelayFailed:
    case CUpdateItems::kRelayFailedToo:
        End(UpdateEnd::Failed);
        break;
    case CUpdateItems::kRelayProgress:
        // Progress outside 0..100 is held in range: 130 reads as 100 and -5 as 0.
        progress_ = std::clamp(value, 0, 100);
        break;
    default:
        break;
    }
}

void CFirmwareUpdate::End(UpdateEnd end)
{
    if (!running_)
        return;
    running_ = false;
    lastEventGrace_.stop();
    emit Ended(end);
}
