/*
 * Keeps the pad's light in three forms that must agree: light_, the page's copy block_ that
 * PutPadLight writes it into, and the profile file. Reads come back through TakeBlock, which
 * rebuilds block_ and light_ from the pad and stores them. Changes go the other way through
 * KeepLight, Store and Queue, which converts the block to the pad's bytes and hands it to pending_
 * so that one worker job sends the newest. core_ is used only inside worker jobs, except in the
 * destructor after Stop.
 */
#include "devices/mousepad/mousepad_session.h"

#include <memory>

CMousePadSession::CMousePadSession(QObject* parent) : QObject(parent)
{
    profile_.SetDeviceEntryIndex(0);
}

CMousePadSession::~CMousePadSession()
{
    // Stop comes first so that no worker job can be inside SendPending while the leftover block is
    // taken and written from this thread.
    connection_.Stop();
    // The worker is gone: the block it had not sent yet goes out from here.
    if (const std::optional<MousePadBlock> last = pending_.Take())
        core_.WriteBlock(*last, 0);
}

// Device.

void CMousePadSession::ReadSettingsInto(ReadBack& read)
{
    read.settingsResult = core_.ReadSettings();
    read.profile = core_.CurrentProfile();
    read.block = core_.Block();
}

void CMousePadSession::Load()
{
    // Both lambdas share this: the worker fills it, then the done callback reads it on the
    // session's thread.
    auto read = std::make_shared<ReadBack>();
    connection_.Run(
        [this, read] {
            read->infoResult = core_.ReadInfo();
            read->info = core_.InfoBlock();
            ReadSettingsInto(*read);
            // The done callback ignores this value and checks the two results stored in `read`.
            return read->settingsResult;
        },
        [this, read](int) {
            if (read->infoResult == kResultSuccess)
                info_ = read->info;
            if (read->settingsResult == kResultSuccess)
                TakeBlock(read->profile, read->block);
            emit Loaded(read->infoResult, read->settingsResult);
        });
}

void CMousePadSession::Refresh()
{
    auto read = std::make_shared<ReadBack>();
    connection_.Run(
        [this, read] {
            ReadSettingsInto(*read);
            return read->settingsResult;
        },
        [this, read](int result) {
            if (result == kResultSuccess)
                TakeBlock(read->profile, read->block);
            emit Refreshed(result);
        });
}

// The pad's lighting is taken over the profile's and stored.
void CMousePadSession::TakeBlock(uint8_t profile, const MousePadBlock& read)
{
    block_ = PadBlockFromDevice(profile, read, lightNames_);
    // Only bytes 1..8 go into the light; its other fields keep their values from light_.
    light_ = PadLightOf(block_, light_);
    Store();
}

void CMousePadSession::TakeNotification(uint16_t code)
{
    if (code == kNotifyPadCounted)
        counted_ = (counted_ + 1) % kPadCountedRun;
}

// Profile.

void CMousePadSession::SetProfilePaths(const std::string& profile, const std::string& defaults,
                                       const std::string& lightConfig)
{
    profile_.SetDefaultProfilePath(defaults);
    profile_.SetProfilePath(profile);
    profile_.SetLightConfigPath(lightConfig);
}

void CMousePadSession::LoadProfile()
{
    profile_.LoadProfile(profile_.GetProfilePath());
    KeepLight(profile_.ReadLightInfo());
}

bool CMousePadSession::Store()
{
    profile_.WriteLightInfo(light_);
    return SaveProfile();
}

// A session without a profile file (a tool's) keeps its light in memory.
bool CMousePadSession::SaveProfile()
{
    const bool saved = profile_.GetProfilePath().empty() || profile_.Save();
    // Emits only on the change from saving to failing. Two failures in a row emit once, and after
    // a success the next failure emits again.
    if (!saved && !saveFailing_)
        emit ProfileNotSaved();
    saveFailing_ = !saved;
    return saved;
}

// Changes.

void CMousePadSession::KeepLight(const LightInfoRecord& light)
{
    light_ = light;
    PutPadLight(block_, light_);
}

bool CMousePadSession::SetLight(const LightInfoRecord& light)
{
    KeepLight(light);
    Store();
    return Send();
}

bool CMousePadSession::Send()
{
    return Queue(block_);
}

bool CMousePadSession::SendLight(const LightInfoRecord& light)
{
    // This is a copy, so block_ and light_ stay as they were.
    MousePadBlock copy = block_;
    PutPadLight(copy, light);
    return Queue(copy);
}

bool CMousePadSession::Queue(const MousePadBlock& copy)
{
    if (!Channel().IsOpen())
        return false;
    // The conversion to the pad's bytes happens here, so pending_ holds exactly what is written.
    if (!pending_.Replace(PadBlockForDevice(copy, lightNames_)))
        return true;  // the queued send takes the new block
    connection_.Run([this] { return SendPending(); },
                    [this](int result) {
                        lastWrite_ = result;
                        emit SettingsWritten(result);
                    });
    return true;
}

int CMousePadSession::SendPending()
{
    // Pause's result is not checked; the pending block is taken either way.
    if (const auto wait = pending_.WaitBeforeSend(); wait.count() > 0)
        connection_.Pause(wait);
    const std::optional<MousePadBlock> block = pending_.Take();
    // With nothing left to send there is no write, and the job reports kResultNoReply.
    if (!block)
        return kResultNoReply;
    // Profile slot 0 is the slot the program writes.
    const int result = core_.WriteBlock(*block, 0);
    pending_.MarkSent();
    return result;
}
