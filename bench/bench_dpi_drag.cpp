// A DPI stage's slider dragged from one end to the other on the mouse page,
// with the simulated mouse through its receiver and the main window as in
// the program: the slider moves one step every few milliseconds, as a hand
// drags it, and is then released. Printed: the settings blocks the mouse
// received against the goal of at most one per 50 ms of drag, the UI
// thread's longest stall against 50 ms, and whether the mouse ends with the
// slider's last value.

#include "bench/bench_program.h"
#include "bench/ui_stall.h"
#include "devices/mouse/mouse_memory_map.h"
#include "devices/mouse/mouse_session.h"
#include "pages/velmora_mouse_device.h"

#include <QSlider>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

constexpr double kStallGoalMs = 50.0;
constexpr int kStepMs = 5;  // a drag's mouse moves, about 200 a second
constexpr int kStage = 0;

// Settings blocks in a traffic log: a block is written in frames, the first
// at the start of profile slot 0.
int SettingsBlocks(const std::string& log)
{
    std::istringstream lines(log);
    int blocks = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(" <- ") != std::string::npos && line.find(" WriteMemory(") != std::string::npos &&
            line.find(" off=0x0000 ") != std::string::npos)
            ++blocks;
    }
    return blocks;
}

// The stage's X code in the mouse's memory (current device profile 0).
int DeviceStageCode(const devsim::CDeviceSimulator& sim)
{
    const auto bytes =
        sim.ReadArea(devsim::Device::Mouse, devsim::MemoryArea::Settings, DpiStageOffset(kStage) + kStageCodeX, 2);
    return bytes ? (*bytes)[0] | (*bytes)[1] << 8 : -1;
}

// Moves the slider from its lowest to its highest value a step at a time,
// the UI thread running between the steps, then lets it go.
void Drag(QSlider& slider)
{
    slider.setSliderDown(true);
    for (int value = slider.minimum(); value <= slider.maximum(); ++value) {
        slider.setSliderPosition(value);
        QElapsedTimer step;
        step.start();
        RunUntil([&] { return step.elapsed() >= kStepMs; }, kStepMs * 10);
    }
    slider.setSliderDown(false);
}

}  // namespace

int main(int argc, char** argv)
{
    CBenchProgram program(argc, argv);
    if (!program.Start("bench_dpi_drag") || !program.Sim().Plug(devsim::Port::MouseReceiver))
        return 1;
    devsim::CDeviceSimulator& sim = program.Sim();
    CMainWnd& window = program.Window();
    const auto page = [&] { return qobject_cast<CVelmoraMouseDevice*>(window.Pages().mice.value(0)); };
    if (!RunUntil([&] { return page() && page()->LoadCount() >= 1 && page()->IsWorkerIdle(); }, 20000)) {
        std::fprintf(stderr, "bench_dpi_drag: the mouse page did not load\n");
        return 1;
    }
    auto* slider = page()->findChild<QSlider*>(QStringLiteral("DPI_slider_%1").arg(kStage));
    if (!slider) {
        std::fprintf(stderr, "bench_dpi_drag: the page has no stage slider\n");
        return 1;
    }

    std::ostringstream log;
    sim.SetTrafficLogStream(&log);
    CStallMeter meter;
    QElapsedTimer clock;
    meter.Start();
    clock.start();
    Drag(*slider);
    const double dragMs = static_cast<double>(clock.elapsed());
    const bool settled = RunUntil([&] { return page()->IsWorkerIdle(); }, 20000);
    const double longestMs = meter.LongestMs();
    const double totalMs = static_cast<double>(clock.elapsed());
    sim.SetTrafficLogStream(nullptr);

    const int steps = slider->maximum() - slider->minimum() + 1;
    const int blocks = SettingsBlocks(log.str());
    const int blockGoal = static_cast<int>(totalMs / static_cast<double>(kSettingsWriteInterval.count())) + 1;
    const int lastCode = page()->Dpi().ShownCode(static_cast<uint16_t>(DeviceStageCode(sim)));
    const bool lastOnDevice = settled && lastCode == slider->maximum();
    std::printf("DPI slider dragged over %d steps in %.0f ms (%.0f ms until the mouse had it all)\n", steps, dragMs,
                totalMs);
    std::printf("%-46s %7d (goal: at most %d, one per %lld ms) %s\n", "settings blocks sent", blocks, blockGoal,
                static_cast<long long>(kSettingsWriteInterval.count()), blocks <= blockGoal ? "ok" : "MISSED");
    std::printf("%-46s %7.1f ms (goal: at most %.0f ms) %s\n", "longest UI stall", longestMs, kStallGoalMs,
                longestMs <= kStallGoalMs ? "ok" : "MISSED");
    std::printf("%-46s %7d (slider's last: %d) %s\n", "stage code on the mouse", lastCode, slider->maximum(),
                lastOnDevice ? "ok" : "MISSED");
    return 0;
}
