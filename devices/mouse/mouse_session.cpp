/*
 * Drives one mouse from the session's thread while its device exchanges run on the connection's
 * worker. Each device operation gives connection_.Run two lambdas: one runs on the worker, uses
 * core_ and fills a shared_ptr holder; the other receives the int result on the session's thread,
 * copies the holder into members and emits one signal. A change edits values_, Store writes them
 * into the profile and saves it, and Queue places a block in pending_, starting a worker job only
 * when none is queued. The destructor stops the worker and then writes whatever block is left.
 */
#include "devices/mouse/mouse_session.h"

#include "devices/mouse/mouse_page_rules.h"
#include "features/macro_device.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"

#include <algorithm>
#include <memory>

namespace {

// What the worker read for Load.
struct LoadedData {
    DeviceDataOutcome outcome = DeviceDataOutcome::kNotReady;
    std::array<uint8_t, kInfoBlockSize> info{};
    CMouseKeyTable keyTable;
    bool firmwareOutdated = false;
    uint16_t firmwareVersion = 0;
    // Stays kResultNoReply, with the block zeroed, when the outcome rules out a settings read, so
    // the completion takes no block.
    int settingsResult = kResultNoReply;
    MouseSettingsBlock block{};
};

// Fields the mouse never gets: a change of only these is stored, not sent.
bool SentFieldsDiffer(const MouseSettings& a, const MouseSettings& b)
{
    // Only fields from kReportRate up to kMouseSettingCount are compared. If two settings differ
    // only in a field before kReportRate, this returns false and SetSettings stores the change
    // without sending a block.
    for (size_t field = kReportRate; field < kMouseSettingCount; ++field) {
        if (a[field] != b[field])
            return true;
    }
    return false;
}

}  // namespace

CMouseSession::CMouseSession(QObject* parent) : QObject(parent)
{
    profile_.SetDeviceEntryIndex(0);
}

CMouseSession::~CMouseSession()
{
    // Stop comes first so the worker no longer touches pending_ or core_; core_ is then used from
    // this thread, and the waiting block goes out with its own slot and first byte.
    connection_.Stop();
    // The worker is gone: the block it had not sent yet goes out from here.
    if (const std::optional<PendingBlock> last = pending_.Take())
        core_.WriteValues(last->values, last->slot, last->firstByte);
}

// Device.

void CMouseSession::Load()
{
    // Held by shared_ptr because both lambdas capture it: the worker lambda fills it and the
    // completion reads it after Load has returned.
    auto data = std::make_shared<LoadedData>();
    connection_.Run(
        [this, data, keyPositions = keyPositionsPath_] {
            core_.SetKeyPositionFile(CKeyPositionFile(keyPositions));
            data->outcome = core_.ReadDeviceData();
            data->info = core_.InfoBlock();
            data->keyTable = core_.KeyTable();
            data->firmwareOutdated = core_.FirmwareOutdated();
            data->firmwareVersion = core_.FirmwareVersion();
            if (SettingsReadable(data->outcome)) {
                data->settingsResult = core_.ReadBlock();
                data->block = core_.Block();
            }
            return data->settingsResult;
        },
        [this, data](int) {
            // The outcome is always recorded, but the information block, key table and firmware
            // fields from an earlier load stay unless this outcome allows a settings read.
            loadOutcome_ = data->outcome;
            if (SettingsReadable(data->outcome)) {
                info_ = data->info;
                keyTable_ = data->keyTable;
                firmwareOutdated_ = data->firmwareOutdated;
                firmwareVersion_ = data->firmwareVersion;
            }
            // Only a successful read is taken, and TakeBlock also saves the profile; Loaded is
            // emitted in every case.
            if (data->settingsResult == kResultSuccess)
                TakeBlock(data->block);
            emit Loaded(data->outcome, data->settingsResult);
        });
}

void CMouseSession::Refresh()
{
    auto block = std::make_shared<MouseSettingsBlock>();
    connection_.Run(
        [this, block] {
            const int result = core_.ReadBlock();
            *block = core_.Block();
            return result;
        },
        [this, block](int result) {
            if (result == kResultSuccess)
                TakeBlock(*block);
            emit Refreshed(result);
        });
}

// The settings the mouse may change itself (and its profile number) are taken
// over and stored; the profile keeps the rest.
void CMouseSession::TakeBlock(const MouseSettingsBlock& block)
{
    // The whole block is kept for CurrentProfile and TakeDeviceBlock, only the kReadBack fields
    // enter values_, and the values are stored but not sent, since they came from the mouse.
    block_ = block;
    TakeSettingsBlock(block, lightNames_, BlockFields::kReadBack, values_);
    Store();
}

void CMouseSession::TakeDeviceBlock(BlockFields fields)
{
    TakeSettingsBlock(block_, lightNames_, fields, values_);
}

bool CMouseSession::IsLinkedNow()
{
    return Channel().IsOpen() && Channel().CheckLink();
}

void CMouseSession::ReadPower()
{
    auto block = std::make_shared<std::array<uint8_t, kPowerBlockLength>>();
    const bool wireless = connection_.IsReceiver() != 0;
    // When the mouse is not linked the worker returns 0, which is not kResultSuccess, so the
    // completion returns without PowerRead and power_ keeps its last value.
    connection_.Run(
        [this, block] { return IsLinkedNow() ? Channel().ReadStatus(block->data(), kPowerBlockLength, 0) : 0; },
        [this, block, wireless](int result) {
            if (result != kResultSuccess)
                return;
            power_ = PowerStatusFromBlock(block->data(), block->size());
            power_.wireless = wireless;
            emit PowerRead(power_);
        });
}

void CMouseSession::CheckLink()
{
    connection_.Run([this] { return IsLinkedNow() ? 1 : 0; }, [this](int linked) { emit LinkChecked(linked != 0); });
}

bool CMouseSession::WriteKeys(const std::vector<KeyListEntry>& keys, const MacroPlace& macroPlace)
{
    // Key writes need the key table from a successful Load; without it, or with the channel
    // closed, nothing is queued.
    if (!Channel().IsOpen() || !keyTable_.IsRead())
        return false;
    auto written = std::make_shared<BlockWrite>();
    connection_.Run(
        [this, keys, macroPlace, written] {
            const int result = core_.WriteKeyAssignments(keys, macroPlace);
            *written = core_.LastKeysWrite();
            return result;
        },
        [this, written](int result) {
            lastKeysWrite_ = *written;
            emit KeysWritten(result);
        });
    return true;
}

bool CMouseSession::WriteKeysAndMacros(const std::vector<KeyListEntry>& keys, const CMacroLibrary& library)
{
    if (!Channel().IsOpen() || !keyTable_.IsRead())
        return false;
    // used lists the macro numbers the keys refer to, and place maps a number to its position
    // there: with used = {4, 9}, macro 9 maps to 1 and macro 3 to nullopt.
    const std::vector<int> used = CollectUsedMacros(keys, library.Entries().size());
    const MacroPlace place = [used](uint8_t macro) -> std::optional<uint8_t> {
        const auto found = std::find(used.begin(), used.end(), macro);
        return found == used.end() ? std::nullopt : std::optional<uint8_t>(found - used.begin());
    };
    auto macrosResult = std::make_shared<int>(kMacroImageFailed);
    auto written = std::make_shared<BlockWrite>();
    connection_.Run(
        [this, keys, library, used, place, macrosResult, written] {
            *macrosResult = SendMacroImage(Channel(), library, used, true);
            // The place map goes with the keys only when the image was kMacroImageSent; otherwise
            // an empty MacroPlace does.
            const int result =
                core_.WriteKeyAssignments(keys, *macrosResult == kMacroImageSent ? place : MacroPlace{});
            *written = core_.LastKeysWrite();
            return result;
        },
        [this, macrosResult, written](int keysResult) {
            lastKeysWrite_ = *written;
            emit MacrosWritten(*macrosResult);
            emit KeysWritten(keysResult);
        });
    return true;
}

// Profile.

void CMouseSession::SetProfilePaths(const std::string& profile, const std::string& defaults,
                                    const std::string& lightConfig)
{
    profile_.SetDefaultProfilePath(defaults);
    profile_.SetProfilePath(profile);
    profile_.SetLightConfigPath(lightConfig);
}

void CMouseSession::LoadProfile()
{
    profile_.LoadProfile(profile_.GetProfilePath());
    values_ = ProfileBlockValues(profile_);
}

bool CMouseSession::RestoreDefaults()
{
    const std::string& path = profile_.GetDefaultProfilePath();
    // The default file is checked for an object at "Device"[0] before anything changes, so a false
    // return leaves values_ and the keys untouched.
    if (!ElementOf(MemberOf(ReadJsonFile(path), "Device"), 0).isObject())
        return false;
    CMouseProfiledata defaults;
    defaults.LoadProfile(path);
    values_ = ProfileBlockValues(defaults);
    // The keys are saved to the profile but not written to the mouse; Taken then stores and sends
    // the restored values.
    SetKeys(defaults.ReadKeyList());
    return Taken(true);
}

bool CMouseSession::Store()
{
    profile_.WriteDpiStages(values_.stages);
    profile_.WriteActiveDpiStage(values_.activeStage);
    profile_.WriteMouseSettings(values_.settings);
    profile_.WriteLightInfo(values_.light);
    return SaveProfile();
}

// A session without a profile file (a tool's) keeps its values in memory.
bool CMouseSession::SaveProfile()
{
    // An empty path counts as saved. ProfileNotSaved fires only on the first failure of a run:
    // fail, fail, succeed, fail emits it on the first and fourth saves.
    const bool saved = profile_.GetProfilePath().empty() || profile_.Save();
    if (!saved && !saveFailing_)
        emit ProfileNotSaved();
    saveFailing_ = !saved;
    return saved;
}

void CMouseSession::SetKeys(const std::vector<KeyListEntry>& keys)
{
    profile_.WriteKeyList(keys);
    SaveProfile();
}

// Changes.

// A change taken: stored, and sent when `send`.
bool CMouseSession::Taken(bool send)
{
    // Store's result is not passed on: a failed save shows only through ProfileNotSaved, and the
    // change is still sent.
    Store();
    if (send)
        Send();
    return true;
}

bool CMouseSession::SetSettings(const MouseSettings& settings)
{
    const bool sent = SentFieldsDiffer(settings, values_.settings);
    values_.settings = settings;
    return Taken(sent);
}

bool CMouseSession::SetStageCode(int stage, int code)
{
    // The && stops at a stage PutStageCode rejects, so nothing is stored or sent.
    return PutStageCode(values_.stages, stage, code, Dpi()) && Taken(true);
}

bool CMouseSession::MoveStageCode(int stage, int code)
{
    // values_ changes now but only in memory; the next Store, such as the release's SetStageCode,
    // saves it.
    if (!PutStageCode(values_.stages, stage, code, Dpi()))
        return false;
    Send();
    return true;
}

bool CMouseSession::SetStageEnabled(int stage, bool enabled)
{
    return PutStageEnabled(values_.stages, stage, enabled) && Taken(true);
}

bool CMouseSession::SetStageColor(int stage, uint8_t red, uint8_t green, uint8_t blue)
{
    return PutStageColor(values_.stages, stage, red, green, blue) && Taken(true);
}

bool CMouseSession::SetActiveStage(int stage, std::span<const int> shownCodes)
{
    // The stage number is taken as given and PutStageCode's results are not checked, so this
    // returns true. With shownCodes {400, 800} only stages 0 and 1 get new codes; an empty span
    // changes none.
    values_.activeStage = stage;
    for (size_t i = 0; i < shownCodes.size(); ++i)
        PutStageCode(values_.stages, static_cast<int>(i), shownCodes[i], Dpi());
    return Taken(true);
}

bool CMouseSession::SetLight(const LightInfoRecord& light)
{
    values_.light = light;
    return Taken(true);
}

bool CMouseSession::SetValues(const MouseBlockValues& values)
{
    values_ = values;
    return Taken(true);
}

bool CMouseSession::Send()
{
    return Queue(values_);
}

bool CMouseSession::SendLight(const LightInfoRecord& light)
{
    MouseBlockValues values = values_;
    values.light = light;
    return Queue(values);
}

void CMouseSession::SetWriteTarget(uint8_t slot, uint8_t firstByte)
{
    // Read when Queue packs a block: a block already pending keeps its old target until a later
    // change replaces it.
    writeSlot_ = slot;
    writeFirstByte_ = firstByte;
}

// Merged writes.

bool CMouseSession::Queue(const MouseBlockValues& values)
{
    if (!Channel().IsOpen())
        return false;
    // Replace returning false means a job is already queued; it will take this newer block.
    if (!pending_.Replace(PendingBlock{values, writeSlot_, writeFirstByte_}))
        return true;  // the queued send takes the new block
    auto written = std::make_shared<BlockWrite>();
    connection_.Run(
        [this, written] {
            *written = SendPending();
            return written->result;
        },
        [this, written](int result) {
            lastWrite_ = *written;
            emit SettingsWritten(result);
        });
    return true;
}

BlockWrite CMouseSession::SendPending()
{
    // The pause runs on the worker, so the session's thread keeps replacing the pending block
    // meanwhile and the write after it carries the latest change.
    if (const auto wait = pending_.WaitBeforeSend(); wait.count() > 0)
        connection_.Pause(wait);
    const std::optional<PendingBlock> block = pending_.Take();
    // A job that finds nothing pending reports the same no-reply value lastWrite_ starts with.
    if (!block)
        return {kResultNoReply, kMouseSettingsSize};
    core_.WriteValues(block->values, block->slot, block->firstByte);
    pending_.MarkSent();
    return core_.LastBlockWrite();
}
