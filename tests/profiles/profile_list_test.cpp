/*
 * Tests CProfileList, which keeps ProfileList.ini (the "profilelist" entries of name and
 * identifier, and the "profileselect" index) and one profile file per identifier beside it.
 * InitProfiles loads, mends and rewrites the list. Add, copy, import, rename, delete, export,
 * reset and select each return a ProfileResult. The tests check that every refused or failed
 * change leaves the list file and folder byte for byte as they were. Each change of current
 * profile calls the handler set with SetCurrentChangedHandler, counted here in changes. The
 * default profile under "defaults" seeds new profiles and resets.
 */
#include "profile_test_files.h"

#include "profiles/profile_list.h"
#include "profiles/profile_paths.h"

namespace fs = std::filesystem;

class ProfileListTest : public ProfileFolderTest {
protected:
    // The default mouse profile sits in a subfolder. That way FileCount sees it as one entry and
    // it is never taken for a list profile.
    void SetUp() override
    {
        ProfileFolderTest::SetUp();
        ASSERT_TRUE(fs::create_directory(PathOf("defaults")));
        defaultPath = PutProfile("defaults/mouse.Json", R"({"Light": 4})");
        list.SetPaths(PathOf(""), defaultPath);
        list.SetCurrentChangedHandler([this] { ++changes; });
    }

    // A list file of these names, identifiers "id0", "id1", ..., each with a
    // profile file whose "Device" entry names it.
    void PutList(const std::vector<std::string>& names, const std::string& select = "0")
    {
        // Every entry but the first gets a leading comma. The final InitProfiles reloads from
        // scratch, so a test can call PutList again to start over.
        std::string entries;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string id = "id" + std::to_string(i);
            entries += (i ? "," : "") + std::string(R"({"profilename": ")") + names[i] +
                       R"(", "profileUUID": ")" + id + "\"}";
            PutProfile(id + ".Json", R"({"Owner": ")" + names[i] + "\"}");
        }
        Put("ProfileList.ini", R"({"profilelist": [)" + entries + R"(], "profileselect": )" + select + "}");
        list.InitProfiles();
    }

    Json::Value ListFile() const { return ReadJsonFile(PathOf("ProfileList.ini")); }
    Json::Value CurrentFile() const { return ReadJsonFile(list.GetCurrentProfilePath()); }

    size_t FileCount() const
    {
        // Counts every entry, including the list file and the defaults folder.
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder.path().toStdString()), {}));
    }

    std::string defaultPath;
    CProfileList list;
    int changes = 0;
};

TEST_F(ProfileListTest, MissingListStartsWithProfile1)
{
    // With no list file, one "Profile1" entry is made with index 0. Both the list and its profile
    // file carry the name and identifier, and the list entry gets the link members "profileislink"
    // and "profilelinkmame" as 0 and "".
    list.InitProfiles();
    ASSERT_EQ(list.GetProfileCount(), 1);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    const Json::Value entry = ListFile()["profilelist"][0];
    EXPECT_EQ(entry["profilename"].asString(), "Profile1");
    EXPECT_EQ(entry["profileUUID"].asString(), list.GetCurrentProfileId());
    EXPECT_EQ(entry["profileislink"].asInt(), 0);
    EXPECT_EQ(entry["profilelinkmame"].asString(), "");
    EXPECT_EQ(ListFile()["profileselect"].asInt(), 0);
    EXPECT_EQ(CurrentFile()["profilename"].asString(), "Profile1");
    EXPECT_EQ(CurrentFile()["profileUUID"].asString(), list.GetCurrentProfileId());
}

TEST_F(ProfileListTest, DamagedListIsSetAsideAndStartsAgain)
{
    Put("ProfileList.ini", "{\"profilelist\": [");
    // Bytes that don't parse are kept as ProfileList.ini.damaged, and the list starts again with
    // only Profile1.
    list.InitProfiles();
    EXPECT_EQ(Bytes(PathOf("ProfileList.ini.damaged")), "{\"profilelist\": [");
    EXPECT_EQ(list.Names(), std::vector<std::string>{"Profile1"});
}

TEST_F(ProfileListTest, StoredSelectionIsClampedToTheList)
{
    const struct {
        const char* stored;
        int expected;
    } cases[] = {{"1", 1}, {"7", 2}, {"-3", 0}, {"\"2\"", 0}, {"null", 0}};
    for (const auto& c : cases) {
        PutList({"A", "B", "C"}, c.stored);
        EXPECT_EQ(list.GetCurrentIndex(), c.expected) << c.stored;
        EXPECT_EQ(ListFile()["profileselect"].asInt(), c.expected) << c.stored;
    }
}

TEST_F(ProfileListTest, EntriesThatCouldLeadElsewhereAreMended)
{
    // The number 5 is not an entry and is dropped. "../../outside" would point outside the folder.
    // The second "same" repeats an identifier, and the last entry has no name. So the names come
    // out as A, B, C and the first free name, Profile1.
    Put("ProfileList.ini", R"({"profilelist": [5, {"profilename": "A", "profileUUID": "../../outside"},
        {"profilename": "B", "profileUUID": "same"}, {"profilename": "C", "profileUUID": "same"},
        {"profileUUID": "x"}], "profileselect": 0})");
    list.InitProfiles();
    ASSERT_EQ(list.Names(), (std::vector<std::string>{"A", "B", "C", "Profile1"}));
    EXPECT_NE(list.Entries()[0].id, "../../outside");
    EXPECT_EQ(list.Entries()[0].id.find('/'), std::string::npos);
    EXPECT_EQ(list.Entries()[1].id, "same");
    EXPECT_NE(list.Entries()[2].id, "same");
    // The new identifier is written back, so the mended list is what the next start reads.
    EXPECT_EQ(ListFile()["profilelist"][0]["profileUUID"].asString(), list.Entries()[0].id);
}

TEST_F(ProfileListTest, AddMakesTheFirstFreeNameAndSelectsIt)
{
    // "profile2" counts as taken even with a different case, so the first free name is Profile3.
    PutList({"Profile1", "profile2"});
    ASSERT_EQ(list.AddProfile(), ProfileResult::Done);
    EXPECT_EQ(list.Names().back(), "Profile3");
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ListFile()["profileselect"].asInt(), 2);
    Json::Value expected;
    expected["profilename"] = "Profile3";
    expected["profileUUID"] = list.GetCurrentProfileId();
    // A new profile's file holds only its name and identifier, with no Device settings.
    EXPECT_EQ(CurrentFile(), expected);
}

TEST_F(ProfileListTest, CopyTakesTheCurrentSettingsUnderANewName)
{
    // "A copy" is taken, so the copy becomes "A copy copy". The copy is appended at index 3, and
    // the selection stays on A.
    PutList({"A", "B", "A copy"}, "0");
    ASSERT_EQ(list.CopyProfile(), ProfileResult::Done);
    EXPECT_EQ(list.Names().back(), "A copy copy");
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_EQ(ListFile()["profileselect"].asInt(), 0);
    const Json::Value copy = ReadJsonFile(list.GetProfilePathAt(3));
    EXPECT_EQ(copy["Device"][0]["Owner"].asString(), "A");
    EXPECT_EQ(copy["profilename"].asString(), "A copy copy");
    EXPECT_EQ(copy["profileUUID"].asString(), list.Entries()[3].id);
}

TEST_F(ProfileListTest, ImportKeepsTheFileUnderAFreeNameAndANewIdentifier)
{
    // The name comes from the file title "A". "A" is taken, and so is "A(1)", so the result is
    // "A(1)(2)". Import does not change the selection.
    PutList({"A", "A(1)"}, "1");
    const std::string path = Put("A.json", R"({"profilename": "x", "profileUUID": "../../../etc/x",
        "Device": [{"Light": 9}], "Extra": true})");
    ASSERT_EQ(list.ImportProfile(path), ProfileResult::Done);
    EXPECT_EQ(list.Names().back(), "A(1)(2)");
    EXPECT_EQ(ListFile()["profileselect"].asInt(), 1);
    const std::string newPath = list.GetProfilePathAt(2);
    // The new file lies in the profile folder and uses the list's fresh identifier, never the one
    // inside the imported file. Any other members are kept.
    EXPECT_EQ(newPath.rfind(PathOf(""), 0), 0u);
    const Json::Value imported = ReadJsonFile(newPath);
    EXPECT_EQ(imported["profileUUID"].asString(), list.Entries()[2].id);
    EXPECT_EQ(imported["profilename"].asString(), "A(1)(2)");
    EXPECT_EQ(imported["Device"][0]["Light"].asInt(), 9);
    EXPECT_TRUE(imported["Extra"].asBool());
}

// A profile named and identified, with these members beside.
std::string NamedProfile(const std::string& members)
{
    // Gives the two members every import needs, so each case below fails on one thing only.
    return R"({"profilename": "a", "profileUUID": "b")" + (members.empty() ? "" : ", " + members) + "}";
}

// Nested arrays around "0", `depth` levels below the member that holds them.
std::string Nested(int depth)
{
    // Nested(2) is "[[0]]".
    return std::string(static_cast<size_t>(depth), '[') + "0" + std::string(static_cast<size_t>(depth), ']');
}

TEST_F(ProfileListTest, RefusedImportChangesNothingAndSaysWhy)
{
    PutList({"A"});
    const std::string big = PathOf("big.json");
    // A sparse file one byte over kMaxImportedProfileSize must be refused as FileTooLarge without
    // being read.
    fs::resize_file(Put("big.json", "{"), kMaxImportedProfileSize + 1);
    const struct {
        std::string path;
        ProfileResult expected;
    } cases[] = {
        {Put("text.json", "not json"), ProfileResult::NotAProfile},
        {Put("array.json", R"([{"profilename": "a", "profileUUID": "b"}])"), ProfileResult::NotAProfile},
        {Put("half.json", R"({"profilename": "a"})"), ProfileResult::NotAProfile},
        {PathOf("missing.json"), ProfileResult::NotAProfile},
        {PathOf("defaults"), ProfileResult::NotAProfile},
        {big, ProfileResult::FileTooLarge},
        {Put("abcdefghijklmnopq.json", NamedProfile("")), ProfileResult::NameTooLong},
        {Put(".json", NamedProfile("")), ProfileResult::NameEmpty},
        // Members of kinds the readers would silently read as defaults.
        {Put("name.json", R"({"profilename": 5, "profileUUID": "b"})"), ProfileResult::NotAProfile},
        {Put("device.json", NamedProfile(R"("Device": {"LightInfo": {}})")), ProfileResult::NotAProfile},
        {Put("entry.json", NamedProfile(R"("Device": ["mouse"])")), ProfileResult::NotAProfile},
        {Put("light.json", NamedProfile(R"("Device": [{"LightInfo": {"Light": "9"}}])")), ProfileResult::NotAProfile},
        {Put("keys.json", NamedProfile(R"("Device": [{"KeyList": {"Assignment": 1}}])")), ProfileResult::NotAProfile},
        {Put("stages.json", NamedProfile(R"("Device": [{"DPIStages": {"StageDPIs": [[800]]}}])")),
         ProfileResult::NotAProfile},
        {Put("colours.json", NamedProfile(R"("Device": [{"CustomLightMode": {"LightColorInfo": [{"Red": 1}]}}])")),
         ProfileResult::NotAProfile},
        {Put("eq.json", NamedProfile(R"("Device": [{"CustomEQNameInfo": [{"Name": 3}]}])")),
         ProfileResult::NotAProfile},
        {Put("deep.json", NamedProfile(R"("Extra": )" + Nested(7))), ProfileResult::NotAProfile},
    };
    // Snapshots taken before the imports. None of the refusals may change them.
    const std::string listBytes = Bytes(PathOf("ProfileList.ini"));
    const size_t files = FileCount();
    for (const auto& c : cases) {
        EXPECT_EQ(list.ImportProfile(c.path), c.expected) << c.path;
        // Every refusal must have a message to show the user.
        EXPECT_STRNE(ProfileResultMessageId(c.expected), "");
    }
    EXPECT_EQ(Bytes(PathOf("ProfileList.ini")), listBytes);
    EXPECT_EQ(FileCount(), files);
    EXPECT_EQ(list.GetProfileCount(), 1);
}

// What an import accepts is read back at the next start: the default
// profiles, nulls for missing members, and the file that grows most when
// written in the styled form (zeros as deep as a profile goes, filling the
// size an import may take).
TEST_F(ProfileListTest, WhatAnImportAcceptsIsReadBack)
{
    PutList({"A"});
    // Six levels of arrays under "Extra", one level less than the deep.json case that is refused.
    // The "+ 2" makes sure the next ",0" still fits, so the finished text is at most
    // kMaxImportedProfileSize bytes. Styled writing puts each zero on its own indented line, so
    // this file grows the most once written.
    std::string swelling = R"({"profilename": "a", "profileUUID": "b", "Extra": [[[[[[0)";
    const std::string end = "]]]]]]}";
    while (swelling.size() + end.size() + 2 <= kMaxImportedProfileSize)
        swelling += ",0";
    swelling += end;
    std::vector<std::string> accepted = {Put("nulls.json", NamedProfile(R"("Device": [null, {"LightInfo": null}])")),
                                         Put("swelling.json", swelling)};
    // The default profile of each family is given a name and identifier, then written styled and
    // imported. A default that import refuses would fail here.
    for (const char* family : {kMouseFamilyName, kKeyboardFamilyName, kHeadsetFamilyName, kMousePadFamilyName}) {
        Json::Value profile = ReadJsonFile(DefaultProfilePath(family));
        profile["profilename"] = family;
        profile["profileUUID"] = family;
        accepted.push_back(Put(std::string(family) + ".json", StyledJsonText(profile)));
    }
    for (const std::string& path : accepted) {
        ASSERT_EQ(list.ImportProfile(path), ProfileResult::Done) << path;
        // The last profile is the one just imported. It must read back as an object, so the
        // written form stayed within what the reader takes.
        EXPECT_TRUE(ReadJsonFile(list.GetProfilePathAt(list.GetProfileCount() - 1)).isObject()) << path;
    }
}

TEST_F(ProfileListTest, The51stProfileIsRefusedByAddCopyAndImport)
{
    list.InitProfiles();
    while (list.GetProfileCount() < kMaxProfileCount)
        ASSERT_EQ(list.AddProfile(), ProfileResult::Done);
    const std::string importable = Put("new.json", R"({"profilename": "a", "profileUUID": "b"})");
    const std::string listBytes = Bytes(PathOf("ProfileList.ini"));
    const size_t files = FileCount();
    // kMaxProfileCount profile files plus the list file, the defaults folder and new.json.
    EXPECT_EQ(files, kMaxProfileCount + 3u);  // every profile its own file, beside list, defaults, new.json

    EXPECT_EQ(list.AddProfile(), ProfileResult::ListFull);
    EXPECT_EQ(list.CopyProfile(), ProfileResult::ListFull);
    EXPECT_EQ(list.ImportProfile(importable), ProfileResult::ListFull);
    EXPECT_STREQ(ProfileResultMessageId(ProfileResult::ListFull), "message_profile_list_full");
    EXPECT_EQ(Bytes(PathOf("ProfileList.ini")), listBytes);
    EXPECT_EQ(FileCount(), files);
}

TEST_F(ProfileListTest, RenameChecksTheOtherNamesWithoutCase)
{
    PutList({"Alpha", "Beta"});
    // The name is checked against the other profiles, ignoring case. A name of only whitespace is
    // refused as blank.
    EXPECT_EQ(list.RenameProfile("BETA"), ProfileResult::NameInUse);
    EXPECT_EQ(list.RenameProfile("\t"), ProfileResult::NameBlank);
    EXPECT_EQ(list.Names()[0], "Alpha");
    // Only a change of case on its own name, which is allowed. The profile file takes the new name
    // and keeps its Device settings.
    EXPECT_EQ(list.RenameProfile("ALPHA"), ProfileResult::Done);
    EXPECT_EQ(ListFile()["profilelist"][0]["profilename"].asString(), "ALPHA");
    EXPECT_EQ(CurrentFile()["profilename"].asString(), "ALPHA");
    EXPECT_EQ(CurrentFile()["Device"][0]["Owner"].asString(), "Alpha");
}

TEST_F(ProfileListTest, RenameNeverWritesOverADamagedProfile)
{
    PutList({"Alpha"});
    Put("id0.Json", "damaged");
    // The unreadable profile file is kept as id0.Json.damaged, and a fresh file with the new name
    // takes its place.
    EXPECT_EQ(list.RenameProfile("Gamma"), ProfileResult::Done);
    EXPECT_EQ(Bytes(PathOf("id0.Json.damaged")), "damaged");
    EXPECT_EQ(CurrentFile()["profilename"].asString(), "Gamma");
}

TEST_F(ProfileListTest, DeleteSelectsThePreviousProfile)
{
    PutList({"A"});
    // The only profile can't be deleted, and its file stays.
    EXPECT_EQ(list.DeleteProfile(), ProfileResult::LastProfile);
    EXPECT_TRUE(fs::exists(PathOf("id0.Json")));

    const struct {
        const char* select;
        int expected;
    } cases[] = {{"0", 0}, {"2", 1}, {"1", 0}};
    for (const auto& c : cases) {
        PutList({"A", "B", "C"}, c.select);
        const std::string deleted = list.GetCurrentProfilePath();
        changes = 0;
        ASSERT_EQ(list.DeleteProfile(), ProfileResult::Done);
        EXPECT_EQ(list.GetCurrentIndex(), c.expected) << c.select;
        EXPECT_EQ(ListFile()["profileselect"].asInt(), c.expected) << c.select;
        EXPECT_EQ(changes, 1) << "the page must reload";
        EXPECT_NE(list.GetCurrentProfilePath(), deleted);
        EXPECT_FALSE(fs::exists(deleted));
        EXPECT_EQ(list.GetProfileCount(), 2);
    }
}

TEST_F(ProfileListTest, ListThatCantBeWrittenLeavesEverythingAsItWas)
{
    PutList({"A", "B"});
    // A folder where the list file was: every write of the list fails.
    fs::remove(PathOf("ProfileList.ini"));
    // Nothing can be written over a folder, so every change of the list fails as NotSaved.
    fs::create_directory(PathOf("ProfileList.ini"));
    const size_t files = FileCount();
    EXPECT_EQ(list.AddProfile(), ProfileResult::NotSaved);
    EXPECT_EQ(list.ImportProfile(Put("C.json", R"({"profilename": "a", "profileUUID": "b"})")),
              ProfileResult::NotSaved);
    EXPECT_EQ(list.RenameProfile("Z"), ProfileResult::NotSaved);
    EXPECT_EQ(list.DeleteProfile(), ProfileResult::NotSaved);
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"A", "B"}));
    // Only C.json, the file imported from, is new. Delete kept id0.Json because the list couldn't
    // be saved.
    EXPECT_EQ(FileCount(), files + 1);  // C.json
    EXPECT_TRUE(fs::exists(PathOf("id0.Json")));
}

TEST_F(ProfileListTest, ExportWritesTheProfileAsItIs)
{
    PutList({"A"});
    const std::string bytes = Bytes(PathOf("id0.Json"));
    // The export is a byte-for-byte copy. A profile that doesn't parse is refused, and no output
    // file is made.
    EXPECT_EQ(list.ExportProfile(PathOf("out.json")), ProfileResult::Done);
    EXPECT_EQ(Bytes(PathOf("out.json")), bytes);

    Put("id0.Json", "damaged");
    EXPECT_EQ(list.ExportProfile(PathOf("bad.json")), ProfileResult::NotAProfile);
    EXPECT_FALSE(fs::exists(PathOf("bad.json")));
}

TEST_F(ProfileListTest, ResetTakesTheDefaultsAndKeepsTheHeadsetsEqualizers)
{
    // The default is written before PutList, and PutList's InitProfiles doesn't rewrite it.
    PutProfile("defaults/mouse.Json", R"({"Light": 4, "CustomEQNameInfo": "default"})");
    PutList({"A"});
    PutProfile("id0.Json", R"({"Light": 1, "CustomEQNameInfo": ["mine"], "CustomEQHzValueInfo": [3]})");
    ASSERT_EQ(list.ResetProfile(), ProfileResult::Done);
    // The default's members replace the profile's, but the profile keeps its own name and
    // identifier.
    EXPECT_EQ(CurrentFile()["Device"][0]["CustomEQNameInfo"].asString(), "default");
    EXPECT_EQ(CurrentFile()["Device"][0]["Light"].asInt(), 4);
    EXPECT_EQ(CurrentFile()["profilename"].asString(), "A");
    EXPECT_EQ(CurrentFile()["profileUUID"].asString(), "id0");
    EXPECT_EQ(changes, 1);

    // For headsets, the equalizer members CustomEQNameInfo and CustomEQHzValueInfo stay as the
    // user had them. Everything else still comes from the default.
    list.SetDeviceKind(kHeadsetDeviceKind);
    PutProfile("id0.Json", R"({"Light": 1, "CustomEQNameInfo": ["mine"], "CustomEQHzValueInfo": [3]})");
    ASSERT_EQ(list.ResetProfile(), ProfileResult::Done);
    const Json::Value entry = CurrentFile()["Device"][0];
    EXPECT_EQ(entry["Light"].asInt(), 4);
    EXPECT_EQ(entry["CustomEQNameInfo"][0].asString(), "mine");
    EXPECT_EQ(entry["CustomEQHzValueInfo"][0].asInt(), 3);
}

TEST_F(ProfileListTest, ResetWithoutDefaultsKeepsTheProfile)
{
    PutList({"A"});
    fs::remove(defaultPath);
    const std::string bytes = Bytes(PathOf("id0.Json"));
    // Without a default there is nothing to reset to. The result is NotSaved, and the file is left
    // as it was.
    EXPECT_EQ(list.ResetProfile(), ProfileResult::NotSaved);
    EXPECT_EQ(Bytes(PathOf("id0.Json")), bytes);
}

TEST_F(ProfileListTest, SelectionFromOutsideIsNotRemembered)
{
    PutList({"A", "B", "C"});
    // Passing false changes the current profile without writing profileselect, so the next start
    // still opens the remembered one.
    EXPECT_EQ(list.SelectProfile(2, false), ProfileResult::Done);
    EXPECT_EQ(list.GetCurrentIndex(), 2);
    EXPECT_EQ(ListFile()["profileselect"].asInt(), 0);
    EXPECT_EQ(list.SelectProfile(1), ProfileResult::Done);
    EXPECT_EQ(ListFile()["profileselect"].asInt(), 1);
    // Index 3 is past the end. The current profile stays 1, and only the two successful selections
    // count as changes.
    EXPECT_EQ(list.SelectProfile(3), ProfileResult::NoCurrentProfile);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    EXPECT_EQ(changes, 2);
}
