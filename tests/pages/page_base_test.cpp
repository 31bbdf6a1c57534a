/*
 * Tests the device page base class through a small subclass whose device refresh only counts
 * calls. The tests cover binding of numbered key and light controls under a "SelectPanel" widget,
 * computing and drawing LED colours, choosing function tabs by device kind, merging close sync
 * requests, and unpacking packed light options. Controls are created as children of the page or a
 * panel, so Qt deletes them with the page.
 */
#include "pages/velmora_usb_device.h"
#include "qt_waits.h"
#include "ui/controls/device_key_button.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Exposes the protected OnNotification for the tests, and counts calls to RefreshFromDevice
// instead of reading a device.
class CTestPage : public CVelmoraUSBDevice {
public:
    using CVelmoraUSBDevice::OnNotification;
    void RefreshFromDevice() override { ++refreshes; }
    int refreshes = 0;
};

// The button is parented to the given widget, which owns it under Qt's parent-child rule; the
// object name carries the number used for binding.
CDeviceKeyButtonUI* AddButton(QWidget* parent, const char* name)
{
    auto* button = new CDeviceKeyButtonUI(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// Each added tab is an empty widget, so a test can only observe which index is current.
QStackedWidget* AddStack(QWidget* parent, const char* name, int tabs)
{
    auto* stack = new QStackedWidget(parent);
    stack->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < tabs; ++i)
        stack->addWidget(new QWidget);
    return stack;
}

}  // namespace

// key_3 and light_0 sit directly on the page, not under a SelectPanel, so both lists stay all
// null. LED colours are still computed: light level 4 with blue 255 gives LED 14 pure blue at
// level 192.
TEST(PageBase, ControlsOutsideASelectPanelAreNotBoundButLedsStillCompute)
{
    CTestPage page;
    page.SetLayoutPath(QStringLiteral("XML\\DeviceXml\\mousedevice.xml"));
    page.SetKeyCount(11);
    page.SetLightCount(15);
    AddButton(&page, "key_3");
    AddButton(&page, "light_0");
    page.BindKeyAndLightControls();
    // KeyControls() + LightControls() joins both lists, so one loop checks that every entry is
    // null.
    for (const auto& control : page.KeyControls() + page.LightControls())
        EXPECT_TRUE(control.isNull());
    LightInfoRecord state;
    state.light = 4;
    state.blue = 255;
    page.Preview().SetState(state);
    page.PreviewStatic();
    EXPECT_EQ(page.GetLedColor(14), PackLed({0, 0, 255}, 192));
}

// Names bind to the slot given by their number. "KEY_3" in upper case binds to key 3. "key_20" is
// past the 11 keys and "key_x" has no number, so exactly one key is bound. light_1 keeps level
// 255, and its LED is white at 255.
TEST(PageBase, KeysAndLightsBindByTheirNumberWithinTheCounts)
{
    CTestPage page;
    page.SetLayoutPath(QStringLiteral("XML\\DeviceXml\\mousedevice.xml"));
    page.SetKeyCount(11);
    page.SetLightCount(2);
    auto* panel = new QWidget(&page);
    panel->setObjectName(QStringLiteral("SelectPanel"));
    CDeviceKeyButtonUI* key3 = AddButton(panel, "KEY_3");
    AddButton(panel, "key_20");  // beyond the page's 11 keys
    AddButton(panel, "key_x");
    CDeviceKeyButtonUI* light1 = AddButton(panel, "light_1");
    page.BindKeyAndLightControls();
    EXPECT_EQ(page.KeyControls()[3], key3);
    EXPECT_EQ(std::count_if(page.KeyControls().begin(), page.KeyControls().end(),
                            [](const auto& control) { return !control.isNull(); }),
              1);
    EXPECT_EQ(page.LightControls()[1], light1);
    EXPECT_EQ(light1->GetLightLevel(), 255);
    EXPECT_EQ(page.GetLedColor(1), PackLed({255, 255, 255}, 255));

    // An empty layout path clears the lists.
    page.SetLayoutPath(QString());
    // After an empty layout path, binding again leaves both counts at 0.
    page.BindKeyAndLightControls();
    EXPECT_EQ(page.GetKeyCount(), 0);
    EXPECT_EQ(page.GetLightCount(), 0);
}

// Both LEDs get colour 10, 20, 30 at level 99, but only the visible control takes it; the hidden
// one keeps level 255. The colour is masked to RGB, so alpha does not affect the check.
TEST(PageBase, RenderLightsPaintsOnlyVisibleLightControls)
{
    CTestPage page;
    page.SetLayoutPath(QStringLiteral("layout"));
    page.SetLightCount(2);
    auto* panel = new QWidget(&page);
    panel->setObjectName(QStringLiteral("SelectPanel"));
    new QVBoxLayout(panel);
    CDeviceKeyButtonUI* shown = AddButton(panel, "light_0");
    CDeviceKeyButtonUI* hidden = AddButton(panel, "light_1");
    page.BindKeyAndLightControls();
    page.show();
    hidden->hide();
    page.SetLedColor(0, PackLed({10, 20, 30}, 99));
    page.SetLedColor(1, PackLed({10, 20, 30}, 99));
    page.RenderLights();
    // Queued events are processed before reading the controls.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->GetLightColor() & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF);
    EXPECT_EQ(shown->GetLightLevel(), 99);
    EXPECT_EQ(hidden->GetLightLevel(), 255);
}

// Panel type 4 selects different tabs by kind: a cable mouse shows function tab 3 and key-function
// tab 0, while a pad shows 0 and 2. Panel type 9 on a page without the stacks is only stored.
TEST(PageBase, FunctionPanelTypeFourDependsOnTheFamily)
{
    struct Case {
        int kind;
        int functionTab, keyFunctionTab;
    };
    const Case cases[] = {{kKindMouseCable, 3, 0}, {kKindMousePad, 0, 2}};
    for (const Case& c : cases) {
        CTestPage page;
        page.SetDeviceKind(c.kind);
        QStackedWidget* function = AddStack(&page, "device_function_switch", 5);
        QStackedWidget* keyFunction = AddStack(&page, "device_key_function_switch", 3);
        page.ShowFunctionPanel(4);
        EXPECT_EQ(function->currentIndex(), c.functionTab) << c.kind;
        EXPECT_EQ(keyFunction->currentIndex(), c.keyFunctionTab) << c.kind;
        EXPECT_EQ(page.GetFunctionPanel(), 4);
    }
    CTestPage bare;  // a page without the containers only keeps the type
    bare.ShowFunctionPanel(9);
    EXPECT_EQ(bare.GetFunctionPanel(), 9);
}

// Two sync requests, then an unrelated code. After the first refresh, the test waits a further 250
// ms and must still count exactly one.
TEST(PageBase, SyncRequestsCloseTogetherCauseOneRefresh)
{
    CTestPage page;
    page.OnNotification(CVelmoraUSBDevice::kSyncRequestCode);
    page.OnNotification(CVelmoraUSBDevice::kSyncRequestCode);
    page.OnNotification(0x1002);  // another code: no refresh
    ASSERT_TRUE(RunEventsUntil([&] { return page.refreshes > 0; }));
    ASSERT_TRUE(RunEventsFor(250));  // a second refresh would be due by then
    EXPECT_EQ(page.refreshes, 1);
}

// Each word is read low byte first: selectItem takes 1, the low byte of 0x04030201. Blue takes 8,
// the high byte of 0x08070605, and oldLedMode takes 14, the high byte of 0x0E0D.
TEST(PageBase, LightOptionsUnpackLittleEndian)
{
    CTestPage page;
    page.SetLightOptions(0x04030201, 0x08070605, 0x0C0B0A09, 0x0E0D);
    const LightInfoRecord& state = page.Preview().State();
    EXPECT_EQ(state.selectItem, 1);
    EXPECT_EQ(state.blue, 8);
    EXPECT_EQ(state.oldLedMode, 14);
}
