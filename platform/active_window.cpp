/*
 * Finds which program owns the focused window on an X11 desktop. CreateActiveWindowSource returns
 * an X11 source only in an X session whose display connects and has the requested screen;
 * otherwise it returns a source that is never supported and answers empty names. The X11 source
 * reads _NET_ACTIVE_WINDOW from the root window, then _NET_WM_PID from that window, and
 * ProgramOfProcess turns the pid into its executable's file name and its /proc comm name.
 * NamesProgram matches a configured name against either one.
 */
#include "platform/active_window.h"

#include "platform/trace.h"
#include "platform/x11_atom.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The kernel keeps this many bytes of a process name.
constexpr size_t kProcessNameLength = 15;

// For example, pid 42 and "comm" give "/proc/42/comm".
std::string ProcFile(pid_t pid, const char* name)
{
    return "/proc/" + std::to_string(pid) + "/" + name;
}

std::string ExecutableName(pid_t pid)
{
    std::error_code error;
    // The error-code overload does not throw: a process that is gone, or whose link can't be read,
    // yields an empty name.
    const std::filesystem::path target = std::filesystem::read_symlink(ProcFile(pid, "exe"), error);
    // Only the last path component is kept, so "/usr/bin/editor" gives "editor".
    return error ? std::string() : target.filename().string();
}

std::string ProcessName(pid_t pid)
{
    std::ifstream file(ProcFile(pid, "comm"));
    std::string name;
    // comm ends in a newline, which getline drops; an unreadable file gives an empty name.
    if (!std::getline(file, name))
        return {};
    return name;
}

// Stands in for sessions that are not X11 or have no usable display.
class CUnsupportedSource final : public IActiveWindowSource {
public:
    bool IsSupported() const override { return false; }
    ProgramNames ActiveProgram() override { return {}; }
};

class CX11ActiveWindowSource final : public IActiveWindowSource {
public:
    // Both atoms are interned once; IsSupported treats an active-window atom of XCB_ATOM_NONE as
    // unusable.
    CX11ActiveWindowSource(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root), activeAtom_(InternX11Atom(connection, "_NET_ACTIVE_WINDOW")),
          pidAtom_(InternX11Atom(connection, "_NET_WM_PID"))
    {
    }
    // The source owns the connection and closes it; copying is deleted so that two objects never
    // disconnect it twice.
    ~CX11ActiveWindowSource() override { xcb_disconnect(connection_); }
    CX11ActiveWindowSource(const CX11ActiveWindowSource&) = delete;
    CX11ActiveWindowSource& operator=(const CX11ActiveWindowSource&) = delete;

    bool IsSupported() const override
    {
        return activeAtom_ != XCB_ATOM_NONE && xcb_connection_has_error(connection_) == 0;
    }

    ProgramNames ActiveProgram() override
    {
        if (!IsSupported())
            return {};
        // A value of 0 means there is no active window, or its property is missing, and either
        // case gives empty names.
        const uint32_t window = CardinalProperty(root_, activeAtom_);
        if (window == XCB_WINDOW_NONE)
            return {};
        const uint32_t pid = CardinalProperty(window, pidAtom_);
        return pid == 0 ? ProgramNames() : ProgramOfProcess(static_cast<pid_t>(pid));
    }

private:
    // The first 32-bit value of a window property; 0 when it is missing. Any
    // type is taken: window managers give the active window as WINDOW, but
    // tools that set it by hand (xprop) give it as CARDINAL.
    uint32_t CardinalProperty(xcb_window_t window, xcb_atom_t property)
    {
        // Offset 0 and a length of 1 (in 32-bit units) ask the server for the first value only.
        const auto cookie = xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        uint32_t value = 0;
        if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            std::memcpy(&value, xcb_get_property_value(reply), sizeof value);
        // The reply was allocated by xcb, so it is released with free; a null reply is harmless
        // here.
        std::free(reply);
        return value;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t activeAtom_;
    xcb_atom_t pidAtom_;
};

// A Wayland session may still run an X server for older programs, but it
// only knows about those: its active window says nothing about the desktop.
bool IsX11Session()
{
    // A declared Wayland session wins; otherwise any non-empty WAYLAND_DISPLAY still marks the
    // session as Wayland.
    const char* type = std::getenv("XDG_SESSION_TYPE");
    if (type != nullptr && std::strcmp(type, "wayland") == 0)
        return false;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland == nullptr || *wayland == '\0';
}

}  // namespace

ProgramNames ProgramOfProcess(pid_t pid)
{
    // A pid of 0 or below names no process, so no /proc lookup is made.
    if (pid <= 0)
        return {};
    return {ExecutableName(pid), ProcessName(pid)};
}

bool NamesProgram(const ProgramNames& program, const std::string& name)
{
    // An empty name never matches, even when both program names are empty.
    if (name.empty())
        return false;
    if (name == program.executable || name == program.process)
        return true;
    // comm is cut to 15 bytes, so a longer name matches by prefix only when the stored name has
    // exactly that length: "gnome-control-c" matches "gnome-control-center".
    return program.process.size() == kProcessNameLength && name.starts_with(program.process);
}

std::unique_ptr<IActiveWindowSource> CreateActiveWindowSource()
{
    if (!IsX11Session())
        return std::make_unique<CUnsupportedSource>();
    int screenNumber = 0;
    // A null display name makes xcb use $DISPLAY; a failed connection still has to be
    // disconnected.
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        Trace("active window: no X11 display");
        xcb_disconnect(connection);
        return std::make_unique<CUnsupportedSource>();
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the requested screen; when there are fewer screens than that, the source is
    // unsupported.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return std::make_unique<CUnsupportedSource>();
    }
    // Ownership of the connection passes to the source.
    return std::make_unique<CX11ActiveWindowSource>(connection, screens.data->root);
}
