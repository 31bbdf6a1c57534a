/*
 * Exercises CBasicProfiledata against profile files in a scratch folder: loading falls back to the
 * default profile, damaged files are set aside under numbered ".damaged" names, and saves merge
 * with what is on disk and skip writes that change nothing. The tests also cover how light,
 * audio-light, light-list and key-list records are converted to and from JSON. CustomEffectTest
 * then resolves custom light effects through a light config file. Each test loads a profile before
 * reading or writing records. The entry the profile works on is read back from the file's
 * Device[0].
 */
#include "profile_test_files.h"

#include "profiles/basic_profiledata.h"
#include "profiles/json_file.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

// Each test starts with default.Json holding SelectItem 2 and Light 4 and with p.Json as the
// current path, so a value of 4 shows that the default was used.
class ProfiledataTest : public ProfileFolderTest {
protected:
    void SetUp() override
    {
        ProfileFolderTest::SetUp();
        defaultPath = PutProfile("default.Json", R"({"LightInfo": {"SelectItem": 2, "Light": 4}})");
        // The default path must be set before any load, because every fallback below copies from
        // it.
        profile.SetDefaultProfilePath(defaultPath);
        profile.SetProfilePath(PathOf("p.Json"));
    }

    std::string defaultPath;
    CBasicProfiledata profile;
};

TEST_F(ProfiledataTest, MissingProfileIsCreatedFromTheDefaultProfile)
{
    const Json::Value entry = profile.LoadProfile(PathOf("p.Json"));
    EXPECT_EQ(entry["LightInfo"]["SelectItem"].asInt(), 2);
    // The missing file is created on disk with the default's content, not only filled in memory.
    EXPECT_EQ(ReadJsonFile(PathOf("p.Json")), ReadJsonFile(defaultPath));
    // Another profile falls back the same way, into the secondary entry only.
    EXPECT_EQ(profile.LoadOtherProfile(PathOf("o.Json"))["LightInfo"]["Light"].asInt(), 4);
    EXPECT_EQ(ReadJsonFile(PathOf("o.Json")), ReadJsonFile(defaultPath));
    // LoadOtherProfile fills a separate entry, so Entry() still equals the one LoadProfile
    // returned.
    EXPECT_EQ(profile.Entry(), entry);
}

// The file has members but no Device array, so the default entry is added alongside profilename
// and the file is not treated as damaged.
TEST_F(ProfiledataTest, ProfileWithoutEntryKeepsItsOtherMembers)
{
    const std::string path = Put("p.Json", R"({"profilename": "Profile1", "profileUUID": "2024_01"})");
    profile.LoadProfile(path);
    const Json::Value file = ReadJsonFile(path);
    EXPECT_EQ(file["profilename"].asString(), "Profile1");
    EXPECT_EQ(file["Device"][0]["LightInfo"]["Light"].asInt(), 4);
    EXPECT_FALSE(fs::exists(path + ".damaged"));
}

TEST_F(ProfiledataTest, DamagedProfileIsSetAsideAndReplacedByTheDefault)
{
    // The JSON is cut off mid-object and cannot be parsed; its exact bytes must reappear in the
    // ".damaged" copy.
    const std::string path = Put("p.Json", "{\"Device\": [{\"LightInfo\": ");
    EXPECT_EQ(profile.LoadProfile(path)["LightInfo"]["Light"].asInt(), 4);
    EXPECT_EQ(Bytes(path + ".damaged"), "{\"Device\": [{\"LightInfo\": ");
    EXPECT_EQ(ReadJsonFile(path)["Device"][0]["LightInfo"]["Light"].asInt(), 4);
}

TEST_F(ProfiledataTest, EveryDamagedProfileKeepsACopyOfItsOwn)
{
    const std::string path = Put("p.Json", "first damage");
    profile.LoadProfile(path);
    // The second damaged file gets ".damaged2" because ".damaged" already exists, so the first
    // copy is not overwritten.
    Put("p.Json", "second damage");
    profile.LoadProfile(path);
    EXPECT_EQ(Bytes(path + ".damaged"), "first damage");
    EXPECT_EQ(Bytes(path + ".damaged2"), "second damage");
    EXPECT_EQ(ReadJsonFile(path)["Device"][0]["LightInfo"]["Light"].asInt(), 4);
}

TEST_F(ProfiledataTest, DamagedProfileThatCantBeSetAsideIsNeverWrittenOver)
{
    // No name longer than the file's own can be made in the folder.
    const std::string path = Put(std::string(250, 'p'), "damaged");
    // Loading still returns the default entry, but with no copy made both Save and SaveEntry
    // refuse, leaving the damaged bytes in place.
    EXPECT_EQ(profile.LoadProfile(path)["LightInfo"]["Light"].asInt(), 4);
    profile.SetProfilePath(path);
    EXPECT_FALSE(profile.Save());
    EXPECT_FALSE(profile.SaveEntry(profile.Entry(), path));
    EXPECT_EQ(Bytes(path), "damaged");
}

TEST_F(ProfiledataTest, EntryOfTheWrongKindIsReplacedByTheDefault)
{
    // A number, a string, an array and null are each rejected as an entry, and the default is
    // loaded instead.
    for (const char* entry : {"5", "\"text\"", "[1, 2]", "null"}) {
        const std::string path = PutProfile("p.Json", entry);
        EXPECT_EQ(profile.LoadProfile(path)["LightInfo"]["Light"].asInt(), 4) << entry;
    }
}

TEST_F(ProfiledataTest, MissingDefaultProfileGivesANullEntryAndZeroRecords)
{
    CBasicProfiledata bare;
    bare.SetDefaultProfilePath(PathOf("none.Json"));
    // Without a default there is nothing to fall back to, so the entry is null and the file gets a
    // null Device[0].
    EXPECT_TRUE(bare.LoadProfile(PathOf("p.Json")).isNull());
    EXPECT_TRUE(ReadJsonFile(PathOf("p.Json"))["Device"][0].isNull());
    // Reads from a null entry give a value-initialised record and an empty key list.
    EXPECT_EQ(bare.ReadLightInfo(), LightInfoRecord{});
    EXPECT_TRUE(bare.ReadKeyList().empty());
}

TEST_F(ProfiledataTest, SaveKeepsOtherEntriesAndMembers)
{
    // Device[1] and profilename are not part of the loaded entry, yet Save must write them back
    // unchanged.
    const std::string path = Put("p.Json", R"({"profilename": "A", "Device": [{"LightInfo": {"Light": 1}}, {"x": 1}]})");
    profile.LoadProfile(path);
    LightInfoRecord light = profile.ReadLightInfo();
    light.light = 2;
    profile.WriteLightInfo(light);
    ASSERT_TRUE(profile.Save());
    const Json::Value file = ReadJsonFile(path);
    EXPECT_EQ(file["profilename"].asString(), "A");
    EXPECT_EQ(file["Device"][1]["x"].asInt(), 1);
    EXPECT_EQ(file["Device"][0]["LightInfo"]["Light"].asInt(), 2);
}

TEST_F(ProfiledataTest, SaveTakesInChangesOtherWritersMadeMeanwhile)
{
    const std::string path = PutProfile("p.Json", R"({"LightInfo": {"Light": 1}})");
    profile.LoadProfile(path);
    ASSERT_TRUE(profile.Save());
    // The file is changed by another writer between two saves; the second Save has to merge with
    // the file rather than overwrite it with its own copy.
    Json::Value file = ReadJsonFile(path);
    file["profilename"] = "Renamed";
    ASSERT_EQ(WriteJsonFile(path, file), 0);
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadJsonFile(path)["profilename"].asString(), "Renamed");
}

TEST_F(ProfiledataTest, ReloadingTheSameFileKeepsItsEntry)
{
    const std::string path = PutProfile("p.Json", R"({"LightInfo": {"Light": 1}})");
    profile.LoadProfile(path);
    ASSERT_TRUE(profile.Save());
    // Loading the path just saved, first as the other profile and then twice as the current one,
    // keeps Light 1 and never falls back to the default.
    EXPECT_EQ(profile.LoadOtherProfile(path)["LightInfo"]["Light"].asInt(), 1);
    EXPECT_EQ(profile.LoadProfile(path)["LightInfo"]["Light"].asInt(), 1);
    EXPECT_EQ(profile.LoadProfile(path)["LightInfo"]["Light"].asInt(), 1);
    EXPECT_EQ(ReadJsonFile(path)["Device"][0]["LightInfo"]["Light"].asInt(), 1);
}

TEST_F(ProfiledataTest, SavingWhatTheFileHoldsWritesNothing)
{
    const auto inode = [](const std::string& path) {
        struct stat status {};
        // Returns 0 when stat fails, which the ASSERT_NE below rules out for the saved file.
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const std::string path = PutProfile("p.Json", R"({"LightInfo": {"Light": 1}})");
    profile.LoadProfile(path);
    ASSERT_TRUE(profile.Save());  // written in the program's own layout
    const auto written = inode(path);
    ASSERT_NE(written, 0u);
    EXPECT_TRUE(profile.Save());
    EXPECT_EQ(inode(path), written);  // a write would have replaced the file
    // Resetting LightInfo to a default record changes the entry, so this Save has to write and the
    // inode changes.
    profile.WriteLightInfo(LightInfoRecord{});
    EXPECT_TRUE(profile.Save());
    EXPECT_NE(inode(path), written);
}

TEST_F(ProfiledataTest, FailedSaveReportsItAndKeepsTheFile)
{
    const std::string path = PutProfile("p.Json", R"({"LightInfo": {"Light": 1}})");
    profile.LoadProfile(path);
    profile.WriteLightInfo(LightInfoRecord{});
    {
        // While this object lives, the write is capped at 16 bytes, too small for the profile, so
        // Save fails and the file keeps Light 1.
        FileSizeLimit full(16);
        EXPECT_FALSE(profile.Save());
    }
    EXPECT_EQ(ReadJsonFile(path)["Device"][0]["LightInfo"]["Light"].asInt(), 1);
    // Outside the block the cap is gone; the same unsaved change is still pending and is written,
    // giving Light 0.
    EXPECT_TRUE(profile.Save());
    EXPECT_EQ(ReadJsonFile(path)["Device"][0]["LightInfo"]["Light"].asInt(), 0);
}

TEST_F(ProfiledataTest, EmptyPathsKeepThePreviousOnes)
{
    // Empty strings are ignored, and the paths set in SetUp stay in effect.
    profile.SetProfilePath("");
    profile.SetDefaultProfilePath("");
    EXPECT_EQ(profile.GetProfilePath(), PathOf("p.Json"));
    EXPECT_EQ(profile.GetDefaultProfilePath(), defaultPath);
}

TEST_F(ProfiledataTest, OtherProfileIsChangedWithoutTouchingTheCurrentOne)
{
    const std::string current = PutProfile("p.Json", R"({"KeyList": [{"Assignment": 1}]})");
    const std::string other = PutProfile("o.Json", R"({"KeyList": [{"Assignment": 2}, {"Assignment": 3}]})");
    profile.LoadProfile(current);
    profile.LoadOtherProfile(other);
    std::vector<KeyListEntry> keys = profile.ReadOtherKeyList();
    ASSERT_EQ(keys.size(), 2u);
    // Codes pack high byte first: {0x70, 0, 0} is stored as 0x70 << 16 = 0x700000.
    keys[1].assigned = {0x70, 0, 0};
    profile.WriteOtherKeyList(keys);
    ASSERT_TRUE(profile.SaveOther(other));
    EXPECT_EQ(ReadJsonFile(other)["Device"][0]["KeyList"][1]["Assignment"].asInt(), 0x700000);
    // The current entry still reads Assignment 1, so writing the other key list did not reach it.
    EXPECT_EQ(profile.ReadKeyList()[0].assigned.value2, 1);
    EXPECT_EQ(ReadJsonFile(current)["Device"][0]["KeyList"][0]["Assignment"].asInt(), 1);
}

TEST_F(ProfiledataTest, MultiColorIsAFlag)
{
    profile.LoadProfile(PutProfile("p.Json", R"({"LightInfo": {"MultiColor": 7, "Red": 300}})"));
    const LightInfoRecord light = profile.ReadLightInfo();
    // Any non-zero MultiColor reads as 1; Red keeps only its low byte, 300 % 256 = 44.
    EXPECT_EQ(light.multiColor, 1);
    EXPECT_EQ(light.red, 300 % 256);
    profile.WriteLightInfo(light);
    EXPECT_EQ(profile.Entry()["LightInfo"]["MultiColor"].asInt(), 1);
    // Writing produces all 11 LightInfo members, not only the two the file had.
    EXPECT_EQ(profile.Entry()["LightInfo"].size(), 11u);
}

TEST_F(ProfiledataTest, AudioLightStartsOnTheForegroundColour)
{
    profile.LoadProfile(PutProfile("p.Json", R"({"AudioLightInfo": {"ColorTypeFlags": 0, "7ColorFlags": 5, "FgColorG": 9}})"));
    AudioLightRecord audio = profile.ReadAudioLightInfo();
    // A zero ColorTypeFlags reads as 1 and a 7ColorFlags of 5 reads as 1, yet FgColorG passes
    // through as 9.
    EXPECT_EQ(audio.colorTypeFlags, 1);
    EXPECT_EQ(audio.sevenColorFlags, 1);
    EXPECT_EQ(audio.fgColorG, 9);
    audio.colorTypeFlags = 0;
    profile.WriteAudioLightInfo(audio);
    // Writing stores the record's 0 as it is; the change to 1 happens only on read.
    EXPECT_EQ(profile.Entry()["AudioLightInfo"]["ColorTypeFlags"].asInt(), 0);
    EXPECT_EQ(profile.Entry()["AudioLightInfo"].size(), 9u);

    profile.LoadProfile(PutProfile("q.Json", R"({"LightInfo": {}})"));
    // A profile without AudioLightInfo reads as a default record.
    EXPECT_EQ(profile.ReadAudioLightInfo(), AudioLightRecord{});
}

TEST_F(ProfiledataTest, LightListMarksPresentEntries)
{
    // A null item reads as an empty entry, while an object or even a bare number counts as
    // present; LEDDirection 3 reads as direction 1.
    profile.LoadProfile(PutProfile("p.Json", R"({"LightList": [null, {"LEDDirection": 3, "blue": 7}, 5]})"));
    const std::vector<LightListEntry> list = profile.ReadLightList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], LightListEntry{});
    EXPECT_EQ(list[1].present, 1);
    EXPECT_EQ(list[1].direction, 1);
    EXPECT_EQ(list[1].blue, 7);
    EXPECT_EQ(list[2].present, 1);
}

TEST_F(ProfiledataTest, KeyCodesPackIntoOneInteger)
{
    // 66051 is 0x010203 and gives {1, 2, 3}; 16909060 is 0x01020304 and gives its low three bytes.
    profile.LoadProfile(PutProfile("p.Json", R"({"KeyList": [{"Assignment": 66051, "DefaultAssignment": 16909060}]})"));
    std::vector<KeyListEntry> keys = profile.ReadKeyList();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].assigned, (KeyFunctionCode{1, 2, 3}));
    EXPECT_EQ(keys[0].defaultCode, (KeyFunctionCode{2, 3, 4}));  // 0x01020304: the top byte is dropped
    profile.WriteKeyList(keys);
    EXPECT_EQ(profile.Entry()["KeyList"][0]["Assignment"].asInt(), 66051);
    // After writing, DefaultAssignment still reads 16909060, so the top byte dropped on read is
    // not lost from the entry.
    EXPECT_EQ(profile.Entry()["KeyList"][0]["DefaultAssignment"].asInt(), 16909060);
}

TEST_F(ProfiledataTest, KeyListIsNeverShortened)
{
    profile.LoadProfile(PutProfile("p.Json", R"({"KeyList": [{"Assignment": 1}, {"Assignment": 2}, {"Assignment": 3}]})"));
    // Only one record is written: it replaces item 0, and items 1 and 2 stay as they were.
    profile.WriteKeyList({KeyListEntry{0, {0, 0, 9}, 0, {}}});
    const Json::Value& keys = profile.Entry()["KeyList"];
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0]["Assignment"].asInt(), 9);
    EXPECT_EQ(keys[2]["Assignment"].asInt(), 3);
}

TEST_F(ProfiledataTest, ValuesOfTheWrongKindReadAsDefaults)
{
    // Each string puts values of the wrong JSON type or out of range (1e300, 4294967296, -1.5)
    // where records expect small integers.
    const char* entries[] = {
        R"({"LightInfo": "bright", "AudioLightInfo": [1], "LightList": {"a": 1}, "KeyList": 7})",
        R"({"LightInfo": {"Light": "x", "MultiColor": {}, "Red": 1e300}, "KeyList": ["x", [1], {"Assignment": "1"}]})",
        R"({"LightInfo": {"Light": 4294967296, "Speed": -1.5}, "LightList": [{"red": [1, 2]}]})",
    };
    for (const char* entry : entries) {
        profile.LoadProfile(PutProfile("p.Json", entry));
        const LightInfoRecord light = profile.ReadLightInfo();
        // Every such value reads as 0 rather than being clamped or truncated.
        EXPECT_EQ(light.light, 0) << entry;
        EXPECT_EQ(light.red, 0) << entry;
        profile.ReadAudioLightInfo();
        profile.ReadLightList();
        for (const KeyListEntry& key : profile.ReadKeyList())
            EXPECT_EQ(key.assigned, KeyFunctionCode{}) << entry;
        // Writing and saving over those entries must still work.
        profile.WriteLightInfo(light);
        profile.WriteKeyList({KeyListEntry{}, KeyListEntry{}});
        profile.WriteAudioLightInfo({});
        EXPECT_TRUE(profile.Save()) << entry;
    }
}

// wave.light is stored in the profile folder; with 9 built-in light modes, SelectItem 9 picks the
// first custom effect of the mouse-pad family.
class CustomEffectTest : public ProfiledataTest {
protected:
    void SetUp() override
    {
        ProfiledataTest::SetUp();
        // "Cyle" is the key the effect file uses for the step's cycle count.
        Put("wave.light", R"({"LEDEffectList": [{"LEDREGMode": 3, "red": 255, "Time": 500, "Cyle": 2}, {"Time": 100}]})");
        profile.SetFamilySlot(kMousePadSlot);
        profile.SetBuiltInLightModeCount(9);
    }
    void UseConfig(const std::string& padEffects)
    {
        // Reading LightInfo after the load makes SelectItem 9 the selection that the effect lookup
        // follows.
        profile.LoadProfile(PutProfile("p.Json", R"({"LightInfo": {"SelectItem": 9}})"));
        profile.ReadLightInfo();
        // The config's LightInfo is a list of per-family lists; the first two hold other families'
        // effects, and padEffects fills the list the mouse-pad slot reads.
        profile.LoadLightConfig(Put("kelvo_light.config",
                                    R"({"LightInfo": [[{"LightName": "kb", "Guid": "nothere"}], [], )" + padEffects + "]}"));
    }
};

TEST_F(CustomEffectTest, EffectIsFoundAtTheFamilySlotInTheProfileFolder)
{
    UseConfig(R"([{"LightName": "Wave", "Guid": "wave"}])");
    EXPECT_EQ(profile.ReadCustomLightNames(), std::vector<std::wstring>{L"Wave"});
    const std::vector<LedEffectStep> steps = profile.ReadCustomLightEffect();
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].regMode, 3);
    EXPECT_EQ(steps[0].red, 255);
    EXPECT_EQ(steps[0].time, 500);
    EXPECT_EQ(steps[0].cycle, 2);
    EXPECT_EQ(steps[1].time, 100);
}

TEST_F(CustomEffectTest, EffectNamesLeadingOutOfTheFolderAreRefused)
{
    fs::create_directory(PathOf("sub"));
    Put("sub/wave.light", R"({"LEDEffectList": [{}]})");
    // sub/wave.light exists, yet a subfolder, a parent reference, an empty name, an absolute path
    // and a backslash separator all yield no steps.
    for (const char* guid : {"sub/wave", "../wave", "..", "", "/etc/passwd", "sub\\\\wave"}) {
        UseConfig(std::string(R"([{"LightName": "x", "Guid": ")") + guid + "\"}]");
        EXPECT_TRUE(profile.ReadCustomLightEffect().empty()) << guid;
    }
}

TEST_F(CustomEffectTest, BuiltInModesAndMissingFilesGiveNoSteps)
{
    UseConfig(R"([{"LightName": "Wave", "Guid": "wave"}, {"LightName": "Gone", "Guid": "gone"}])");
    LightInfoRecord light;
    // Modes 0 and 8 are built in (below 9), mode 10 selects "Gone" whose file does not exist, and
    // mode 11 lies past the two listed effects.
    for (const uint8_t mode : {0, 8, 10, 11}) {
        light.selectItem = mode;
        profile.WriteLightInfo(light);
        EXPECT_TRUE(profile.ReadCustomLightEffect().empty()) << int(mode);
    }
    // With the config file missing, even mode 9 finds no effect.
    profile.LoadLightConfig(PathOf("missing.config"));
    light.selectItem = 9;
    profile.WriteLightInfo(light);
    EXPECT_TRUE(profile.ReadCustomLightEffect().empty());
}
