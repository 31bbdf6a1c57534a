/*
 * Keeps the device's entry from a profile file in entry_, and a second entry in otherEntry_.
 * Settings sections are read and written through tables that pair JSON keys with record members.
 * Saving puts the entry into the Device array of the file as it is on disk. DocumentOnDisk caches
 * the file's bytes and parsed tree, so a save parses again only when the file changed, and writes
 * nothing when the text comes out the same. A missing entry is copied from the default profile on
 * loading and stored at once.
 */
#include "profiles/basic_profiledata.h"

#include "platform/trace.h"
#include "profiles/atomic_file.h"
#include "profiles/damaged_file.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/profile_paths.h"


namespace {

// A profile file holds one entry per device; pages use position 0.
constexpr int kMaxDeviceEntries = 16;

// Pairs a JSON key with the byte member it fills, so one loop reads or writes a whole section.
template <typename Record>
struct ByteField {
    const char* key;
    uint8_t Record::*member;
};

constexpr ByteField<LightInfoRecord> kLightInfoBytes[] = {
    {"SelectItem", &LightInfoRecord::selectItem}, {"Light", &LightInfoRecord::light},
    {"Speed", &LightInfoRecord::speed},           {"Fx", &LightInfoRecord::fx},
    {"Red", &LightInfoRecord::red},               {"Green", &LightInfoRecord::green},
    {"Blue", &LightInfoRecord::blue},             {"ZZCCLedMode", &LightInfoRecord::zzccLedMode},
    {"CustomGroup", &LightInfoRecord::customGroup}, {"OldLedmode", &LightInfoRecord::oldLedMode},
};
constexpr const char* kLightInfoMultiColor = "MultiColor";

constexpr ByteField<AudioLightRecord> kAudioLightBytes[] = {
    {"AudioMode", &AudioLightRecord::audioMode}, {"BkColorR", &AudioLightRecord::bkColorR},
    {"BkColorG", &AudioLightRecord::bkColorG},   {"BkColorB", &AudioLightRecord::bkColorB},
    {"FgColorR", &AudioLightRecord::fgColorR},   {"FgColorG", &AudioLightRecord::fgColorG},
    {"FgColorB", &AudioLightRecord::fgColorB},
};
constexpr const char* kAudioSevenColor = "7ColorFlags";
constexpr const char* kAudioColorType = "ColorTypeFlags";
// The colour the audio edits show is not kept between sessions: a profile
// that has audio lighting always starts on the foreground colour.
constexpr uint8_t kAudioColorTypeOnLoad = 1;

constexpr ByteField<LightListEntry> kLightListBytes[] = {
    {"LEDREGMode", &LightListEntry::regMode}, {"LEDBrightness", &LightListEntry::brightness},
    {"LEDSpeed", &LightListEntry::speed},     {"red", &LightListEntry::red},
    {"green", &LightListEntry::green},        {"blue", &LightListEntry::blue},
};
constexpr ByteField<LightListEntry> kLightListFlags[] = {
    {"LEDDirection", &LightListEntry::direction}, {"LEDMultiColor", &LightListEntry::multiColor},
};

constexpr ByteField<LedEffectStep> kEffectStepBytes[] = {
    {"LEDREGMode", &LedEffectStep::regMode}, {"LEDBrightness", &LedEffectStep::brightness},
    {"LEDSpeed", &LedEffectStep::speed},     {"LEDDirection", &LedEffectStep::direction},
    {"LEDMultiColor", &LedEffectStep::multiColor}, {"red", &LedEffectStep::red},
    {"green", &LedEffectStep::green},        {"blue", &LedEffectStep::blue},
};

// Each value is cut to eight bits by the cast: a stored 300 comes back as 44.
template <typename Record, size_t N>
void ReadBytes(const Json::Value& object, const ByteField<Record> (&fields)[N], Record& record)
{
    for (const auto& field : fields)
        record.*field.member = static_cast<uint8_t>(IntOf(MemberOf(object, field.key)));
}

template <typename Record, size_t N>
void WriteBytes(const Record& record, const ByteField<Record> (&fields)[N], Json::Value& object)
{
    for (const auto& field : fields)
        object[field.key] = record.*field.member;
}

// Returns an empty list when the entry has no KeyList array.
std::vector<KeyListEntry> KeyListOf(const Json::Value& entry)
{
    const Json::Value& keys = MemberOf(entry, "KeyList");
    std::vector<KeyListEntry> list;
    if (!keys.isArray())
        return list;
    list.reserve(keys.size());
    for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
        // Both key numbers are the element's position in KeyList, so the third element gets 2 for
        // each.
        const auto keyNumber = static_cast<uint16_t>(i);
        list.push_back({keyNumber, UnpackKeyCode(IntOf(MemberOf(keys[i], "Assignment"))), keyNumber,
                        UnpackKeyCode(IntOf(MemberOf(keys[i], "DefaultAssignment")))});
    }
    return list;
}

// Only the assignments: the default codes come from the default profile.
void WriteAssignments(const std::vector<KeyListEntry>& list, Json::Value& entry)
{
    // Elements past list.size() keep their assignments, and DefaultAssignment is never written
    // here.
    Json::Value& keys = ArrayMember(entry, "KeyList");
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
        AsObject(keys[i])["Assignment"] = PackKeyCode(list[i].assigned);
}

// Empty when the path has no slash, so effect files are then named without a folder.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

CBasicProfiledata::CBasicProfiledata(int familySlot) : familySlot_(familySlot) {}

void CBasicProfiledata::SetProfilePath(const std::string& path)
{
    if (!path.empty())
        profilePath_ = path;
}

void CBasicProfiledata::SetDefaultProfilePath(const std::string& path)
{
    if (!path.empty())
        defaultProfilePath_ = path;
}

void CBasicProfiledata::SetDeviceEntryIndex(int index)
{
    // Indices outside 0 to 15 are ignored, and the previous entry index stays.
    if (index < 0 || index >= kMaxDeviceEntries)
        return;
    entryIndex_ = index;
    cache_.valid = false;  // its stale slot was the old index's
}

Json::Value& CBasicProfiledata::EditableEntry()
{
    return AsObject(entry_);
}

Json::Value& CBasicProfiledata::EntrySlotOf(Json::Value& document) const
{
    // Picks Device[entryIndex_]: with index 2, a save touches only the third element.
    return ArrayMember(document, "Device")[static_cast<Json::ArrayIndex>(entryIndex_)];
}

// Reads the whole file on every call but parses it again only when the path or the bytes differ
// from the cache, or the cache was invalidated. Text that is not a JSON object is cached as a null
// document.
Json::Value& CBasicProfiledata::DocumentOnDisk(const std::string& path)
{
    std::string bytes = ReadWholeFile(path);
    if (!cache_.valid || cache_.path != path || cache_.bytes != bytes) {
        Json::Value document = ParseJsonText(bytes);
        if (!document.isObject())
            document = Json::Value();
        cache_ = {path, std::move(bytes), std::move(document), true};
    }
    return cache_.document;
}

Json::Value CBasicProfiledata::LoadEntry(const std::string& path)
{
    cache_.valid = false;  // the cached document's entry slot is stale: loading parses afresh
    const bool fileUsable = DocumentOnDisk(path).isObject();
    Json::Value entry;
    // The swap moves the entry out of the cached tree and leaves its slot null, which is the stale
    // slot the cache allows for.
    EntrySlotOf(cache_.document).swap(entry);
    if (entry.isObject())
        return entry;

    // An unusable file is not kept as cache, so the store below reads the path again after the
    // file was set aside.
    if (!fileUsable)
        cache_.valid = false;
    // The default profile's entry at the same index replaces the missing one; a non-object there
    // becomes a null entry.
    const Json::Value defaults = ReadJsonFile(defaultProfilePath_);
    entry = ElementOf(MemberOf(defaults, "Device"), static_cast<Json::ArrayIndex>(entryIndex_));
    if (!entry.isObject())
        entry = Json::Value();
    // A damaged file that can't be moved aside stays as it is; the defaults
    // are used in memory only (StoreEntry refuses to write over it).
    if (fileUsable || SetDamagedFileAside(path))
        StoreEntry(entry, path);
    return entry;
}

const Json::Value& CBasicProfiledata::LoadProfile(const std::string& path)
{
    entry_ = LoadEntry(path);
    return entry_;
}

const Json::Value& CBasicProfiledata::LoadOtherProfile(const std::string& path)
{
    otherEntry_ = LoadEntry(path);
    return otherEntry_;
}

const Json::Value& CBasicProfiledata::LoadLightConfig(const std::string& path)
{
    lightConfig_ = ReadJsonFile(path);
    lightConfigFolder_ = FolderOf(path);
    return lightConfig_;
}

bool CBasicProfiledata::StoreEntry(Json::Value& entry, const std::string& path)
{
    Json::Value& document = DocumentOnDisk(path);
    // Refuses to save when HoldsUnreadableData reports the file's content, so the file stays as it
    // is.
    if (HoldsUnreadableData(path, document)) {
        TraceF("profile %s not saved: it holds data that can't be read", path.c_str());
        return false;
    }
    Json::Value& slot = EntrySlotOf(document);
    // The swaps put the caller's entry into the cached tree just long enough to serialise the
    // whole document, then give it back. The caller keeps its entry and the cache keeps no copy.
    slot.swap(entry);
    std::string text = StyledJsonText(cache_.document);
    slot.swap(entry);
    if (text == cache_.bytes)
        return true;  // the file holds it already: no write, no flush to wait for
    if (WriteFileAtomically(path, text)) {
        // The cache matches the disk again: its bytes are what was written, and its tree differs
        // only in the stale entry slot.
        cache_.bytes = std::move(text);
        return true;
    }
    // After a failed write the file's state is unknown, so the next call reads and parses it
    // again.
    cache_.valid = false;
    return false;
}

bool CBasicProfiledata::Save()
{
    return StoreEntry(entry_, profilePath_);
}

bool CBasicProfiledata::SaveEntry(const Json::Value& value, const std::string& path)
{
    // Copies the value because StoreEntry swaps the entry it is given into the document and back.
    Json::Value entry = value;
    return StoreEntry(entry, path);
}

bool CBasicProfiledata::SaveOther(const std::string& path)
{
    return StoreEntry(otherEntry_, path);
}

bool CBasicProfiledata::WriteDocument(const Json::Value& value, const std::string& path)
{
    return WriteJsonFile(path, value) == 0;
}

LightInfoRecord CBasicProfiledata::ReadLightInfo()
{
    const Json::Value& info = MemberOf(entry_, "LightInfo");
    LightInfoRecord record;
    ReadBytes(info, kLightInfoBytes, record);
    // MultiColor is kept as a flag normalised to 0 or 1, not as a byte like the fields in the
    // table.
    record.multiColor = FlagOf(MemberOf(info, kLightInfoMultiColor)) ? 1 : 0;
    lightInfo_ = record;
    return record;
}

void CBasicProfiledata::WriteLightInfo(const LightInfoRecord& record)
{
    lightInfo_ = record;
    Json::Value info(Json::objectValue);
    WriteBytes(record, kLightInfoBytes, info);
    info[kLightInfoMultiColor] = record.multiColor != 0 ? 1 : 0;
    // The whole LightInfo section is replaced by the new object, so keys outside the table and
    // MultiColor are dropped.
    EditableEntry()["LightInfo"] = std::move(info);
}

AudioLightRecord CBasicProfiledata::ReadAudioLightInfo()
{
    const Json::Value& audio = MemberOf(entry_, "AudioLightInfo");
    AudioLightRecord record;
    // Without an AudioLightInfo object the record keeps its default values, colour type included.
    if (audio.isObject()) {
        ReadBytes(audio, kAudioLightBytes, record);
        record.sevenColorFlags = FlagOf(MemberOf(audio, kAudioSevenColor)) ? 1 : 0;
        record.colorTypeFlags = kAudioColorTypeOnLoad;
    }
    audioLight_ = record;
    return record;
}

void CBasicProfiledata::WriteAudioLightInfo(const AudioLightRecord& record)
{
    audioLight_ = record;
    // Unlike WriteLightInfo, this writes key by key into the section ObjectMember returns instead
    // of assigning a new object.
    Json::Value& audio = ObjectMember(EditableEntry(), "AudioLightInfo");
    WriteBytes(record, kAudioLightBytes, audio);
    audio[kAudioSevenColor] = record.sevenColorFlags;
    audio[kAudioColorType] = record.colorTypeFlags;
}

std::vector<LightListEntry> CBasicProfiledata::ReadLightList()
{
    const Json::Value& lights = MemberOf(entry_, "LightList");
    // The list is sized from the JSON array, and a non-array gives an empty list.
    lightList_.assign(lights.isArray() ? lights.size() : 0, LightListEntry{});
    for (Json::ArrayIndex i = 0; i < lightList_.size(); ++i) {
        const Json::Value& element = lights[i];
        // A null element stays LightListEntry{} and is not marked present, so gaps in the array
        // keep their positions.
        if (element.isNull())
            continue;
        LightListEntry& entry = lightList_[i];
        ReadBytes(element, kLightListBytes, entry);
        for (const auto& flag : kLightListFlags)
            entry.*flag.member = FlagOf(MemberOf(element, flag.key)) ? 1 : 0;
        entry.present = 1;
    }
    return lightList_;
}

std::string CBasicProfiledata::LightEffectPath(const std::string& guid) const
{
    return lightConfigFolder_ + guid + kLightEffectExtension;
}

std::vector<LedEffectStep> CBasicProfiledata::ReadCustomLightEffect()
{
    effectSteps_.clear();
    // Custom effects are numbered after the built-in modes: selectItem 7 with 5 built-in modes
    // selects effect 2, and anything below the count returns no steps. lightInfo_ comes from the
    // last ReadLightInfo or WriteLightInfo, so one of them must run first.
    const int effect = lightInfo_.selectItem - builtInLightModeCount_;
    if (lightConfig_.isNull() || effect < 0)
        return effectSteps_;
    const Json::Value& effects = ElementOf(MemberOf(lightConfig_, "LightInfo"), familySlot_);
    const std::string guid = TextOf(MemberOf(ElementOf(effects, effect), "Guid"));
    // The Guid becomes part of a path, so only a bare file name is accepted.
    if (!IsBareFileName(guid)) {
        TraceF("custom light effect %d: no usable file name", effect);
        return effectSteps_;
    }
    // The steps file lies in the folder of the light configuration last loaded by LoadLightConfig.
    const Json::Value document = ReadJsonFile(LightEffectPath(guid));
    const Json::Value& steps = MemberOf(document, "LEDEffectList");
    effectSteps_.resize(steps.isArray() ? steps.size() : 0);
    for (Json::ArrayIndex i = 0; i < effectSteps_.size(); ++i) {
        LedEffectStep& step = effectSteps_[i];
        ReadBytes(steps[i], kEffectStepBytes, step);
        step.time = IntOf(MemberOf(steps[i], "Time"));
        step.cycle = IntOf(MemberOf(steps[i], "Cyle"));
    }
    return effectSteps_;
}

std::vector<std::wstring> CBasicProfiledata::ReadCustomLightNames() const
{
    const Json::Value& effects = ElementOf(MemberOf(lightConfig_, "LightInfo"), familySlot_);
    std::vector<std::wstring> names;
    // Names come from the family's row in LightInfo and are converted from UTF-8; a missing row
    // gives no names.
    for (Json::ArrayIndex i = 0; effects.isArray() && i < effects.size(); ++i)
        names.push_back(Utf8ToWide(TextOf(MemberOf(effects[i], "LightName"))));
    return names;
}

std::vector<KeyListEntry> CBasicProfiledata::ReadKeyList()
{
    // Reads from entry_, so LoadProfile must have run for the list to reflect the file.
    keyList_ = KeyListOf(entry_);
    return keyList_;
}

void CBasicProfiledata::WriteKeyList(const std::vector<KeyListEntry>& list)
{
    keyList_ = list;
    WriteAssignments(list, EditableEntry());
}

std::vector<KeyListEntry> CBasicProfiledata::ReadOtherKeyList()
{
    otherKeyList_ = KeyListOf(otherEntry_);
    return otherKeyList_;
}

void CBasicProfiledata::WriteOtherKeyList(const std::vector<KeyListEntry>& list)
{
    otherKeyList_ = list;
    // Writes into otherEntry_ directly; unlike WriteKeyList, it does not go through EditableEntry.
    WriteAssignments(list, otherEntry_);
}
