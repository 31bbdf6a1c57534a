/*
 * Reads, edits, imports, exports and restores the four recoil pattern files of a working folder,
 * and packs them into one image that SendRecoilPatterns writes to the device. Each file is JSON
 * whose events array holds six steps per bullet; ReadBullet and StoreBullet find a bullet's steps
 * at bullet times six plus a step position, and StoreBullet rewrites only those six entries. File
 * copies write the destination only after the source has been read. SendRecoilPatterns builds the
 * image before opening the configuration session and ends that session whatever the write
 * returned.
 */
#include "features/recoil_patterns.h"

#include "features/macro_image.h"
#include "profiles/atomic_file.h"
#include "profiles/json_file.h"
#include "transport/command_channel.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kFilePrefix = "ShootData_";
constexpr const char* kFileExtension = ".Shoot";
constexpr int kLeftButton = 1;
constexpr long long kPressDelay = 10;
constexpr long long kHorizontalDelay = 5;

// Step positions inside a bullet.
constexpr Json::ArrayIndex kHorizontalStep = 2;
constexpr Json::ArrayIndex kVerticalStep = 3;

// Out-of-range patterns fall to the nearest existing one: -1 gives 0 and 7 gives 3, so no fifth
// file name is ever formed.
int ClampedPattern(int pattern)
{
    return std::clamp(pattern, 0, kRecoilPatternCount - 1);
}

// Bullet 5 starts at step 30; bullet 40 is held to 29 and starts at 174, so first plus
// kVerticalStep stays below 180.
Json::ArrayIndex FirstStepOf(int bullet)
{
    return static_cast<Json::ArrayIndex>(std::clamp(bullet, 0, kRecoilBulletCount - 1) * kRecoilStepsPerBullet);
}

// A null entry counts as a step, because StoreBullet writing a later bullet into a short array
// leaves nulls before it, and such files must still pass the import check.
bool IsRecoilStep(const Json::Value& step)
{
    if (step.isNull())
        return true;
    return step.isObject() && step[kEventAction].isString() && step[kEventButton].isInt() &&
           step[kEventType].isInt() && step[kEventDelay].isInt64();
}

bool IsPattern(const Json::Value& document)
{
    if (!document.isObject() || !document[kEventsKey].isArray())
        return false;
    const Json::Value& events = document[kEventsKey];
    // At most 180 entries; an empty array is accepted.
    return events.size() <= kMaxRecoilEvents && std::all_of(events.begin(), events.end(), IsRecoilStep);
}

const Json::Value& StepAt(const Json::Value& document, Json::ArrayIndex index)
{
    // Missing steps resolve to this static null, so the returned reference is always valid; other
    // results point into the document, which must outlive their use.
    static const Json::Value kNone;
    const Json::Value& events = document.isObject() ? document[kEventsKey] : kNone;
    return events.isArray() && index < events.size() ? events[index] : kNone;
}

bool IsDown(const Json::Value& step)
{
    // A non-object step is tested as the action itself, so null reads as not down; the down flag
    // of a movement carries left or up, matching RecoilBulletSteps.
    const Json::Value& action = step.isObject() ? step[kEventAction] : step;
    return action.isString() &&
           QString::fromStdString(action.asString()).compare(QLatin1String(kActionDown), Qt::CaseInsensitive) == 0;
}

int NumberOf(const Json::Value& step, const char* key)
{
    return step.isObject() && step[key].isInt() ? step[key].asInt() : 0;
}

// Copies the file's bytes over `to` only once they have been read in full.
bool CopyWhole(const std::string& from, const std::string& to)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(from, error))
        return false;
    const std::string bytes = ReadWholeFile(from);
    // Empty bytes from a non-empty file mean the read failed and the destination is left alone; a
    // truly empty file is copied as empty.
    if (bytes.empty() && std::filesystem::file_size(from, error) != 0)
        return false;
    return WriteFileAtomically(to, bytes);
}

}  // namespace

const char* RecoilImportMessage(RecoilImport result)
{
    switch (result) {
    case RecoilImport::kNotAPattern:
        return "message_text_recoil_import";
    case RecoilImport::kNotWritten:
        return "message_text_file_write";
    case RecoilImport::kImported:
    case RecoilImport::kEmptyPath:
        break;
    }
    return "";
}

std::string RecoilFileName(int pattern)
{
    return kFilePrefix + std::to_string(ClampedPattern(pattern)) + kFileExtension;
}

std::vector<MacroEvent> RecoilBulletSteps(const RecoilBullet& bullet)
{
    // Distances are held to 0..255 (300 gives 255, -4 gives 0); direction comes only from the left
    // and up flags.
    const int x = std::clamp(bullet.x, 0, kMaxRecoilDistance);
    const int y = std::clamp(bullet.y, 0, kMaxRecoilDistance);
    const long long delay = std::clamp<long long>(bullet.delay, 0, kMaxMacroDelay);
    // Press held 10 ms, release, horizontal move then 5 ms, vertical move with the bullet's pause,
    // and two zero-distance moves keeping the flags; ReadBullet reads distances back from the
    // button member of steps 2 and 3.
    return {
        {true, kLeftButton, kMacroMouseButton, kPressDelay},
        {false, kLeftButton, kMacroMouseButton, 0},
        {bullet.left, x, kMacroHorizontalMove, kHorizontalDelay},
        {bullet.up, y, kMacroVerticalMove, delay},
        {bullet.left, 0, kMacroHorizontalMove, 0},
        {bullet.up, 0, kMacroVerticalMove, 0},
    };
}

void CRecoilPatterns::SetFolders(const std::string& workingFolder, const std::string& defaultFolder)
{
    working_ = workingFolder;
    defaults_ = defaultFolder;
}

std::string CRecoilPatterns::WorkingPath(int pattern) const
{
    return working_ + RecoilFileName(pattern);
}

std::string CRecoilPatterns::DefaultPath(int pattern) const
{
    return defaults_ + RecoilFileName(pattern);
}

void CRecoilPatterns::RestoreDamagedPatterns() const
{
    // A working file that parses to null is replaced; ResetGun's result is ignored, so a missing
    // default leaves the file as it was.
    for (int pattern = 0; pattern < kRecoilPatternCount; ++pattern)
        if (ReadJsonFile(WorkingPath(pattern)).isNull())
            ResetGun(pattern);
}

bool CRecoilPatterns::ResetGun(int pattern) const
{
    return CopyWhole(DefaultPath(pattern), WorkingPath(pattern));
}

RecoilImport CRecoilPatterns::ImportRecoilFile(int pattern, const std::string& path) const
{
    if (path.empty())
        return RecoilImport::kEmptyPath;
    const std::string bytes = ReadWholeFile(path);
    // The text is only checked here; the original bytes are written unchanged, not a re-serialised
    // document.
    if (!IsPattern(ParseJsonText(bytes)))
        return RecoilImport::kNotAPattern;
    return WriteFileAtomically(WorkingPath(pattern), bytes) ? RecoilImport::kImported : RecoilImport::kNotWritten;
}

bool CRecoilPatterns::ExportRecoilFile(int pattern, const std::string& path) const
{
    return !path.empty() && CopyWhole(WorkingPath(pattern), path);
}

RecoilBullet CRecoilPatterns::ReadBullet(int pattern, int bullet) const
{
    // The file is read again for every bullet; nothing is cached.
    const Json::Value document = ReadJsonFile(WorkingPath(pattern));
    const Json::ArrayIndex first = FirstStepOf(bullet);
    const Json::Value& horizontal = StepAt(document, first + kHorizontalStep);
    const Json::Value& vertical = StepAt(document, first + kVerticalStep);
    RecoilBullet value;
    value.x = NumberOf(horizontal, kEventButton);
    value.y = NumberOf(vertical, kEventButton);
    value.delay = vertical.isObject() && vertical[kEventDelay].isInt64() ? vertical[kEventDelay].asInt64() : 0;
    value.left = IsDown(horizontal);
    value.up = IsDown(vertical);
    return value;
}

bool CRecoilPatterns::StoreBullet(int pattern, int bullet, const RecoilBullet& value) const
{
    Json::Value document = ReadJsonFile(WorkingPath(pattern));
    // A missing or non-object file starts a fresh object; members other than the events array are
    // kept.
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    Json::Value& events = document[kEventsKey];
    if (!events.isArray())
        events = Json::Value(Json::arrayValue);
    // Writing bullet 29 into an empty array grows it to 180 entries with nulls before index 174.
    Json::ArrayIndex index = FirstStepOf(bullet);
    for (const MacroEvent& step : RecoilBulletSteps(value))
        events[index++] = RecoilEventToJson(step);
    // WriteJsonFile reports success as 0.
    return WriteJsonFile(WorkingPath(pattern), document) == 0;
}

std::optional<std::vector<uint8_t>> CRecoilPatterns::BuildImage() const
{
    std::vector<std::vector<MacroEvent>> blocks;
    for (int pattern = 0; pattern < kRecoilPatternCount; ++pattern)
        blocks.push_back(EventsOfDocument(ReadJsonFile(WorkingPath(pattern))));
    return PackMacroImage(blocks);
}

int SendRecoilPatterns(CCommandChannel& channel, const CRecoilPatterns& patterns, uint8_t* infoBlock)
{
    if (!channel.IsOpen())
        return kResultNoReply;
    if (!channel.CheckLink())
        return kResultNotLinked;
    if (infoBlock != nullptr) {
        if (const int read = channel.ReadInfoBlock(infoBlock); read != kResultSuccess)
            return read;
    }
    // The image is built before BeginConfig, so an oversized image opens no session.
    const std::optional<std::vector<uint8_t>> image = patterns.BuildImage();
    if (!image)
        return kRecoilImageTooLarge;
    if (!channel.CheckLink())
        return kResultNotLinked;
    if (const int begun = channel.BeginConfig(); begun != kResultSuccess)
        return begun;
    const int result = channel.CheckLink()
                     ? channel.WriteRecoilData(image->data(), static_cast<uint16_t>(image->size()))
                     : kResultNotLinked;
    // The session is closed even after a failed write.
    const int ended = channel.CheckLink() ? channel.EndConfig() : kResultNotLinked;
    // A failed write outranks EndConfig's result; after a successful write, EndConfig's code is
    // returned.
    return result != kResultSuccess ? result : ended;
}
