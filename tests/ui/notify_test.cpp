// Notifications: what each kind of control raises, and where it goes.
#include "ui_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

// Fixture that builds a fresh TestWindow over the "test" layout for each test and empties its
// notification record, so each expectation sees only what that test's own actions raise.
class NotifyTest : public ::testing::Test {
public:
    void SetUp() override
    {
        UseTestSkin();
        // Create builds the window from the layout that GetSkinFile names, so the toolkit has to
        // be pointed at the test skin first.
        ASSERT_TRUE(window.Create(nullptr, QStringLiteral("test")));
        // Whatever Create itself raised is dropped, so counts such as the single "click" in the
        // next test stay exact.
        window.notifies.clear();
    }

    // EXPECT_NE is used rather than ASSERT_NE because googletest's ASSERT macros can only return
    // from void functions, and this helper returns the widget pointer.
    template <class T>
    T* Control(const char* name)
    {
        T* widget = window.FindControl(QString::fromLatin1(name)).As<T>();
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TestWindow window;
};

// One click gives exactly one notification, typed "click", with the button's object name as
// sender.
TEST_F(NotifyTest, ClickReachesNotifyWithTypeAndSender)
{
    Control<QPushButton>("closebtn")->click();
    ASSERT_EQ(window.notifies.size(), 1u);
    EXPECT_EQ(window.notifies[0].type, QStringLiteral("click"));
    EXPECT_EQ(window.notifies[0].sender, QStringLiteral("closebtn"));
}

// Each case clears the record, performs one user action, and checks two things: the types raised
// by that sender, in order, and the wParam and lParam of the very last notification from any
// sender.
TEST_F(NotifyTest, UserActionsRaiseTheirTypes)
{
    struct Case {
        const char* sender;
        std::function<void(NotifyTest&)> act;
        std::vector<QString> types;
        WPARAM wParam;  // of the last notification
        LPARAM lParam;
    };
    // Worked cases: the check box raises "selectchanged" before "click"; the combo raises
    // "itemselect" with the new index 2 in wParam; after one page step the slider's notification
    // carries value 10; the edit raises "textchanged" from the insert, then "return".
    const std::vector<Case> cases = {
        {"DPI_enable_check_2", [](NotifyTest& t) { t.Control<QCheckBox>("DPI_enable_check_2")->click(); },
         {"selectchanged", "click"}, 0, 0},
        {"device_sleep1_combo", [](NotifyTest& t) { t.Control<QComboBox>("device_sleep1_combo")->setCurrentIndex(2); },
         {"itemselect"}, 2, 0},
        {"DPI_slider_3", [](NotifyTest& t) { t.Control<QSlider>("DPI_slider_3")->triggerAction(QAbstractSlider::SliderPageStepAdd); },
         {"valuechanged"}, 10, 0},
        {"kelvo_DPI_edit_3", [](NotifyTest& t) {
             QLineEdit* edit = t.Control<QLineEdit>("kelvo_DPI_edit_3");
             edit->insert(QStringLiteral("800"));  // as typing does
             // The signal is emitted directly instead of sending a key press, so "return" follows
             // the "textchanged" of the insert.
             emit edit->returnPressed();
         },
         {"textchanged", "return"}, 0, 0},
    };
    for (const Case& c : cases) {
        // Cleared per case so notifications left over from an earlier case cannot satisfy this
        // one.
        window.notifies.clear();
        c.act(*this);
        const QString sender = QString::fromLatin1(c.sender);
        EXPECT_EQ(window.TypesFrom(sender), c.types) << c.sender;
        // back() on an empty vector is undefined, so the case stops here when the action raised
        // nothing.
        ASSERT_FALSE(window.notifies.empty()) << c.sender;
        EXPECT_EQ(window.notifies.back().wParam, c.wParam) << c.sender;
        EXPECT_EQ(window.notifies.back().lParam, c.lParam) << c.sender;
    }
}

// A drag is a press, a move and a release: moving while the slider is down raises
// "movevaluechanged", and releasing raises the final "valuechanged" carrying position 40.
TEST_F(NotifyTest, SliderDragRaisesMovingValuesThenTheFinalOne)
{
    QSlider* slider = Control<QSlider>("DPI_slider_3");
    slider->setSliderDown(true);
    slider->setSliderPosition(40);
    slider->setSliderDown(false);
    EXPECT_EQ(window.TypesFrom(QStringLiteral("DPI_slider_3")),
              (std::vector<QString>{"movevaluechanged", "valuechanged"}));
    EXPECT_EQ(window.notifies.back().wParam, 40u);
}

TEST_F(NotifyTest, ListRaisesSelectionClickAndCheck)
{
    // Two items are added, and the second is made checkable and unchecked. The record is then
    // cleared, so none of this setup counts.
    CControlUI list = window.FindControl(QStringLiteral("macro_name_list"));
    list.AddItem(QStringLiteral("first"));
    list.AddItem(QStringLiteral("second"));
    auto* widget = list.As<QListWidget>();
    QListWidgetItem* second = widget->item(1);
    second->setFlags(second->flags() | Qt::ItemIsUserCheckable);
    second->setCheckState(Qt::Unchecked);
    window.notifies.clear();

    // Selecting row 1 raises "itemselect", the click raises "itemclick", and the change of check
    // state raises "checkclick", in that order.
    widget->setCurrentRow(1);
    emit widget->itemClicked(second);
    second->setCheckState(Qt::Checked);
    second->setText(QStringLiteral("renamed"));  // no new check state: nothing
    EXPECT_EQ(window.TypesFrom(QStringLiteral("macro_name_list")),
              (std::vector<QString>{"itemselect", "itemclick", "checkclick"}));
    // The last notification, "checkclick", carries row 1 in wParam and 1 in lParam.
    EXPECT_EQ(window.notifies.back().wParam, 1u);
    EXPECT_EQ(window.notifies.back().lParam, 1);
}

// With false as the last argument, SetSelected and SelectItem stay silent, and in this test
// SetValue and SetText raise nothing either. The same calls with the default argument do notify.
TEST_F(NotifyTest, SettersNotifyOnlyWhenAskedTo)
{
    CControlUI check = window.FindControl(QStringLiteral("DPI_enable_check_2"));
    CControlUI combo = window.FindControl(QStringLiteral("device_sleep1_combo"));
    check.SetSelected(true, false);
    combo.SelectItem(1, false);
    window.FindControl(QStringLiteral("DPI_slider_3")).SetValue(30);
    window.FindControl(QStringLiteral("kelvo_DPI_edit_3")).SetText(QStringLiteral("400"));
    EXPECT_TRUE(window.notifies.empty());

    check.SetSelected(false);
    combo.SelectItem(2);
    EXPECT_EQ(window.TypesFrom(QStringLiteral("DPI_enable_check_2")), std::vector<QString>{"selectchanged"});
    ASSERT_EQ(window.TypesFrom(QStringLiteral("device_sleep1_combo")), std::vector<QString>{"itemselect"});
    // The combo's notification carries the new index 2 in wParam.
    EXPECT_EQ(window.notifies.back().wParam, 2u);
    EXPECT_EQ(window.notifies.back().lParam, 1);  // the silent selection counts as the old one
}

// This is a plain TEST so that the record can be read right after Create: "windowinit" is absent
// until the event loop has run, and then it arrives exactly once from "root".
TEST(NotifyWindowTest, WindowInitArrivesOnceFromTheRoot)
{
    UseTestSkin();
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, QStringLiteral("test")));
    EXPECT_TRUE(window.TypesFrom(QStringLiteral("root")).empty());  // not before the loop runs
    ASSERT_TRUE(RunEventsFor(20));
    EXPECT_EQ(window.TypesFrom(QStringLiteral("root")), std::vector<QString>{"windowinit"});
}

TEST_F(NotifyTest, EditRaisesSetFocusAndKillFocus)
{
    window.show();
    window.activateWindow();
    // In Qt, a widget in an inactive window only gains focus once that window activates, so the
    // wait comes before any setFocus call.
    RunEventsUntil([&] { return window.isActiveWindow(); });
    QLineEdit* edit = Control<QLineEdit>("kelvo_DPI_edit_3");
    edit->setFocus();
    Control<QPushButton>("closebtn")->setFocus();
    // Focus moving from the edit to the button gives the edit "setfocus" and then "killfocus".
    EXPECT_EQ(window.TypesFrom(QStringLiteral("kelvo_DPI_edit_3")), (std::vector<QString>{"setfocus", "killfocus"}));
}

TEST_F(NotifyTest, ResizeRaisesWindowSizeFromTheRoot)
{
    window.show();
    window.resize(500, 420);
    // Resizing a shown window may be applied and reported later by the window system, so the test
    // polls until "windowsize" appears among root's notifications.
    EXPECT_TRUE(RunEventsUntil([&] {
        const std::vector<QString> types = window.TypesFrom(QStringLiteral("root"));
        return std::find(types.begin(), types.end(), QStringLiteral("windowsize")) != types.end();
    }));
}

// Notify pump that records the sender name of every notification handed to OnPumpNotify.
class PageRecorder : public CNotifyPump {
public:
    std::vector<QString> senders;

protected:
    void OnPumpNotify(TNotifyUI& msg) override { senders.push_back(msg.SenderName()); }
};

// A virtual window registered under a sub-page name hears only that page's controls: page_btn
// reaches it and closebtn does not, while the window still records the page's click. A second
// registration under the same name fails, and after removal the page hears nothing more.
TEST_F(NotifyTest, VirtualWindowGetsItsSubPageEventsAfterTheWindow)
{
    PageRecorder page;
    ASSERT_TRUE(window.AddVirtualWnd(QStringLiteral("devicepage"), &page));
    EXPECT_FALSE(window.AddVirtualWnd(QStringLiteral("devicepage"), &page));
    Control<QPushButton>("page_btn")->click();
    Control<QPushButton>("closebtn")->click();
    EXPECT_EQ(page.senders, std::vector<QString>{"page_btn"});
    EXPECT_EQ(window.TypesFrom(QStringLiteral("page_btn")), std::vector<QString>{"click"});

    ASSERT_TRUE(window.RemoveVirtualWnd(QStringLiteral("devicepage")));
    Control<QPushButton>("page_btn")->click();
    EXPECT_EQ(page.senders.size(), 1u);
}

// Notifier that counts every Notify call it receives.
class CountingNotifier : public INotifyUI {
public:
    int count = 0;
    void Notify(TNotifyUI&) override { ++count; }
};

// Adding the same notifier twice still delivers one call per click, and a single RemoveNotifier
// stops delivery.
TEST_F(NotifyTest, AddedNotifiersHearEverything)
{
    CountingNotifier extra;
    window.AddNotifier(&extra);
    window.AddNotifier(&extra);
    Control<QPushButton>("closebtn")->click();
    EXPECT_EQ(extra.count, 1);
    window.RemoveNotifier(&extra);
    Control<QPushButton>("closebtn")->click();
    EXPECT_EQ(extra.count, 1);
}

TEST_F(NotifyTest, ControlsOutsideAnyWindowAndClosedWindowsHearNothing)
{
    QPushButton loose(QStringLiteral("loose"));
    // A button outside any window has no window to notify, so SendNotify reports false.
    EXPECT_FALSE(SendNotify(&loose, QStringLiteral("click")));

    QPushButton* close = Control<QPushButton>("closebtn");
    // The pointer is fetched before Close; after Close the window records nothing from its
    // controls.
    window.Close();
    close->click();
    EXPECT_TRUE(window.TypesFrom(QStringLiteral("closebtn")).empty());
}

TEST_F(NotifyTest, AsyncNotifyArrivesOnTheNextTurn)
{
    QPushButton* close = Control<QPushButton>("closebtn");
    // The final true queues the notification: nothing is recorded until the event loop turns, and
    // then "custom" arrives with wParam 7.
    ASSERT_TRUE(SendNotify(close, QStringLiteral("custom"), 7, 8, true));
    EXPECT_TRUE(window.TypesFrom(QStringLiteral("closebtn")).empty());
    EXPECT_TRUE(RunEventsUntil([&] { return !window.TypesFrom(QStringLiteral("closebtn")).empty(); }));
    EXPECT_EQ(window.TypesFrom(QStringLiteral("closebtn")), std::vector<QString>{"custom"});
    EXPECT_EQ(window.notifies.back().wParam, 7u);
}
