/*
 * Adds headset settings and equalizer bands to the profile entry kept by its CBasicProfiledata
 * base, read and written through Entry and EditableEntry. Preset bands sit in EQHzValueInfo, one
 * slot per preset type. Custom bands sit in CustomEQHzValueInfo, one slot per custom equalizer.
 * Each slot is an array of objects with a value member. Reading a missing slot writes zeroed bands
 * into the entry, so a later save stores them.
 */
#include "profiles/hs6533_profiledata.h"

#include "profiles/json_access.h"
#include "profiles/json_file.h"

namespace {

// Pairs a SystemSetStages key with the int member it fills, so one loop covers the whole section.
struct SettingKey {
    const char* key;
    int HeadsetSettings::*member;
};

constexpr SettingKey kSettingKeys[] = {
    {"MagicEnable", &HeadsetSettings::magicEnable},
    {"MagicType", &HeadsetSettings::magicType},
    {"EqType", &HeadsetSettings::eqType},
    {"CustomEqSeletIndex", &HeadsetSettings::customEqSelectIndex},
    {"MicInSelect", &HeadsetSettings::micInSelect},
    {"MicInValue", &HeadsetSettings::micInValue},
    {"MicMoniterSelect", &HeadsetSettings::micMonitorSelect},
    {"MicMoniterValue", &HeadsetSettings::micMonitorValue},
};

constexpr const char* kPresetSection = "EQHzValueInfo";
constexpr const char* kCustomSection = "CustomEQHzValueInfo";
constexpr const char* kNameSection = "CustomEQNameInfo";

constexpr int kFirstPresetType = 1;
constexpr int kLastPresetType = 12;
constexpr int kNoSlot = -1;

// Types 1 to 12 have a slot of their own; the others share slot 1.
int PresetSlotOf(int type)
{
    // The custom type gets no preset slot, so ReadEqValues returns nothing and WriteEqValues does
    // nothing for it.
    if (type == kCustomEqType)
        return kNoSlot;
    // Type 5 uses slot 5, while types 0 and 20 both fall back to slot 1, so slot 0 is never
    // chosen.
    return type >= kFirstPresetType && type <= kLastPresetType ? type : kFirstPresetType;
}

bool IsCustomEq(int n)
{
    // Valid custom numbers run from 0 to kMaxCustomEqualizers minus one.
    return n >= 0 && n < kMaxCustomEqualizers;
}

std::vector<int> ReadBands(Json::Value& slotList, int slot)
{
    std::vector<int> values(kEqBandCount, 0);
    // A null slot, whether absent or past the array's end, is filled with zeroed bands instead of
    // being read.
    const bool missing = ElementOf(slotList, static_cast<Json::ArrayIndex>(slot)).isNull();
    for (Json::ArrayIndex band = 0; band < values.size(); ++band) {
        // This writes into the entry while reading, creating the slot and its bands as it goes.
        if (missing)
            AsArray(AsArray(slotList)[slot])[band]["value"] = 0;
        else
            values[band] = IntOf(MemberOf(ElementOf(slotList[slot], band), "value"));
    }
    return values;
}

void WriteBands(Json::Value& slotList, int slot, const std::vector<int>& values)
{
    Json::Value& bands = AsArray(AsArray(slotList)[slot]);
    // Always writes kEqBandCount bands: a shorter vector leaves the remaining bands at 0, and
    // extra values are dropped.
    for (Json::ArrayIndex band = 0; band < kEqBandCount; ++band)
        AsObject(bands[band])["value"] = band < values.size() ? values[band] : 0;
}

}  // namespace

HeadsetSettings CHs6533Profiledata::ReadHeadsetSettings()
{
    // Reads through the const Entry, so a missing section is not created here;
    // WriteHeadsetSettings creates it.
    const Json::Value& section = MemberOf(Entry(), "SystemSetStages");
    HeadsetSettings settings;
    for (const auto& field : kSettingKeys)
        settings.*field.member = IntOf(MemberOf(section, field.key));
    settings_ = settings;
    return settings;
}

void CHs6533Profiledata::WriteHeadsetSettings(const HeadsetSettings& settings)
{
    settings_ = settings;
    Json::Value& section = ObjectMember(EditableEntry(), "SystemSetStages");
    for (const auto& field : kSettingKeys)
        section[field.key] = settings.*field.member;
}

std::vector<int> CHs6533Profiledata::ReadEqValues(int type)
{
    const int slot = PresetSlotOf(type);
    if (slot == kNoSlot)
        return {};
    // Uses EditableEntry even to read, because ReadBands may add the slot.
    return ReadBands(AsObject(EditableEntry())[kPresetSection], slot);
}

void CHs6533Profiledata::WriteEqValues(int type, const std::vector<int>& values)
{
    const int slot = PresetSlotOf(type);
    if (slot != kNoSlot)
        WriteBands(AsObject(EditableEntry())[kPresetSection], slot, values);
}

std::vector<std::wstring> CHs6533Profiledata::ReadCustomEqNames()
{
    const Json::Value& list = MemberOf(Entry(), kNameSection);
    std::vector<std::wstring> names;
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i)
        names.push_back(Utf8ToWide(TextOf(MemberOf(list[i], "Name"))));
    return names;
}

void CHs6533Profiledata::WriteCustomEqNames(const std::vector<std::wstring>& names)
{
    // The list is rebuilt from names alone, so stored names past the new count are dropped.
    Json::Value list(Json::arrayValue);
    for (const auto& name : names) {
        Json::Value item(Json::objectValue);
        item["Name"] = WideToUtf8(name);
        list.append(std::move(item));
    }
    EditableEntry()[kNameSection] = std::move(list);
}

std::vector<int> CHs6533Profiledata::ReadCustomEqValues(int n)
{
    // An out-of-range number gets zeroed bands without touching the entry.
    if (!IsCustomEq(n))
        return std::vector<int>(kEqBandCount, 0);
    return ReadBands(AsObject(EditableEntry())[kCustomSection], n);
}

void CHs6533Profiledata::WriteCustomEqValues(int n, const std::vector<int>& values)
{
    if (IsCustomEq(n))
        WriteBands(AsObject(EditableEntry())[kCustomSection], n, values);
}
