/*
 * Checks the default data shipped beside the program. Each device family's default profile is
 * loaded into a new profile in a temporary user folder. Every section is then read and written
 * back, the entry must match what was loaded, and the saved file must hold it unchanged. The
 * light-name tables are checked too: each slot's count of modes, and that values and modes map
 * back and forth, with unknown numbers mapping to themselves.
 */
#include "profile_test_files.h"

#include "profiles/default_light.h"
#include "profiles/hs6533_profiledata.h"
#include "profiles/keyboard_profiledata.h"
#include "profiles/mouse_profiledata.h"
#include "profiles/profile_paths.h"

#include <functional>
#include <memory>

// The default data shipped beside the program, read by fresh profiles in a
// temporary user data folder.
class DefaultDataTest : public ProfileFolderTest {
protected:
    void SetUp() override
    {
        ProfileFolderTest::SetUp();
        SetProfileFolders(PathOf("user"), "");
    }
    // Clears the folders set in SetUp.
    void TearDown() override { SetProfileFolders("", ""); }

    // Loads a new profile of the family from its default profile.
    void LoadNew(CBasicProfiledata& profile, const char* family)
    {
        // The new profile gets a timestamp-shaped id under its family's folder and is loaded from
        // it.
        profile.SetDefaultProfilePath(DefaultProfilePath(family));
        profile.SetProfilePath(GetProfileDirectory(family) + "2024_01_01_00_00_00_000" + kProfileExtension);
        // A fatal assertion here ends only this helper, so the caller wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(profile.LoadProfile(profile.GetProfilePath()).isObject()) << family;
        // A copy of the entry right after loading, which every later comparison uses.
        original = profile.Entry();
    }

    Json::Value original;
};

// A family's profile class and what reads and writes back the sections only
// it has, checking a few values its default profile holds.
struct FamilyProfile {
    const char* family;
    // Makes the concrete profile class, returned through its base.
    std::function<std::unique_ptr<CBasicProfiledata>()> make;
    // Reads and writes back the family's own sections, called with the profile that make returned.
    std::function<void(CBasicProfiledata&)> ownSections;
};

// Ties a typed section lambda to its class; the downcast holds because make builds exactly that
// class.
template <class Profile>
FamilyProfile ProfileOf(const char* family, std::function<void(Profile&)> ownSections)
{
    return {family, [] { return std::make_unique<Profile>(); },
            [ownSections](CBasicProfiledata& profile) { ownSections(static_cast<Profile&>(profile)); }};
}

TEST_F(DefaultDataTest, EachFamilysProfileLoadsAndWritesBackUnchanged)
{
    const FamilyProfile families[] = {
        ProfileOf<CMouseProfiledata>(kMouseFamilyName,
                                     [](CMouseProfiledata& mouse) {
                                         const std::vector<KeyListEntry> keys = mouse.ReadKeyList();
                                         // The mouse default holds 11 keys.
                                         ASSERT_EQ(keys.size(), 11u);
                                         EXPECT_EQ(keys[0].assigned, (KeyFunctionCode{0x10, 0x01, 0}));
                                         EXPECT_EQ(keys[10].defaultCode, (KeyFunctionCode{0x14, 0x78, 0x02}));
                                         mouse.WriteKeyList(keys);
                                         const std::vector<DpiStage> stages = mouse.ReadDpiStages();
                                         ASSERT_EQ(stages.size(), 7u);
                                         mouse.WriteDpiStages(stages);
                                         mouse.WriteActiveDpiStage(mouse.GetActiveDpiStage());
                                         const MouseSettings settings = mouse.ReadMouseSettings();
                                         // Both sleep settings must be at least 1.
                                         EXPECT_GE(std::min(settings[kDeviceSleep1], settings[kDeviceSleep2]), 1);
                                         mouse.WriteMouseSettings(settings);
                                     }),
        ProfileOf<CKeyboardProfiledata>(
            kKeyboardFamilyName,
            [](CKeyboardProfiledata& keyboard) {
                const std::vector<KeyListEntry> keys = keyboard.ReadKeyList();
                // The keyboard default holds 170 keys.
                ASSERT_EQ(keys.size(), 170u);
                EXPECT_EQ(keys[0].defaultCode, (KeyFunctionCode{0x20, 0x00, 0x29}));
                EXPECT_EQ(keys[120].defaultCode, (KeyFunctionCode{0xD0, 0xA2, 0x01}));
                keyboard.WriteKeyList(keys);
                keyboard.WriteAudioLightInfo(keyboard.ReadAudioLightInfo());
                keyboard.WriteKeyboardSettings(keyboard.ReadKeyboardSettings());
                keyboard.WriteCustomLightGroup(keyboard.ReadCustomLightGroup());
                // Reads each custom colour group with the largest colour count and writes it back.
                for (int group = 0; group < kCustomColorGroupCount; ++group)
                    keyboard.WriteCustomLightColors(keyboard.ReadCustomLightColors(group, kMaxCustomLightColors), group);
            }),
        ProfileOf<CBasicProfiledata>(kMousePadFamilyName, [](CBasicProfiledata&) {}),
        ProfileOf<CHs6533Profiledata>(kHeadsetFamilyName,
                                      [](CHs6533Profiledata& headset) {
                                          headset.WriteHeadsetSettings(headset.ReadHeadsetSettings());
                                          // Reads and writes back EQ types 1 to 12.
                                          for (int type = 1; type <= 12; ++type)
                                              headset.WriteEqValues(type, headset.ReadEqValues(type));
                                          headset.WriteCustomEqNames(headset.ReadCustomEqNames());
                                          EXPECT_EQ(headset.ReadEqValues(6)[2], -13);
                                      }),
    };
    for (const FamilyProfile& family : families) {
        SCOPED_TRACE(family.family);
        const std::unique_ptr<CBasicProfiledata> profile = family.make();
        ASSERT_NO_FATAL_FAILURE(LoadNew(*profile, family.family));
        // Light info is shared by every family, so it is read and written back for all of them.
        profile->WriteLightInfo(profile->ReadLightInfo());
        EXPECT_FALSE(profile->ReadLightList().empty());
        family.ownSections(*profile);
        // Every section read and written back leaves the entry as it was.
        EXPECT_EQ(profile->Entry(), original);
        // The saved file holds the entry as the first element of its Device array.
        ASSERT_TRUE(profile->Save());
        EXPECT_EQ(ReadJsonFile(profile->GetProfilePath())["Device"][0], original);
    }
}

TEST_F(DefaultDataTest, EveryFamilyHasModesAndZones)
{
    struct Case {
        int slot;
        size_t modeCount;  // the modes the family's page and device know
    };
    // Each slot's table must give one name, one visibility flag and one value for every mode the
    // family knows.
    for (const Case c : {Case{kKeyboardSlot, 31}, Case{kMouseSlot, 12}, Case{kMousePadSlot, 9}, Case{kHeadsetSlot, 9}}) {
        const DefaultLightNames names = ReadDefaultLightNames(DefaultLightNamesPath(), c.slot);
        EXPECT_EQ(names.modeNames.size(), c.modeCount) << c.slot;
        EXPECT_EQ(names.modeVisible.size(), c.modeCount) << c.slot;
        EXPECT_EQ(names.modeValues.size(), c.modeCount) << c.slot;
        EXPECT_FALSE(names.zoneNames.empty()) << c.slot;
        // Each mode index maps to its value and back to the same index.
        for (size_t mode = 0; mode < c.modeCount; ++mode)
            EXPECT_EQ(LightModeOfValue(names, LightValueOfMode(names, int(mode))), int(mode)) << c.slot;
    }
    // Slot 4 has no table, and a missing file gives none either.
    EXPECT_TRUE(ReadDefaultLightNames(DefaultLightNamesPath(), 4).modeNames.empty());
    EXPECT_TRUE(ReadDefaultLightNames(PathOf("missing.json"), 0).modeNames.empty());
}

TEST_F(DefaultDataTest, UnknownValuesAndModesMapToThemselves)
{
    const DefaultLightNames names = ReadDefaultLightNames(DefaultLightNamesPath(), kMouseSlot);
    // Numbers outside the table pass through unchanged, even -1.
    EXPECT_EQ(LightModeOfValue(names, 200), 200);
    EXPECT_EQ(LightValueOfMode(names, 40), 40);
    EXPECT_EQ(LightValueOfMode(names, -1), -1);
}
