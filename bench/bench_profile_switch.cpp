// Switching the mouse page between two profiles with the combo box, as a user
// does, with the simulated mouse through its receiver and the main window as
// in the program. The two profiles differ in their report rate. Printed: how
// long after the choice the name edit shows the chosen profile and the mouse
// runs its settings (median and slowest of the switches), against the goal of
// 150 ms to the device, and the UI thread's longest stall.

#include "bench/bench_program.h"
#include "bench/ui_stall.h"
#include "devices/mouse/mouse_memory_map.h"
#include "pages/velmora_mouse_device.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kDeviceGoalMs = 150.0;
constexpr double kStallGoalMs = 50.0;
constexpr int kSwitches = 20;
constexpr int kRateOfProfile[2] = {3, 0};  // the report-rate choice each profile holds

int DeviceReportRate(const devsim::CDeviceSimulator& sim)
{
    using devsim::MemoryArea;
    const auto profile = sim.ReadArea(devsim::Device::Mouse, MemoryArea::Settings, kMouseCurrentProfile, 1);
    if (!profile)
        return -1;
    const auto rate = sim.ReadArea(devsim::Device::Mouse, MemoryArea::Settings,
                                   profile->front() * kMouseProfileSpan + kBlockReportRate, 1);
    return rate ? rate->front() : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    CBenchProgram program(argc, argv);
    if (!program.Start("bench_profile_switch") || !program.Sim().Plug(devsim::Port::MouseReceiver))
        return 1;
    devsim::CDeviceSimulator& sim = program.Sim();
    CMainWnd& window = program.Window();
    const auto page = [&] { return qobject_cast<CVelmoraMouseDevice*>(window.Pages().mice.value(0)); };
    if (!RunUntil([&] { return page() && page()->LoadCount() >= 1 && page()->IsWorkerIdle(); }, 20000)) {
        std::fprintf(stderr, "bench_profile_switch: the mouse page did not load\n");
        return 1;
    }
    auto* combo = page()->findChild<QComboBox*>(QStringLiteral("device_profile_combo"));
    auto* nameEdit = page()->findChild<QLineEdit*>(QStringLiteral("device_profile_name_edit"));
    if (!combo || !nameEdit) {
        std::fprintf(stderr, "bench_profile_switch: the page has no profile combo box\n");
        return 1;
    }
    // A second profile, current, with its own report rate.
    page()->Profiles().AddProfile();
    for (int profile : {0, 1}) {
        combo->setCurrentIndex(profile);
        auto* rate =
            page()->findChild<QAbstractButton*>(QStringLiteral("polling_rate_option_%1").arg(kRateOfProfile[profile]));
        if (!rate || !RunUntil([&] { return page()->Profiles().GetCurrentIndex() == profile; }, 5000)) {
            std::fprintf(stderr, "bench_profile_switch: the profiles could not be set up\n");
            return 1;
        }
        rate->click();
        RunUntil([&] { return DeviceReportRate(sim) == kRateOfProfile[profile] && page()->IsWorkerIdle(); }, 5000);
    }

    std::vector<double> toName;
    std::vector<double> toDevice;
    CStallMeter meter;
    meter.Start();
    for (int i = 0; i < kSwitches; ++i) {
        const int profile = i % 2;
        const QString name = combo->itemText(profile);
        QElapsedTimer clock;
        clock.start();
        combo->setCurrentIndex(profile);
        double nameMs = -1;
        const bool followed = RunUntil(
            [&] {
                if (nameMs < 0 && nameEdit->text() == name)
                    nameMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
                return nameMs >= 0 && DeviceReportRate(sim) == kRateOfProfile[profile];
            },
            10000);
        if (!followed) {
            std::fprintf(stderr, "bench_profile_switch: the mouse did not follow switch %d\n", i + 1);
            return 1;
        }
        toDevice.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        toName.push_back(nameMs);
        RunUntil([&] { return page()->IsWorkerIdle(); }, 10000);
    }
    const double longestMs = meter.LongestMs();
    const double slowestDevice = *std::max_element(toDevice.begin(), toDevice.end());

    std::printf("%d profile switches with the combo box, the mouse through its receiver\n", kSwitches);
    std::printf("%-40s %7.1f ms median, %7.1f ms slowest\n", "name edit shows the profile", Median(toName),
                *std::max_element(toName.begin(), toName.end()));
    std::printf("%-40s %7.1f ms median, %7.1f ms slowest (goal: at most %.0f ms) %s\n", "mouse runs the profile",
                Median(toDevice), slowestDevice, kDeviceGoalMs, slowestDevice <= kDeviceGoalMs ? "ok" : "MISSED");
    std::printf("%-40s %7.1f ms (goal: at most %.0f ms) %s\n", "longest UI stall", longestMs, kStallGoalMs,
                longestMs <= kStallGoalMs ? "ok" : "MISSED");
    return 0;
}
