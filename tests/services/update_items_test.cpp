/*
 * Tests CUpdateItems, which keeps a list of update records and moves checked items one at a time
 * through an update. Items are checked with SetChecked, and QueueChecked makes the checked ones
 * Queued and the first of them current. Relay messages then change the current record and move
 * Current on. Relay returns a window status only once no queued item is left. The same file tests
 * the last-check-date file, the firmware version text and the fixed identity table.
 */
#include "features/update_items.h"

#include "profiles/json_file.h"
#include "transport/device_table.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace {

// Every record gets the same name and current version. The default offered version is higher than
// the current one, so a finished update has a new version to move into currentVersion.
UpdateRecord Record(UpdateState state, const char* offered = "V0107")
{
    UpdateRecord record;
    record.state = state;
    record.name = QStringLiteral("MS");
    record.currentVersion = QStringLiteral("V0105");
    record.offeredVersion = QString::fromLatin1(offered);
    return record;
}

}  // namespace

TEST(UpdateItemsTest, OnlyOfferedOrFailedItemsCanBeChecked)
{
    CUpdateItems items({Record(UpdateState::NotOffered), Record(UpdateState::Offered),
                        Record(UpdateState::UpToDate), Record(UpdateState::Failed)});
    // Only Offered and Failed items take a check. NotOffered and UpToDate refuse it, and so do the
    // out-of-range indices 4 and -1, with four records.
    EXPECT_FALSE(items.SetChecked(0, true));
    EXPECT_TRUE(items.SetChecked(1, true));
    EXPECT_FALSE(items.SetChecked(2, true));
    EXPECT_TRUE(items.SetChecked(3, true));
    EXPECT_FALSE(items.SetChecked(4, true));
    EXPECT_FALSE(items.SetChecked(-1, true));
    // True because items 1 and 3 took their checks.
    EXPECT_TRUE(items.AnyChecked());
}

TEST(UpdateItemsTest, RelaysWalkTheQueueAndEndWithTheWindowStatus)
{
    CUpdateItems items({Record(UpdateState::Offered), Record(UpdateState::OfferedAgain), Record(UpdateState::Offered)});
    // Before QueueChecked no item is current, so a finished relay has nothing to finish.
    EXPECT_EQ(items.Relay(CUpdateItems::kRelayFinished, 0), std::nullopt) << "no item current yet";
    items.SetChecked(0, true);
    items.SetChecked(1, true);
    // Only checked items are queued: item 2 was never checked and stays Offered, and item 0, the
    // first queued, becomes current.
    items.QueueChecked();
    EXPECT_EQ(items.Records()[0].state, UpdateState::Queued);
    EXPECT_EQ(items.Records()[2].state, UpdateState::Offered);
    EXPECT_EQ(items.Current(), 0);
    // Closing is refused while a queued item is being updated.
    EXPECT_FALSE(items.CanClose());

    items.Relay(CUpdateItems::kRelayProgress, 140);
    // A progress value of 140 is stored as 100.
    EXPECT_EQ(items.Records()[0].progress, 100);
    // Finishing item 0 moves its offered version V0107 into currentVersion and clears the offered
    // one. Current moves on to the still-queued item 1, so no status is returned yet.
    EXPECT_EQ(items.Relay(CUpdateItems::kRelayFinished, 0), std::nullopt) << "item 1 still waits";
    EXPECT_EQ(items.Records()[0].currentVersion, QStringLiteral("V0107"));
    EXPECT_TRUE(items.Records()[0].offeredVersion.isEmpty());
    EXPECT_EQ(items.Current(), 1);

    // The last checked item done while item 2 is still offered: its check comes back.
    EXPECT_EQ(items.Relay(CUpdateItems::kRelayFinished, 0), UpdateWindowStatus::HaveUpdate);
    // With the queue done, the unchecked item 2 that is still offered can be checked again, and
    // the window may close.
    EXPECT_TRUE(items.Records()[2].checkEnabled);
    EXPECT_TRUE(items.CanClose());
}

TEST(UpdateItemsTest, AFailedItemCanBeTriedAgainAndTheLastDoneSaysUpToDate)
{
    CUpdateItems items({Record(UpdateState::Offered)});
    items.SetChecked(0, true);
    items.QueueChecked();
    // A failure marks the current record Failed; closing is allowed right after it.
    items.Relay(CUpdateItems::kRelayFailedToo, 0);
    EXPECT_EQ(items.Records()[0].state, UpdateState::Failed);
    EXPECT_TRUE(items.CanClose());
    // The finished relay after the failure ends the queue, returns UpToDate here and leaves no
    // item current (-1).
    EXPECT_EQ(items.Relay(CUpdateItems::kRelayFinished, 0), UpdateWindowStatus::UpToDate);
    EXPECT_EQ(items.Current(), -1);
}

TEST(UpdateItemsTest, TheLastCheckDateIsWrittenWhenMissingOrDamaged)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("updatetime.config").toStdString();
    // The cases are an empty file, a non-object, a number where an object is expected and an
    // object of the wrong shape; each must be replaced by the given date.
    for (const char* damaged : {"", "[1]", "{\"updatelasttime\": 3}", "{\"updatelasttime\": {\"value\": 7}}"}) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        // DateText pads neither month nor day: 2026, 12, 1 gives "2026-12-1".
        EXPECT_EQ(ReadLastCheckDate(path, DateText(2026, 12, 1)), QStringLiteral("2026-12-1")) << damaged;
    }
    // A later call with another default still returns the first date, which shows that the first
    // read wrote it.
    EXPECT_EQ(ReadLastCheckDate(path, DateText(2027, 1, 2)), QStringLiteral("2026-12-1")) << "kept once stored";
    // The value is written as four hex digits after V: 0x106 gives "0106", not the decimal 262.
    EXPECT_EQ(FirmwareVersionText(0x106), QStringLiteral("V0106"));
}

TEST(UpdateItemsTest, IdentitiesNameTheirFamilyAndTheProgramLast)
{
    struct Expected {
        // An empty family means no DeviceFamilyTable entry has the identity's familyKind; that
        // holds only for the last row.
        std::string_view family;  // empty for the program
        uint32_t typeCode;
        std::string_view modelCode, productType, subType, versionText;
    };
    const Expected expected[] = {
        {"mouse", 1, "PL52R31C", "MS", "MS", ""},
        {"keyboard", 1, "PL52R30C", "KB", "KB", ""},
        {"HD", 2, "PL52R22C_1", "Q71", "Q71", ""},
        {"", 0, "ALL", "Q71_BX2_BX1", "AP", "V0101"},
    };
    // The identity table must have exactly these four entries in this order, with the program
    // last.
    ASSERT_EQ(std::size(expected), UpdateIdentityTable.size());
    for (size_t i = 0; i < UpdateIdentityTable.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        const UpdateIdentity& identity = UpdateIdentityTable[i];
        // The family is looked up by kind; an unknown kind yields the empty name that the program
        // row expects.
        const auto family = std::find_if(DeviceFamilyTable.begin(), DeviceFamilyTable.end(),
                                         [&](const DeviceFamilyRecord& f) { return f.kind == identity.familyKind; });
        const std::string_view familyName = family == DeviceFamilyTable.end() ? "" : family->familyName;
        EXPECT_EQ(familyName, expected[i].family);
        EXPECT_EQ(identity.typeCode, expected[i].typeCode);
        // Flag, version slot and maker text are the same for every identity; only the fields below
        // differ per row.
        EXPECT_EQ(identity.flag, 1u);
        EXPECT_EQ(identity.versionSlot, 0u);
        EXPECT_EQ(std::string_view(identity.maker), "KELVO");
        EXPECT_EQ(identity.modelCode, expected[i].modelCode);
        EXPECT_EQ(identity.productType, expected[i].productType);
        EXPECT_EQ(identity.productSubType, expected[i].subType);
        EXPECT_EQ(identity.versionText, expected[i].versionText);
    }
}
