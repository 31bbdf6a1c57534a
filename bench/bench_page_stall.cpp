// The longest stall of the UI thread while a mouse page reads its device
// through the receiver with a slow radio (40 ms per answer), and while the
// receiver loses its mouse and requests go unanswered. The main window runs
// as in the program, its discovery thread and device list included; a 2 ms
// timer on the UI thread notes every gap between its ticks. Goal: no gap
// over 50 ms. Wall-clock gaps include what the system takes for other
// processes, so the figure is an upper bound on the program's own stalls.

#include "app/main_wnd.h"
#include "app/registered_messages.h"
#include "app/ui_init.h"
#include "platform/folders.h"
#include "platform/product.h"
#include "tools/devsim/simulator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr double kGoalMs = 50.0;
constexpr int kTickMs = 2;
constexpr int kSlowRadioMs = 40;

class CStallMeter {
public:
    CStallMeter()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longestNs_ = std::max(longestNs_, now - lastNs_ - kTickMs * 1000000LL);
            lastNs_ = now;
        });
    }
    void Start()
    {
        longestNs_ = 0;
        clock_.start();
        lastNs_ = 0;
        timer_.start(kTickMs);
    }
    double LongestMs()
    {
        timer_.stop();
        return longestNs_ / 1e6;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastNs_ = 0;
    qint64 longestNs_ = 0;
};

bool RunUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void Report(const char* what, bool reached, double longestMs)
{
    const bool met = reached && longestMs <= kGoalMs;
    std::printf("%-46s longest UI stall %7.1f ms (goal: at most %.0f ms) %s\n", what, longestMs, kGoalMs,
                met ? "ok" : reached ? "MISSED" : "DID NOT FINISH");
}

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir home;
    const QString bus = home.filePath("bus");
    QDir(home.path()).mkdir("bus");
    setenv("XDG_DATA_HOME", home.path().toUtf8().constData(), 1);
    setenv("KESTROVA_VHID_DIR", bus.toUtf8().constData(), 1);
    QApplication app(argc, argv);
    devsim::CDeviceSimulator sim(bus.toStdString());
    if (!sim.Start() || !PrepareToolkit(QString::fromStdString(ResourceFolder(kSkinFolderName))) ||
        !RegisterInstanceMessage()) {
        std::fprintf(stderr, "bench_page_stall: set-up failed\n");
        return 1;
    }
    CMainWnd window;
    if (!window.Create(nullptr, kProductTitle))
        return 1;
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

    window.Close(IDCANCEL);
    sim.Stop();
    return 0;
}
