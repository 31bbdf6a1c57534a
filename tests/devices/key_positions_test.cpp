// Placing a device's keys in its key table, and keeping where they lie.

#include "devices/mouse/mouse_memory_map.h"
#include "devices/page/key_positions.h"
#include "profiles/json_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

namespace {

// The simulated mouse's factory layout: the side buttons (keys 3 and 4) swapped.
const KeyPositions kFactoryPositions = {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10};

// Places each key's default code at its factory position, kKeyCodeSize bytes per position; for
// example key 3's code goes to position 4, at byte 4 * kKeyCodeSize.
std::vector<uint8_t> FactoryTable()
{
    std::vector<uint8_t> table(kFactoryPositions.size() * kKeyCodeSize);
    for (size_t key = 0; key < kFactoryPositions.size(); ++key) {
        const KeyCodeBytes& code = kMouseDefaultKeyCodes[key];
        std::copy(code.begin(), code.end(), table.begin() + kFactoryPositions[key] * kKeyCodeSize);
    }
    return table;
}

// Returns a copy of the table with the code at one position replaced; the tests nest calls to
// replace two positions.
std::vector<uint8_t> WithCode(std::vector<uint8_t> table, size_t position, KeyCodeBytes code)
{
    std::copy(code.begin(), code.end(), table.begin() + position * kKeyCodeSize);
    return table;
}

// Codes written over table positions. The search only compares them with the default codes, so
// what matters is which default each one equals, if any.
constexpr KeyCodeBytes kKeyboardA = {0x20, 0x00, 0x04};
constexpr KeyCodeBytes kMiddleButton = {0x10, 0x04, 0x00};
constexpr KeyCodeBytes kLeftButton = {0x10, 0x01, 0x00};
constexpr KeyCodeBytes kBackButton = {0x10, 0x08, 0x00};
constexpr KeyCodeBytes kForwardButton = {0x10, 0x10, 0x00};

// Returns a copy of the positions with one key's entry changed.
KeyPositions With(KeyPositions positions, size_t key, int position)
{
    positions[key] = position;
    return positions;
}

}  // namespace

// Keys whose default code is still somewhere in the table are placed by that code. One key left
// with one free position takes it. When two keys are left, neither is placed and both get
// kNoPosition. With the side buttons' codes swapped, the search follows the codes, so key 3 lands
// at 3 and key 4 at 4.
TEST(KeyPositionsTest, FoundByDefaultCodesWhileTheyTellTheKeysApart)
{
    const std::vector<uint8_t> factory = FactoryTable();
    const struct {
        const char* what;
        std::vector<uint8_t> table;
        KeyPositions expected;
    } cases[] = {
        {"factory table", factory, kFactoryPositions},
        {"key 3 (position 4) remapped: the one key left takes the one position left",
         WithCode(factory, 4, kMiddleButton), kFactoryPositions},
        {"key 3 given key 0's function: key 0 keeps the first position", WithCode(factory, 4, kLeftButton),
         kFactoryPositions},
        {"two keys remapped: neither can be told", WithCode(WithCode(factory, 4, kKeyboardA), 9, kKeyboardA),
         With(With(kFactoryPositions, 3, kNoPosition), 9, kNoPosition)},
        {"side buttons swapped: the search takes each for the other",
         WithCode(WithCode(factory, 4, kBackButton), 3, kForwardButton), With(With(kFactoryPositions, 3, 3), 4, 4)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindKeyPositions(kMouseDefaultKeyCodes, c.table), c.expected) << c.what;
}

class KeyPositionFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    std::string Path() const { return folder_.filePath("KeyPositions.json").toStdString(); }
    // Every call uses the same file in the fixture's folder, so positions saved by one call are
    // used by the calls after it.
    KeyPositions Place(const std::vector<uint8_t>& table, const std::string& model = "320F:22A9") const
    {
        return PlaceKeys(kMouseDefaultKeyCodes, table, CKeyPositionFile(Path()), model);
    }

    QTemporaryDir folder_;
};

TEST_F(KeyPositionFileTest, PositionsFoundInAFactoryTableOutliveRemaps)
{
    const std::vector<uint8_t> swapped =
        WithCode(WithCode(FactoryTable(), 4, kBackButton), 3, kForwardButton);
    const std::vector<uint8_t> remapped = WithCode(WithCode(FactoryTable(), 4, kKeyboardA), 3, kMiddleButton);
    // The factory table gives a full map, and that map is saved for model 320F:22A9. The swapped
    // and remapped tables then get the saved map, not what a search of them would find.
    EXPECT_EQ(Place(FactoryTable()), kFactoryPositions);
    EXPECT_EQ(Place(swapped), kFactoryPositions);
    EXPECT_EQ(Place(remapped), kFactoryPositions);
    // Model 320F:0000 has no saved entry, so the search runs; positions 3 and 4 hold no
    // side-button default, which leaves keys 3 and 4 unplaced.
    EXPECT_EQ(Place(remapped, "320F:0000"), With(With(kFactoryPositions, 3, kNoPosition), 4, kNoPosition))
        << "another model has positions of its own";
}

TEST_F(KeyPositionFileTest, OnlyAFullMapIsKeptAndOnlyAFittingOneUsed)
{
    const std::vector<uint8_t> twoRemapped = WithCode(WithCode(FactoryTable(), 4, kKeyboardA), 3, kKeyboardA);
    // Two keys are left unplaced here, so nothing is written and the file stays absent.
    Place(twoRemapped);
    EXPECT_TRUE(ReadJsonFile(Path()).isNull()) << "a map with holes is not kept";

    const struct {
        const char* what;
        const char* file;
    } unfit[] = {
        {"damaged file", "{ \"320F:22A9\": "},
        {"another table length", R"({"320F:22A9": {"Positions": 12, "Keys": [0,1,2,3,4,5,6,7,8,9,10]}})"},
        {"a position twice", R"({"320F:22A9": {"Positions": 11, "Keys": [0,1,2,3,3,5,6,7,8,9,10]}})"},
        {"a position outside", R"({"320F:22A9": {"Positions": 11, "Keys": [0,1,2,3,11,5,6,7,8,9,10]}})"},
        {"a key missing", R"({"320F:22A9": {"Positions": 11, "Keys": [0,1,2,3,4,5,6,7,8,9]}})"},
        {"not numbers", R"({"320F:22A9": {"Positions": 11, "Keys": ["0",1,2,3,4,5,6,7,8,9,10]}})"},
    };
    for (const auto& c : unfit) {
        // The unfit file is written first, so each case starts from it.
        ASSERT_TRUE(std::ofstream(Path(), std::ios::binary | std::ios::trunc) << c.file);
        // The unfit entry is ignored and the search is used instead; the full map found then takes
        // the entry's place, which the next line relies on.
        EXPECT_EQ(Place(FactoryTable()), kFactoryPositions) << c.what;
        EXPECT_EQ(Place(twoRemapped), kFactoryPositions) << c.what << ": the factory table's positions are kept";
    }
}
