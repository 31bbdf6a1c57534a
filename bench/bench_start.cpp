// Start-up: the program against a bare Qt window, both started from here in
// the same run, turn about. Measures the time from process start to the
// window shown, and the resident memory a while after, with no device and
// with every simulated device plugged. On an X11 display both windows count
// as shown when the X server maps them; without one, when they say so.
// The starts measured are a user's usual ones: each program has started once
// in its folders before, so the installation is recorded (the installer's
// work on the original platform). First starts are timed apart.
// Usage: bench_start [PROGRAM [EARLIER_PROGRAM]]: with an earlier build, it
// is started in the same turns, so a change is measured against the same
// moments of a machine whose speed drifts between runs.

#include "bench/program_process.h"
#include "platform/folders.h"
#include "tools/devsim/simulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

// Start times vary from one start to the next by more than the gap being
// measured (on a two-core virtual machine a run's medians still drift by a
// few milliseconds): they are taken often, without the settling that memory
// needs.
constexpr int kStartRounds = 41;
constexpr int kFirstStartRounds = 9;
constexpr int kMemoryRounds = 5;
constexpr double kGoalStartRatio = 2.0;
constexpr double kGoalMemoryRatio = 2.0;
constexpr double kGoalMemoryRatioAllDevices = 2.5;
constexpr int kShownTimeoutMs = 20000;
// Each check waits at most this long for its signal (output, a log write),
// and returns as soon as it comes: both windows are seen shown at once.
constexpr int kPollMs = 2;
// Resident memory is read this long after the window is shown: the program
// has then made its first passes and read the devices plugged.
constexpr int kSettleMs = 3000;
// An X server still tearing down the last program's window answers the next
// one's connection up to 20 ms late: each start waits for a settled display,
// as a user's start meets one.
constexpr int kDisplaySettleMs = 300;

struct Sample {
    double startMs = 0;
    double cpuMs = 0;  // CPU time of its threads until shown, less bound to how busy the machine is
    double residentMb = 0;
};

double ResidentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double CpuMs(qint64 pid)
{
    double nanoseconds = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task + "/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            nanoseconds += schedstat.readAll().split(' ').value(0).toDouble();
    }
    return nanoseconds / 1e6;
}

// How a start is seen shown: `arm` (when set) runs just before the process
// starts, `shown` is asked until it holds.
struct ShownSignal {
    std::function<void()> arm;
    std::function<bool(QProcess&)> shown;
};

// A start measured in a sandbox of its own.
class Sandbox {
public:
    explicit Sandbox(const QString& busDirectory) : sandbox_(busDirectory) {}

    QString LogFile() const { return sandbox_.LogFile(); }

    // Starts the executable, waits until it is seen shown and, when memory
    // is wanted, the settling time has passed; measures and ends it. A zero
    // sample when it never showed.
    Sample Measure(const QString& executable, const ShownSignal& signal, bool withMemory)
    {
        QProcess process;
        process.setProcessEnvironment(sandbox_.Environment());
        process.setProcessChannelMode(QProcess::SeparateChannels);
        QThread::msleep(kDisplaySettleMs);
        if (signal.arm)
            signal.arm();
        QElapsedTimer clock;
        clock.start();
        process.start(executable, {});
        Sample sample;
        if (process.waitForStarted() && WaitUntil([&] { return signal.shown(process); }, kShownTimeoutMs)) {
            sample.startMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            sample.cpuMs = CpuMs(process.processId());
            if (withMemory) {
                QThread::msleep(kSettleMs);
                sample.residentMb = ResidentMb(process.processId());
            }
        }
        process.terminate();
        if (!process.waitForFinished(kShownTimeoutMs))
            process.kill();
        process.waitForFinished();
        return sample;
    }

private:
    CProgramSandbox sandbox_;
};

// A start that never showed is counted apart: a zero among the values would
// pull the median down, and with none shown a ratio of 0 would pass its goal.
struct Series {
    std::vector<double> values;
    int neverShown = 0;
    void Add(double value)
    {
        if (value > 0)
            values.push_back(value);
        else
            ++neverShown;
    }
    double Median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0 : sorted[sorted.size() / 2];
    }
    double Min() const { return values.empty() ? 0 : *std::min_element(values.begin(), values.end()); }
    double Max() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
};

struct Runs {
    Series startMs;
    Series cpuMs;
    Series residentMb;
    void AddStart(const Sample& sample)
    {
        startMs.Add(sample.startMs);
        cpuMs.Add(sample.cpuMs);
    }
    void AddMemory(const Sample& sample) { residentMb.Add(sample.residentMb); }
};

bool BareShown(QProcess& process)
{
    process.waitForReadyRead(kPollMs);
    return process.canReadLine() && process.readLine().startsWith("shown");
}

// The program says it shows its window in its log: the log's folder is
// watched, so a write is seen when it happens.
class LogWatch {
public:
    // Only what is written from now on counts: the log keeps earlier starts.
    explicit LogWatch(QString logFile)
        : logFile_(std::move(logFile)),
          writtenBefore_(QFileInfo(logFile_).size()),
          watch_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        const QByteArray folder = QFile::encodeName(QFileInfo(logFile_).path());
        if (watch_ >= 0)
            ::inotify_add_watch(watch_, folder.constData(), IN_CREATE | IN_MODIFY);
    }
    ~LogWatch()
    {
        if (watch_ >= 0)
            ::close(watch_);
    }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    bool Shown()
    {
        WaitForWrite();
        QFile log(logFile_);
        if (!log.open(QIODevice::ReadOnly))
            return false;
        // A log that was started afresh is read from its beginning.
        if (log.size() >= writtenBefore_)
            log.seek(writtenBefore_);
        return log.readAll().contains("Open>pNoDeviceLinkLyout");
    }

private:
    void WaitForWrite()
    {
        if (watch_ < 0) {
            QThread::msleep(kPollMs);
            return;
        }
        pollfd entry{watch_, POLLIN, 0};
        if (::poll(&entry, 1, kPollMs) > 0) {
            char events[4096];
            while (::read(watch_, events, sizeof(events)) > 0) {
            }
        }
    }

    QString logFile_;
    qint64 writtenBefore_;
    int watch_;
};

ShownSignal ProgramShown(const QString& logFile)
{
    auto watch = std::make_shared<LogWatch>(logFile);
    return {{}, [watch](QProcess&) { return watch->Shown(); }};
}

ShownSignal MappedSignal(CMapWatch& watch)
{
    return {[&watch] { watch.Arm(); }, [&watch](QProcess&) { return watch.Mapped(); }};
}

void PrintLine(const char* what, const Series& series, const char* unit)
{
    std::printf("  %-34s %7.1f %s (%.1f to %.1f)", what, series.Median(), unit, series.Min(), series.Max());
    if (series.neverShown > 0)
        std::printf(", %d runs never shown", series.neverShown);
    std::printf("\n");
}

void PrintRatio(const char* what, double ratio, double goal)
{
    const char* verdict = ratio <= 0 ? "NOT MET (never shown)" : ratio <= goal ? "met" : "NOT MET";
    std::printf("  %-34s %7.2f    goal <= %.1f  %s\n", what, ratio, goal, verdict);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::puts("no display: measuring on the offscreen platform (scripts/bench.sh provides a virtual display)");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QString binFolder = QString::fromStdString(ProgramFolder());
    const QString bare = binFolder + "bare_qt_window";
    // Another build of the program may be given, and an earlier one beside it.
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1]) : binFolder + "kestrova";
    const QString earlier = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir emptyBus;
    QTemporaryDir pluggedBus;
    devsim::CDeviceSimulator simulator(pluggedBus.path().toStdString());
    if (!simulator.Start()) {
        std::puts("the device simulator did not start");
        return 1;
    }
    for (devsim::Port port : {devsim::Port::MouseCable, devsim::Port::MouseReceiver, devsim::Port::Keyboard,
                              devsim::Port::MousePad, devsim::Port::Headset})
        simulator.Plug(port);

    // Both windows are seen the same way: mapped by the X server when there
    // is one, else as each reports.
    CMapWatch mapWatch;
    const auto bareShown = [&mapWatch] {
        return mapWatch.Available() ? MappedSignal(mapWatch) : ShownSignal{{}, BareShown};
    };
    const auto programShown = [&mapWatch](const Sandbox& sandbox) {
        return mapWatch.Available() ? MappedSignal(mapWatch) : ProgramShown(sandbox.LogFile());
    };

    Runs bareRuns, noDeviceRuns, allDeviceRuns, earlierRuns, firstRuns;
    Sandbox forBare(emptyBus.path());
    Sandbox noDevice(emptyBus.path());
    Sandbox forEarlier(emptyBus.path());
    Sandbox allDevices(pluggedBus.path());
    noDevice.Measure(program, programShown(noDevice), false);
    allDevices.Measure(program, programShown(allDevices), false);
    if (!earlier.isEmpty())
        forEarlier.Measure(earlier, programShown(forEarlier), false);
    for (int round = 0; round < kStartRounds; ++round) {
        bareRuns.AddStart(forBare.Measure(bare, bareShown(), false));
        noDeviceRuns.AddStart(noDevice.Measure(program, programShown(noDevice), false));
        if (!earlier.isEmpty())
            earlierRuns.AddStart(forEarlier.Measure(earlier, programShown(forEarlier), false));
    }
    for (int round = 0; round < kFirstStartRounds; ++round) {
        Sandbox fresh(emptyBus.path());
        firstRuns.AddStart(fresh.Measure(program, programShown(fresh), false));
    }
    for (int round = 0; round < kMemoryRounds; ++round) {
        bareRuns.AddMemory(forBare.Measure(bare, bareShown(), true));
        noDeviceRuns.AddMemory(noDevice.Measure(program, programShown(noDevice), true));
        allDeviceRuns.AddMemory(allDevices.Measure(program, programShown(allDevices), true));
    }
    simulator.Stop();

    std::printf("start-up against a bare Qt window, medians of %d usual starts, %d first starts and %d memory runs "
                "(platform %s, %s)\n",
                kStartRounds, kFirstStartRounds, kMemoryRounds,
                qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? "default" : qgetenv("QT_QPA_PLATFORM").constData(),
                mapWatch.Available() ? "shown = mapped by the X server" : "shown = as each reports");
    PrintLine("start to window shown, bare", bareRuns.startMs, "ms");
    PrintLine("start to window shown, program", noDeviceRuns.startMs, "ms");
    PrintLine("start to window shown, first start", firstRuns.startMs, "ms");
    PrintLine("CPU time until shown, bare", bareRuns.cpuMs, "ms");
    PrintLine("CPU time until shown, program", noDeviceRuns.cpuMs, "ms");
    if (!earlier.isEmpty()) {
        PrintLine("start to window shown, earlier", earlierRuns.startMs, "ms");
        PrintLine("CPU time until shown, earlier", earlierRuns.cpuMs, "ms");
    }
    PrintLine("resident memory, bare", bareRuns.residentMb, "MB");
    PrintLine("resident memory, no device", noDeviceRuns.residentMb, "MB");
    PrintLine("resident memory, every device", allDeviceRuns.residentMb, "MB");
    const double bareStart = bareRuns.startMs.Median();
    const double bareMemory = bareRuns.residentMb.Median();
    if (bareStart <= 0 || bareMemory <= 0) {
        std::puts("the bare window did not show: no ratios");
        return 1;
    }
    PrintRatio("start ratio", noDeviceRuns.startMs.Median() / bareStart, kGoalStartRatio);
    PrintRatio("memory ratio, no device", noDeviceRuns.residentMb.Median() / bareMemory, kGoalMemoryRatio);
    PrintRatio("memory ratio, every device", allDeviceRuns.residentMb.Median() / bareMemory,
               kGoalMemoryRatioAllDevices);
    if (!earlier.isEmpty())
        PrintRatio("start ratio, earlier", earlierRuns.startMs.Median() / bareStart, kGoalStartRatio);
    return 0;
}
