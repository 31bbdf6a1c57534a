#pragma once
// The numbers of the window messages the main window handles. The
// registered ones (instance, relay, lighting, status query, hook and game
// messages) are in registered_messages.h, the discovery's in
// main_discovery_sink.h.

#include "platform/window_messages.h"

// From the window system (the toolkit layer produces them from its events).
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_DISPLAYCHANGE = 0x007E;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_POWERBROADCAST = 0x0218;
inline constexpr UINT WM_MOUSEHOVER = 0x02A1;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr WPARAM PBT_APMSUSPEND = 4;
inline constexpr WPARAM PBT_APMRESUMEAUTOMATIC = 18;

// The program's own.
inline constexpr UINT WM_TOOLKIT_DPI_CHANGED = 1224;
