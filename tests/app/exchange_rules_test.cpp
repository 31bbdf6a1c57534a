/*
 * Checks three exchange rules: the exact sizes at which a data block of each kind is taken, the
 * word layout of the work tool status block, and the firmware version below which an update is
 * offered.
 */
#include "app/exchange_rules.h"

#include <QtEndian>
#include <gtest/gtest.h>

TEST(ExchangeRules, DataBlocksAreTakenOnlyAtTheSizeTheirKindPromises)
{
    struct Case {
        std::uintptr_t kind;
        std::size_t size;
        std::size_t taken;
    };
    // Kind 1 is taken only at exactly 2000 bytes. Kind 2 needs at least 24 bytes and takes just
    // 24. Kinds 0 and 5 take nothing at any size.
    for (const Case& c : std::initializer_list<Case>{
             {1, 2000, 2000},
             {1, 1999, 0},
             {1, 2001, 0},  // never more than the sound buffer holds
             {1, 0, 0},
             {2, 23, 0},
             {2, 24, 24},
             {2, 4096, 24},  // the colours are the first 24 bytes
             {5, 1024, 0},
             {0, 2000, 0},
         }) {
        EXPECT_EQ(CopyDataBytesTaken(c.kind, c.size), c.taken) << c.kind << "/" << c.size;
    }
}

TEST(ExchangeRules, WorkToolStatusBlockListsVersionAndFamilies)
{
    const QByteArray block = WorkToolStatusBlock();
    ASSERT_EQ(block.size(), kWorkToolStatusBytes);
    // Word i is the 32-bit little-endian value at byte 4*i.
    const auto value = [&](int i) { return qFromLittleEndian<uint32_t>(block.constData() + 4 * i); };
    EXPECT_EQ(value(0), 2u);
    EXPECT_EQ(value(1), 3u);
    EXPECT_EQ(value(2), 0u);
    EXPECT_EQ(value(3), 2u);
    ASSERT_EQ(value(4), 4u);
    // Vendor, product and kind of each family: the mouse by its cable first.
    const uint32_t families[4][3] = {{0x320F, 0x22A9, 2}, {0x320F, 0x0000, 1}, {0x320F, 0x1004, 3}, {0x0C76, 0x1630, 7}};
    // Families start at word 5, three words each, so family f's field k is word 5+3f+k. For
    // example, family 2's product is word 12.
    for (int family = 0; family < 4; ++family) {
        for (int field = 0; field < 3; ++field)
            EXPECT_EQ(value(5 + 3 * family + field), families[family][field]) << family << ' ' << field;
    }
    // Every word after the 17 used, up to the block's end, must be zero.
    for (int i = 5 + 3 * 4; i < kWorkToolStatusBytes / 4; ++i)
        ASSERT_EQ(value(i), 0u) << i;
}

TEST(ExchangeRules, FirmwareBelow0x106IsOfferedAnUpdate)
{
    // 0x105 is the highest version still offered an update, and 0 also falls below the threshold.
    EXPECT_TRUE(NeedsFirmwareUpdate(0x105));
    EXPECT_TRUE(NeedsFirmwareUpdate(0));
    EXPECT_FALSE(NeedsFirmwareUpdate(0x106));
    EXPECT_FALSE(NeedsFirmwareUpdate(0x200));
}
