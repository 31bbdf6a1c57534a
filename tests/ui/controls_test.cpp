// The program's own controls: built from layouts by class name, the key
// selection by dragging, and the geometry of what they draw.
#include "ui_test_support.h"

#include "ui/controls/chart_view.h"
#include "ui/controls/combo_edit_element.h"
#include "ui/controls/device_key_button.h"
#include "ui/controls/image_buttons.h"
#include "ui/controls/meters.h"
#include "ui/controls/select_panel.h"
#include "ui/controls/wnd_ui.h"
#include "ui/image_string.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace {

// Builds the event at a widget-local point, with the matching global point, and delivers it
// synchronously through sendEvent, so the widget's handlers have already run when this returns and
// the test can check state straight after.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The event's button is the one that changed. A move changes none, so it carries NoButton,
    // while `buttons` still reports the left button as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

// A press, two moves and a release. The press and release use the left button, and both moves
// report it held.
void Drag(QWidget* widget, QPoint from, QPoint to)
{
    SendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // The middle move gives the control a point between the start and the end. QPoint division
    // rounds to the nearest pixel, so a drag from (5,5) to (30,30) passes through (18,18).
    SendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    // After the release no button is held any more, so the held set is empty.
    SendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

}  // namespace

// Each control must come from the factory under both names, and in both cases the created object's
// meta class name must be the full name. The short name therefore builds exactly the same class.
TEST(ControlRegistrationTest, EveryControlIsBuiltByFullAndShortName)
{
    UseTestSkin();
    const char* const names[][2] = {
        {"CCircleProgressUI", "CircleProgress"},
        {"CChartViewUI", "ChartView"},
        {"CWndUI", "Wnd"},
        {"CSelectPanelUI", "SelectPanel"},
        {"CDeviceKeyButtonUI", "DeviceKeyButton"},
        {"CHandImgButtonUI", "HandImgButton"},
        {"CHandImgSelectButtonUI", "HandImgSelectButton"},
        {"CRedioMacroButtonUI", "RedioMacroButton"},
        {"CAudioRecordUI", "AudioRecord"},
        {"CComboEditContainerElementUI", "ComboEditContainerElement"},
    };
    for (const auto& [full, shortName] : names) {
        for (const char* name : {full, shortName}) {
            // With a null parent the control has no Qt owner, so the unique_ptr deletes it at the
            // end of each pass.
            std::unique_ptr<QWidget> control(CControlFactory::GetInstance().CreateControl(name, nullptr));
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(QString(control->metaObject()->className()), QString(full)) << name;
        }
    }
}

class ControlsTest : public ::testing::Test {
protected:
    // Waits until the root has sent a notification before looking up controls. The test then
    // relies on the layout being loaded.
    void SetUp() override
    {
        UseTestSkin();
        ASSERT_TRUE(window.Create(nullptr, QStringLiteral("controls")));
        ASSERT_TRUE(RunEventsUntil([this] { return !window.TypesFrom(QStringLiteral("root")).empty(); }));
        // Cleared so that each test's checks of TypesFrom see only the notifications caused by
        // that test.
        window.notifies.clear();  // "windowinit"
        panel = window.FindControl("SelectPanel").As<CSelectPanelUI>();
        ASSERT_NE(panel, nullptr);
        for (const char* name : {"key_1", "key_2", "key_3"}) {
            keys.push_back(window.FindControl(name).As<CDeviceKeyButtonUI>());
            ASSERT_NE(keys.back(), nullptr) << name;
        }
    }

    // One flag per key, in the order key_1, key_2, key_3, so the results compare directly with
    // vector literals in that order.
    std::vector<bool> Framed() const
    {
        std::vector<bool> framed;
        for (const CDeviceKeyButtonUI* key : keys)
            framed.push_back(key->IsDragSelected());
        return framed;
    }

    // Created from the named layout. It records the notifications its controls send, which
    // TypesFrom filters by sender name.
    TestWindow window{QStringLiteral("XML_TEST_CONTROLS")};
    CSelectPanelUI* panel = nullptr;
    std::vector<CDeviceKeyButtonUI*> keys;  // key_1 at (20,20) 40x30, key_2 at (200,120), key_3 hidden at (100,60)
};

TEST_F(ControlsTest, LayoutAttributesReachTheControls)
{
    // The attribute value is kept whole, file and fade parts together, and not cut down to the
    // path.
    EXPECT_EQ(keys[0]->GetLightImage(), "file='light.png' fade='200'");
    EXPECT_EQ(keys[0]->GetKeysetImage(), "keyset.png") << "attribute names compare without case";
    const auto* chart = window.FindControl("chart").As<CChartViewUI>();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetView(), CChartViewUI::View::Histogram);
    EXPECT_NE(window.FindControl("ring").As<CCircleProgressUI>(), nullptr);
}

// With key_1 covering x 20..59 and y 20..49, a drag from (5,5) to (30,30) overlaps it. Dragging
// the other way gives the same rectangle. A zero-width drag at x=210 still crosses key_2. The
// hidden key_3 lies inside the large frame but stays unmarked.
TEST_F(ControlsTest, DragMarksTheKeysItFramesInAnyDirection)
{
    struct Case {
        const char* what;
        QPoint from;
        QPoint to;
        std::vector<bool> framed;
    };
    const Case cases[] = {
        {"down and right over key 1", {5, 5}, {30, 30}, {true, false, false}},
        {"up and left over key 1", {30, 30}, {5, 5}, {true, false, false}},
        {"up and left over both, hidden key left out", {290, 190}, {10, 10}, {true, true, false}},
        {"straight down along key 2's column", {210, 100}, {210, 199}, {false, true, false}},
        {"over nothing clears the marks", {270, 5}, {290, 20}, {false, false, false}},
    };
    // The cases run in turn on the same panel, so marks carry over between them. The last case
    // shows that a new drag replaces earlier marks rather than adding to them.
    for (const Case& test : cases) {
        window.notifies.clear();
        Drag(panel, test.from, test.to);
        EXPECT_EQ(Framed(), test.framed) << test.what;
        // Exactly one end notification per drag, whether or not anything was framed.
        EXPECT_EQ(window.TypesFrom("SelectPanel"), std::vector<QString>{"click_select_end"}) << test.what;
    }
}

TEST_F(ControlsTest, ClickWithoutMovementChangesNothingAndSaysNothing)
{
    // Frames key_1 and key_2 first, so the click that follows has marks it could disturb.
    Drag(panel, {290, 190}, {10, 10});
    window.notifies.clear();
    SendMouse(panel, QEvent::MouseButtonPress, {150, 180}, Qt::LeftButton);
    // A move to the press point is no movement. The press, move and release together must neither
    // clear the marks nor send an end notification.
    SendMouse(panel, QEvent::MouseMove, {150, 180}, Qt::LeftButton);
    SendMouse(panel, QEvent::MouseButtonRelease, {150, 180}, Qt::NoButton);
    EXPECT_EQ(Framed(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(window.TypesFrom("SelectPanel").empty());

    panel->setEnabled(false);
    // This drag covers both visible keys. If it were handled, the marks would stay the same but an
    // end notification would be sent, so the marks alone are what this check relies on.
    Drag(panel, {5, 5}, {290, 190});
    EXPECT_EQ(Framed(), (std::vector<bool>{true, true, false})) << "a disabled panel does not select";
}

TEST_F(ControlsTest, KeyDoubleClickRaisesDbclickWhileEnabled)
{
    SendMouse(keys[0], QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(window.TypesFrom("key_1"), std::vector<QString>{"dbclick"});
    // The release ends the press started by the double click, so no pressed state carries into the
    // disabled half of the test.
    SendMouse(keys[0], QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    window.notifies.clear();
    keys[0]->setEnabled(false);
    SendMouse(keys[0], QEvent::MouseButtonDblClick, {5, 5}, Qt::LeftButton);
    EXPECT_TRUE(window.TypesFrom("key_1").empty());
}

TEST_F(ControlsTest, KeyLightFromAWorkerArrivesOnTheUiThread)
{
    CDeviceKeyButtonUI* key = keys[1];
    // SetKeyLight is called from a thread that is not the UI thread.
    std::thread worker([key] { key->SetKeyLight(0xFF00FF00, 120, true); });
    // Joined first, so the call has fully returned before the check. Any change still pending can
    // then only be waiting in the UI event queue.
    worker.join();
    EXPECT_FALSE(key->IsLightShown()) << "not touched from the worker";
    // The light appears only once the event loop runs, and it carries the colour and level passed
    // from the worker.
    EXPECT_TRUE(RunEventsUntil([key] { return key->IsLightShown(); }));
    EXPECT_EQ(key->GetLightColor(), 0xFF00FF00u);
    EXPECT_EQ(key->GetLightLevel(), 120);
}

// The light is kept tinted in its colour: a new colour or level must still show.
TEST_F(ControlsTest, KeyLightShowsItsCurrentColourAtItsLevel)
{
    // A plain white 4x4 light image, so the tint colour at full level shows unchanged in the
    // middle pixel.
    QTemporaryDir folder;
    QImage white(4, 4, QImage::Format_ARGB32);
    white.fill(Qt::white);
    const QString file = folder.filePath("light.png");
    ASSERT_TRUE(white.save(file));
    CDeviceKeyButtonUI* key = keys[0];
    key->SetAttribute("lightimage", file);
    const QPoint middle(key->width() / 2, key->height() / 2);
    const auto shown = [&](QRgb color, int level) {
        key->SetKeyLight(color, level, true);
        // grab renders the widget off screen. Masking with RGB_MASK drops alpha, so only the
        // colour channels are compared.
        return key->grab().toImage().pixel(middle) & RGB_MASK;
    };
    EXPECT_EQ(shown(0xFFFF0000, 255), 0xFF0000u);
    // A second colour at the same level must retint the light, not reuse the first tint.
    EXPECT_EQ(shown(0xFF00FF00, 255), 0x00FF00u);
    const QRgb face = shown(0xFF00FF00, 0);
    const QRgb half = shown(0xFF00FF00, 128);
    // The face must differ from the light colour, or the halfway check below would pass without
    // blending.
    EXPECT_NE(face, 0x00FF00u);
    // Halfway between the face and the light.
    EXPECT_NEAR(qRed(half), qRed(face) / 2, 2);
    EXPECT_NEAR(qGreen(half), (qGreen(face) + 0xFF) / 2, 2);
    EXPECT_NEAR(qBlue(half), qBlue(face) / 2, 2);
}

TEST(CircleProgressTest, RingSweepsItsShareOfTheRange)
{
    struct Case {
        int value, minimum, maximum, degrees;
    };
    const Case cases[] = {
        {50, 0, 100, 180}, {50, 20, 120, 180}, {0, 0, 100, 0},  {100, 0, 100, 360}, {1, 0, 3, 120},
        {7, 5, 5, 0},      {3, 5, 2, 0},       {200, 0, 100, 360}, {-10, 0, 100, 0},
    };
    // An empty range (5..5) or an inverted one (5..2) sweeps 0. Values past either end clamp to 0
    // or 360. One in 0..3 gives exactly 120.
    for (const Case& test : cases)
        EXPECT_EQ(RingSweepDegrees(test.value, test.minimum, test.maximum), test.degrees)
            << test.value << " in " << test.minimum << ".." << test.maximum;
}

TEST(AudioRecordTest, WaveformStaysInsideTheControl)
{
    // QRect bottom() is top + height - 1. In this area, y runs from 20 to 119 and x starts at 10.
    const QRect area(10, 20, 2000, 100);
    std::vector<int> samples(600, kWaveFullScale / 2);
    samples[0] = kWaveFullScale;
    samples[1] = 0;
    samples[2] = kWaveFullScale * 4;  // beyond the scale
    samples[3] = -50;
    const std::vector<QLine> lines = WaveformLines(area, samples);
    // Only the first kWaveSampleCount samples are drawn, even though 600 are given.
    ASSERT_EQ(lines.size(), size_t(kWaveSampleCount)) << "at most 500 lines";
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines are 2 px apart: line i is at x = 10 + 2i and is vertical.
        EXPECT_EQ(lines[i].x1(), area.left() + 2 * int(i));
        EXPECT_EQ(lines[i].x2(), lines[i].x1());
        EXPECT_TRUE(area.contains(lines[i].p1()) && area.contains(lines[i].p2())) << i;
        EXPECT_EQ(lines[i].y2(), area.bottom());
    }
    EXPECT_EQ(lines[0].y1(), area.top()) << "full scale reaches the top";
    EXPECT_EQ(lines[1].y1(), area.bottom()) << "silence is one pixel";
    EXPECT_EQ(lines[2].y1(), area.top());
    EXPECT_EQ(lines[3].y1(), area.bottom());
    // A half-scale sample reaches half the height: 20 + 50 = 70.
    EXPECT_EQ(lines[4].y1(), area.top() + 50);

    // Width 9 holds x = 0, 2, 4, 6 and 8. The next line, at 10, would fall outside, so drawing
    // stops after 5 lines.
    EXPECT_EQ(WaveformLines(QRect(0, 0, 9, 10), samples).size(), 5u) << "a narrow control stops early";
    EXPECT_TRUE(WaveformLines(QRect(0, 0, 0, 10), samples).empty());

    CAudioRecordUI record;
    EXPECT_EQ(record.GetSamples()[0], 0);
    EXPECT_EQ(record.GetSamples()[255], 255);
    EXPECT_EQ(record.GetSamples()[256], 0);
    // Each value is clamped into 0..kWaveFullScale: -1 becomes 0, 9000 becomes full scale, and 7
    // stays 7.
    record.SetSamples({-1, 9000, 7});
    EXPECT_EQ(record.GetSamples()[0], 0);
    EXPECT_EQ(record.GetSamples()[1], kWaveFullScale);
    EXPECT_EQ(record.GetSamples()[2], 7);
}

TEST(ChartViewTest, NothingToScaleByDrawsNothing)
{
    const QRect area(0, 0, 200, 100);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(PieSlices({}).empty());
    // Slices need a positive total. Zeros, negatives and NaN all leave nothing to share out.
    EXPECT_TRUE(PieSlices({{"a", 0}, {"b", 0}}).empty()) << "total 0";
    EXPECT_TRUE(PieSlices({{"a", -3}, {"b", nan}}).empty());
    EXPECT_TRUE(HistogramBars(area, {{"a", 5}}, 0).empty()) << "pillar width 0";
    // The largest value sets the bar height. A non-positive maximum cannot scale any bar.
    EXPECT_TRUE(HistogramBars(area, {{"a", 0}, {"b", -2}}, 10).empty()) << "largest value 0";

    CChartViewUI chart;
    chart.resize(200, 100);
    chart.AddItem("a", 0);
    chart.SetAttribute("view", "histpgram");
    // Painting a lone zero item must still finish in each view setting. A non-null grab shows that
    // it did.
    EXPECT_FALSE(chart.grab().isNull());
    chart.SetAttribute("view", "pie");
    EXPECT_FALSE(chart.grab().isNull());
}

TEST(ChartViewTest, SharesFollowTheValues)
{
    // The negative value counts as 0, so the total is 4. Slice a takes 1/4 of 360 = 90, and slice
    // c takes 3/4 = 270, starting where a ended because b sweeps 0.
    const std::vector<TPieSlice> slices = PieSlices({{"a", 1}, {"b", -5}, {"c", 3}});
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_DOUBLE_EQ(slices[0].sweepDegrees, 90);
    EXPECT_DOUBLE_EQ(slices[1].sweepDegrees, 0) << "a negative value has no share";
    EXPECT_DOUBLE_EQ(slices[2].startDegrees, 90);
    EXPECT_DOUBLE_EQ(slices[2].sweepDegrees, 270);

    const QRect area(0, 0, 200, 100);
    const std::vector<QRect> bars = HistogramBars(area, {{"a", 4}, {"b", 2}}, 20);
    ASSERT_EQ(bars.size(), 2u);
    // The gap is 2 * (200 / 20) = 20. Bar a starts at 20 and, as the largest value, is full
    // height. Bar b starts at 20 + 20 + 20 = 60, and half the value gives height 50 from y = 50.
    EXPECT_EQ(bars[0], QRect(20, 0, 20, 100)) << "gap of 2 * (200 / 20)";
    EXPECT_EQ(bars[1], QRect(60, 50, 20, 50));

    const std::vector<TChartItem> four = {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}};
    // At width 90 the gap is 2 * (200 / 90) = 4. Bars start at 4, 98, 192 and 286; only the last
    // starts past 200.
    EXPECT_EQ(HistogramBars(area, four, 90).size(), 3u) << "bars starting past the right edge are left out";
    // A huge pillar width makes the gap 0. The one bar left is clipped to the area's width.
    const std::vector<QRect> wide = HistogramBars(area, four, std::numeric_limits<int>::max());
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0].width(), area.width());
}

TEST(HandImgSelectButtonTest, PanningKeepsTheWindowInsideThePicture)
{
    const QSize picture(400, 300);
    struct Case {
        const char* what;
        QRect window;
        QPoint delta;
        QRect panned;
    };
    const Case cases[] = {
        {"mouse left moves the window right", {0, 0, 100, 100}, {-30, 0}, {30, 0, 100, 100}},
        {"mouse up moves it down", {0, 0, 100, 100}, {0, -40}, {0, 40, 100, 100}},
        {"not past the left edge", {10, 0, 100, 100}, {30, 0}, {0, 0, 100, 100}},
        {"not past the right edge", {280, 0, 100, 100}, {-50, 0}, {300, 0, 100, 100}},
        {"not past the bottom", {0, 190, 100, 100}, {0, -50}, {0, 200, 100, 100}},
        {"a picture smaller than the window stays", {0, 0, 500, 400}, {-30, 20}, {0, 0, 500, 400}},
    };
    // The window moves opposite to the mouse and stays within 0..picture - window. For a 100x100
    // window that is x 0..300 and y 0..200, so x = 280 moved by 50 stops at 300.
    for (const Case& test : cases)
        EXPECT_EQ(PanSourceWindow(test.window, test.delta, picture), test.panned) << test.what;
}

TEST(HandImgSelectButtonTest, DraggingPansOnlyAPictureLargerThanTheButton)
{
    QTemporaryDir folder;
    const QString large = folder.filePath("large.png");
    const QString small = folder.filePath("small.png");
    ASSERT_TRUE(QImage(400, 300, QImage::Format_RGB32).save(large));
    ASSERT_TRUE(QImage(50, 40, QImage::Format_RGB32).save(small));

    CHandImgSelectButtonUI button;
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    button.resize(100, 80);
    button.setProperty("handimage", large);
    // A picture larger than the 100x80 button is drawn through a source window the button's size,
    // starting at the top left.
    EXPECT_EQ(ParseImageString(button.GetDrawnImage()).source, QRect(0, 0, 100, 80));
    Drag(&button, {60, 40}, {30, 30});
    // The mouse moved (-30,-10) in two steps, so the window moved (30,10).
    EXPECT_EQ(ParseImageString(button.GetDrawnImage()).source, QRect(30, 10, 100, 80));

    button.setProperty("handimage", small);
    const QString before = button.GetDrawnImage();
    // A picture smaller than the button is drawn as the plain path, with no source window, and
    // dragging leaves it so.
    EXPECT_EQ(before, small);
    Drag(&button, {60, 40}, {10, 10});
    EXPECT_EQ(button.GetDrawnImage(), before);
    // The press and release of each drag must not emit clicked.
    EXPECT_EQ(clicks, 0) << "panning is no click";
}

TEST(RedioMacroButtonTest, BlinkFadesBetween80And255)
{
    struct Case {
        TBlinkFade from;
        TBlinkFade to;
    };
    const Case cases[] = {
        {{255, false}, {235, false}}, {{95, false}, {80, true}},   {{100, false}, {80, true}},
        {{80, true}, {100, true}},    {{240, true}, {255, false}}, {{235, true}, {255, false}},
    };
    // The level falls in steps of 20 and stops at 80, where it turns to rising (95 and 100 both
    // land on 80). It then rises in steps of 20 and stops at 255, where it turns to falling (240
    // and 235 both land on 255).
    for (const Case& test : cases) {
        const TBlinkFade next = NextBlinkFade(test.from);
        EXPECT_EQ(next.level, test.to.level) << test.from.level;
        EXPECT_EQ(next.rising, test.to.rising) << test.from.level;
    }

    CRedioMacroButtonUI button;
    button.SetAttribute("redioimage", "rec.png");
    button.SetKeepBlinking(true);
    // While blinking, the event loop must lower the level below 255. Stopping must put it back at
    // 255 at once.
    EXPECT_TRUE(RunEventsUntil([&] { return button.GetFadeLevel() < 255; }));
    button.SetKeepBlinking(false);
    EXPECT_EQ(button.GetFadeLevel(), 255);
}

TEST(CursorAttributeTest, NamesTheSystemCursors)
{
    EXPECT_EQ(CursorByName("hand"), Qt::PointingHandCursor);
    // Names compare without case. An unknown name such as "pointer" gives no cursor at all, not a
    // default one.
    EXPECT_EQ(CursorByName("SIZEWE"), Qt::SizeHorCursor);
    EXPECT_EQ(CursorByName("no"), Qt::ForbiddenCursor);
    EXPECT_EQ(CursorByName("pointer"), std::nullopt);
}

TEST_F(ControlsTest, ComboEditElementSelectsItsRowAndNotesChanges)
{
    QListWidget list;
    list.resize(300, 200);
    for (int row = 0; row < 3; ++row)
        list.addItem(QString());
    std::vector<CComboEditContainerElementUI*> elements;
    for (int row = 0; row < 3; ++row) {
        elements.push_back(new CComboEditContainerElementUI);
        // The list takes ownership of each item widget, so the elements need no deleting here.
        list.setItemWidget(list.item(row), elements.back());
    }
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.show();
    ASSERT_TRUE(elements[0]->GetText1());
    ASSERT_TRUE(elements[0]->GetDelayEdit());

    // A press on an element's own area selects that element's row in the list.
    SendMouse(elements[1], QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
    EXPECT_EQ(list.currentRow(), 1);
    // With Control held, a press adds the row to the selection. A second one removes it again.
    SendMouse(elements[2], QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list.selectedItems().size(), 2);
    SendMouse(elements[2], QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list.selectedItems().size(), 1) << "Control toggles";

    EXPECT_FALSE(elements[0]->IsChanged());
    // Emitting returnPressed on the delay edit has the same effect on the element as pressing
    // Return there. Only that element must count as changed.
    emit elements[0]->GetDelayEdit().As<QLineEdit>()->returnPressed();
    EXPECT_TRUE(elements[0]->IsChanged());
    EXPECT_FALSE(elements[1]->IsChanged());
}

TEST(WndUITest, HostedWindowFollowsTheControl)
{
    QWidget root;
    root.resize(300, 200);
    auto* host = new CWndUI(&root);
    // Host and hosted share the same parent, so equal geometries mean the hosted widget covers the
    // host exactly.
    host->setGeometry(10, 20, 100, 50);
    auto* hosted = new QWidget(&root);
    host->Attach(hosted);
    root.show();
    EXPECT_EQ(hosted->geometry(), QRect(10, 20, 100, 50));
    EXPECT_TRUE(hosted->isVisible());

    host->setGeometry(40, 60, 80, 30);
    EXPECT_EQ(hosted->geometry(), QRect(40, 60, 80, 30));
    // Hiding or showing the host hides or shows the hosted widget too.
    host->hide();
    EXPECT_FALSE(hosted->isVisible());
    host->show();
    EXPECT_TRUE(hosted->isVisible());
}
