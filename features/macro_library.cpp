/*
 * Keeps the device family's macro list in entries_, mirroring the list file, plus one file per
 * macro named folder_ + guid + kMacroFileExtension. Load must follow SetFolder; with an empty
 * folder the list stays empty. Every change (Add, Rename, Remove, Import) edits a copy of the
 * list, writes it through WriteList and assigns it to entries_ only after the write succeeds, so a
 * failed write leaves the in-memory list as it was. Import validates the file with CheckImportFile
 * before anything is written. It then writes the macro file and then the list, and deletes the new
 * macro file again if the list write fails.
 */
#include "features/macro_library.h"

#include "platform/trace.h"
#include "profiles/atomic_file.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/profile_paths.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

constexpr const char* kListKey = "MacroInfo";
constexpr const char* kNameKey = "MacroName";
constexpr const char* kGuidKey = "Guid";
constexpr const char* kVersionKey = "Version";
constexpr const wchar_t* kNewNamePattern = L"macro_";
constexpr size_t kMaxImportFileName = 14;
constexpr size_t kMaxImportTitle = 10;

// Compares through QString without regard to case, so "Macro_1" and "macro_1" count as the same
// name for NameTaken.
bool SameName(const std::wstring& a, const std::wstring& b)
{
    return QString::fromStdWString(a).compare(QString::fromStdWString(b), Qt::CaseInsensitive) == 0;
}

// Trims whitespace at both ends; it is used only to detect a name made of nothing but whitespace.
std::wstring Trimmed(const std::wstring& text)
{
    return QString::fromStdWString(text).trimmed().toStdWString();
}

std::string FileNameOf(const std::string& path)
{
    // Accepts both separator kinds. Example: "C:\\dir/a.mac" gives "a.mac", and a path ending in a
    // separator gives an empty name.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every step an object whose fields have the kinds a macro file gives them.
bool IsMacroStep(const Json::Value& step)
{
    // A member missing from a const Json::Value reads as a null value, so a step that lacks any of
    // the four fields fails the kind checks below.
    if (!step.isObject())
        return false;
    const Json::Value& action = step[kEventAction];
    const Json::Value& delay = step[kEventDelay];
    return action.isString() && (action.asString() == kActionDown || action.asString() == kActionUp) &&
           step[kEventButton].isInt() && step[kEventType].isInt() && (delay.isString() || delay.isInt());
}

// The size is checked before anything is read: a file of 60 steps takes
// about 7 KB, so a large one is no macro, and parsing it would hold the
// window up.
MacroImport CheckImportFile(const std::string& path, std::string& bytes)
{
    // The size check comes first, so an oversized file is refused without being read, and the read
    // itself is capped at the same limit.
    if (IsFileLargerThan(path, kMaxMacroFileSize))
        return MacroImport::kTooLarge;
    // The caller writes these exact bytes as the new macro file, so the stored file is what was
    // validated here, not a re-serialization of it.
    bytes = ReadWholeFile(path, kMaxMacroFileSize);
    const Json::Value document = ParseJsonText(bytes);
    const Json::Value& events = MemberOf(document, kEventsKey);
    // Anything without an array under kEventsKey, whether it is another JSON shape or text that
    // yields no such member, is reported as not a macro.
    if (!events.isArray())
        return MacroImport::kNotAMacro;
    // The count is checked before the steps, so a file with too many steps reports kTooManyEvents
    // even if its steps are malformed.
    if (events.size() > kMaxMacroEvents)
        return MacroImport::kTooManyEvents;
    for (const Json::Value& step : events)
        if (!IsMacroStep(step))
            return MacroImport::kNotAMacro;
    return MacroImport::kImported;
}

}  // namespace

const char* MacroImportMessage(MacroImport result)
{
    switch (result) {
    case MacroImport::kListFull:
        return "message_text_33";
    case MacroImport::kNameTooLong:
        return "message_text_37";
    case MacroImport::kTooManyEvents:
        return "message_text_39";
    case MacroImport::kTooLarge:
    case MacroImport::kNotAMacro:
        return "message_text_macro_import";
    case MacroImport::kNotWritten:
        return "message_text_file_write";
    // kImported and kEmptyPath both fall through to the empty identifier, so an empty path shows
    // no message.
    case MacroImport::kImported:
    case MacroImport::kEmptyPath:
        break;
    }
    return "";
}

const char* MacroRenameMessage(MacroRename result)
{
    switch (result) {
    case MacroRename::kStartsWithSpace:
        return "message_text_25";
    case MacroRename::kEmpty:
        return "message_text_5_1";
    case MacroRename::kTaken:
        return "message_text_5";
    case MacroRename::kNotWritten:
        return "message_text_file_write";
    case MacroRename::kRenamed:
    // Renaming with no valid selection likewise shows no message.
    case MacroRename::kNothingSelected:
        break;
    }
    return "";
}

// Keys refer to macros by position, so every element keeps its place. A
// "Guid" that is no plain file name of its own (hand-edited, or pointing
// outside the folder) or that an earlier entry has is replaced, as profile
// identifiers are, so no save or delete reaches a file elsewhere or another
// macro's file; the list is written back then.
void CMacroLibrary::Load()
{
    // Cleared first, so each early return below leaves an empty list.
    entries_.clear();
    if (folder_.empty())
        return;
    const Json::Value document = ReadJsonFile(ListPath());
    const Json::Value& list = MemberOf(document, kListKey);
    if (!list.isArray())
        return;
    bool mended = false;
    for (const Json::Value& element : list) {
        MacroEntry entry{Utf8ToWide(TextOf(MemberOf(element, kNameKey))), TextOf(MemberOf(element, kGuidKey))};
        // Only entries accepted so far are compared, so the first element with a given guid keeps
        // it and each later duplicate gets a new one.
        const bool taken = std::any_of(entries_.begin(), entries_.end(),
                                       [&entry](const MacroEntry& other) { return other.guid == entry.guid; });
        if (!IsBareFileName(entry.guid) || taken) {
            TraceF("macro list: identifier \"%s\" replaced", entry.guid.c_str());
            // NewGuid avoids every guid already in entries_ and every existing macro file.
            entry.guid = NewGuid();
            mended = true;
        }
        entries_.push_back(std::move(entry));
    }
    // The write-back happens only when something was replaced; if it fails, the in-memory list
    // still uses the new identifiers.
    if (mended && !WriteList(entries_))
        Trace("macro list: mended identifiers not written back");
}

std::vector<std::wstring> CMacroLibrary::Names() const
{
    std::vector<std::wstring> names;
    for (const MacroEntry& entry : entries_)
        names.push_back(entry.name);
    return names;
}

std::string CMacroLibrary::MacroPath(size_t index) const
{
    // at() throws std::out_of_range for a bad index; the public callers check the index first.
    return folder_ + entries_.at(index).guid + kMacroFileExtension;
}

bool CMacroLibrary::NameTaken(const std::wstring& name) const
{
    for (const MacroEntry& entry : entries_)
        if (SameName(entry.name, name))
            return true;
    return false;
}

// Loops until a name is used neither by a file in the folder nor by an entry. Each retry waits 1
// ms so that the time-based name can change.
std::string CMacroLibrary::NewGuid() const
{
    // Two macros made within one millisecond would share a file.
    for (;;) {
        const std::string guid = MakeTimeStampName();
        bool taken = std::filesystem::exists(folder_ + guid + kMacroFileExtension);
        for (const MacroEntry& entry : entries_)
            taken = taken || entry.guid == guid;
        if (!taken)
            return guid;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool CMacroLibrary::WriteList(const std::vector<MacroEntry>& entries) const
{
    // The existing file is read again so that keys this code does not manage survive, both at the
    // top level and in the elements.
    Json::Value document = ReadJsonFile(ListPath());
    if (!document.isObject())
        document = Json::Value(Json::objectValue);
    Json::Value list(Json::arrayValue);
    const Json::Value& old = document[kListKey];
    for (Json::ArrayIndex i = 0; i < entries.size(); ++i) {
        // Keys of the old element at this place stay.
        Json::Value element = old.isArray() && i < old.size() && old[i].isObject() ? old[i] : Json::Value();
        element[kNameKey] = WideToUtf8(entries[i].name);
        element[kGuidKey] = entries[i].guid;
        list.append(element);
    }
    document[kListKey] = list;
    // Succeeds only when WriteJsonFile returns 0.
    return WriteJsonFile(ListPath(), document) == 0;
}

std::optional<size_t> CMacroLibrary::Add()
{
    if (entries_.size() >= kMaxMacros)
        return std::nullopt;
    // The empty() test forces the first pass. Example: with "macro_1" and "macro_3" taken, n = 1
    // is taken and n = 2 gives "macro_2". Only the list entry is created here, not a macro file.
    std::wstring name;
    for (int n = 1; name.empty() || NameTaken(name); ++n)
        name = kNewNamePattern + std::to_wstring(n);
    std::vector<MacroEntry> entries = entries_;
    entries.push_back({name, NewGuid()});
    if (!WriteList(entries))
        return std::nullopt;
    entries_ = std::move(entries);
    return entries_.size() - 1;
}

MacroRename CMacroLibrary::Rename(size_t index, const std::wstring& name)
{
    if (index >= entries_.size())
        return MacroRename::kNothingSelected;
    // Only a literal leading space is refused here; a leading tab goes on to the trim test, and
    // trailing spaces are kept.
    if (!name.empty() && name.front() == L' ')
        return MacroRename::kStartsWithSpace;
    if (Trimmed(name).empty())
        return MacroRename::kEmpty;
    // The entry being renamed is included in the check, so renaming to its own name, or to its
    // name in another case, gives kTaken.
    if (NameTaken(name))
        return MacroRename::kTaken;
    std::vector<MacroEntry> entries = entries_;
    entries[index].name = name;
    if (!WriteList(entries))
        return MacroRename::kNotWritten;
    entries_ = std::move(entries);
    return MacroRename::kRenamed;
}

bool CMacroLibrary::Remove(size_t index)
{
    if (index >= entries_.size())
        return false;
    // Computed before the erase, because MacroPath reads entries_.
    const std::string path = MacroPath(index);
    std::vector<MacroEntry> entries = entries_;
    // Each later entry's position drops by one.
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (!WriteList(entries))
        return false;
    entries_ = std::move(entries);
    std::error_code ignored;  // a file already gone is what we want
    // The file is deleted only after the list write has succeeded.
    std::filesystem::remove(path, ignored);
    return true;
}

MacroImport CMacroLibrary::Import(const std::string& path)
{
    if (path.empty())
        return MacroImport::kEmptyPath;
    // Both lengths are counted in wide characters after conversion from UTF-8.
    if (Utf8ToWide(FileNameOf(path)).size() > kMaxImportFileName ||
        Utf8ToWide(FileTitleOf(path)).size() > kMaxImportTitle)
        return MacroImport::kNameTooLong;
    if (entries_.size() >= kMaxMacros)
        return MacroImport::kListFull;
    std::string bytes;
    if (const MacroImport refused = CheckImportFile(path, bytes); refused != MacroImport::kImported)
        return refused;

    const std::wstring title = Utf8ToWide(FileTitleOf(path));
    std::wstring name = title;
    // Counters accumulate on the name. Example: if "abc" is taken it becomes "abc1"; if that is
    // taken too, "abc12".
    for (int counter = 1; NameTaken(name); ++counter)
        name += std::to_wstring(counter);
    std::vector<MacroEntry> entries = entries_;
    entries.push_back({name, NewGuid()});
    const std::string macroPath = folder_ + entries.back().guid + kMacroFileExtension;
    if (!WriteFileAtomically(macroPath, bytes))
        return MacroImport::kNotWritten;
    if (!WriteList(entries)) {
        std::error_code ignored;
        std::filesystem::remove(macroPath, ignored);
        return MacroImport::kNotWritten;
    }
    entries_ = std::move(entries);
    return MacroImport::kImported;
}

bool CMacroLibrary::Export(size_t index, const std::string& path) const
{
    if (index >= entries_.size() || path.empty())
        return false;
    std::error_code error;
    // Fails, returning false, when the macro file does not exist or the target cannot be written.
    std::filesystem::copy_file(MacroPath(index), path, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

std::vector<MacroEvent> CMacroLibrary::ReadEvents(size_t index) const
{
    if (index >= entries_.size())
        return {};
    // An index out of range gives no events instead of throwing.
    return EventsOfDocument(ReadJsonFile(MacroPath(index)));
}

MacroSave CMacroLibrary::SaveEvents(size_t index, const std::vector<MacroEvent>& events) const
{
    if (index >= entries_.size())
        return MacroSave::kNoIdentifier;
    // Builds a fresh document, so unlike WriteList it keeps no other keys the file held.
    Json::Value document(Json::objectValue);
    document[kNameKey] = WideToUtf8(entries_[index].name);
    document[kGuidKey] = entries_[index].guid;
    Json::Value list(Json::arrayValue);
    for (const MacroEvent& event : events)
        list.append(MacroEventToJson(event));
    document[kEventsKey] = list;
    document[kVersionKey] = kMacroFileVersion;
    return WriteJsonFile(MacroPath(index), document) == 0 ? MacroSave::kSaved : MacroSave::kNotWritten;
}
