// Any bytes as a profile file, a light configuration and a light effect: every
// reader and writer of one family runs over them, and the profile is saved.
//
// The first byte chooses the family (its value modulo 4) and what the rest
// is: from 0x80 on a whole file; below, one section (the byte divided by 4,
// modulo the section count) of an otherwise well-formed profile, so the
// readers meet damaged sections and not only damaged files. One family an
// input, and one file for all the others the readers open, keep each input
// to a few file writes: every family over five files made a run 25 times
// slower.

#include "profiles/default_light.h"
#include "profiles/hs6533_profiledata.h"
#include "profiles/json_file.h"
#include "profiles/keyboard_profiledata.h"
#include "profiles/mouse_profiledata.h"
#include "profiles/profile_shape.h"

#include "fuzz/work_folder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

constexpr const char* kSections[] = {
    "LightInfo",   "AudioLightInfo",  "LightList",       "KeyList",        "DPIStages",
    "SystemStages", "ReportStages",   "CustomLightMode", "SystemSetStages", "EQHzValueInfo",
    "CustomEQNameInfo", "CustomEQHzValueInfo",
};
constexpr uint8_t kWholeFile = 0x80;
constexpr int kFamilies = 4;

std::string ProfileText(uint8_t choice, const std::string& rest)
{
    if (choice >= kWholeFile)
        return rest;
    const char* section = kSections[choice / kFamilies % std::size(kSections)];
    return std::string("{\"Device\": [{\"") + section + "\": " + rest + "}]}";
}

// Every other file the readers open: the default profile, the light
// configuration, the custom effect its "Guid" "effect" names, the built-in
// light names.
std::string OtherFile()
{
    return WorkFolder() + "effect.light";
}

void ExerciseCommon(CBasicProfiledata& profile, const std::string& profilePath)
{
    profile.SetDefaultProfilePath(OtherFile());
    profile.SetProfilePath(profilePath);
    profile.LoadProfile(profilePath);
    profile.LoadLightConfig(OtherFile());
    profile.SetBuiltInLightModeCount(1);
    profile.WriteLightInfo(profile.ReadLightInfo());
    profile.WriteAudioLightInfo(profile.ReadAudioLightInfo());
    profile.ReadLightList();
    profile.ReadCustomLightEffect();
    profile.ReadCustomLightNames();
    profile.WriteKeyList(profile.ReadKeyList());
    profile.LoadOtherProfile(profilePath);
    profile.WriteOtherKeyList(profile.ReadOtherKeyList());
}

void ExerciseMouse(const std::string& path, const Json::Value&)
{
    CMouseProfiledata mouse;
    ExerciseCommon(mouse, path);
    mouse.WriteDpiStages(mouse.ReadDpiStages());
    mouse.WriteActiveDpiStage(mouse.GetActiveDpiStage());
    mouse.WriteMouseSettings(mouse.ReadMouseSettings());
    mouse.Save();
}

void ExerciseKeyboard(const std::string& path, const Json::Value&)
{
    CKeyboardProfiledata keyboard;
    ExerciseCommon(keyboard, path);
    keyboard.WriteKeyboardSettings(keyboard.ReadKeyboardSettings());
    const int group = keyboard.ReadLightInfo().customGroup;
    keyboard.WriteCustomLightColors(keyboard.ReadCustomLightColors(group, 8), group);
    keyboard.WriteCustomLightGroup(keyboard.ReadCustomLightGroup());
    keyboard.Save();
}

void ExerciseHeadset(const std::string& path, const Json::Value&)
{
    CHs6533Profiledata headset;
    ExerciseCommon(headset, path);
    const HeadsetSettings settings = headset.ReadHeadsetSettings();
    headset.WriteHeadsetSettings(settings);
    headset.WriteEqValues(settings.eqType, headset.ReadEqValues(settings.eqType));
    headset.WriteCustomEqValues(settings.customEqSelectIndex, headset.ReadCustomEqValues(settings.customEqSelectIndex));
    headset.WriteCustomEqNames(headset.ReadCustomEqNames());
    headset.SaveOther(path);
}

// The input itself as the entry to save.
void ExerciseMousePad(const std::string& path, const Json::Value& input)
{
    CBasicProfiledata pad;
    ExerciseCommon(pad, path);
    pad.SaveEntry(input, path);
}

constexpr void (*kExercises[kFamilies])(const std::string&, const Json::Value&) = {&ExerciseMouse, &ExerciseKeyboard, &ExerciseHeadset,
                                                               &ExerciseMousePad};

// Damaged profiles are set aside as "profile.Json.damaged", "...damaged2"
// and on: left from input to input, a thousand of them made every later
// input try that many names.
void RemoveDamagedCopies(const std::string& profilePath)
{
    const std::string first = profilePath + ".damaged";
    for (int number = 1; ::unlink((number == 1 ? first : first + std::to_string(number)).c_str()) == 0; ++number) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t choice = data[0];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    Put(OtherFile(), rest);
    const Json::Value input = ParseJsonText(rest);
    HasProfileShape(input);
    ReadDefaultLightNames(OtherFile(), choice % 5);

    const std::string profilePath = WorkFolder() + "profile.Json";
    Put(profilePath, ProfileText(choice, rest));
    kExercises[choice % kFamilies](profilePath, input);
    RemoveDamagedCopies(profilePath);
    return 0;
}
