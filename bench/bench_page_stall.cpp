// The longest stall of the UI thread while a mouse page reads its device
// through the receiver with a slow radio (40 ms per answer), and while the
// receiver loses its mouse and requests go unanswered. The main window runs
// as in the program, its discovery thread and device list included. Goal: no
// gap over 50 ms.

#include "bench/bench_program.h"
#include "bench/ui_stall.h"

#include <cstdio>

namespace {

constexpr double kGoalMs = 50.0;
constexpr int kSlowRadioMs = 40;

void Report(const char* what, bool reached, double longestMs)
{
    const bool met = reached && longestMs <= kGoalMs;
    std::printf("%-46s longest UI stall %7.1f ms (goal: at most %.0f ms) %s\n", what, longestMs, kGoalMs,
                met ? "ok" : reached ? "MISSED" : "DID NOT FINISH");
}

}  // namespace

int main(int argc, char** argv)
{
    CBenchProgram program(argc, argv);
    if (!program.Start("bench_page_stall"))
        return 1;
    devsim::CDeviceSimulator& sim = program.Sim();
    CMainWnd& window = program.Window();
    sim.SetLatency(devsim::Device::Mouse, kSlowRadioMs);
    CStallMeter meter;

    meter.Start();
    sim.Plug(devsim::Port::MouseReceiver);
    const auto page = [&] { return window.Pages().mice.value(0); };
    const bool loaded = RunUntil([&] { return page() && page()->LoadCount() >= 1 && page()->IsWorkerIdle(); }, 20000);
    Report("page loads through a slow receiver", loaded, meter.LongestMs());

    meter.Start();
    sim.DropRequests(devsim::Device::Mouse, 1000);
    sim.SetLinked(false);
    const auto entryShown = [&] {
        const CDeviceOptionUI* entry = page() ? window.DeviceList().EntryOf(page()) : nullptr;
        return entry && entry->IsEntryVisible();
    };
    const bool hidden = RunUntil([&] { return !entryShown(); }, 20000);
    Report("receiver loses its mouse, requests unanswered", hidden, meter.LongestMs());
    return 0;
}
