#pragma once
// Plays the window manager on the X server of $DISPLAY (Xvfb): one window of
// a given process, named as the active window on the root window.

#include "platform/x11_atom.h"

#include <cstdint>
#include <sys/types.h>

class X11WindowManagerStandIn {
public:
    X11WindowManagerStandIn() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (!IsConnected())
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    ~X11WindowManagerStandIn()
    {
        if (IsConnected()) {
            Deactivate();
            xcb_destroy_window(connection_, window_);
            xcb_flush(connection_);
        }
        xcb_disconnect(connection_);
    }
    X11WindowManagerStandIn(const X11WindowManagerStandIn&) = delete;
    X11WindowManagerStandIn& operator=(const X11WindowManagerStandIn&) = delete;

    bool IsConnected() const { return xcb_connection_has_error(connection_) == 0; }

    // The window belongs to `pid` and is the active one. A window manager
    // names it as a WINDOW; a hand-set property may be a CARDINAL.
    void ActivateWindowOf(pid_t pid, xcb_atom_t type = XCB_ATOM_WINDOW)
    {
        const uint32_t value = static_cast<uint32_t>(pid);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, InternX11Atom(connection_, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                            32, 1, &value);
        SetActive(window_, type);
    }
    // No window is active.
    void Deactivate() { SetActive(XCB_WINDOW_NONE, XCB_ATOM_WINDOW); }

private:
    void SetActive(uint32_t window, xcb_atom_t type)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, InternX11Atom(connection_, "_NET_ACTIVE_WINDOW"), type,
                            32, 1, &window);
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};
