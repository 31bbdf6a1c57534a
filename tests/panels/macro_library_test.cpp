// The macro list and files of a family folder, import refusals, and the key
// bindings that follow a deleted macro.

#include "features/macro_device.h"
#include "features/macro_library.h"
#include "profiles/basic_profiledata.h"
#include "profiles/json_file.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Fixture giving each test an empty temporary folder; SetUp points the library at it without
// loading, so tests begin with no entries and no macro.config.
class MacroLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        library_.SetFolder(Folder());
    }

    // The trailing slash is needed because paths are built here by plain concatenation.
    std::string Folder() const { return folder_.path().toStdString() + "/"; }

    // Writes the bytes unchanged and returns the full path; the stream is a temporary, so the file
    // is closed before the path is used.
    std::string Put(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Folder() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Bytes(const std::string& path) { return ReadWholeFile(path); }

    // Loads the folder through a second library, so tests see what reached the disk, not what
    // library_ holds in memory.
    std::vector<std::wstring> Reloaded() const
    {
        CMacroLibrary again;
        again.SetFolder(Folder());
        again.Load();
        return again.Names();
    }

    QTemporaryDir folder_;
    CMacroLibrary library_;
};

TEST_F(MacroLibraryTest, NewNamesTakeTheSmallestFreeNumber)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(library_.Add());
    // Removing index 1 frees macro_2; the next Add reuses number 2 instead of 4 and puts the entry
    // at the end, not back in its old place.
    ASSERT_TRUE(library_.Remove(1));
    ASSERT_EQ(library_.Add(), 2u);
    EXPECT_EQ(library_.Names(), (std::vector<std::wstring>{L"macro_1", L"macro_3", L"macro_2"}));
    // Equal names after a reload show that Add and Remove each write the list file.
    EXPECT_EQ(Reloaded(), library_.Names());
    // Identifiers are unique even when made within one millisecond.
    EXPECT_NE(library_.Entries()[0].guid, library_.Entries()[2].guid);
}

TEST_F(MacroLibraryTest, FiftyMacrosAreTheLimit)
{
    for (size_t i = 0; i < kMaxMacros; ++i)
        ASSERT_TRUE(library_.Add());
    EXPECT_FALSE(library_.Add());
    // The refused Add wrote nothing, so the file still holds exactly kMaxMacros entries.
    EXPECT_EQ(Reloaded().size(), kMaxMacros);
}

TEST_F(MacroLibraryTest, RenameRefusals)
{
    library_.Add();
    library_.Add();
    struct Case {
        size_t index;
        std::wstring name;
        MacroRename result;
    };
    // Cases run in order on one library, so every refusal must leave macro_1 as it was until the
    // last rename; a name of only tabs and spaces counts as empty, not as starting with a space.
    const Case cases[] = {
        {5, L"x", MacroRename::kNothingSelected},
        {0, L" lead", MacroRename::kStartsWithSpace},
        {0, L"\t \t", MacroRename::kEmpty},
        {0, L"MACRO_1", MacroRename::kTaken},  // its own name, other case
        {0, L"Macro_2", MacroRename::kTaken},
        {0, L"jump \u00e9", MacroRename::kRenamed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(library_.Rename(c.index, c.name), c.result) << WideToUtf8(c.name);
    // The reload shows the non-ASCII name survived the write to the list file.
    EXPECT_EQ(Reloaded(), (std::vector<std::wstring>{L"jump \u00e9", L"macro_2"}));
    EXPECT_STREQ(MacroRenameMessage(MacroRename::kEmpty), "message_text_5_1");
}

TEST_F(MacroLibraryTest, StepsSurviveASaveAndTheFileHasItsFixedKeys)
{
    library_.Add();
    // Each step is {down, button, type, delay}: a press of button 4, then its release.
    const std::vector<MacroEvent> steps = {{true, 4, kMacroKey, 50}, {false, 4, kMacroKey, 10}};
    ASSERT_EQ(library_.SaveEvents(0, steps), MacroSave::kSaved);
    EXPECT_EQ(library_.ReadEvents(0), steps);
    const Json::Value file = ReadJsonFile(library_.MacroPath(0));
    EXPECT_EQ(file["Version"].asInt(), 64);
    EXPECT_EQ(file["MacroName"].asString(), "macro_1");
    EXPECT_EQ(file["Events"][0]["Delay"], Json::Value("50"));
    // Index 3 has no entry, so there is no identifier to name a file and nothing is saved.
    EXPECT_EQ(library_.SaveEvents(3, steps), MacroSave::kNoIdentifier);
}

TEST_F(MacroLibraryTest, DamagedListReadsAsEmptyAndKeepsOtherKeysWhenWritten)
{
    // MacroInfo that is not an array loads as an empty list rather than failing.
    Put("macro.config", "{\"MacroInfo\": 7}");
    library_.Load();
    EXPECT_TRUE(library_.Names().empty());
    Put("macro.config", "{\"Other\": 1, \"MacroInfo\": [{\"MacroName\": \"a\", \"Guid\": \"g\", \"Extra\": 2}]}");
    library_.Load();
    ASSERT_EQ(library_.Names(), std::vector<std::wstring>{L"a"});
    // Add rewrites macro.config; the reads below show that unknown keys, at the top level and
    // inside an entry, were carried over.
    ASSERT_TRUE(library_.Add());
    const Json::Value list = ReadJsonFile(Folder() + "macro.config");
    EXPECT_EQ(list["Other"].asInt(), 1);
    EXPECT_EQ(list["MacroInfo"][0]["Extra"].asInt(), 2);
}

// A hand-edited list: identifiers that lead out of the folder, name no file
// or repeat another's. Saving and deleting every macro touches no file
// outside the folder and no other macro's file.
TEST_F(MacroLibraryTest, HandEditedIdentifiersNeverLeadOutOfTheFolder)
{
    const std::string outside = Put("victim.mac", "keep me");
    const std::string macros = Folder() + "macros/";
    ASSERT_TRUE(std::filesystem::create_directory(macros));
    // Working in a subfolder means anything written one level up would show in the final directory
    // count.
    library_.SetFolder(macros);
    const char* const guids[] = {"../victim", "/tmp/../" , "", "a\\b", "same", "same"};
    Json::Value list(Json::arrayValue);
    for (const char* guid : guids) {
        Json::Value& entry = list.append(Json::Value(Json::objectValue));
        entry["MacroName"] = guid;
        entry["Guid"] = guid;
    }
    // Even this non-object becomes an entry, as the size check below shows.
    list.append(Json::Value(7));  // no object at all
    Json::Value document;
    document["MacroInfo"] = list;
    ASSERT_EQ(WriteJsonFile(macros + "macro.config", document), 0);

    library_.Load();
    ASSERT_EQ(library_.Entries().size(), std::size(guids) + 1);
    CMacroLibrary reloaded;  // the mended list was written back
    reloaded.SetFolder(macros);
    reloaded.Load();
    // Load replaced the bad identifiers and wrote the list back, so a fresh load sees the same
    // identifiers as library_.
    for (size_t i = 0; i < library_.Entries().size(); ++i)
        EXPECT_EQ(reloaded.Entries()[i].guid, library_.Entries()[i].guid) << i;
    for (size_t i = 0; i < library_.Entries().size(); ++i) {
        EXPECT_EQ(std::filesystem::path(library_.MacroPath(i)).parent_path(),
                  std::filesystem::path(macros).parent_path()) << i;
        ASSERT_EQ(library_.SaveEvents(i, {{true, 4, kMacroKey, 10}}), MacroSave::kSaved) << i;
    }
    EXPECT_EQ(library_.Entries()[4].guid, "same");  // the first keeps its file
    // Removing the second duplicate must leave the first one's file, which still reads back its
    // one step.
    ASSERT_TRUE(library_.Remove(5));
    EXPECT_EQ(library_.ReadEvents(4).size(), 1u);
    while (!library_.Entries().empty())
        ASSERT_TRUE(library_.Remove(0));
    // Removing every entry deleted the macro files, and none of those deletions or the saves
    // before them reached the file outside the folder.
    EXPECT_EQ(Bytes(outside), "keep me");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 2);  // victim.mac, macros/
}

TEST_F(MacroLibraryTest, ImportingOneFileThreeTimesCountsTheNamesOn)
{
    const std::string path = Put("abc.mac", "{\"Events\": [{\"Action\": \"down\", \"Button\": 4, \"Type\": 10, "
                                            "\"Delay\": \"20\"}], \"Version\": 64}");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(library_.Import(path), MacroImport::kImported);
    // Each clash appends to the name last tried: abc1 is taken on the third import, giving abc12
    // rather than abc2.
    EXPECT_EQ(library_.Names(), (std::vector<std::wstring>{L"abc", L"abc1", L"abc12"}));
    // Import copies the file byte for byte, and Export of entry 1 writes the stored bytes back
    // unchanged.
    EXPECT_EQ(Bytes(library_.MacroPath(2)), Bytes(path));
    const std::string exported = Folder() + "out.mac";
    ASSERT_TRUE(library_.Export(1, exported));
    EXPECT_EQ(Bytes(exported), Bytes(path));
}

TEST_F(MacroLibraryTest, FilesThatAreNotAMacroAreRefusedWithoutChangingAnything)
{
    library_.Add();
    const std::string listBefore = Bytes(Folder() + "macro.config");
    // 61 well-formed events, so only the count can cause this refusal.
    std::string sixtyOne = "{\"Events\": [";
    for (int i = 0; i < 61; ++i)
        sixtyOne += std::string(i ? "," : "") + "{\"Action\": \"up\", \"Button\": 4, \"Type\": 10, \"Delay\": \"1\"}";
    sixtyOne += "]}";
    struct Case {
        std::string name;
        std::string bytes;
        MacroImport result;
    };
    // Each case breaks one rule: not JSON, not an object, Events not an array, an unknown Action,
    // a Button given as a string, too many events, or an eleven-character file stem.
    const Case cases[] = {
        {"a.mac", "not json", MacroImport::kNotAMacro},
        {"b.mac", "[1, 2]", MacroImport::kNotAMacro},
        {"c.mac", "{\"Events\": {}}", MacroImport::kNotAMacro},
        {"d.mac", "{\"Events\": [{\"Action\": \"sideways\", \"Button\": 4, \"Type\": 10, \"Delay\": \"1\"}]}",
         MacroImport::kNotAMacro},
        {"e.mac", "{\"Events\": [{\"Action\": \"up\", \"Button\": \"4\", \"Type\": 10, \"Delay\": \"1\"}]}",
         MacroImport::kNotAMacro},
        {"f.mac", sixtyOne, MacroImport::kTooManyEvents},
        {"abcdefghijk.mac", "{\"Events\": []}", MacroImport::kNameTooLong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(library_.Import(Put(c.name, c.bytes)), c.result) << c.name;
    // A path that does not exist is reported as not a macro, not as its own error.
    EXPECT_EQ(library_.Import(Folder() + "missing.mac"), MacroImport::kNotAMacro);
    EXPECT_EQ(library_.Import(""), MacroImport::kEmptyPath);
    EXPECT_EQ(Bytes(Folder() + "macro.config"), listBefore);
    EXPECT_EQ(library_.Names().size(), 1u);
    // Only the list and the seven inputs are present, so neither the Add nor any refused import
    // created a macro file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1 + 7);  // list and the inputs
    EXPECT_STREQ(MacroImportMessage(MacroImport::kTooManyEvents), "message_text_39");
}

// The largest macro the program writes imports; a file beyond the size
// cap is refused before it is read.
TEST_F(MacroLibraryTest, FilesLargerThanAnyMacroAreRefusedUnread)
{
    library_.Add();
    // kMaxMacroEvents steps at their largest values make the largest file the program writes; it
    // must still pass the size check.
    const std::vector<MacroEvent> longest(kMaxMacroEvents, {true, 255, kMacroKey, kMaxMacroDelay});
    ASSERT_EQ(library_.SaveEvents(0, longest), MacroSave::kSaved);
    const std::string full = Folder() + "full.mac";
    ASSERT_TRUE(library_.Export(0, full));
    EXPECT_EQ(library_.Import(full), MacroImport::kImported);

    const std::string path = Put("big.mac", "{}");
    // The file now ends in zero bytes and is not valid JSON, so kTooLarge rather than kNotAMacro
    // shows the size is checked first.
    std::filesystem::resize_file(path, kMaxMacroFileSize + 1);
    EXPECT_EQ(library_.Import(path), MacroImport::kTooLarge);
    EXPECT_EQ(library_.Names().size(), 2u);
}

// Each key's default is {0x10, number, 0}, so a reset can be told from a leftover binding.
KeyListEntry Key(uint16_t number, KeyFunctionCode assigned)
{
    return {number, assigned, number, {0x10, static_cast<uint8_t>(number), 0}};
}

TEST(MacroBindings, DeletingAMacroResetsItsKeysAndShiftsLaterOnes)
{
    std::vector<KeyListEntry> keys = {Key(1, {0x70, 0, 2}), Key(2, {0x71, 1, 5}), Key(3, {0x70, 2, 1}),
                                      Key(4, {0x20, 2, 4})};
    EXPECT_TRUE(KeyListUsesMacro(keys, 1));
    // Deleting macro 1: key 2 on it returns to its default, key 3 on macro 2 moves to 1 keeping
    // its third byte, key 1 on macro 0 stays; 0x20 codes are not macro bindings.
    EXPECT_TRUE(RepairMacroBindings(keys, 1));
    EXPECT_EQ(keys[0].assigned, (KeyFunctionCode{0x70, 0, 2}));
    EXPECT_EQ(keys[1].assigned, (KeyFunctionCode{0x10, 2, 0}));  // its default
    EXPECT_EQ(keys[2].assigned, (KeyFunctionCode{0x70, 1, 1}));
    EXPECT_EQ(keys[3].assigned, (KeyFunctionCode{0x20, 2, 4}));  // not a macro
    EXPECT_FALSE(KeyListUsesMacro(keys, 2));
    // No key uses macro 5, so nothing changes and the call returns false.
    EXPECT_FALSE(RepairMacroBindings(keys, 5));
}

TEST(MacroBindings, KeysSharingAMacroShareOneImagePlace)
{
    const std::vector<KeyListEntry> keys = {Key(1, {0x70, 3, 0}), Key(2, {0x71, 1, 4}), Key(3, {0x70, 3, 2}),
                                            Key(4, {0x70, 9, 0})};
    // With 4 macros, macro 9 is left out; the rest appear once each, in the order keys first use
    // them.
    const std::vector<int> used = CollectUsedMacros(keys, 4);
    EXPECT_EQ(used, (std::vector<int>{3, 1}));
    // A macro code's second byte becomes the macro's place in used: macro 3 at 0, macro 1 at 1.
    EXPECT_EQ(DeviceKeyCode(keys[0], used), (KeyFunctionCode{0x70, 0, 0}));
    EXPECT_EQ(DeviceKeyCode(keys[1], used), (KeyFunctionCode{0x71, 1, 4}));
    EXPECT_EQ(DeviceKeyCode(keys[2], used), (KeyFunctionCode{0x70, 0, 2}));
    EXPECT_EQ(DeviceKeyCode(keys[3], used), keys[3].defaultCode);  // no macro 9
}

class MacroDeletionTest : public MacroLibraryTest {
protected:
    void SetUp() override
    {
        MacroLibraryTest::SetUp();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(library_.Add());
        // Key 0 on macro 1, key 1 on macro 2; defaults 0x100100 and 0x100200.
        others_ = {Put("a.Json", Profile(0x700100, 0x710203)), Put("b.Json", Profile(0x200004, 0x700000))};
    }

    // The integers pack the three code bytes high to low; 1048832 and 1049088 are the defaults
    // 0x100100 and 0x100200 in decimal.
    static std::string Profile(int first, int second)
    {
        return "{\"Device\": [{\"KeyList\": [{\"Assignment\": " + std::to_string(first) +
               ", \"DefaultAssignment\": 1048832}, {\"Assignment\": " + std::to_string(second) +
               ", \"DefaultAssignment\": 1049088}]}]}";
    }

    std::vector<int> Assignments(const std::string& path) const
    {
        std::vector<int> codes;
        const Json::Value profile = ReadJsonFile(path);
        for (const Json::Value& key : profile["Device"][0]["KeyList"])
            codes.push_back(key["Assignment"].asInt());
        return codes;
    }

    std::vector<std::string> others_;
    CBasicProfiledata profile_;
    // The current profile's one key, on macro 1, with default {0x10, 0, 0}.
    std::vector<KeyListEntry> current_ = {Key(0, {0x70, 1, 0})};
};

TEST_F(MacroDeletionTest, DecliningLeavesEveryProfileAndTheListAsTheyWere)
{
    const std::string before = Bytes(others_[0]);
    int asked = 0;
    const MacroDeletion deletion =
        DeleteMacroAndRepairBindings(library_, 1, profile_, others_, current_, [&] { return ++asked, false; });
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(deletion.deleted);
    EXPECT_EQ(Bytes(others_[0]), before);
    EXPECT_EQ(library_.Entries().size(), 3u);
    EXPECT_EQ(current_[0].assigned, (KeyFunctionCode{0x70, 1, 0}));
}

TEST_F(MacroDeletionTest, AcceptingRepairsEveryProfile)
{
    const MacroDeletion deletion =
        DeleteMacroAndRepairBindings(library_, 1, profile_, others_, current_, [] { return true; });
    EXPECT_TRUE(deletion.deleted);
    EXPECT_TRUE(deletion.currentKeysChanged);
    EXPECT_TRUE(deletion.unsavedProfiles.empty());
    EXPECT_EQ(Reloaded(), (std::vector<std::wstring>{L"macro_1", L"macro_3"}));
    // The key on macro 1 went to its default, and 0x710203 on macro 2 became 0x710103, its macro
    // byte lowered by one.
    EXPECT_EQ(Assignments(others_[0]), (std::vector<int>{0x100100, 0x710103}));
    EXPECT_EQ(Assignments(others_[1]), (std::vector<int>{0x200004, 0x700000}));
    EXPECT_EQ(current_[0].assigned, current_[0].defaultCode);
}

TEST_F(MacroDeletionTest, AMacroNoCurrentKeyUsesIsDeletedWithoutAsking)
{
    // The question comes only when a current key uses the deleted macro; current_ uses macro 1, so
    // deleting macro 0 goes ahead unasked.
    const MacroDeletion deletion = DeleteMacroAndRepairBindings(library_, 0, profile_, others_, current_, [] {
        ADD_FAILURE() << "asked";
        return false;
    });
    EXPECT_TRUE(deletion.deleted);
    // current_ shifts from macro 1 to 0, and b.Json's key on macro 0 returns to its default
    // 0x100200.
    EXPECT_EQ(current_[0].assigned, (KeyFunctionCode{0x70, 0, 0}));
    EXPECT_EQ(Assignments(others_[1]), (std::vector<int>{0x200004, 0x100200}));
}

TEST_F(MacroLibraryTest, ImageOfUsedMacrosRespectsTheDeviceMemory)
{
    library_.Add();
    library_.Add();
    library_.SaveEvents(0, std::vector<MacroEvent>(3, {true, 4, kMacroKey, 20}));
    library_.SaveEvents(1, std::vector<MacroEvent>(61, {true, 5, kMacroKey, 20}));
    std::vector<uint8_t> image;
    // A result of 0 means the chosen macros fit; three events take 34 bytes.
    EXPECT_EQ(BuildMacroImage(library_, {0}, 128, true, image), 0);
    EXPECT_EQ(image.size(), 34u);
    // Even with 4096 bytes the 61-event macro is refused, and the result is its event count.
    EXPECT_EQ(BuildMacroImage(library_, {1}, 4096, true, image), 61);  // over 60 events
    // 16 + 12 + 4 * 64 = 284 bytes in 256: (28 / 4) + 1 events too many.
    EXPECT_EQ(BuildMacroImage(library_, {0, 1}, 256, false, image), 8);
}

}  // namespace
