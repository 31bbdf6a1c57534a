/*
 * Maps the keyboard's parts of the profile entry to and from typed values through tables of member
 * pointers, one JSON key per member. System options live in the SystemStages object. The colour
 * groups live in CustomLightMode as a LightColorInfo array holding one array of colour objects per
 * group, next to the selected group number. Reads of colours also mend the editable entry, and
 * each read or write keeps its last values in settings_, colors_ or group_.
 */
#include "profiles/keyboard_profiledata.h"

#include "profiles/json_access.h"

#include <algorithm>

namespace {

struct SettingKey {
    const char* key;
    uint16_t KeyboardSettings::*member;
};

// Order does not matter; each key is read and written by name. Values pass through uint16_t, so a
// stored -1 reads as 65535.
constexpr SettingKey kSettingKeys[] = {
    {"Repeat", &KeyboardSettings::repeat},       {"RepeatDelay", &KeyboardSettings::repeatDelay},
    {"Key6Flag", &KeyboardSettings::key6Flag},   {"PollingRate", &KeyboardSettings::pollingRate},
    {"WFlag", &KeyboardSettings::wFlag},         {"WinFlag", &KeyboardSettings::winFlag},
};

struct ColorKey {
    const char* key;
    uint8_t LightColor::*member;
};

constexpr ColorKey kColorKeys[] = {
    {"Red", &LightColor::red},
    {"Green", &LightColor::green},
    {"Blue", &LightColor::blue},
    {"Alpha", &LightColor::alpha},
};

constexpr const char* kCustomSection = "CustomLightMode";

bool IsColorGroup(int group)
{
    return group >= 0 && group < kCustomColorGroupCount;
}

// Updates the members in place: a group is rewritten on every key painted.
void StoreColor(const LightColor& color, Json::Value& object)
{
    AsObject(object);
    for (const auto& field : kColorKeys)
        object[field.key] = color.*field.member;
}

LightColor ColorOf(const Json::Value& object)
{
    LightColor color;
    for (const auto& field : kColorKeys)
        color.*field.member = static_cast<uint8_t>(IntOf(MemberOf(object, field.key)));
    return color;
}

}  // namespace

KeyboardSettings CKeyboardProfiledata::ReadKeyboardSettings()
{
    const Json::Value& section = MemberOf(Entry(), "SystemStages");
    KeyboardSettings settings;
    for (const auto& field : kSettingKeys)
        settings.*field.member = static_cast<uint16_t>(IntOf(MemberOf(section, field.key)));
    settings_ = settings;
    return settings;
}

void CKeyboardProfiledata::WriteKeyboardSettings(const KeyboardSettings& settings)
{
    settings_ = settings;
    Json::Value& section = ObjectMember(EditableEntry(), "SystemStages");
    for (const auto& field : kSettingKeys)
        section[field.key] = settings.*field.member;
}

Json::Value& CKeyboardProfiledata::ColorGroups()
{
    return ArrayMember(ObjectMember(EditableEntry(), kCustomSection), "LightColorInfo");
}

std::vector<LightColor> CKeyboardProfiledata::ReadCustomLightColors(int group, int count)
{
    // A count of 200 becomes 170 and -3 becomes 0, so the result always has the clamped length.
    count = std::clamp(count, 0, kMaxCustomLightColors);
    colors_.assign(static_cast<size_t>(count), LightColor{});
    if (!IsColorGroup(group))
        return colors_;
    // A read edits the document: every position up to count that is not a colour object is
    // overwritten with a zero colour, so the group holds at least count colour objects afterwards.
    Json::Value& colors = AsArray(ColorGroups()[group]);
    for (Json::ArrayIndex j = 0; j < colors_.size(); ++j) {
        if (colors[j].isObject())
            colors_[j] = ColorOf(colors[j]);
        else
            StoreColor(LightColor{}, colors[j]);
    }
    return colors_;
}

void CKeyboardProfiledata::WriteCustomLightColors(const std::vector<LightColor>& colors, int group)
{
    colors_ = colors;
    // The kept colours change even for a group outside 0..4; only the document is left alone.
    if (!IsColorGroup(group))
        return;
    Json::Value& list = AsArray(ColorGroups()[group]);
    // Positions past colors.size() keep what the file had, and each written object keeps members
    // other than the four colour keys.
    for (Json::ArrayIndex i = 0; i < colors.size(); ++i)
        StoreColor(colors[i], list[i]);
}

int CKeyboardProfiledata::ReadCustomLightGroup()
{
    const int group = IntOf(MemberOf(MemberOf(Entry(), kCustomSection), "CustomLightModeGroupIndex"));
    group_ = IsColorGroup(group) ? group : 0;
    return group_;
}

void CKeyboardProfiledata::WriteCustomLightGroup(int group)
{
    group_ = group;
    // Stored as given, without a range check; ReadCustomLightGroup turns a stored number outside
    // 0..4 into 0.
    ObjectMember(EditableEntry(), kCustomSection)["CustomLightModeGroupIndex"] = group;
}
