#pragma once
// The program started as a user starts it, in a process of its own, and
// watched from outside: folders of its own, and the X server's word on when
// its window is shown and hidden. Shared by the benchmarks that start the
// program.

#include "platform/diag_log.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>
#include <poll.h>
#include <xcb/xcb.h>

// Folders of its own (data, settings, runtime, bus) for a process, so
// neither a running program nor the user's files are touched.
class CProgramSandbox {
public:
    explicit CProgramSandbox(const QString& busDirectory)
    {
        for (const char* folder : {"data", "config", "run"})
            QDir(home_.path()).mkpath(folder);
        // The program's log tells when it shows its window.
        QDir(home_.filePath("data")).mkdir(kLogFolderName);
        QFile::setPermissions(home_.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert("XDG_DATA_HOME", home_.filePath("data"));
        environment_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        environment_.insert("XDG_RUNTIME_DIR", home_.filePath("run"));
        environment_.insert("KESTROVA_VHID_DIR", busDirectory);
    }

    const QProcessEnvironment& Environment() const { return environment_; }
    QString LogFile() const { return home_.filePath("data") + '/' + kLogFolderName + '/' + kLogFileName; }

private:
    QTemporaryDir home_;
    QProcessEnvironment environment_;
};

// Asks `condition` until it holds (each asking may wait a moment); false after `ms`.
inline bool WaitUntil(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
    }
    return true;
}

// Qt draws on X11 when told to, or by default when there is a display and
// no Wayland session.
inline bool WindowsGoToX11()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("xcb");
    return !qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The X server's own word that a top-level window is shown or hidden: the
// maps and unmaps it reports after Arm. Not Available when the windows do
// not go to an X server.
class CMapWatch {
public:
    static constexpr int kPollMs = 2;

    CMapWatch()
    {
        if (!WindowsGoToX11())
            return;
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_) != 0)
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask));
        available_ = error == nullptr;
        std::free(error);
    }
    ~CMapWatch()
    {
        if (connection_ != nullptr)
            xcb_disconnect(connection_);
    }
    CMapWatch(const CMapWatch&) = delete;
    CMapWatch& operator=(const CMapWatch&) = delete;

    bool Available() const { return available_; }
    xcb_connection_t* Connection() const { return connection_; }
    xcb_window_t Root() const { return root_; }

    // Forgets what the windows of earlier starts did.
    void Arm()
    {
        mapped_ = XCB_NONE;
        unmapped_ = XCB_NONE;
        Drain();
    }

    // Whether a top-level window was mapped since Arm; waits a moment for it.
    bool Mapped()
    {
        if (mapped_ == XCB_NONE)
            WaitAndDrain();
        return mapped_ != XCB_NONE;
    }
    // The first window mapped since Arm, XCB_NONE before.
    xcb_window_t MappedWindow() const { return mapped_; }

    // Whether `window` was unmapped since Arm; waits a moment for it.
    bool Unmapped(xcb_window_t window)
    {
        if (unmapped_ != window)
            WaitAndDrain();
        return unmapped_ == window;
    }

private:
    void WaitAndDrain()
    {
        pollfd entry{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&entry, 1, kPollMs);
        Drain();
    }

    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && mapped_ == XCB_NONE)
                mapped_ = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            else if (type == XCB_UNMAP_NOTIFY)
                unmapped_ = reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
            std::free(event);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    bool available_ = false;
    xcb_window_t mapped_ = XCB_NONE;
    xcb_window_t unmapped_ = XCB_NONE;
};
