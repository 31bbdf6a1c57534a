// Recoil pattern files: bullets stored and shown, defaults restored, imports
// checked, and the image built from the four working files.

#include "features/macro_image.h"
#include "features/recoil_patterns.h"
#include "profiles/json_file.h"
#include "profiles/profile_paths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class RecoilTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a valid temporary root every folder path below would point nowhere useful, so
        // the test ends here.
        ASSERT_TRUE(root_.isValid());
        std::filesystem::create_directories(Working());
        std::filesystem::create_directories(Defaults());
        // After this the store builds every file path; the tests ask it for WorkingPath and
        // DefaultPath rather than joining names themselves.
        patterns_.SetFolders(Working(), Defaults());
    }

    // Both folder names end in a slash, so a file name can be appended directly.
    std::string Working() const { return root_.path().toStdString() + "/mouse/"; }
    std::string Defaults() const { return root_.path().toStdString() + "/DefaultData/"; }

    // Writes the bytes exactly as given, with no check, so a test can plant damaged or
    // hand-written JSON.
    static void Put(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Reads and parses the working file of one pattern, going through the store's own path for it.
    Json::Value Working(int pattern) const { return ReadJsonFile(patterns_.WorkingPath(pattern)); }

    QTemporaryDir root_;
    CRecoilPatterns patterns_;
};

TEST_F(RecoilTest, FileNamesCarryThePatternNumber)
{
    EXPECT_EQ(RecoilFileName(0), "ShootData_0.Shoot");
    EXPECT_EQ(RecoilFileName(3), "ShootData_3.Shoot");
}

TEST_F(RecoilTest, StoringBulletFiveIntoAnEmptyPatternLeavesNullsBeforeIt)
{
    // Bullet 5 in an empty file grows Events to 36 entries, six for each of bullets 0 to 5; the
    // first 30, for bullets 0 to 4, stay null.
    const RecoilBullet bullet{3, 12, 90, true, false};
    ASSERT_TRUE(patterns_.StoreBullet(1, 5, bullet));
    const Json::Value file = Working(1);
    const Json::Value& events = file["Events"];
    ASSERT_EQ(events.size(), 36u);
    for (Json::ArrayIndex i = 0; i < 30; ++i)
        EXPECT_TRUE(events[i].isNull()) << i;
    // Event 33 is the fourth of bullet 5's six (30 + 3), and it carries the 90 as a JSON number.
    EXPECT_EQ(events[33]["Delay"], Json::Value(90));  // a number, not text
    EXPECT_EQ(patterns_.ReadBullet(1, 5), bullet);
    // Bullet 4 was never stored, so it reads back as a default bullet.
    EXPECT_EQ(patterns_.ReadBullet(1, 4), RecoilBullet{});
    // The built image is unpacked again so that each pattern's steps can be compared one by one;
    // blocks[1] holds pattern 1.
    const auto image = UnpackMacroImage(*patterns_.BuildImage());
    ASSERT_TRUE(image);
    ASSERT_EQ(image->blocks[1].size(), 36u);
    EXPECT_EQ(image->blocks[1][0], DeviceMacroEvent{});  // a null step: four zero bytes
    EXPECT_EQ(image->blocks[1][33], (DeviceMacroEvent{90, 0x05, 12}));
}

TEST_F(RecoilTest, StoredValuesAreHeldToWhatTheDeviceCanKeep)
{
    // Each value is clamped into its range: 300 becomes 255, -4 becomes 0 and 70000 becomes 65535,
    // the largest one-byte and two-byte values.
    ASSERT_TRUE(patterns_.StoreBullet(0, 0, {300, -4, 70000, false, true}));
    EXPECT_EQ(patterns_.ReadBullet(0, 0), (RecoilBullet{255, 0, 65535, false, true}));
}

TEST_F(RecoilTest, StoringABulletKeepsTheRestOfTheFile)
{
    // A hand-made file whose events are an odd mix: an object, two bare numbers, then the object
    // that the store reads for bullet 0.
    Put(patterns_.WorkingPath(2), "{\"Name\": \"AK\", \"Events\": [{\"Action\": \"DOWN\", \"Button\": 7, \"Type\": 4, "
                                  "\"Delay\": 5}, 1, 2, {\"Action\": \"Down\", \"Button\": 8, \"Type\": 5, \"Delay\": 40}]}");
    // Bullet 0 takes its values from event 3, as bullet 5 used event 33 above: button 8 and delay
    // 40 come back, with the first field 0.
    EXPECT_EQ(patterns_.ReadBullet(2, 0), (RecoilBullet{0, 8, 40, false, true}));
    // Storing bullet 1 grows Events to 12 (two bullets of six) and leaves the file's other keys
    // and earlier events as they were.
    ASSERT_TRUE(patterns_.StoreBullet(2, 1, {1, 1, 1, false, false}));
    const Json::Value file = Working(2);
    EXPECT_EQ(file["Name"].asString(), "AK");
    EXPECT_EQ(file["Events"][0]["Button"].asInt(), 7);
    EXPECT_EQ(file["Events"].size(), 12u);
}

// Each default file names its pattern number, so the test can tell which working files were
// replaced by a default.
TEST_F(RecoilTest, MissingOrDamagedWorkingFilesGetTheirDefaults)
{
    for (int g = 0; g < kRecoilPatternCount; ++g)
        Put(patterns_.DefaultPath(g), "{\"Events\": [], \"Pattern\": " + std::to_string(g) + "}");
    Put(patterns_.WorkingPath(1), "{damaged");
    Put(patterns_.WorkingPath(2), "{\"Events\": [], \"Pattern\": 9}");
    // Working 0 is missing and working 1 is not JSON, so both are replaced; working 2 parses, so
    // it stays, even though its number does not match.
    patterns_.RestoreDamagedPatterns();
    EXPECT_EQ(Working(0)["Pattern"].asInt(), 0);
    EXPECT_EQ(Working(1)["Pattern"].asInt(), 1);
    EXPECT_EQ(Working(2)["Pattern"].asInt(), 9);  // readable: kept
}

// With no default file, ResetGun reports failure and leaves the working file untouched.
TEST_F(RecoilTest, ResetWithoutADefaultLeavesTheWorkingFileAlone)
{
    Put(patterns_.WorkingPath(0), "{\"Events\": [], \"Mine\": 1}");
    EXPECT_FALSE(patterns_.ResetGun(0));
    EXPECT_EQ(Working(0)["Mine"].asInt(), 1);
}

TEST_F(RecoilTest, ImportsThatAreNotAPatternAreRefused)
{
    Put(patterns_.WorkingPath(0), "{\"Events\": [], \"Mine\": 1}");
    // A leading null plus kMaxRecoilEvents - 1 objects gives exactly kMaxRecoilEvents events, the
    // most an import may hold.
    std::string full = "{\"Events\": [null";
    for (size_t i = 1; i < kMaxRecoilEvents; ++i)
        full += ", {\"Action\": \"up\", \"Button\": 0, \"Type\": 5, \"Delay\": 0}";
    struct Case {
        std::string bytes;
        RecoilImport result;
    };
    // Refused in turn: empty bytes, an array at the top, Events that is not an array, a Delay
    // given as text, and one event too many; the full list with an extra key is accepted.
    const Case cases[] = {
        {"", RecoilImport::kNotAPattern},
        {"[]", RecoilImport::kNotAPattern},
        {"{\"Events\": 3}", RecoilImport::kNotAPattern},
        {"{\"Events\": [{\"Action\": \"up\", \"Button\": 1, \"Type\": 1, \"Delay\": \"10\"}]}",
         RecoilImport::kNotAPattern},
        {full + ", null]}", RecoilImport::kNotAPattern},  // 181 events
        {full + "], \"Gun\": 2}", RecoilImport::kImported},
    };
    const std::string source = Defaults() + "in.shoot";
    for (const Case& c : cases) {
        Put(source, c.bytes);
        EXPECT_EQ(patterns_.ImportRecoilFile(0, source), c.result) << c.bytes.substr(0, 40);
        // A refused import must leave the working file as it was.
        if (c.result != RecoilImport::kImported) {
            EXPECT_EQ(Working(0)["Mine"].asInt(), 1);
        }
    }
    // Only the last case was imported, and its bytes were copied unchanged.
    EXPECT_EQ(ReadWholeFile(patterns_.WorkingPath(0)), ReadWholeFile(source));
    // An empty source path gets its own answer.
    EXPECT_EQ(patterns_.ImportRecoilFile(0, ""), RecoilImport::kEmptyPath);
    EXPECT_STREQ(RecoilImportMessage(RecoilImport::kNotAPattern), "message_text_recoil_import");
}

TEST_F(RecoilTest, ExportCopiesTheWorkingFileTextUnchanged)
{
    // The spacing and the trailing newline are there to show that the export copies text rather
    // than rewriting the JSON.
    Put(patterns_.WorkingPath(3), "{ \"Events\" : [] }\n");
    const std::string out = Defaults() + "out.shoot";
    ASSERT_TRUE(patterns_.ExportRecoilFile(3, out));
    EXPECT_EQ(ReadWholeFile(out), "{ \"Events\" : [] }\n");
    // Pattern 2 has no working file, so the export fails, and the earlier output file stays
    // unchanged.
    EXPECT_FALSE(patterns_.ExportRecoilFile(2, out));  // no working file
    EXPECT_EQ(ReadWholeFile(out), "{ \"Events\" : [] }\n");
}

TEST_F(RecoilTest, PatternsTooLargeForTheImageAreNotBuilt)
{
    Json::Value big(Json::objectValue);
    // At four zero bytes for each null step, as seen above, these 16400 steps come to 65600 bytes,
    // and BuildImage returns nothing.
    for (int i = 0; i < 16400; ++i)
        big["Events"].append(Json::Value());
    ASSERT_EQ(WriteJsonFile(patterns_.WorkingPath(0), big), 0);
    EXPECT_FALSE(patterns_.BuildImage());
}

TEST_F(RecoilTest, ShippedDefaultsAreFourFullPatterns)
{
    // Uses the default data shipped beside the program, imported through the same checks as any
    // user file.
    patterns_.SetFolders(Working(), GetDefaultDataDirectory());
    for (int g = 0; g < kRecoilPatternCount; ++g)
        ASSERT_EQ(patterns_.ImportRecoilFile(g, patterns_.DefaultPath(g)), RecoilImport::kImported) << g;
    const auto image = patterns_.BuildImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), 2920u);
}

}  // namespace
