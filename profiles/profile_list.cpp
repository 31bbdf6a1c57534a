/*
 * Keeps the ordered profile entries, each a name and an identifier, in a JSON list file, and each
 * profile in its own file named after its identifier. SetPaths comes first, then InitProfiles,
 * which loads and mends the list, makes a first profile when none is left and sets the current
 * index. Changes write the list before touching profile files and roll the entries back when the
 * list can't be written. current_ is the profile in use; remembered_ is the selection stored in
 * the file. currentChanged_ is called whenever the current profile changes or is reset.
 */
#include "profiles/profile_list.h"

#include "platform/trace.h"
#include "profiles/atomic_file.h"
#include "profiles/damaged_file.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/profile_names.h"
#include "profiles/profile_paths.h"
#include "profiles/profile_shape.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

namespace {

constexpr const char* kListKey = "profilelist";
constexpr const char* kSelectKey = "profileselect";
constexpr const char* kNameKey = "profilename";
constexpr const char* kIdKey = "profileUUID";
// Written for the file's older readers; never read.
constexpr const char* kIsLinkKey = "profileislink";
constexpr const char* kLinkNameKey = "profilelinkmame";
constexpr const char* kFirstProfileName = "Profile1";
// The headset's own equalizers survive a reset.
constexpr const char* kHeadsetKeptMembers[] = {"CustomEQNameInfo", "CustomEQHzValueInfo"};

bool IsBlank(const std::string& name)
{
    // True for an empty name as well, since all_of holds over no characters.
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
}

// Never over bytes that can't be read: those are set aside first.
bool WriteProfileFile(const std::string& path, const Json::Value& document)
{
    // A file that can't be moved aside is never overwritten, so its bytes remain for inspection.
    if (HoldsUnreadableData(path, ReadJsonFile(path)) && !SetDamagedFileAside(path))
        return false;
    return WriteJsonFile(path, document) == 0;
}

// The profile file carries a copy of its list entry.
bool StampProfileFile(const std::string& path, const ProfileEntry& entry)
{
    // A missing file is written holding only the name and identifier; other members of an existing
    // file stay.
    Json::Value document = ReadJsonFile(path);
    AsObject(document)[kNameKey] = entry.name;
    document[kIdKey] = entry.id;
    return WriteProfileFile(path, document);
}

void KeepHeadsetEqualizers(const Json::Value& current, Json::Value& defaults)
{
    // Each kept member is copied only when the current profile has it; otherwise the default's own
    // value stays.
    const Json::Value& from = ElementOf(MemberOf(current, "Device"), 0);
    for (const char* key : kHeadsetKeptMembers) {
        if (MemberOf(from, key).isNull())
            continue;
        AsObject(ArrayMember(defaults, "Device")[0])[key] = MemberOf(from, key);
    }
}

void RemoveFile(const std::string& path)
{
    std::error_code error;
    // remove returns false with no error for a file that is already gone, which is not traced.
    if (!std::filesystem::remove(path, error) && error)
        TraceF("unable to remove %s: %s", path.c_str(), error.message().c_str());
}

}  // namespace

const char* ProfileResultMessageId(ProfileResult result)
{
    // Done, LastProfile and NoCurrentProfile fall through and get no message id.
    switch (result) {
    case ProfileResult::ListFull:
        return "message_profile_list_full";
    case ProfileResult::NameInUse:
        return "message_text_5";
    case ProfileResult::NameBlank:
        return "message_text_25";
    case ProfileResult::NameEmpty:
        return "message_text_5_1";
    case ProfileResult::NameTooLong:
        return "message_text_34";
    case ProfileResult::NotAProfile:
        return "message_profile_not_a_profile";
    case ProfileResult::FileTooLarge:
        return "message_profile_file_too_large";
    case ProfileResult::NotSaved:
        return "message_profile_not_saved";
    case ProfileResult::Done:
    case ProfileResult::LastProfile:
    case ProfileResult::NoCurrentProfile:
        break;
    }
    return "";
}

int ProfileCommandAnswer(ProfileResult result)
{
    // Shifted by one so that every result, the first included, gives a nonzero answer;
    // ProfileResultOfAnswer undoes the shift.
    return static_cast<int>(result) + 1;
}

std::optional<ProfileResult> ProfileResultOfAnswer(int answer)
{
    // Answers outside 1 to NotSaved plus one have no result.
    if (answer < 1 || answer > static_cast<int>(ProfileResult::NotSaved) + 1)
        return std::nullopt;
    return static_cast<ProfileResult>(answer - 1);
}

void CProfileList::SetPaths(const std::string& profileFolder, const std::string& defaultProfilePath)
{
    folder_ = profileFolder;
    defaultProfilePath_ = defaultProfilePath;
}

std::string CProfileList::ListPath() const
{
    return folder_ + kProfileListFileName;
}

std::string CProfileList::PathOf(const std::string& id) const
{
    return folder_ + id + kProfileExtension;
}

std::string CProfileList::GetCurrentProfileId() const
{
    return current_ < 0 ? std::string() : entries_[static_cast<size_t>(current_)].id;
}

std::string CProfileList::GetCurrentProfilePath() const
{
    return GetProfilePathAt(current_);
}

std::string CProfileList::GetProfilePathAt(int index) const
{
    if (index < 0 || index >= GetProfileCount())
        return {};
    return PathOf(entries_[static_cast<size_t>(index)].id);
}

std::vector<std::string> CProfileList::Names() const
{
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const ProfileEntry& entry : entries_)
        names.push_back(entry.name);
    return names;
}

// Time-stamp names are made to the millisecond: two profiles made within one
// get a suffix rather than one file.
std::string CProfileList::NewProfileId() const
{
    const std::string stamp = MakeTimeStampName();
    std::string id = stamp;
    // The first free candidate wins: the bare stamp, then the stamp with "_2", "_3" and so on. A
    // candidate is taken when the list has it or its file exists.
    for (int number = 2;; ++number) {
        const bool listed = std::any_of(entries_.begin(), entries_.end(),
                                        [&id](const ProfileEntry& entry) { return entry.id == id; });
        std::error_code error;  // a file that can't even be looked at is no file to keep
        if (!listed && !std::filesystem::exists(PathOf(id), error))
            return id;
        id = stamp + "_" + std::to_string(number);
    }
}

// Entries that are not objects are dropped; a missing name or an identifier
// that is no plain file name of its own (hand-edited, or pointing outside the
// folder) is replaced, so no operation ever reaches a file elsewhere. True
// when anything was mended.
bool CProfileList::ReadEntries(const Json::Value& list)
{
    entries_.clear();
    if (!list.isArray())
        return true;
    bool mended = false;
    for (const Json::Value& element : list) {
        if (!element.isObject()) {
            mended = true;
            continue;
        }
        ProfileEntry entry{TextOf(MemberOf(element, kNameKey)), TextOf(MemberOf(element, kIdKey))};
        const std::string name = ValidUtf8(entry.name);
        if (IsBlank(name) || name != entry.name) {
            // Names() holds only the entries read so far, so a generated name avoids those but not
            // names further down the file.
            entry.name = IsBlank(name) ? NewProfileName(Names()) : name;
            mended = true;
        }
        const bool taken = std::any_of(entries_.begin(), entries_.end(),
                                       [&entry](const ProfileEntry& other) { return other.id == entry.id; });
        // A replaced identifier is a fresh one whose file does not exist yet, so that entry no
        // longer reaches the file it named before.
        if (!IsBareFileName(entry.id) || taken) {
            TraceF("profile list: identifier \"%s\" replaced", entry.id.c_str());
            entry.id = NewProfileId();
            mended = true;
        }
        entries_.push_back(std::move(entry));
    }
    return mended;
}

bool CProfileList::WriteList(int selected)
{
    // Built on a copy, so members of the file other than the list and selection are kept, and
    // document_ and remembered_ change only once the write succeeds.
    Json::Value document = document_;
    Json::Value& list = AsObject(document)[kListKey] = Json::Value(Json::arrayValue);
    for (const ProfileEntry& entry : entries_) {
        Json::Value& element = list.append(Json::Value(Json::objectValue));
        element[kNameKey] = entry.name;
        element[kIdKey] = entry.id;
        element[kIsLinkKey] = 0;
        element[kLinkNameKey] = "";
    }
    document[kSelectKey] = selected;
    if (WriteJsonFile(ListPath(), document) != 0)
        return false;
    document_ = std::move(document);
    remembered_ = selected;
    return true;
}

void CProfileList::InitProfiles()
{
    const std::string listPath = ListPath();
    document_ = ReadJsonFile(listPath);
    if (HoldsUnreadableData(listPath, document_))
        SetDamagedFileAside(listPath);
    const bool mended = ReadEntries(MemberOf(document_, kListKey));
    AsObject(document_);

    const Json::Value& stored = MemberOf(document_, kSelectKey);
    // The stored selection is clamped to the entries: 7 with three profiles becomes 2, -1 becomes
    // 0, and an empty list gives 0.
    const int selected = std::clamp(IntOf(stored), 0, std::max(GetProfileCount() - 1, 0));
    remembered_ = selected;
    if (entries_.empty()) {
        // The new profile's file is stamped after the list is written; neither result is checked
        // here.
        entries_.push_back({kFirstProfileName, NewProfileId()});
        WriteList(selected);
        StampProfileFile(PathOf(entries_.front().id), entries_.front());
    } else if (mended || !stored.isInt() || stored.asInt() != selected) {
        WriteList(selected);
    }
    current_ = selected;
}

ProfileResult CProfileList::SelectProfile(int index, bool remember)
{
    if (index < 0 || index >= GetProfileCount())
        return ProfileResult::NoCurrentProfile;
    current_ = index;
    // With remember false the file is not touched. The current profile and the notification happen
    // even when the write fails, which is then reported as NotSaved.
    const bool written = !remember || WriteList(index);
    NotifyCurrentChanged();
    return written ? ProfileResult::Done : ProfileResult::NotSaved;
}

void CProfileList::NotifyCurrentChanged() const
{
    if (currentChanged_)
        currentChanged_();
}

ProfileResult CProfileList::AppendProfile(const std::string& name, Json::Value document, bool makeCurrent)
{
    const std::string id = NewProfileId();
    AsObject(document)[kNameKey] = name;
    document[kIdKey] = id;
    const std::string path = PathOf(id);
    // The profile file comes first, so a listed profile never lacks its file.
    if (WriteJsonFile(path, document) != 0)
        return ProfileResult::NotSaved;
    entries_.push_back({name, id});
    const int newIndex = GetProfileCount() - 1;
    // A profile that is not made current stores remembered_, not current_, so a profile selected
    // without remembering does not become the saved choice. On failure the entry and its new file
    // are removed, leaving nothing half-added.
    if (!WriteList(makeCurrent ? newIndex : remembered_)) {
        entries_.pop_back();
        RemoveFile(path);
        return ProfileResult::NotSaved;
    }
    if (makeCurrent) {
        current_ = newIndex;
        NotifyCurrentChanged();
    }
    return ProfileResult::Done;
}

ProfileResult CProfileList::AddProfile()
{
    if (GetProfileCount() >= kMaxProfileCount)
        return ProfileResult::ListFull;
    return AppendProfile(NewProfileName(Names()), Json::Value(Json::objectValue), true);
}

ProfileResult CProfileList::CopyProfile()
{
    if (current_ < 0)
        return ProfileResult::NoCurrentProfile;
    if (GetProfileCount() >= kMaxProfileCount)
        return ProfileResult::ListFull;
    const std::string name = CopyProfileName(entries_[static_cast<size_t>(current_)].name, Names());
    // A current file that can't be read gives a null document, and the copy starts empty; the copy
    // is not made current.
    return AppendProfile(name, ReadJsonFile(GetCurrentProfilePath()), false);
}

ProfileResult CProfileList::ImportProfile(const std::string& path)
{
    // The size is checked before reading so a huge file is never loaded. The read uses the same
    // limit, so a file that grows in between still reads as empty.
    if (IsFileLargerThan(path, kMaxImportedProfileSize))
        return ProfileResult::FileTooLarge;
    Json::Value document = ParseJsonText(ReadWholeFile(path, kMaxImportedProfileSize));
    if (!HasProfileShape(document) || !document.isMember(kNameKey) || !document.isMember(kIdKey))
        return ProfileResult::NotAProfile;
    // The new name comes from the file name, not from the name stored inside: "/x/My Mouse.json"
    // gives "My Mouse".
    const std::string title = ValidUtf8(FileTitleOf(path));
    if (title.empty())
        return ProfileResult::NameEmpty;
    if (IsProfileNameTooLong(title))
        return ProfileResult::NameTooLong;
    if (GetProfileCount() >= kMaxProfileCount)
        return ProfileResult::ListFull;
    return AppendProfile(ImportProfileName(title, Names()), std::move(document), false);
}

ProfileResult CProfileList::RenameProfile(const std::string& name)
{
    if (current_ < 0)
        return ProfileResult::NoCurrentProfile;
    if (IsBlank(name))
        return ProfileResult::NameBlank;
    for (int i = 0; i < GetProfileCount(); ++i) {
        // The current profile is skipped, so a name matching its own old name is accepted.
        if (i != current_ && SameProfileName(entries_[static_cast<size_t>(i)].name, name))
            return ProfileResult::NameInUse;
    }
    ProfileEntry& entry = entries_[static_cast<size_t>(current_)];
    const std::string previous = std::exchange(entry.name, name);
    // The list holds names, so it is written first; on failure the old name comes back.
    if (!WriteList(remembered_)) {
        entry.name = previous;
        return ProfileResult::NotSaved;
    }
    // The list holds the name now; the file's copy only describes an export.
    if (!StampProfileFile(GetCurrentProfilePath(), entry))
        TraceF("profile %s keeps its old name in its file", entry.id.c_str());
    return ProfileResult::Done;
}

ProfileResult CProfileList::DeleteProfile()
{
    if (current_ < 0)
        return ProfileResult::NoCurrentProfile;
    if (GetProfileCount() <= 1)
        return ProfileResult::LastProfile;
    const auto position = entries_.begin() + current_;
    const ProfileEntry removed = *position;
    entries_.erase(position);
    // The profile before the deleted one becomes current and remembered. Deleting index 2 of three
    // gives 1; deleting index 0 gives 0, the profile that moved into that place.
    const int previous = std::max(current_ - 1, 0);
    if (!WriteList(previous)) {
        entries_.insert(entries_.begin() + current_, removed);
        return ProfileResult::NotSaved;
    }
    // Removed only after the list no longer names it; a failed removal leaves a file no entry
    // points to.
    RemoveFile(PathOf(removed.id));
    current_ = previous;
    NotifyCurrentChanged();
    return ProfileResult::Done;
}

ProfileResult CProfileList::ExportProfile(const std::string& path) const
{
    if (current_ < 0)
        return ProfileResult::NoCurrentProfile;
    // The bytes are exported as stored, formatting and comments included, once they prove to hold
    // a JSON object. A missing file gives NotAProfile.
    const std::string bytes = ReadWholeFile(GetCurrentProfilePath());
    if (!ParseJsonText(bytes).isObject())
        return ProfileResult::NotAProfile;
    return WriteFileAtomically(path, bytes) ? ProfileResult::Done : ProfileResult::NotSaved;
}

ProfileResult CProfileList::ResetProfile()
{
    if (current_ < 0)
        return ProfileResult::NoCurrentProfile;
    Json::Value defaults = ReadJsonFile(defaultProfilePath_);
    if (!defaults.isObject()) {
        TraceF("reset: default profile %s unreadable", defaultProfilePath_.c_str());
        return ProfileResult::NotSaved;
    }
    const ProfileEntry& entry = entries_[static_cast<size_t>(current_)];
    defaults[kNameKey] = entry.name;
    defaults[kIdKey] = entry.id;
    const std::string path = GetCurrentProfilePath();
    // The current file is read before it is overwritten, so its equalizers go into the new
    // defaults.
    if (deviceKind_ == kHeadsetDeviceKind)
        KeepHeadsetEqualizers(ReadJsonFile(path), defaults);
    if (!WriteProfileFile(path, defaults))
        return ProfileResult::NotSaved;
    // Called so the page reloads the reset values, although the current index did not change.
    NotifyCurrentChanged();
    return ProfileResult::Done;
}
