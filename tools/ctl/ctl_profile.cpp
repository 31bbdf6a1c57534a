/*
 * Implements the mouse's set, export and apply commands on top of the session the mouse page uses.
 * Each command first opens the mouse through CtlMouse::Open, which loads the device data by
 * waiting for the connection to go idle and then aims writes back at the current device profile.
 * set parses every NAME=VALUE before the mouse is opened, edits a copy of the session's values and
 * hands the copy back. export stores the session's values and keys to a file, and apply checks a
 * file, writes its settings block and then its key table. A failed write is reported with the
 * block parts that reached the mouse and whether the old block was put back.
 */
#include "tools/ctl/ctl_profile.h"

#include "devices/mouse/mouse_session.h"
#include "profiles/profile_paths.h"
#include "tools/ctl/ctl_values.h"

#include <cstdio>
#include <optional>

namespace {

// One NAME=VALUE of "set" that takes a number in a range.
struct NumberSetting {
    // Compared exactly against the text before the first '=' of an assignment.
    const char* name;
    // lowest and highest are inclusive, and ParseChange checks them before put is ever called.
    int lowest;
    int highest;
    // Writes an already range-checked value into the caller's copy of the block values.
    void (*put)(MouseBlockValues& values, int value);
};

// One instantiation per settings index, so each table entry gets a plain function pointer; the
// value is narrowed to 16 bits only after ParseChange's range check.
template <MouseSettingIndex index>
void PutSetting(MouseBlockValues& values, int value)
{
    values.settings[index] = static_cast<uint16_t>(value);
}

// ParseChange takes the first entry whose name matches. The lambdas capture nothing, so they
// convert to function pointers and the array can stay constexpr.
constexpr NumberSetting kNumberSettings[] = {
    {"stage", 0, kDpiStageCount - 1, [](MouseBlockValues& v, int n) { v.activeStage = n; }},
    {"rate", 0, kMouseReportRateMax, PutSetting<kReportRate>},
    {"sleep1", 0, 255, PutSetting<kDeviceSleep1>},
    {"sleep2", 0, 255, PutSetting<kDeviceSleep2>},
    {"ble-sleep1", 0, 255, PutSetting<kBleSleep1>},
    {"ble-sleep2", 0, 255, PutSetting<kBleSleep2>},
    {"debounce", 0, 255, PutSetting<kKeyDebounceTime>},
    {"lift-off", 0, 1, PutSetting<kSilentAltitude>},
    {"effect", 0, kMouseFirstCustomEffect - 1,
     [](MouseBlockValues& v, int n) { v.light.selectItem = static_cast<uint8_t>(n); }},
    {"brightness", 0, kMouseBrightnessMax,
     [](MouseBlockValues& v, int n) { v.light.light = static_cast<uint8_t>(n); }},
    {"speed", 0, kMouseSpeedMax, [](MouseBlockValues& v, int n) { v.light.speed = static_cast<uint8_t>(n); }},
};

// For "dpi3", stripping this prefix leaves "3", which is parsed as the stage number.
constexpr std::string_view kDpiPrefix = "dpi";

// One change asked for: a table setting, a stage's DPI or the light colour.
struct Change {
    // The kind is chosen in this order: a non-null setting, then colour, else the DPI stage in
    // stage; ApplyChange tests them in the same order.
    const NumberSetting* setting = nullptr;
    int stage = -1;  // DPI of this stage
    bool colour = false;
    int value = 0;
};

// Returns the parsed change, or nothing with problem filled. Only the first '=' splits, so
// "colour=#FF8000" gives the name "colour" and the value "#FF8000".
std::optional<Change> ParseChange(const std::string& assignment, std::string& problem)
{
    // Stores the message and yields an empty optional, so each error branch can end in one return.
    const auto refuse = [&problem](std::string text) {
        problem = std::move(text);
        return std::optional<Change>();
    };
    const size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    // Without '=', substr(0, npos) makes the whole assignment the name and the value text empty,
    // which ParseNumber and ParseColour both refuse.
    const std::string_view text = equals == std::string::npos ? "" : std::string_view(assignment).substr(equals + 1);
    if (name == kColourName) {
        const std::optional<int> rgb = ParseColour(text);
        if (!rgb)
            return refuse(kColourProblem);
        return Change{nullptr, -1, true, *rgb};
    }
    // Parsed before the name is matched because both the dpi branch and the table need it; a bad
    // value is reported only once a name matches.
    const std::optional<int> value = ParseNumber(text);
    if (name.starts_with(kDpiPrefix)) {
        // A bare "dpi" leaves empty text, so stage is nothing and the assignment is refused.
        const std::optional<int> stage = ParseNumber(std::string_view(name).substr(kDpiPrefix.size()));
        if (!stage || *stage < 0 || *stage >= static_cast<int>(kDpiStageCount) || !value || *value < 0 ||
            *value > kDpiValueCeiling)
            return refuse("dpiN=VALUE needs a stage 0..6 and 0..10000 dots per inch, e.g. dpi2=1600");
        return Change{nullptr, *stage, false, *value};
    }
    // Linear search over the table; a name that matches no entry falls through to the
    // unknown-setting message.
    for (const NumberSetting& setting : kNumberSettings) {
        if (name != setting.name)
            continue;
        if (!value || *value < setting.lowest || *value > setting.highest)
            return refuse(name + " needs a number from " + std::to_string(setting.lowest) + " to " +
                          std::to_string(setting.highest));
        return Change{&setting, -1, false, *value};
    }
    return refuse("unknown setting \"" + name + "\" (see --help)");
}

// The mouse found, opened and read by the session the mouse page uses; its
// blocks go to the mouse's current device profile.
class CtlMouse {
public:
    // Returns 0 (kExitOk) on success, so callers treat any non-zero value as the exit code to
    // return. needKeys turns a skipped key table into a failure.
    int Open(const CtlOptions& options, bool needKeys);
    CMouseSession& Session() { return session_; }
    uint8_t Profile() const { return session_.CurrentProfile(); }
    // Waits until the session has sent everything; the last block's result.
    int FinishWrites();

private:
    CMouseSession session_;
    CtlDevice device_;
};

// The Loaded handler is connected before Load so its result cannot arrive unseen, and LoadOutcome
// is only checked after WaitUntilIdle, once the whole load has run.
int CtlMouse::Open(const CtlOptions& options, bool needKeys)
{
    if (options.family != CtlFamily::kMouse)
        return UsageFailure("set, export and apply work on the mouse and the pad only");
    if (int failed = OpenDevice(options, session_.Channel(), device_))
        return failed;
    session_.SetLightNames(ReadDefaultLightNames(DefaultLightNamesPath(), kMouseSlot));
    session_.SetKeyPositionsPath(KeyPositionsPath(kMouseFamilyName));
    // Stays kResultNoReply if Loaded never delivers a result, which then fails the check below.
    int settingsResult = kResultNoReply;
    QObject::connect(&session_, &CMouseSession::Loaded,
                     [&settingsResult](DeviceDataOutcome, int result) { settingsResult = result; });
    session_.Load();
    session_.Connection().WaitUntilIdle();
    switch (session_.LoadOutcome()) {
    case DeviceDataOutcome::kNotReady:
        std::fprintf(stderr, "error: the mouse is not ready\n");
        return kExitNoDevice;
    case DeviceDataOutcome::kInfoReadFailed:
        std::fprintf(stderr, "error: the mouse's information block could not be read or set up\n");
        return kExitExchangeFailed;
    case DeviceDataOutcome::kNotSetUp:
        std::fprintf(stderr, "error: the mouse's information block is not valid (\"kestrova-ctl info\" shows it)\n");
        return kExitExchangeFailed;
    // A skipped key table is fatal only when the caller needs keys (export and apply); set carries
    // on without it.
    case DeviceDataOutcome::kKeyTableSkipped:
        if (needKeys) {
            std::fprintf(stderr, "error: the mouse's key table could not be read\n");
            return kExitExchangeFailed;
        }
        break;
    case DeviceDataOutcome::kComplete:
        break;
    }
    if (settingsResult != kResultSuccess)
        return ReportFailure("reading the settings block", settingsResult);
    // Source and target are both the profile just read, so edited values go back to where they
    // came from.
    session_.SetWriteTarget(Profile(), Profile());
    return kExitOk;
}

// Blocks until every queued exchange has run, then returns the result of the last block written.
int CtlMouse::FinishWrites()
{
    session_.Connection().WaitUntilIdle();
    return session_.LastWriteResult();
}

// Returns false only when the sensor's DPI codes cannot be stored. RunSet then stops before
// SetValues, so none of the changes is written.
bool ApplyChange(const Change& change, const CDpiMapping& dpi, MouseBlockValues& values)
{
    if (change.setting != nullptr) {
        change.setting->put(values, change.value);
        std::printf("  %s = %d\n", change.setting->name, change.value);
    } else if (change.colour) {
        // For colour=FF8000 the value is 0xFF8000: red = 0xFF, green = 0x80, blue = 0x00, each
        // cast keeping the low byte.
        values.light.red = static_cast<uint8_t>(change.value >> 16);
        values.light.green = static_cast<uint8_t>(change.value >> 8);
        values.light.blue = static_cast<uint8_t>(change.value);
        std::printf("  colour = #%06X\n", static_cast<unsigned>(change.value));
    } else {
        DpiStage& stage = values.stages[static_cast<size_t>(change.stage)];
        // The printed DPI below is converted back from this code, so it shows what the mouse will
        // store, which may differ from the number asked for.
        const int code = dpi.ValueToCode(change.value, dpi.ShownCode(stage.dpiX));
        if (!dpi.StoreCode(stage, code)) {
            std::fprintf(stderr, "error: DPI codes of sensor 0x%04X are not stored by this program\n", dpi.Sensor());
            return false;
        }
        std::printf("  DPI stage %d = %d dpi (code %d)\n", change.stage, dpi.CodeToValue(code), code);
    }
    return true;
}

// Stage codes the mouse's slider can't reach would be taken as other values.
std::string StageProblem(const std::vector<DpiStage>& stages, const CDpiMapping& dpi)
{
    // Both axes of each stage are checked against the inclusive slider range, and the first code
    // outside it ends the check with its message; an empty string means every stage fits.
    const DpiRange range = dpi.SliderRange();
    for (size_t i = 0; i < std::min(stages.size(), kDpiStageCount); ++i) {
        for (const int code : {dpi.ShownCode(stages[i].dpiX), dpi.ShownCode(stages[i].dpiY)}) {
            if (code < range.lowest || code > range.highest)
                return "DPI stage " + std::to_string(i) + "'s code " + std::to_string(code) +
                       " lies outside this mouse's range " + std::to_string(range.lowest) + ".." +
                       std::to_string(range.highest);
        }
    }
    return {};
}

// consequence completes the warning's sentence, one line per key.
void WarnUnplaced(const std::vector<size_t>& keys, const char* consequence)
{
    for (size_t key : keys)
        std::fprintf(stderr,
                     "warning: key %zu: its default code is not in the mouse's key table, so its place is "
                     "unknown; %s\n",
                     key, consequence);
}

// Macros live in the program's macro files, which apply does not send.
void WarnMacroKeys(const std::vector<KeyListEntry>& keys)
{
    for (const KeyListEntry& key : keys) {
        if (NamesMacro(key.assigned))
            std::fprintf(stderr, "warning: key %u names macro %u; macros are not sent, so it gets its default code\n",
                         key.keyNumber, key.assigned.value1);
    }
}

// A part of a block by its bytes.
struct BlockPart {
    // first and last are inclusive byte offsets within the block.
    std::string name;
    size_t first;
    size_t last;
};

// SettingsPartsWithin stops at the first part that starts at or past the confirmed count, so this
// list must run in byte order.
std::vector<BlockPart> SettingsBlockParts()
{
    std::vector<BlockPart> parts = {{"the light", kBlockLightEffect, kBlockBlue},
                                    {"the report rate", kBlockReportRate, kBlockReportRate},
                                    {"the active DPI stage", kBlockActiveDpiStage, kBlockActiveDpiStage}};
    // Each stage covers kDpiStageSize bytes from its own offset.
    for (size_t stage = 0; stage < kDpiStageCount; ++stage)
        parts.push_back({"DPI stage " + std::to_string(stage), DpiStageOffset(stage),
                         DpiStageOffset(stage) + kDpiStageSize - 1});
    const BlockPart last[] = {{"the sleep times", kBlockBleSleep1, kBlockSleep2},
                              {"key debounce", kBlockDebounce, kBlockDebounce},
                              {"lift-off", kBlockLiftOff, kBlockLiftOff},
                              {"linear calibration", kBlockLinearCalibration, kBlockLinearCalibration},
                              {"ripple control", kBlockRipple, kBlockRipple},
                              {"the logo light", kBlockLogoLightMode, kBlockLogoLightMode}};
    parts.insert(parts.end(), std::begin(last), std::end(last));
    return parts;
}

// The parts wholly within the first `confirmed` bytes, and the one cut there.
std::string SettingsPartsWithin(uint16_t confirmed)
{
    std::string text;
    for (const BlockPart& part : SettingsBlockParts()) {
        if (part.first >= confirmed)
            break;
        text += (text.empty() ? "" : ", ") + std::string(part.last < confirmed ? "" : "part of ") + part.name;
    }
    return text.empty() ? "no setting" : text;
}

std::string KeyPositionsWithin(uint16_t confirmed)
{
    // Rounded down, so a key only partly written is left out of the named positions.
    const size_t whole = confirmed / kKeyCodeSize;
    return whole == 0 ? "no whole key" : "key table positions 0 to " + std::to_string(whole - 1);
}

// What a failed block write reached, and whether the old block is back.
int ReportBlockWrite(const std::string& block, const BlockWrite& write, const std::string& reached,
                     const std::string& holder)
{
    ReportFailure("writing the " + block, write.result);
    if (write.confirmed == 0)
        std::fprintf(stderr, "  none of the %s reached the mouse\n", block.c_str());
    else
        std::fprintf(stderr, "  reached the mouse before the failure: bytes 0..%u of %u, %s\n", write.confirmed - 1u,
                     static_cast<unsigned>(write.size), reached.c_str());
    switch (write.putBack) {
    case PutBack::kNotNeeded:
        break;
    case PutBack::kDone:
        std::fprintf(stderr, "  put back: the %s read before the write, so %s is as it was\n", block.c_str(),
                     holder.c_str());
        break;
    case PutBack::kFailed:
        std::fprintf(stderr, "  not put back: writing the %s read before failed too, so %s is left half written\n",
                     block.c_str(), holder.c_str());
        break;
    case PutBack::kNotKnown:
        std::fprintf(stderr, "  not put back: the %s there was never read, so %s may be left half written\n",
                     block.c_str(), holder.c_str());
        break;
    }
    return kExitExchangeFailed;
}

// The holder is named by the profile number, the same profile Open aimed the write at.
int ReportSettingsWrite(const BlockWrite& write, uint8_t profile)
{
    return ReportBlockWrite("settings block", write, SettingsPartsWithin(write.confirmed),
                            "device profile " + std::to_string(profile));
}

}  // namespace

// Every assignment is parsed before the mouse is opened, so a bad one ends the command without any
// exchange.
int RunSet(const CtlOptions& options, const std::vector<std::string>& assignments)
{
    const std::optional<std::vector<Change>> changes = ParseChanges<Change>(assignments, ParseChange);
    if (!changes)
        return kExitUsage;
    CtlMouse mouse;
    if (int failed = mouse.Open(options, false))
        return failed;
    CMouseSession& session = mouse.Session();
    session.TakeDeviceBlock(BlockFields::kAll);
    MouseBlockValues values = session.Values();
    const CDpiMapping dpi = session.Dpi();
    std::printf("device profile %u:\n", mouse.Profile());
    for (const Change& change : *changes) {
        // One refused change returns before SetValues, so none of the changes is written.
        if (!ApplyChange(change, dpi, values))
            return kExitExchangeFailed;
    }
    session.SetValues(values);
    const int result = mouse.FinishWrites();
    // On failure, the report shows how far the settings block got.
    return result == kResultSuccess ? kExitOk : ReportSettingsWrite(session.LastBlockWrite(), mouse.Profile());
}

// Opens with the key table required, because the exported key codes are copied from it.
int RunExport(const CtlOptions& options, const std::string& file)
{
    CtlMouse mouse;
    if (int failed = mouse.Open(options, true))
        return failed;
    CMouseSession& session = mouse.Session();
    session.SetProfilePaths(file, DefaultProfilePath(kMouseFamilyName), {});
    session.LoadProfile();
    session.TakeDeviceBlock(BlockFields::kAll);
    std::vector<KeyListEntry> keys = session.Keys();
    session.KeyTable().CopyCodesInto(keys);
    // Keys the table cannot place keep the code the profile already had, as the warning says.
    WarnUnplaced(session.KeyTable().UnplacedKeys(), "it is exported as the profile had it");
    session.SetKeys(keys);
    if (!session.Store()) {
        std::fprintf(stderr, "error: %s could not be written\n", file.c_str());
        // A file that cannot be written gives the usage exit code, not the exchange failure code.
        return kExitUsage;
    }
    std::printf("device profile %u exported to %s\n", mouse.Profile(), file.c_str());
    return kExitOk;
}

// The file is only read: the session keeps the values in memory.
int RunApply(const CtlOptions& options, const std::string& file)
{
    if (const std::string problem =
            ProfileFileProblem(file, "mouse", {"DPIStages", "SystemStages", "ReportStages", "LightInfo"});
        !problem.empty())
        return UsageFailure(problem);
    CtlMouse mouse;
    if (int failed = mouse.Open(options, true))
        return failed;
    CMouseSession& session = mouse.Session();
    CMouseProfiledata profile;
    profile.LoadProfile(file);
    if (const std::string problem = StageProblem(profile.ReadDpiStages(), session.Dpi()); !problem.empty())
        return UsageFailure(file + ": " + problem);
    session.SetValues(ProfileBlockValues(profile));
    int result = mouse.FinishWrites();
    if (result != kResultSuccess)
        return ReportSettingsWrite(session.LastBlockWrite(), mouse.Profile());
    const std::vector<KeyListEntry> keys = profile.ReadKeyList();
    if (!keys.empty()) {
        WarnUnplaced(session.KeyTable().UnplacedKeys(), "it is not written");
        WarnMacroKeys(keys);
        // Reset so that a KeysWritten signal that never arrives still counts as a failure.
        result = kResultNoReply;
        QObject::connect(&session, &CMouseSession::KeysWritten, [&result](int written) { result = written; });
        session.WriteKeys(keys);
        // The return value is not used here; the key table's result arrives through the
        // KeysWritten handler above.
        mouse.FinishWrites();
        if (result != kResultSuccess) {
            // Said first because the key table is only written after the settings block was
            // confirmed.
            std::fprintf(stderr, "the settings block reached device profile %u whole\n", mouse.Profile());
            const BlockWrite& written = session.LastKeysWrite();
            return ReportBlockWrite("key table", written, KeyPositionsWithin(written.confirmed), "the key table");
        }
    }
    std::printf("%s applied to device profile %u\n", file.c_str(), mouse.Profile());
    return kExitOk;
}
