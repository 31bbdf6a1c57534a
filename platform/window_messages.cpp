/*
 * Window messages inside one process: each CMessageEndpoint sits in a process-wide registry under
 * a numeric handle, and messages travel as custom Qt events posted to the endpoint's thread. Post
 * and Broadcast queue and return. Send calls the handler directly on the endpoint's own thread, or
 * queues the event with a shared PendingSend and blocks until event() stores the result or
 * ReleasePending (from Close, the destructor or EndWindowMessages) marks it done with result 0.
 * One mutex guards all of it.
 */
#include "platform/window_messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QThread>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

// Gives Send the endpoint's private handler for the same-thread direct call.
struct MessageEndpointAccess {
    static IMessageHandler& Handler(CMessageEndpoint& endpoint) { return endpoint.handler_; }
};

namespace {

struct MessageRecord {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::optional<QByteArray> bytes;  // set: lParam carries dwData
};

// One waiting SendWindowMessage.
struct PendingSend {
    bool done = false;
    LRESULT result = 0;
};

const QEvent::Type kMessageEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent : public QEvent {
public:
    MessageEvent(MessageRecord record, std::shared_ptr<PendingSend> pending)
        : QEvent(kMessageEventType), record(std::move(record)), pending(std::move(pending))
    {
    }
    MessageRecord record;
    // Shared by the blocked sender and the queued event, so either may finish first: a released
    // sender returns while the event still holds the record, and event() then sees done and skips
    // the handler.
    std::shared_ptr<PendingSend> pending;  // null for posted messages
};

struct EndpointEntry {
    CMessageEndpoint* endpoint;
    bool receivesBroadcasts;
    // A closed entry stays in the map until the endpoint is destroyed; OpenEntry treats it like a
    // missing one.
    bool closed = false;
    std::vector<std::shared_ptr<PendingSend>> pending;
};

// Everything shared between threads sits behind one lock.
struct Registry {
    std::mutex mutex;
    std::condition_variable sendDone;
    QHash<WindowHandle, EndpointEntry> endpoints;
    QHash<QString, UINT> registeredNames;  // case-folded: names match without case
    // Numbers go out in order of first registration; 0xC000 to 0xFFFF allows 16384 names.
    UINT nextRegistered = kFirstRegisteredMessage;
    // Starts at 1 because 0 means no window, and only grows, so no handle is given to a second
    // endpoint.
    WindowHandle nextHandle = 1;
    bool loopEnded = false;
    bool quitHooked = false;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Caller holds the lock.
void ReleasePending(Registry& registry, EndpointEntry& entry)
{
    // Each waiting send is marked done with its result untouched, so every blocked Send wakes on
    // the shared condition variable and returns 0.
    for (auto& pending : entry.pending)
        pending->done = true;
    entry.pending.clear();
    registry.sendDone.notify_all();
}

EndpointEntry* OpenEntry(Registry& registry, WindowHandle window)
{
    auto it = registry.endpoints.find(window);
    // After EndWindowMessages every handle counts as closed, so nothing new is queued once the
    // loop is gone.
    if (it == registry.endpoints.end() || it->closed || registry.loopEnded)
        return nullptr;
    return &*it;
}

LRESULT Deliver(IMessageHandler& handler, const MessageRecord& record)
{
    if (!record.bytes)
        return handler.OnWindowMessage(record.message, record.wParam, record.lParam);
    // The record lives on this stack frame: the struct and lpData are valid only during the
    // handler call.
    const COPYDATASTRUCT data{static_cast<std::uintptr_t>(record.lParam),
                              static_cast<std::uint32_t>(record.bytes->size()),
                              record.bytes->constData()};
    return handler.OnWindowMessage(record.message, record.wParam,
                                   reinterpret_cast<LPARAM>(&data));
}

bool Post(WindowHandle window, MessageRecord record)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    EndpointEntry* entry = OpenEntry(registry, window);
    if (!entry)
        return false;
    QCoreApplication::postEvent(entry->endpoint, new MessageEvent(std::move(record), nullptr));
    return true;
}

LRESULT Send(WindowHandle window, MessageRecord record)
{
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    EndpointEntry* entry = OpenEntry(registry, window);
    if (!entry)
        return 0;
    CMessageEndpoint* endpoint = entry->endpoint;
    // Waiting here would never end, since this very thread must run the event.
    if (endpoint->thread() == QThread::currentThread()) {
        // Same thread: a plain call, as the window's own thread would make it.
        lock.unlock();
        return Deliver(MessageEndpointAccess::Handler(*endpoint), record);
    }
    auto pending = std::make_shared<PendingSend>();
    // Listed before posting and under the same lock, so a Close or destructor that comes before
    // the event is handled still finds and releases this sender.
    entry->pending.push_back(pending);
    QCoreApplication::postEvent(endpoint, new MessageEvent(std::move(record), pending));
    // The predicate filters out spurious wake-ups and notify_all calls meant for other senders.
    registry.sendDone.wait(lock, [&] { return pending->done; });
    return pending->result;
}

int Broadcast(const MessageRecord& record)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (registry.loopEnded)
        return 0;
    int count = 0;
    for (auto& entry : registry.endpoints) {
        if (entry.closed || !entry.receivesBroadcasts)
            continue;
        // Each endpoint gets its own copy of the record, bytes included; the count is of events
        // queued, not of messages handled.
        QCoreApplication::postEvent(entry.endpoint, new MessageEvent(record, nullptr));
        ++count;
    }
    return count;
}

}  // namespace

UINT RegisterWindowMessage(const QString& name)
{
    if (name.isEmpty())
        return 0;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Folding case lets "Refresh" and "REFRESH" share one key and so one number.
    const QString key = name.toCaseFolded();
    auto it = registry.registeredNames.find(key);
    if (it != registry.registeredNames.end())
        return *it;
    // Once 0xFFFF has gone out, nextRegistered is 0x10000: new names get 0, while names already
    // known still find their number.
    if (registry.nextRegistered > kLastRegisteredMessage)
        return 0;
    const UINT number = registry.nextRegistered++;
    registry.registeredNames.insert(key, number);
    return number;
}

UINT FindRegisteredMessage(const QString& name)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.registeredNames.value(name.toCaseFolded(), 0);
}

CMessageEndpoint::CMessageEndpoint(IMessageHandler& handler, bool receivesBroadcasts)
    : handler_(handler), handle_([&] {
          Registry& registry = TheRegistry();
          std::lock_guard lock(registry.mutex);
          const WindowHandle handle = registry.nextHandle++;
          registry.endpoints.insert(handle, EndpointEntry{this, receivesBroadcasts, false, {}});
          return handle;
      }())
{
    Registry& registry = TheRegistry();
    bool hookQuit = false;
    {
        std::lock_guard lock(registry.mutex);
        // Only the first endpoint built while an application object exists connects aboutToQuit;
        // endpoints built before it hook nothing. The flag is decided under the lock, the connect
        // runs after it.
        hookQuit = !registry.quitHooked && QCoreApplication::instance() != nullptr;
        registry.quitHooked = registry.quitHooked || hookQuit;
    }
    if (hookQuit)
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         &EndWindowMessages);
}

CMessageEndpoint::~CMessageEndpoint()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.endpoints.find(handle_);
    if (it == registry.endpoints.end())
        return;
    // Senders are released before the entry goes, since afterwards nothing could reach their
    // PendingSend.
    ReleasePending(registry, *it);
    registry.endpoints.erase(it);
}

void CMessageEndpoint::Close()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.endpoints.find(handle_);
    if (it == registry.endpoints.end())
        return;
    it->closed = true;
    ReleasePending(registry, *it);
}

bool CMessageEndpoint::IsClosed() const
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.endpoints.find(handle_);
    return it == registry.endpoints.end() || it->closed || registry.loopEnded;
}

bool CMessageEndpoint::event(QEvent* event)
{
    if (event->type() != kMessageEventType)
        return QObject::event(event);
    auto* message = static_cast<MessageEvent*>(event);
    // A send released meanwhile (window closing, loop ended) is not run.
    if (IsClosed() || (message->pending && message->pending->done))
        return true;
    const LRESULT result = Deliver(handler_, message->record);
    if (message->pending) {
        Registry& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        // Result and done are written under the lock the sender waits on, so the sender reads the
        // handler's result whole.
        message->pending->result = result;
        message->pending->done = true;
        auto it = registry.endpoints.find(handle_);
        if (it != registry.endpoints.end())
            std::erase(it->pending, message->pending);
        registry.sendDone.notify_all();
    }
    return true;
}

bool PostWindowMessage(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Post(window, MessageRecord{message, wParam, lParam, std::nullopt});
}

LRESULT SendWindowMessage(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Send(window, MessageRecord{message, wParam, lParam, std::nullopt});
}

bool PostWindowMessageData(WindowHandle window, UINT message, WPARAM wParam,
                           std::uintptr_t dwData, const QByteArray& bytes)
{
    return Post(window, MessageRecord{message, wParam, static_cast<LPARAM>(dwData), bytes});
}

LRESULT SendWindowMessageData(WindowHandle window, UINT message, WPARAM wParam,
                              std::uintptr_t dwData, const QByteArray& bytes)
{
    return Send(window, MessageRecord{message, wParam, static_cast<LPARAM>(dwData), bytes});
}

LRESULT SendCopyData(WindowHandle window, WindowHandle from, std::uintptr_t dwData,
                     const QByteArray& bytes)
{
    return SendWindowMessageData(window, WM_COPYDATA, static_cast<WPARAM>(from), dwData, bytes);
}

int BroadcastWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Broadcast(MessageRecord{message, wParam, lParam, std::nullopt});
}

int BroadcastWindowMessageData(UINT message, WPARAM wParam, std::uintptr_t dwData,
                               const QByteArray& bytes)
{
    return Broadcast(MessageRecord{message, wParam, static_cast<LPARAM>(dwData), bytes});
}

bool IsWindowHandle(WindowHandle window)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return OpenEntry(registry, window) != nullptr;
}

int WaitingSends(WindowHandle window)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = registry.endpoints.find(window);
    // A closed window reports none, since Close empties its list.
    return it == registry.endpoints.end() ? 0 : static_cast<int>(it->pending.size());
}

void EndWindowMessages()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Set before the releases, so a Send that takes the lock afterwards finds no open entry and
    // returns 0 instead of waiting.
    registry.loopEnded = true;
    for (auto& entry : registry.endpoints)
        ReleasePending(registry, entry);
}
