// The page set-up of each device family, found through the family's record.

#include "app/family_pages.h"
#include "transport/device_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

// One family's expected set-up, matched to a table record by its family name.
struct ExpectedSetup {
    std::string_view family;
    std::string_view pageLayout;
    int lightCount;
    int keyCount;
    bool powerDisplay;
};

// A family in DeviceFamilyTable without an entry here fails the assertion below.
constexpr ExpectedSetup kExpectedSetups[] = {
    {"mouse", "XML\\DeviceXml\\mousedevice.xml", 15, 11, true},
    {"keyboard", "XML\\DeviceXml\\keyboarddevice.xml", 170, 170, false},
    {"MousePad", "XML\\DeviceXml\\mousepaddevice.xml", 15, 0, false},
    {"HD", "XML\\DeviceXml\\hs6533device.xml", 13, 0, false},
};

TEST(FamilyPagesTest, EveryFamilyRecordLeadsToItsOwnSetUp)
{
    // Each record is looked up twice: the expected entry by its familyName, and the real set-up by
    // its kind.
    for (const DeviceFamilyRecord& family : DeviceFamilyTable) {
        SCOPED_TRACE(family.familyName);
        const auto expected = std::find_if(std::begin(kExpectedSetups), std::end(kExpectedSetups),
                                           [&](const ExpectedSetup& e) { return e.family == family.familyName; });
        // ASSERT returns from the whole test, so an unmatched family stops the later families from
        // being checked.
        ASSERT_NE(expected, std::end(kExpectedSetups));
        const FamilyPageSetup* setup = FamilyPageSetupOf(family.kind);
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->pageLayout, expected->pageLayout);
        EXPECT_EQ(setup->lightCount, expected->lightCount);
        EXPECT_EQ(setup->keyCount, expected->keyCount);
        EXPECT_EQ(setup->powerDisplay, expected->powerDisplay);
        // These fields are the same for every family: initial value -1, one entry layout, one
        // light panel name.
        EXPECT_EQ(setup->initialValue, -1);
        EXPECT_EQ(std::string_view(setup->entryLayout), "XML\\CustomControlXML\\DeviceOption.xml");
        EXPECT_EQ(std::string_view(setup->lightPanelName), "kelvo_light");
    }
}

// A page is set up by its family's kind only: the receiver's and the
// keyboard's second kind reach their family through the partner slot.
TEST(FamilyPagesTest, KindsThatNameNoFamilyHaveNoSetUp)
{
    // SCOPED_TRACE tags each failure with the kind that caused it.
    for (const uint16_t kind : {uint16_t{0}, uint16_t{kKindMouseReceiver}, uint16_t{kKindKeyboardSecond}}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(FamilyPageSetupOf(kind), nullptr);
    }
}

}  // namespace
