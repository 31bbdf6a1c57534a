/*
 * Lets the program in front choose the current profile. Bindings of profile identifiers to
 * executable names are read from and saved to their own JSON file; every change rewrites the whole
 * file. Poll asks the window source for the active program and, when it changes, selects the bound
 * profile without remembering it. It notes the profile current before so that RestoreUserChoice
 * can select it again once no bound program is in front. lastProgram_ keeps Poll from acting twice
 * for one program, and Save clears it so a changed binding takes effect at once.
 */
#include "profiles/profile_bindings.h"

#include "profiles/damaged_file.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "profiles/profile_list.h"

#include <algorithm>

namespace {

constexpr const char* kEnabledKey = "enabled";
constexpr const char* kBindingsKey = "bindings";
constexpr const char* kProfileIdKey = "profileUUID";
constexpr const char* kProgramsKey = "programs";

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // Spaces, tabs and line ends are cut at both ends; text made only of them becomes empty.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Program names as a user may type them: one file name each, no repeats.
std::vector<std::string> CleanProgramNames(const std::vector<std::string>& names)
{
    std::vector<std::string> clean;
    // " game " and "game" both become "game" and are kept once, while "" and "bin/tool" are
    // dropped. Names are made valid UTF-8 so they can be stored as JSON text.
    for (const std::string& typed : names) {
        const std::string name = ValidUtf8(Trimmed(typed));
        if (name.empty() || name.find('/') != std::string::npos)
            continue;
        if (std::find(clean.begin(), clean.end(), name) == clean.end())
            clean.push_back(name);
    }
    return clean;
}

std::vector<ProfileBinding> BindingsOf(const Json::Value& document)
{
    std::vector<ProfileBinding> bindings;
    const Json::Value& list = MemberOf(document, kBindingsKey);
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        std::vector<std::string> programs;
        const Json::Value& names = MemberOf(list[i], kProgramsKey);
        for (Json::ArrayIndex n = 0; names.isArray() && n < names.size(); ++n)
            programs.push_back(TextOf(names[n]));
        ProfileBinding binding{TextOf(MemberOf(list[i], kProfileIdKey)), CleanProgramNames(programs)};
        // Bindings without an identifier, or whose program names are all dropped by cleaning, are
        // not loaded.
        if (!binding.profileId.empty() && !binding.programs.empty())
            bindings.push_back(std::move(binding));
    }
    return bindings;
}

}  // namespace

CProfileBindingController::CProfileBindingController(CProfileList& list, IActiveWindowSource& source)
    : list_(list), source_(source)
{
}

void CProfileBindingController::Load(const std::string& profileFolder)
{
    // profileFolder is joined as given, so it must end in '/'.
    path_ = profileFolder + kProfileBindingsFileName;
    const Json::Value document = ReadJsonFile(path_);
    if (HoldsUnreadableData(path_, document))
        SetDamagedFileAside(path_);
    // The option is on when the key reads as true or is absent, so a missing or set-aside file
    // leaves it on.
    enabled_ = FlagOf(MemberOf(document, kEnabledKey)) || MemberOf(document, kEnabledKey).isNull();
    bindings_ = BindingsOf(document);
    lastProgram_ = {};
}

bool CProfileBindingController::IsSupported() const
{
    return source_.IsSupported();
}

bool CProfileBindingController::Save()
{
    Json::Value document(Json::objectValue);
    document[kEnabledKey] = enabled_;
    Json::Value& list = document[kBindingsKey] = Json::Value(Json::arrayValue);
    for (const ProfileBinding& binding : bindings_) {
        Json::Value& element = list.append(Json::Value(Json::objectValue));
        element[kProfileIdKey] = binding.profileId;
        Json::Value& programs = element[kProgramsKey] = Json::Value(Json::arrayValue);
        for (const std::string& program : binding.programs)
            programs.append(program);
    }
    // A changed binding may concern the program in front already.
    lastProgram_ = {};
    // Memory is already changed when the write fails, so a false result still leaves the new state
    // in use until the next Load.
    return WriteJsonFile(path_, document) == 0;
}

bool CProfileBindingController::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    return Save();
}

bool CProfileBindingController::SetPrograms(const std::string& profileId, const std::vector<std::string>& programs)
{
    // A program bound here is taken from every other profile first. Bindings left empty, and this
    // profile's old binding, are removed, and the new one goes to the end. If A has x and y and B
    // is given y, A keeps x and B holds y. An empty list removes the profile's binding.
    const std::vector<std::string> names = CleanProgramNames(programs);
    for (ProfileBinding& binding : bindings_) {
        std::erase_if(binding.programs, [&names](const std::string& program) {
            return std::find(names.begin(), names.end(), program) != names.end();
        });
    }
    std::erase_if(bindings_, [&profileId](const ProfileBinding& binding) {
        return binding.profileId == profileId || binding.programs.empty();
    });
    if (!names.empty())
        bindings_.push_back({profileId, names});
    return Save();
}

std::vector<std::string> CProfileBindingController::ProgramsOf(const std::string& profileId) const
{
    for (const ProfileBinding& binding : bindings_) {
        if (binding.profileId == profileId)
            return binding.programs;
    }
    return {};
}

bool CProfileBindingController::HasBoundPrograms() const
{
    return std::any_of(bindings_.begin(), bindings_.end(),
                       [](const ProfileBinding& binding) { return !binding.programs.empty(); });
}

int CProfileBindingController::BoundProfileIndex(const ProgramNames& program) const
{
    if (program.empty())
        return -1;
    const std::vector<ProfileEntry>& entries = list_.Entries();
    // Profiles are tried in list order, not binding order, so if the file bound one program twice,
    // the earlier profile in the list wins. Bindings whose profile is no longer listed never
    // match.
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::string> programs = ProgramsOf(entries[i].id);
        if (std::any_of(programs.begin(), programs.end(),
                        [&program](const std::string& name) { return NamesProgram(program, name); }))
            return static_cast<int>(i);
    }
    return -1;
}

void CProfileBindingController::Poll()
{
    if (!enabled_ || !source_.IsSupported()) {
        RestoreUserChoice();
        return;
    }
    const ProgramNames program = source_.ActiveProgram();
    // Nothing happens while the same program stays in front, so a profile the user picks meanwhile
    // is not taken back.
    if (program == lastProgram_)
        return;
    lastProgram_ = program;
    const int bound = BoundProfileIndex(program);
    if (bound >= 0)
        FollowBoundProfile(bound);
    else
        RestoreUserChoice();
}

void CProfileBindingController::FollowBoundProfile(int index)
{
    // The user's profile is noted only on the first switch, so moving between two bound programs
    // still leads back to the choice made before either.
    if (!following_) {
        userProfileId_ = list_.GetCurrentProfileId();
        following_ = true;
    }
    boundProfileId_ = list_.Entries()[static_cast<size_t>(index)].id;
    // Not remembered: the list file keeps the user's selection while a bound profile is in use.
    if (list_.GetCurrentIndex() != index)
        list_.SelectProfile(index, false);
}

// Only when the bound profile is still current: a profile the user chose
// meanwhile stays.
void CProfileBindingController::RestoreUserChoice()
{
    if (!following_)
        return;
    following_ = false;
    // If the user's profile was deleted meanwhile, or was the bound one itself, the current
    // profile stays.
    if (list_.GetCurrentProfileId() != boundProfileId_)
        return;
    const std::vector<ProfileEntry>& entries = list_.Entries();
    const auto user = std::find_if(entries.begin(), entries.end(),
                                   [this](const ProfileEntry& entry) { return entry.id == userProfileId_; });
    if (user != entries.end() && user->id != boundProfileId_)
        list_.SelectProfile(static_cast<int>(user - entries.begin()), false);
}
