// The supported-device tables, their lookups and the slot list.

#include "transport/device_table.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Fields follow the table's columns in order; each one is uint16_t, so role 255 fits.
struct ExpectedRow {
    uint16_t vendor, product, interfaceNumber, collection, kind, role, usagePage, usage, hasPartner, partner;
};

// The array is sized by kSupportedDeviceCount, so an extra initializer fails to compile. Partners
// pair rows 0 and 2, 1 and 3, 4 and 6, and 5 and 7; rows 8 to 10 have none. Rows 0 to 3 share
// product 0x0000 and differ in kind (1 or 9) and role (0 or 255).
constexpr ExpectedRow kExpectedRows[kSupportedDeviceCount] = {
    {0x320F, 0x0000, 1, 4, 1, 0, 0xFF1C, 0x0092, 1, 2},   {0x320F, 0x0000, 0, 3, 1, 255, 0x000C, 0x0001, 1, 3},
    {0x320F, 0x0000, 1, 4, 9, 0, 0xFF1C, 0x0092, 1, 0},   {0x320F, 0x0000, 0, 3, 9, 255, 0x000C, 0x0001, 1, 1},
    {0x320F, 0x22A9, 1, 2, 2, 0, 0xFF1C, 0x0092, 1, 6},   {0x320F, 0x22A9, 0, 3, 2, 255, 0x000C, 0x0001, 1, 7},
    {0x320F, 0x22AA, 1, 4, 6, 0, 0xFF1C, 0x0092, 1, 4},   {0x320F, 0x22AA, 1, 3, 6, 255, 0x000C, 0x0001, 1, 5},
    {0x320F, 0x1004, 1, 4, 3, 0, 0xFF1C, 0x0092, 0, 0},   {0x320F, 0x1004, 0, 3, 3, 255, 0x000C, 0x0001, 0, 0},
    {0x0C76, 0x1630, 3, 0, 7, 0, 0x000C, 0x0001, 0, 0},
};

// Copies a table row as discovery would see an interface: ids, numbers and usage are kept, kind
// and role are zeroed and the path is set. ClaimSlot then fills in the kind. row must be below
// kSupportedDeviceCount.
DeviceRecord Probe(int row, const std::string& path)
{
    DeviceRecord probe = SupportedDeviceTable[static_cast<size_t>(row)];
    probe.kind = 0;
    probe.role = 0;
    probe.path = path;
    return probe;
}

TEST(DeviceTableTest, SupportedRowsAreTheKnownInterfaces)
{
    for (size_t i = 0; i < kSupportedDeviceCount; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const DeviceRecord& row = SupportedDeviceTable[i];
        const ExpectedRow& e = kExpectedRows[i];
        EXPECT_EQ(row.vendorId, e.vendor);
        EXPECT_EQ(row.productId, e.product);
        EXPECT_EQ(row.interfaceNumber, e.interfaceNumber);
        EXPECT_EQ(row.collectionNumber, e.collection);
        EXPECT_EQ(row.kind, e.kind);
        EXPECT_EQ(row.role, e.role);
        EXPECT_EQ(row.usagePage, e.usagePage);
        EXPECT_EQ(row.usage, e.usage);
        EXPECT_EQ(row.hasPartner, e.hasPartner);
        EXPECT_EQ(row.partnerIndex, e.partner);
        // A table row itself is never claimed: it is not connected and has an empty path.
        EXPECT_EQ(row.connected, 0);
        EXPECT_TRUE(row.path.empty());
    }
}

TEST(DeviceTableTest, FamiliesAreFoundByTheirControlInterfaceIds)
{
    struct ExpectedFamily {
        const char* name;
        int dataIndex;
        uint16_t vendor, product, kind, role;
    };
    // Table order differs from dataIndex order: the keyboard family comes second but has dataIndex
    // 0.
    const ExpectedFamily expected[] = {
        {"mouse", 1, 0x320F, 0x22A9, 2, 0},
        {"keyboard", 0, 0x320F, 0x0000, 1, 0},
        {"MousePad", 2, 0x320F, 0x1004, 3, 0},
        {"HD", 3, 0x0C76, 0x1630, 7, 0},
    };
    for (size_t i = 0; i < kDeviceFamilyCount; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        const DeviceFamilyRecord& family = DeviceFamilyTable[i];
        EXPECT_EQ(std::string_view(family.familyName), expected[i].name);
        EXPECT_EQ(family.dataIndex, expected[i].dataIndex);
        EXPECT_EQ(family.vendorId, expected[i].vendor);
        EXPECT_EQ(family.productId, expected[i].product);
        EXPECT_EQ(family.kind, expected[i].kind);
        EXPECT_EQ(family.role, expected[i].role);
        // Each family is reached through a supported control interface.
        EXPECT_GE(FindSupported(family.vendorId, family.productId, family.kind, family.role), 0);
    }
}

TEST(DeviceTableTest, LookupsReturnTheFirstRowOfFourEqualValues)
{
    struct Case {
        uint16_t vendor, product, kind, role;
        int family, supported;
    };
    // Each case lists vendor, product, kind and role, then the expected family and supported row,
    // with -1 for none. For example, kind 9 with role 255 reaches row 3 but no family. The
    // receiver's kind 6 reaches row 6 but no family, and kind 6 on the cable's product matches
    // nothing.
    const Case cases[] = {
        {0x320F, 0x22A9, 2, 0, 0, 4},    {0x320F, 0x0000, 1, 0, 1, 0},     {0x320F, 0x0000, 9, 255, -1, 3},
        {0x320F, 0x1004, 3, 0, 2, 8},    {0x0C76, 0x1630, 7, 0, 3, 10},    {0x320F, 0x22AA, 6, 0, -1, 6},
        {0x320F, 0x22A9, 6, 0, -1, -1},  {0x1234, 0x22A9, 2, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.product << " kind " << std::dec << c.kind);
        EXPECT_EQ(FindFamily(c.vendor, c.product, c.kind, c.role), c.family);
        EXPECT_EQ(FindSupported(c.vendor, c.product, c.kind, c.role), c.supported);
    }
}

TEST(DeviceTableTest, SameDeviceIgnoresConnectionPartnerAndPath)
{
    // A copy of row 4 that differs only in connection, path and partner fields still counts as the
    // same device.
    DeviceRecord a = SupportedDeviceTable[4];
    DeviceRecord b = a;
    b.connected = 1;
    b.path = "elsewhere";
    b.hasPartner = 0;
    b.partnerIndex = 9;
    EXPECT_TRUE(SameDevice(a, b));
    EXPECT_FALSE(SameDevice(SupportedDeviceTable[0], SupportedDeviceTable[2]));  // kind differs
    // Usage, unlike those fields, takes part in the comparison.
    b.usage = 1;
    EXPECT_FALSE(SameDevice(a, b));
}

TEST(SlotListTest, OneKeyboardInterfaceClaimsItsTwoSlotsInTurn)
{
    CSlotList slots;
    DeviceRecord probe = Probe(0, "keyboard-control");
    int slot = -1;
    ASSERT_TRUE(slots.ClaimSlot(probe, &slot));
    EXPECT_EQ(slot, 0);
    // ClaimSlot has written the slot's kind back into the probe.
    EXPECT_EQ(probe.kind, kKindKeyboard);
    // Slot 2, the keyboard's second kind, is still free and matches the same probe.
    EXPECT_TRUE(slots.SlotMatchesFree(probe));
    ASSERT_TRUE(slots.ClaimSlot(probe, &slot));
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(slots.Slot(2).kind, kKindKeyboardSecond);
    EXPECT_EQ(slots.Slot(2).path, "keyboard-control");
    EXPECT_FALSE(slots.SlotMatchesFree(probe));
    EXPECT_FALSE(slots.ClaimSlot(probe, &slot));
}

TEST(SlotListTest, ClaimNeedsUsagePageAndUsage)
{
    CSlotList slots;
    DeviceRecord probe = Probe(4, "mouse-collection");
    probe.usagePage = 0x0001;
    probe.usage = 0x0002;
    // Matching a free slot ignores the usage pair; only claiming checks it.
    EXPECT_TRUE(slots.SlotMatchesFree(probe));
    int slot = -1;
    EXPECT_FALSE(slots.ClaimSlot(probe, &slot));
    EXPECT_EQ(slots.Slot(4).connected, 0);
}

TEST(SlotListTest, PartnersAreConnectedOnlyWhenBothSlotsAreHeld)
{
    CSlotList slots;
    DeviceRecord cable = Probe(4, "cable");
    DeviceRecord receiver = Probe(6, "receiver");
    int slot = -1;
    ASSERT_TRUE(slots.ClaimSlot(cable, &slot));
    EXPECT_FALSE(slots.IsPartnerConnected(4));
    ASSERT_TRUE(slots.ClaimSlot(receiver, &slot));
    EXPECT_TRUE(slots.IsPartnerConnected(4));
    EXPECT_TRUE(slots.IsPartnerConnected(6));
    // Row 8 has no partner, and 42 is past the table's end.
    EXPECT_FALSE(slots.IsPartnerConnected(8));   // no partner
    EXPECT_FALSE(slots.IsPartnerConnected(42));  // no such slot
    // The one-argument Release frees the slot without checking a path. With either half gone, the
    // pair is broken for both slots.
    slots.Release(6);
    EXPECT_FALSE(slots.IsPartnerConnected(4));
}

TEST(SlotListTest, AllSlotsHeldOnlyWhenNoneIsFree)
{
    CSlotList slots;
    int slot = -1;
    for (size_t row = 0; row < kSupportedDeviceCount; ++row) {
        EXPECT_FALSE(slots.AllSlotsHeld());
        DeviceRecord probe = Probe(static_cast<int>(row), "path" + std::to_string(row));
        // Each row claims its own slot in turn, so AllSlotsHeld stays false until the last claim.
        slots.ClaimSlot(probe, &slot);
    }
    EXPECT_TRUE(slots.AllSlotsHeld());
    // Release with a path other than the slot's own is refused and leaves the slot held.
    EXPECT_FALSE(slots.Release(3, "someone else"));
    EXPECT_TRUE(slots.AllSlotsHeld());
    EXPECT_TRUE(slots.Release(3, slots.Slot(3).path));
    EXPECT_FALSE(slots.AllSlotsHeld());
}

}  // namespace
