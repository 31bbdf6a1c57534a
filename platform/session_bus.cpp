#include "platform/session_bus.h"

#include "platform/trace.h"

#include <QDBusConnection>

void ConnectDesktopBuses()
{
    if (!QDBusConnection::sessionBus().isConnected())
        Trace("no session bus: screen readers cannot reach the window");
    // Whether it is there is said once the window follows sleep on it.
    QDBusConnection::systemBus();
}
