// What the program costs while it only sits there: the CPU time of all its
// threads (utime + stime of /proc/<pid>/stat) as a share of one core, with
// its window shown and then hidden to the tray, for the devices a user may
// have plugged in. The device's own traffic (keep-alive, battery reads)
// counts. The program runs in a process of its own on an X display, beside a
// simulator with the devices of each state; where the display has no tray,
// this benchmark holds the tray's place, so the close button hides the window.

#include "bench/program_process.h"
#include "devices/mouse/mouse_lighting.h"
#include "devices/mouse/mouse_memory_map.h"
#include "platform/folders.h"
#include "tools/devsim/simulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using devsim::Port;

// Each state runs this long before it is measured: the pages have read
// their devices, the window has settled.
constexpr int kSettleMs = 5000;
// Ticks of /proc are 10 ms: the hidden window, whose goal is a tenth of a
// percent, is measured long enough to count in whole ticks.
constexpr int kShownMeasureMs = 20000;
constexpr int kHiddenMeasureMs = 30000;
constexpr int kShownTimeoutMs = 20000;

constexpr double kGoalHidden = 0.1;
constexpr double kGoalShownStatic = 0.5;
constexpr double kGoalShownAnimated = 2.0;

struct IdleState {
    const char* name;
    std::vector<Port> plugged;      // before the program starts
    std::vector<Port> pluggedLater; // once its window shows: the first device stays the one on screen
    uint8_t mouseEffect;
    double shownGoal;
};

const std::vector<IdleState>& States()
{
    static const std::vector<IdleState> states = {
        {"no device", {}, {}, kEffectStatic, kGoalShownStatic},
        {"mouse by cable, static light", {Port::MouseCable}, {}, kEffectStatic, kGoalShownStatic},
        {"mouse through its receiver, static light", {Port::MouseReceiver}, {}, kEffectStatic, kGoalShownStatic},
        {"every device, the mouse's breathing previewed",
         {Port::MouseCable},
         {Port::MouseReceiver, Port::Keyboard, Port::MousePad, Port::Headset},
         kEffectBreathing,
         kGoalShownAnimated},
    };
    return states;
}

// CPU seconds of every thread of the process so far; negative when gone.
double CpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command's closing parenthesis, from field 3 (state) on.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    constexpr int kUtime = 14 - 3;
    constexpr int kStime = 15 - 3;
    if (fields.size() <= kStime)
        return -1;
    return static_cast<double>(fields[kUtime].toLongLong() + fields[kStime].toLongLong()) /
           static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The share of one core the process takes over `ms`, in percent; negative when it ended.
double CpuShare(qint64 pid, int ms)
{
    const double before = CpuSeconds(pid);
    QElapsedTimer clock;
    clock.start();
    QThread::msleep(static_cast<unsigned long>(ms));
    const double after = CpuSeconds(pid);
    if (before < 0 || after < 0)
        return -1;
    return (after - before) * 100.0 * 1000.0 / static_cast<double>(clock.elapsed());
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// Holds the system tray's selection while no tray holds it, so the program
// sees a tray (its icon is never shown).
class CTrayPlace {
public:
    explicit CTrayPlace(xcb_connection_t* connection) : connection_(connection)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_atom_t selection = Atom(connection, "_NET_SYSTEM_TRAY_S0");
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        const bool held = owner && owner->owner != XCB_NONE;
        std::free(owner);
        if (held)
            return;
        window_ = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(connection, window_, selection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    ~CTrayPlace()
    {
        if (window_ != XCB_NONE) {
            xcb_destroy_window(connection_, window_);
            xcb_flush(connection_);
        }
    }
    CTrayPlace(const CTrayPlace&) = delete;
    CTrayPlace& operator=(const CTrayPlace&) = delete;

private:
    xcb_connection_t* connection_;
    xcb_window_t window_ = XCB_NONE;
};

// The window manager's close, as the title bar's close button sends it.
void AskToClose(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void SetMouseEffect(devsim::CDeviceSimulator& sim, uint8_t effect)
{
    const auto current = sim.ReadArea(devsim::Device::Mouse, devsim::MemoryArea::Settings, kMouseCurrentProfile, 1);
    const size_t profile = current ? current->front() : 0;
    sim.WriteArea(devsim::Device::Mouse, devsim::MemoryArea::Settings,
                  profile * kMouseProfileSpan + kBlockLightEffect, {effect});
}

struct Figures {
    double shown = -1;
    double hidden = -1;
    const char* failure = nullptr;
};

Figures MeasureState(const IdleState& state, const QString& program, devsim::CDeviceSimulator& sim, CMapWatch& watch)
{
    for (size_t port = 0; port < devsim::kPortCount; ++port)
        sim.Unplug(static_cast<Port>(port));
    SetMouseEffect(sim, state.mouseEffect);
    for (Port port : state.plugged)
        sim.Plug(port);

    CProgramSandbox sandbox(QString::fromStdString(sim.BusDirectory()));
    QProcess process;
    process.setProcessEnvironment(sandbox.Environment());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    watch.Arm();
    process.start(program, {});
    Figures figures;
    if (!process.waitForStarted() || !WaitUntil([&] { return watch.Mapped(); }, kShownTimeoutMs)) {
        figures.failure = "never shown";
    } else {
        const xcb_window_t window = watch.MappedWindow();
        for (Port port : state.pluggedLater)
            sim.Plug(port);
        QThread::msleep(kSettleMs);
        figures.shown = CpuShare(process.processId(), kShownMeasureMs);
        AskToClose(watch.Connection(), window);
        if (!WaitUntil([&] { return watch.Unmapped(window); }, kShownTimeoutMs)) {
            figures.failure = "never hidden";
        } else {
            QThread::msleep(kSettleMs);
            figures.hidden = CpuShare(process.processId(), kHiddenMeasureMs);
        }
    }
    process.terminate();
    if (!process.waitForFinished(kShownTimeoutMs))
        process.kill();
    process.waitForFinished();
    return figures;
}

void PrintFigure(const char* state, const char* window, double share, double goal)
{
    const char* verdict = share < 0 ? "NOT MEASURED" : share < goal ? "met" : "NOT MET";
    std::printf("  %-46s %-6s %6.2f %%   goal below %.1f %%  %s\n", state, window, share < 0 ? 0.0 : share, goal,
                verdict);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CMapWatch watch;
    if (!watch.Available()) {
        std::puts("bench_idle: needs an X display (scripts/bench.sh starts a virtual one)");
        return 1;
    }
    const QString program = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                     : QString::fromStdString(ProgramFolder()) + "kestrova";
    QTemporaryDir bus;
    devsim::CDeviceSimulator sim(bus.path().toStdString());
    if (!sim.Start()) {
        std::puts("bench_idle: the device simulator did not start");
        return 1;
    }
    const CTrayPlace tray(watch.Connection());

    std::printf("idle cost of the whole program, share of one core (all threads; shown %d s, hidden %d s, "
                "each %d s after it changed)\n",
                kShownMeasureMs / 1000, kHiddenMeasureMs / 1000, kSettleMs / 1000);
    for (const IdleState& state : States()) {
        const Figures figures = MeasureState(state, program, sim, watch);
        PrintFigure(state.name, "shown", figures.shown, state.shownGoal);
        PrintFigure("", "hidden", figures.hidden, kGoalHidden);
        if (figures.failure)
            std::printf("  (the window was %s)\n", figures.failure);
        std::fflush(stdout);
    }
    sim.Stop();
    return 0;
}
