// A device whose control interface is listed but cannot be opened (taken,
// gone between the discovery's probe and the list's open).

#include "app/device_list.h"
#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/ui_init.h"
#include "platform/diag_log.h"
#include "platform/folders.h"
#include "platform/product.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(UnopenedInterfaceTest, LeavesTheEntryAsItWas)
{
    QTemporaryDir home;
    setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
    setenv("KESTROVA_VHID_DIR", home.filePath("bus").toUtf8().constData(), 1);
    QDir(home.path()).mkdir(kLogFolderName);
    ASSERT_TRUE(PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))));
    ASSERT_TRUE(RegisterInstanceMessage());
    CMainWnd window;  // the layout the list lives in
    ASSERT_TRUE(window.Create(nullptr, kProductTitle));

    CSlotList slotList;
    CDevicePages pages;
    CDeviceList list(&window, slotList, pages);
    list.Bind(&window);
    for (const int row : {4, 6}) {  // the mouse on its cable, then through its receiver
        DeviceRecord probe = SupportedDeviceTable[static_cast<size_t>(row)];
        probe.path = "vhid:hid#vid_320f&pid_22a9&mi_01&col02#nobody-listens";
        int slot = -1;
        ASSERT_TRUE(slotList.ClaimSlot(probe, &slot));
        list.Arrival(slot);
        ASSERT_EQ(pages.mice.size(), 1) << row;
        const CDeviceOptionUI* entry = list.EntryOf(pages.mice[0]);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(pages.mice[0]->Channel().IsOpen());
        EXPECT_FALSE(entry->IsEntryVisible()) << row;
        EXPECT_FALSE(entry->IsEntrySelected()) << row;
        EXPECT_EQ(list.CurrentPage(), nullptr);
        slotList.Release(slot);
    }
}
