/*
 * Implements CHidDevice over two backends chosen by path prefix. Enumerate gathers virtual-bus
 * paths ahead of hidraw ones into a list that NextPath walks with a cursor. Open takes a share
 * claim, opens the backend handle, derives capabilities from the handle's info and installs
 * everything as one HidOpenInterface through State::Replace; Close calls Replace with an empty
 * one. Every read, write, set-report and flush runs inside an Operation that counts itself active
 * under the state's mutex. Replace can therefore raise the cancel signal, wait for that count to
 * reach zero, and only then swap the interface.
 */
#include "transport/hid_device.h"

#include "transport/hid_backend.h"
#include "transport/hid_capabilities.h"
#include "transport/hid_share_table.h"

#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace {

// HidD_SetOutputReport and HidD_FlushQueue take no time-out; the device gets this long.
constexpr int kControlTimeoutMs = 1000;

// Length of a UTF-8 path in UTF-16 units, terminator excluded.
size_t Utf16Units(const char* path)
{
    // Bytes that are not UTF-8 continuation bytes (10xxxxxx) count once, and lead bytes of 0xF0 or
    // above count twice. For example, the two bytes C3 A9 give 1, and a four-byte sequence
    // starting with F0 gives 2. Open refuses a path once this reaches kMaxPathUnits, so at most
    // 259 units pass.
    size_t units = 0;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(path); *at != 0; ++at) {
        if ((*at & 0xC0) != 0x80)
            units += (*at >= 0xF0) ? 2 : 1;  // four-byte sequences need a surrogate pair
    }
    return units;
}

// Text shorter than the prefix compares unequal, so a short path matches neither backend.
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

// Everything that exists only while an interface is open.
struct HidOpenInterface {
    HidAccess access;
    bool overlapped = false;
    std::string path;
    // Members are destroyed in reverse order, so a dropped interface releases its capabilities
    // first, then its share claim, then its handle.
    std::unique_ptr<HidBackendHandle> handle;
    std::unique_ptr<HidShareClaim> shareClaim;
    HidCapabilitySet capabilities;
    HidAttributes attributes;
    uint32_t interfaceNumber = 0;
    uint32_t collectionNumber = 0;
};

struct CHidDevice::State {
    std::vector<std::string> paths;
    // Index of the next path NextPath hands out; Enumerate and ClearPaths reset it to 0.
    size_t cursor = 0;

    HidOpenInterface open;

    // Reads and writes in progress; whoever replaces the open interface
    // wakes them and waits for them to leave.
    HidCancelSignal cancel;
    std::mutex lock;
    std::condition_variable idle;
    // activeOperations counts live Operations that took the handle. closers counts Replace calls
    // under way; while closers is above 0, no new Operation takes the handle.
    int activeOperations = 0;
    int closers = 0;

    // Swaps in another open interface (an empty one closes) once no read or
    // write uses the current one; gives the old one back for release.
    HidOpenInterface Replace(HidOpenInterface next)
    {
        std::unique_lock<std::mutex> guard(lock);
        // Raised before waiting, so no new read or write can start and keep the count from ever
        // reaching zero.
        ++closers;
        if (activeOperations > 0) {
            cancel.Raise();
            // Raise wakes calls that watch the cancel descriptor, and Abort reaches a blocked call
            // that does not watch it.
            if (open.handle != nullptr)
                open.handle->Abort();
            idle.wait(guard, [this] { return activeOperations == 0; });
        }
        // Lowered only after every operation has left, so calls on the next interface are not
        // woken by the old cancel.
        cancel.Lower();
        --closers;
        // The old interface leaves in next and is destroyed by the caller once the guard is gone,
        // so no handle or claim is released under the lock.
        std::swap(open, next);
        return next;
    }
};

// Keeps the open interface alive for one read or write.
class CHidDevice::Operation {
public:
    explicit Operation(State& state) : state_(state)
    {
        std::lock_guard<std::mutex> guard(state_.lock);
        // With no open interface, or with a closer waiting, handle_ stays null and the count is
        // untouched, so the caller sees a closed interface.
        if (state_.open.handle == nullptr || state_.closers > 0)
            return;
        // This raw pointer stays valid for the Operation's life, because Replace cannot swap while
        // activeOperations is above 0.
        handle_ = state_.open.handle.get();
        ++state_.activeOperations;
    }
    ~Operation()
    {
        if (handle_ == nullptr)
            return;
        std::lock_guard<std::mutex> guard(state_.lock);
        // The last operation to leave wakes the Replace waiting on idle.
        if (--state_.activeOperations == 0)
            state_.idle.notify_all();
    }
    HidBackendHandle* Handle() const { return handle_; }

private:
    State& state_;
    HidBackendHandle* handle_ = nullptr;
};

CHidDevice::CHidDevice() : d(std::make_unique<State>()) {}

CHidDevice::~CHidDevice()
{
    Close();
}

bool CHidDevice::Enumerate()
{
    // The result is true even when no interface is present.
    d->paths.clear();
    d->cursor = 0;
    AppendVirtualHidPaths(d->paths);
    AppendHidrawPaths(d->paths);
    return true;
}

const char* CHidDevice::NextPath()
{
    if (d->cursor >= d->paths.size())
        return nullptr;
    // The pointer stays valid until the next Enumerate or ClearPaths empties the list.
    return d->paths[d->cursor++].c_str();
}

void CHidDevice::ClearPaths()
{
    d->paths.clear();
    d->cursor = 0;
}

size_t CHidDevice::PathCount() const
{
    return d->paths.size();
}

bool CHidDevice::Open(const char* path, bool read, bool write, bool overlapped, bool exclusive)
{
    // The previous interface, with its handle and share claim, is released before the new claim is
    // taken.
    Close();
    // Without its cancel signal a blocked read could never be woken.
    if (path == nullptr || Utf16Units(path) >= kMaxPathUnits || d->cancel.Fd() < 0)
        return false;
    HidAccess access{read, write, exclusive};
    std::string openPath(path);
    auto shareClaim = HidShareClaim::Take(openPath, access);
    if (!shareClaim)
        return false;
    HidOpenInterface next;
    // A path with neither prefix leaves the handle null; Open then returns false and the claim is
    // dropped with the local.
    if (StartsWith(openPath, kVirtualHidPathPrefix))
        next.handle = OpenVirtualHid(openPath, access);
    else if (StartsWith(openPath, kHidrawPathPrefix))
        next.handle = OpenHidraw(openPath, access);
    if (!next.handle)
        return false;
    next.access = access;
    next.overlapped = overlapped;
    next.path = std::move(openPath);
    next.shareClaim = std::move(shareClaim);
    next.capabilities = BuildCapabilities(next.handle->Info());
    next.attributes = next.handle->Info().attributes;
    // Read from the path text: "...&mi_01&col02#..." gives interface 1 and collection 2.
    next.interfaceNumber = ParseInterfaceNumber(path);
    next.collectionNumber = ParseCollectionNumber(path);
    // The interface replaced (another Open may have raced this one) is released outside the lock.
    d->Replace(std::move(next));
    return true;
}

void CHidDevice::Close()
{
    d->Replace(HidOpenInterface{});
}

bool CHidDevice::IsOpen() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->open.handle != nullptr;
}

int CHidDevice::ActiveOperations() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->activeOperations;
}

int CHidDevice::Read(uint8_t* buffer, uint32_t length, uint32_t* bytesRead, int timeoutMs)
{
    // kTimedOut and kGone both become 0.
    return ReadInput(buffer, length, bytesRead, timeoutMs) == HidReadOutcome::kReport ? 1 : 0;
}

HidReadOutcome CHidDevice::ReadInput(uint8_t* buffer, uint32_t length, uint32_t* bytesRead, int timeoutMs)
{
    if (bytesRead != nullptr)
        *bytesRead = 0;
    Operation operation(*d);
    if (operation.Handle() == nullptr)
        return HidReadOutcome::kGone;
    // Checked only after the Operation, so a closed interface reports kGone even for a null
    // buffer.
    if (buffer == nullptr || length == 0)
        return HidReadOutcome::kTimedOut;
    const HidIoResult result = operation.Handle()->ReadReport(buffer, length, HidDeadline(timeoutMs), d->cancel.Fd());
    // Set to the backend's count even when the read failed.
    if (bytesRead != nullptr)
        *bytesRead = result.count;
    if (result.ok)
        return HidReadOutcome::kReport;
    return result.gone ? HidReadOutcome::kGone : HidReadOutcome::kTimedOut;
}

int CHidDevice::Write(const uint8_t* buffer, uint32_t length, uint32_t* bytesWritten, int timeoutMs)
{
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    Operation operation(*d);
    if (operation.Handle() == nullptr || buffer == nullptr)
        return 0;
    const HidIoResult result =
        operation.Handle()->WriteReport(buffer, length, HidDeadline(timeoutMs), d->cancel.Fd());
    if (bytesWritten != nullptr)
        *bytesWritten = result.count;
    // Success follows the backend's ok flag alone; the transferred count goes only through
    // bytesWritten.
    return result.ok ? 1 : 0;
}

bool CHidDevice::SetOutputReport(const uint8_t* report, uint32_t length)
{
    Operation operation(*d);
    if (operation.Handle() == nullptr || report == nullptr)
        return false;
    // The caller passes no time-out, so the deadline is kControlTimeoutMs; the cancel descriptor
    // still lets a closer wake it.
    return operation.Handle()->SetOutputReport(report, length, HidDeadline(kControlTimeoutMs), d->cancel.Fd());
}

bool CHidDevice::FlushQueue()
{
    Operation operation(*d);
    // FlushQueue gets no cancel descriptor, so it ends at its one-second deadline or through Abort
    // from a closer.
    return operation.Handle() != nullptr && operation.Handle()->FlushQueue(HidDeadline(kControlTimeoutMs));
}

bool CHidDevice::UnpackReport(const uint8_t* report, uint32_t reportLength, HidReportKind kind, HidDataItem* items,
                              uint32_t itemCount, const HidPreparsedData* preparsed) const
{
    return UnpackReportItems(report, reportLength, kind, items, itemCount, preparsed);
}

const std::string& CHidDevice::OpenPath() const
{
    return d->open.path;
}

std::string CHidDevice::ExchangeLockPath() const
{
    std::lock_guard<std::mutex> guard(d->lock);
    return d->open.handle != nullptr ? d->open.handle->Info().lockPath : std::string();
}

const HidAttributes& CHidDevice::Attributes() const
{
    return d->open.attributes;
}

const HidCaps& CHidDevice::Caps() const
{
    return d->open.capabilities.caps;
}

uint32_t CHidDevice::InterfaceNumber() const
{
    return d->open.interfaceNumber;
}

uint32_t CHidDevice::CollectionNumber() const
{
    return d->open.collectionNumber;
}

const HidPreparsedData* CHidDevice::PreparsedData() const
{
    return d->open.capabilities.preparsed.get();
}

uint8_t* CHidDevice::ReportBuffer(HidReportKind kind)
{
    // Indexed by HidReportKind, 0 to 2. Null when that kind's buffer is empty.
    std::vector<uint8_t>& buffer = d->open.capabilities.kinds[kind].reportBuffer;
    return buffer.empty() ? nullptr : buffer.data();
}

HidDataItem* CHidDevice::DataItems(HidReportKind kind)
{
    std::vector<HidDataItem>& items = d->open.capabilities.kinds[kind].items;
    return items.empty() ? nullptr : items.data();
}

uint32_t CHidDevice::DataItemCount(HidReportKind kind) const
{
    return static_cast<uint32_t>(d->open.capabilities.kinds[kind].items.size());
}

// Dispatches by prefix as Open does; any other path counts as absent.
bool HidInterfacePresent(const char* path)
{
    if (path == nullptr)
        return false;
    const std::string listed(path);
    if (StartsWith(listed, kVirtualHidPathPrefix))
        return VirtualHidPresent(listed);
    if (StartsWith(listed, kHidrawPathPrefix))
        return HidrawPresent(listed);
    return false;
}

// Case-insensitive search for the token, then "%x" right after it.
static uint16_t ParseHexAfter(const char* path, const char* token)
{
    // Only the first case-insensitive match of the token is read, and a match followed by no hex
    // digit returns 0 without searching further. For example, "VID_320F" gives 0x320F and "&col1A"
    // gives 0x1A.
    if (path == nullptr)
        return 0;
    const size_t tokenLength = std::strlen(token);
    for (const char* at = path; *at != 0; ++at) {
        if (strncasecmp(at, token, tokenLength) != 0)
            continue;
        unsigned int value = 0;
        return std::sscanf(at + tokenLength, "%x", &value) == 1 ? static_cast<uint16_t>(value & 0xFFFF) : 0;
    }
    return 0;
}

uint16_t ParseVid(const char* path)
{
    return ParseHexAfter(path, "vid_");
}

uint16_t ParsePid(const char* path)
{
    return ParseHexAfter(path, "pid_");
}

// A path without "&mi_" gives 0, the same as interface 0.
uint16_t ParseInterfaceNumber(const char* path)
{
    return ParseHexAfter(path, "&mi_");
}

uint16_t ParseCollectionNumber(const char* path)
{
    // The token includes the ampersand, so "col" without a leading "&" elsewhere in the path is
    // not matched.
    return ParseHexAfter(path, "&col");
}
