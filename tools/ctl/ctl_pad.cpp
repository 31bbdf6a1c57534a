/*
 * Implements the mouse pad commands: show its lighting, set light values, export to a profile file
 * and apply one. The show command reads with CMousePadDeviceCore directly on a command channel.
 * The others go through CtlPad, which opens a CMousePadSession and blocks until its asynchronous
 * load and writes are idle. set parses every NAME=VALUE before opening the pad, edits a copy of
 * the session's light, and SendLight hands that copy back to the session to write to slot 0.
 */
#include "tools/ctl/ctl_pad.h"

#include "devices/mousepad/mousepad_session.h"
#include "profiles/profile_paths.h"
#include "tools/ctl/ctl_decode.h"
#include "tools/ctl/ctl_values.h"

#include <cstdio>
#include <optional>

namespace {

// One NAME=VALUE of set: a byte of the light state in a range.
struct PadSetting {
    const char* name;
    int lowest;
    int highest;
    // Points to the LightInfoRecord byte this name sets, so one table drives both parsing and
    // applying.
    uint8_t LightInfoRecord::*field;
};

// effect stops one below kPadFirstCustomEffect, so custom effects cannot be chosen through set.
constexpr PadSetting kPadSettings[] = {
    {"effect", 0, kPadFirstCustomEffect - 1, &LightInfoRecord::selectItem},
    {"brightness", 0, kPadBrightnessMax, &LightInfoRecord::light},
    {"speed", 0, kPadSpeedMax, &LightInfoRecord::speed},
    {"direction", 0, 1, &LightInfoRecord::fx},
    {"multi-colour", 0, 1, &LightInfoRecord::multiColor},
};

// One change asked for: a table setting or the colour.
struct PadChange {
    const PadSetting* setting = nullptr;  // none: the colour
    // For the colour, this is packed as 0xRRGGBB.
    int value = 0;
};

std::optional<PadChange> ParsePadChange(const std::string& assignment, std::string& problem)
{
    const size_t equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    // Without "=", the value text is empty and is passed to the parsers as is.
    const std::string_view text = equals == std::string::npos ? "" : std::string_view(assignment).substr(equals + 1);
    if (name == kColourName) {
        const std::optional<int> rgb = ParseColour(text);
        if (!rgb)
            problem = kColourProblem;
        // problem is set only on failure; a colour change carries no setting pointer.
        return rgb ? std::optional(PadChange{nullptr, *rgb}) : std::nullopt;
    }
    // Names are compared exactly, and the first matching entry decides. An unparsable or
    // out-of-range number puts the allowed range in problem, e.g. "direction needs a number from 0
    // to 1".
    for (const PadSetting& setting : kPadSettings) {
        if (name != setting.name)
            continue;
        const std::optional<int> value = ParseNumber(text);
        if (value && *value >= setting.lowest && *value <= setting.highest)
            return PadChange{&setting, *value};
        problem = name + " needs a number from " + std::to_string(setting.lowest) + " to " +
                  std::to_string(setting.highest);
        return std::nullopt;
    }
    problem = "unknown setting \"" + name + "\" for the mouse pad (see --help)";
    return std::nullopt;
}

void ApplyPadChange(const PadChange& change, LightInfoRecord& light)
{
    if (change.setting != nullptr) {
        light.*change.setting->field = static_cast<uint8_t>(change.value);
        std::printf("  %s = %d\n", change.setting->name, change.value);
        return;
    }
    // 0x12AB34 splits into red 0x12, green 0xAB and blue 0x34; each cast keeps the low byte of its
    // shift.
    light.red = static_cast<uint8_t>(change.value >> 16);
    light.green = static_cast<uint8_t>(change.value >> 8);
    light.blue = static_cast<uint8_t>(change.value);
    std::printf("  colour = #%06X\n", static_cast<unsigned>(change.value));
}

// The pad found, opened and read by the session its page uses.
class CtlPad {
public:
    int Open(const CtlOptions& options);
    CMousePadSession& Session() { return session_; }
    // Waits until the session has sent everything; the last block's result.
    int FinishWrites();

private:
    CMousePadSession session_;
    CtlDevice device_;
};

int CtlPad::Open(const CtlOptions& options)
{
    // OpenDevice is given the session's own channel, so the session talks over the opened device.
    if (int failed = OpenDevice(options, session_.Channel(), device_))
        return failed;
    session_.SetLightNames(ReadDefaultLightNames(DefaultLightNamesPath(), kMousePadSlot));
    // Both results start as kResultNoReply, so if Loaded does not fire before the wait ends, the
    // info read is reported as failed.
    int infoResult = kResultNoReply;
    int settingsResult = kResultNoReply;
    QObject::connect(&session_, &CMousePadSession::Loaded, [&](int info, int settings) {
        infoResult = info;
        settingsResult = settings;
    });
    session_.Load();
    // Load works asynchronously; the results above are checked only after the connection goes
    // idle.
    session_.Connection().WaitUntilIdle();
    if (infoResult != kResultSuccess)
        return ReportFailure("reading the information block", infoResult);
    if (settingsResult != kResultSuccess)
        return ReportFailure("reading the lighting block", settingsResult);
    return kExitOk;
}

int CtlPad::FinishWrites()
{
    session_.Connection().WaitUntilIdle();
    // Only the result of the last write is returned.
    return session_.LastWriteResult();
}

// The light sent to the pad: slot 0, where the program writes it.
int SendLight(CtlPad& pad, const LightInfoRecord& light)
{
    CMousePadSession& session = pad.Session();
    session.SetLight(light);
    const int result = pad.FinishWrites();
    if (result != kResultSuccess)
        return ReportFailure("writing the lighting block", result);
    // The pad reads profile N from offset N * kPadReadSpan, so profile 2 is read from 2 *
    // kPadReadSpan, while the write went to slot 0.
    if (session.CurrentProfile() != 0)
        std::printf("note: written to slot 0, where the program writes; the pad shows device profile %u, read "
                    "from offset %u\n",
                    session.CurrentProfile(), session.CurrentProfile() * kPadReadSpan);
    return kExitOk;
}

}  // namespace

int RunPadSettings(const CtlOptions& options)
{
    CCommandChannel channel;
    CtlDevice device;
    if (int failed = OpenDevice(options, channel, device))
        return failed;
    CMousePadDeviceCore pad(channel);
    const int result = pad.ReadSettings();
    if (result != kResultSuccess)
        return ReportFailure("reading the lighting block", result);
    MousePadBlock block = pad.Block();
    // Byte 0 of the copy is overwritten with the current profile, as DecodeMousePadSettings
    // expects.
    block[kPadBlockProfile] = pad.CurrentProfile();
    std::printf("lighting of device profile %u (read from offset %u):\n", pad.CurrentProfile(),
                pad.CurrentProfile() * kPadReadSpan);
    for (const auto& [label, value] : DecodeMousePadSettings(block.data()))
        std::printf("  %-28s %s\n", (label + ":").c_str(), value.c_str());
    return kExitOk;
}

int RunPadSet(const CtlOptions& options, const std::vector<std::string>& assignments)
{
    // All assignments are parsed before the pad is opened; any failure ends the command with
    // kExitUsage.
    const std::optional<std::vector<PadChange>> changes = ParseChanges<PadChange>(assignments, ParsePadChange);
    if (!changes)
        return kExitUsage;
    CtlPad pad;
    if (int failed = pad.Open(options))
        return failed;
    // Starting from the light loaded from the pad keeps unnamed fields as they are. Changes apply
    // in argument order, so when a name repeats, its last value wins.
    LightInfoRecord light = pad.Session().Light();
    std::printf("device profile %u:\n", pad.Session().CurrentProfile());
    for (const PadChange& change : *changes)
        ApplyPadChange(change, light);
    return SendLight(pad, light);
}

int RunPadExport(const CtlOptions& options, const std::string& file)
{
    CtlPad pad;
    CMousePadSession& session = pad.Session();
    // Profile paths are set and the profile loaded before the pad is opened. If Store fails, the
    // command reports the file as unwritable and returns kExitUsage.
    session.SetProfilePaths(file, DefaultProfilePath(kMousePadFamilyName), {});
    session.LoadProfile();
    if (int failed = pad.Open(options))
        return failed;
    if (!session.Store()) {
        std::fprintf(stderr, "error: %s could not be written\n", file.c_str());
        return kExitUsage;
    }
    std::printf("device profile %u exported to %s\n", session.CurrentProfile(), file.c_str());
    return kExitOk;
}

// The file is only read: the session keeps the light in memory.
int RunPadApply(const CtlOptions& options, const std::string& file)
{
    // ProfileFileProblem is given the section the pad needs; any problem text ends the command
    // with a usage failure before the pad is opened.
    if (const std::string problem = ProfileFileProblem(file, "mouse pad", {"LightInfo"}); !problem.empty())
        return UsageFailure(problem);
    CtlPad pad;
    if (int failed = pad.Open(options))
        return failed;
    // A separate profile object for the pad slot reads the file, so the session's own profile
    // paths are not involved.
    CBasicProfiledata profile(kMousePadSlot);
    profile.LoadProfile(file);
    if (int failed = SendLight(pad, profile.ReadLightInfo()))
        return failed;
    std::printf("%s applied to the mouse pad\n", file.c_str());
    return kExitOk;
}
