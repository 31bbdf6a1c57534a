// The computer's sleep and resume as the program lives them, against a
// stand-in login manager on a bus of the benchmark's own: how long the
// machine's sleep waits for the program (a settings block still pending
// when sleep is announced), and the time from resume to the page showing
// the mouse again (read anew, its entry shown), on the cable and through
// the receiver. Goals: sleep waits at most 250 ms, the page is back within
// 500 ms.

#include "bench/bench_program.h"
#include "bench/ui_stall.h"
#include "pages/velmora_mouse_device.h"
#include "tests/platform/logind_stand_in.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 10;
constexpr double kSleepGoalMs = 250.0;
constexpr double kResumeGoalMs = 500.0;

struct Figures {
    std::vector<double> sleepWaitMs;
    std::vector<double> resumeMs;
    bool finished = true;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double Longest(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

void Report(const char* what, const std::vector<double>& values, double goalMs, bool finished)
{
    const bool met = finished && Longest(values) <= goalMs;
    std::printf("%-44s median %7.1f ms, longest %7.1f ms (goal: at most %.0f ms) %s\n", what, Median(values),
                Longest(values), goalMs, met ? "ok" : finished ? "MISSED" : "DID NOT FINISH");
}

bool PageShown(CMainWnd& window, CVelmoraUSBDevice* page, int loads)
{
    const CDeviceOptionUI* entry = page ? window.DeviceList().EntryOf(page) : nullptr;
    return entry && entry->IsEntryVisible() && page->LoadCount() >= loads;
}

Figures Measure(CMainWnd& window, CLogindStandIn& logind, devsim::CDeviceSimulator& sim, devsim::Port port)
{
    Figures figures;
    sim.Plug(port);
    const auto mouse = [&] { return qobject_cast<CVelmoraMouseDevice*>(window.Pages().mice.value(0)); };
    if (!RunUntil([&] { return PageShown(window, mouse(), 1) && mouse()->IsWorkerIdle(); }, 20000)) {
        figures.finished = false;
        return figures;
    }
    CVelmoraMouseDevice* page = mouse();
    QElapsedTimer clock;
    for (int round = 0; round < kRounds && figures.finished; ++round) {
        page->SetDpiStageColor(0, static_cast<uint8_t>(round), 0, 0);  // a block still to go out
        clock.start();
        logind.AnnounceSleep(true);
        figures.finished = RunUntil([&] { return logind.HeldInhibitors() == 0; }, 5000);
        figures.sleepWaitMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        const int loads = page->LoadCount();
        clock.start();
        logind.AnnounceSleep(false);
        figures.finished = figures.finished && RunUntil([&] { return PageShown(window, page, loads + 1); }, 10000);
        figures.resumeMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        RunUntil([&] { return page->IsWorkerIdle() && logind.HeldInhibitors() == 1; }, 5000);
    }
    sim.Unplug(port);
    RunUntil([&] { return !page->Channel().IsOpen(); }, 5000);
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    CBenchProgram program(argc, argv);
    if (!program.Start("bench_sleep_road"))
        return 1;
    CPrivateBus systemBus;
    CLogindStandIn logind(systemBus);
    if (!systemBus.IsRunning() || !logind.IsRegistered()) {
        std::fprintf(stderr, "bench_sleep_road: no bus of its own (dbus-daemon missing?)\n");
        return 1;
    }
    CMainWnd& window = program.Window();
    window.FollowSleep(systemBus.Connect("program"));
    if (!RunUntil([&] { return logind.HeldInhibitors() == 1; }, 5000)) {
        std::fprintf(stderr, "bench_sleep_road: the program took no inhibitor\n");
        return 1;
    }
    for (const auto& [port, name] : {std::pair{devsim::Port::MouseCable, "cable"},
                                     std::pair{devsim::Port::MouseReceiver, "receiver"}}) {
        const Figures figures = Measure(window, logind, program.Sim(), port);
        Report((std::string("sleep waits for the program, ") + name).c_str(), figures.sleepWaitMs, kSleepGoalMs,
               figures.finished);
        Report((std::string("resume to the mouse shown again, ") + name).c_str(), figures.resumeMs, kResumeGoalMs,
               figures.finished);
    }
    return 0;
}
