/*
 * Carries command frames to the device's control interface, on the cable or through the receiver,
 * and builds every command operation on a single exchange. Operations build 64-byte frames.
 * ExchangeFrame takes the command or stream lock and passes each frame to Transfer or
 * TransferQuiet. Those hold the interface's exchange lock, write the request and read until a
 * reply echoes the request's command byte. ExchangeFrame then turns the reply's status byte into a
 * result. Chunked operations split a length into frames of the current chunk size, moving the
 * frame offset by each chunk. SetConnectionMode chooses the interface, chunk size and time-outs
 * for the exchanges that follow.
 */
#include "transport/command_channel.h"

#include "platform/diag_log.h"
#include "platform/interprocess_lock.h"
#include "platform/trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Each time-out bounds the device write and read and also the wait for the exchange lock. The
// quiet exchanges use the shorter receiver time-out.
constexpr int kCableTimeoutMs = 1000;
constexpr int kReceiverTimeoutMs = 5000;
constexpr int kQuietReceiverTimeoutMs = 500;
// The device needs this pause between a request and the read of its reply.
constexpr std::chrono::milliseconds kReplyPause{10};
constexpr std::chrono::milliseconds kEndConfigPause{10};
// The device offset of each key-table block: block n starts at n * 512.
constexpr int kKeyTableBlockSpan = 512;
// Two trace lines of this many bytes cover one 64-byte frame.
constexpr size_t kTraceLineBytes = 32;
constexpr const char* kLinkLostLogLine = "Hid2_4GDeviceIsLink>0xAA    false";
// The receiver gave no usable answer at all: not the same as "not linked".
constexpr const char* kLinkCheckFailedLogLine = "Hid2_4GDeviceIsLink>0xAA    no answer, result ";
constexpr const char* kLockWaitLogLine = "exchange lock: another program kept the device busy for ";

// An exchange's hold on its interface's exchange lock, for the scope's lifetime.
class ExchangeHold {
public:
    ExchangeHold(std::shared_ptr<CInterprocessLock> lock, int timeoutMs) : lock_(std::move(lock))
    {
        // A null lock means the interface was closed when the lock was looked up, so the exchange
        // goes ahead without waiting. lock_ is therefore never null in the log line below.
        held_ = !lock_ || lock_->Lock(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs));
        if (!held_)
            WriteLogLine(kLockWaitLogLine + std::to_string(timeoutMs) + " ms (" + lock_->Path() + ")");
    }
    ~ExchangeHold()
    {
        // Only a lock actually taken is released, so a timed-out wait never unlocks another
        // holder's lock.
        if (held_ && lock_)
            lock_->Unlock();
    }
    ExchangeHold(const ExchangeHold&) = delete;
    ExchangeHold& operator=(const ExchangeHold&) = delete;

    bool Held() const { return held_; }

private:
    std::shared_ptr<CInterprocessLock> lock_;
    bool held_ = false;
};

// Counts one running exchange for the lifetime of the scope.
class BusyScope {
public:
    // Counted only inside an exchange, so IsBusy() sees exchanges already under way and never a
    // suspended call.
    explicit BusyScope(std::atomic<int>& busy) : busy_(busy) { ++busy_; }
    ~BusyScope() { --busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    std::atomic<int>& busy_;
};

CommandFrame BuildFrame(uint8_t command, uint8_t length, uint16_t offset, const uint8_t* data)
{
    CommandFrame frame{};
    frame[kFrameReportId] = kCommandReportId;
    frame[kFrameCommand] = command;
    frame[kFrameLength] = length;
    // The offset is stored low byte first. For example, 0x0123 becomes 0x23 then 0x01.
    SetFrameOffset(frame, offset);
    if (data != nullptr)
        std::memcpy(frame.data() + kFramePayload, data, length);
    // The checksum is computed last, after command, length, offset and payload are in place,
    // because it sums bytes 3..63.
    StoreChecksum(frame);
    return frame;
}

CommandFrame PaddedFrame(const uint8_t* bytes, size_t length)
{
    CommandFrame frame{};
    // Longer input is cut at 64 bytes; shorter input is zero-filled to a full frame.
    std::memcpy(frame.data(), bytes, std::min(length, kCommandFrameSize));
    return frame;
}

void TraceFrame(const char* title, const CommandFrame& frame)
{
    // Checked first so the hex formatting costs nothing when tracing is off.
    if (!TraceEnabled())
        return;
    Trace(title);
    Trace(FormatFrameTraceLine(frame.data()));
    Trace(FormatFrameTraceLine(frame.data() + kTraceLineBytes));
}

}  // namespace

std::string FormatFrameTraceLine(const uint8_t* bytes)
{
    std::string line;
    char hex[4];
    for (size_t i = 0; i < kTraceLineBytes; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        line += hex;
        if (i + 1 == kTraceLineBytes)
            break;
        // Every fourth byte ends a group. The separator after the groups ending at 3, 7 and 11 is
        // three blanks, and after those ending at 15..27 it is two. One line therefore has 64 hex
        // digits, 24 single blanks inside groups and 9 + 8 blanks between groups, 105 characters
        // in all.
        const bool groupEnd = i % 4 == 3;
        line += !groupEnd ? " " : (i < 12 ? "   " : "  ");
    }
    return line;
}

void CCommandChannel::SetConnectionMode(int mode)
{
    // Any mode other than kReceiverMode, kCableMode included, selects the cable with its 56-byte
    // chunks; the receiver gets 24-byte chunks.
    receiverMode_ = mode == kReceiverMode;
    maxChunk_ = receiverMode_ ? kReceiverChunk : kCableChunk;
}

bool CCommandChannel::SetBlockSize(uint16_t size)
{
    // An oversized size leaves the previous block size in place.
    if (size > kMaxBlockSize)
        return false;
    blockSize_ = size;
    return true;
}

uint8_t CCommandChannel::WideChunk(uint8_t cableChunk) const
{
    // Through the receiver byte 32 of every request carries the receiver's
    // marker, so no data may reach it there.
    return receiverMode_ ? kReceiverChunk : cableChunk;
}

std::recursive_mutex& CCommandChannel::LockFor(FrameLock lock)
{
    return lock == FrameLock::kStream ? streamLock_ : commandLock_;
}

std::shared_ptr<CInterprocessLock> CCommandChannel::ExchangeLockOf(bool receiver)
{
    // The path is read before the guard is taken, so the device call never runs under
    // exchangeLocksGuard_.
    CHidDevice& device = receiver ? receiver_ : cable_;
    const std::string path = device.ExchangeLockPath();
    std::lock_guard guard(exchangeLocksGuard_);
    ExchangeLock& bound = receiver ? receiverExchangeLock_ : cableExchangeLock_;
    // The lock is made anew when the interface's lock path changed. While the device is closed the
    // stored lock stays null, so every call checks again until the device opens. The returned
    // shared_ptr keeps a replaced lock alive until the exchange that holds it ends.
    if (!bound.lock || bound.path != path) {
        bound.path = path;
        bound.lock = device.IsOpen() ? std::make_shared<CInterprocessLock>(path) : nullptr;
    }
    return bound.lock;
}

bool CCommandChannel::WriteRequest(CHidDevice& device, CommandFrame& frame, int timeoutMs, bool receiver)
{
    // A late or doubled reply to an earlier request would otherwise be taken
    // for this one's. The control interface carries no notifications, so
    // nothing else is lost.
    if (!device.FlushQueue())
        Trace("input queue flush failed");
    // The checksum stays as it was computed without the marker.
    if (receiver)
        frame[kFrameReceiverMarker] = kReceiverMarkerValue;
    uint32_t written = 0;
    // A short write counts as a failure just like an error from the device.
    return device.Write(frame.data(), kCommandFrameSize, &written, timeoutMs) != 0 && written == kCommandFrameSize;
}

bool CCommandChannel::ReadReply(CHidDevice& device, uint8_t* reply, size_t replyLength, uint32_t* bytesRead,
                                int timeoutMs)
{
    // The buffer is cleared first so a short or failed read leaves zeros rather than stale bytes.
    std::memset(reply, 0, replyLength);
    uint32_t count = 0;
    const bool read = device.Read(reply, static_cast<uint32_t>(replyLength), &count, timeoutMs) != 0;
    if (bytesRead != nullptr)
        *bytesRead = count;
    // A reply shorter than asked for carries no trustworthy header or data.
    return read && count >= std::min(replyLength, kCommandFrameSize);
}

int CCommandChannel::Transfer(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
                              uint32_t* bytesRead)
{
    // A suspended channel sends nothing and reports success without touching reply or bytesRead.
    if (suspended_)
        return kResultSuccess;
    BusyScope busy(busy_);
    if (bytesRead != nullptr)
        *bytesRead = 0;
    // The reply must reach at least the status byte (index 7), or the caller could not judge the
    // result.
    if (!open_ || replyLength <= kFrameStatus)
        return kResultNoReply;

    CommandFrame frame = PaddedFrame(request, requestLength);
    TraceFrame("命令", frame);
    // The mode is read once, so a mode change during the exchange cannot mix interfaces or
    // time-outs.
    const bool receiver = receiverMode_;
    CHidDevice& device = receiver ? receiver_ : cable_;
    const int timeoutMs = receiver ? kReceiverTimeoutMs : kCableTimeoutMs;

    // Taken after the busy count and before any traffic. A wait longer than the time-out ends the
    // exchange with kResultBusy without sending anything.
    const ExchangeHold hold(ExchangeLockOf(receiver), timeoutMs);
    if (!hold.Held())
        return kResultBusy;
    int result = kResultNoReply;
    // A reply whose command byte differs from the request's triggers one full resend: flush, write
    // and read again. After a second mismatch the exchange reports no reply.
    for (int attempt = 1;; ++attempt) {
        {
            std::lock_guard transfer(transferLock_);
            if (!WriteRequest(device, frame, timeoutMs, receiver))
                return kResultWriteFailed;
        }
        // The transfer lock is dropped after the write and taken again for the pause and the read.
        std::lock_guard transfer(transferLock_);
        std::this_thread::sleep_for(kReplyPause);
        if (!ReadReply(device, reply, replyLength, bytesRead, timeoutMs)) {
            result = kResultNoReply;
            break;
        }
        if (reply[kFrameCommand] == frame[kFrameCommand]) {
            result = kResultSuccess;
            break;
        }
        // Through the receiver, a link-check echo in answer to another command means the receiver
        // could not reach its mouse.
        if (receiver && reply[kFrameCommand] == kCmdCheckLink) {
            result = kResultNotLinked;
            break;
        }
        // Two mismatching replies in a row: nothing valid was read.
        if (attempt == 2) {
            result = kResultNoReply;
            break;
        }
    }
    // The trace shows the reply even when the exchange failed, unless the write failed or the lock
    // was not held.
    TraceFrame("返回", PaddedFrame(reply, replyLength));
    return result;
}

int CCommandChannel::TransferQuiet(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                   size_t replyLength, uint32_t* bytesRead)
{
    if (suspended_)
        return kResultSuccess;
    BusyScope busy(busy_);
    if (bytesRead != nullptr)
        *bytesRead = 0;
    if (!open_ || replyLength <= kFrameStatus)
        return kResultNoReply;

    CommandFrame frame = PaddedFrame(request, requestLength);
    const bool receiver = receiverMode_;
    CHidDevice& device = receiver ? receiver_ : cable_;
    const int timeoutMs = receiver ? kQuietReceiverTimeoutMs : kCableTimeoutMs;
    // The same exchange-lock wait as in Transfer, but with the quiet time-out.
    const ExchangeHold hold(ExchangeLockOf(receiver), timeoutMs);
    if (!hold.Held())
        return kResultBusy;
    {
        std::lock_guard transfer(transferLock_);
        uint32_t written = 0;
        // Unlike Transfer, this write neither flushes the input queue nor sets the receiver
        // marker.
        if (device.Write(frame.data(), kCommandFrameSize, &written, timeoutMs) == 0 || written != kCommandFrameSize)
            return kResultWriteFailed;
    }
    std::lock_guard transfer(transferLock_);
    // Up to two reads follow a single write: a reply with another command byte is skipped once,
    // without resending.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ReadReply(device, reply, replyLength, bytesRead, timeoutMs))
            return kResultNoReply;
        if (reply[kFrameCommand] == frame[kFrameCommand])
            return kResultSuccess;
        if (receiver && reply[kFrameCommand] == kCmdCheckLink)
            return kResultNotLinked;
    }
    return kResultNoReply;
}

int CCommandChannel::ExchangeFrame(const CommandFrame& request, CommandFrame& reply, FrameLock lock,
                                   Direction direction, bool quiet)
{
    // The reply is cleared before anything else, so every early return hands back a zeroed frame.
    reply.fill(0);
    // A suspended channel sends nothing; a read then has nothing to hand back.
    if (suspended_ && direction == Direction::kRead)
        return kResultNoReply;
    std::unique_lock<std::recursive_mutex> frameLock;
    // kNone leaves frameLock empty, so no frame lock is taken.
    if (lock != FrameLock::kNone)
        frameLock = std::unique_lock(LockFor(lock));
    const int result = quiet ? TransferQuiet(request.data(), request.size(), reply.data(), reply.size(), nullptr)
                             : Transfer(request.data(), request.size(), reply.data(), reply.size(), nullptr);
    if (result != kResultSuccess)
        return result;
    // The device's own verdict is checked only after the exchange itself succeeded.
    if (reply[kFrameStatus] == kStatusFailed)
        return kResultStatusFailed;
    if (reply[kFrameStatus] == kStatusRefused)
        return kResultStatusRefused;
    return kResultSuccess;
}

int CCommandChannel::SingleFrame(uint8_t command)
{
    CommandFrame reply;
    return ExchangeFrame(BuildFrame(command, 0, 0, nullptr), reply, FrameLock::kCommand, Direction::kWrite);
}

int CCommandChannel::ReadChunked(const Chunking& how, uint8_t* destination)
{
    // Each chunk covers at most how.chunk bytes at offset base + position. For example, total 100
    // with chunk 24 sends lengths 24, 24, 24, 24, 4 at offsets base+0, +24, +48, +72, +96. A total
    // of 0 sends nothing and succeeds.
    for (int position = 0; position < how.total; position += how.chunk) {
        const auto length = static_cast<uint8_t>(std::min<int>(how.chunk, how.total - position));
        CommandFrame reply;
        const int result =
            ExchangeFrame(BuildFrame(how.command, length, static_cast<uint16_t>(how.base + position), nullptr), reply,
                          how.lock, Direction::kRead);
        if (result != kResultSuccess)
            return result;
        // Each chunk is copied as soon as it arrives. Chunks read before a failure stay in
        // destination; ReadInfoBlock avoids this with a staging buffer.
        std::memcpy(destination + position, reply.data() + kFramePayload, length);
    }
    return kResultSuccess;
}

int CCommandChannel::WriteChunked(const Chunking& how, const uint8_t* source, uint16_t* confirmed)
{
    if (confirmed != nullptr)
        *confirmed = 0;
    for (int position = 0; position < how.total; position += how.chunk) {
        const auto length = static_cast<uint8_t>(std::min<int>(how.chunk, how.total - position));
        // busy_ counts only exchanges in Transfer and TransferQuiet, and this thread is in none of
        // them here, so a dropped chunk means another exchange is running. The chunk is skipped
        // without an error and without updating confirmed.
        if (how.streaming && IsBusy()) {
            Trace("放弃灯光数据");
            continue;
        }
        CommandFrame reply;
        const CommandFrame request =
            BuildFrame(how.command, length, static_cast<uint16_t>(how.base + position), source + position);
        // Streaming chunks use the quiet exchange.
        const int result = ExchangeFrame(request, reply, how.lock, Direction::kWrite, how.streaming);
        if (result != kResultSuccess)
            return result;
        if (confirmed != nullptr)
            *confirmed = static_cast<uint16_t>(position + length);
    }
    return kResultSuccess;
}

int CCommandChannel::BeginConfig()
{
    return SingleFrame(kCmdBeginConfig);
}

int CCommandChannel::EndConfig()
{
    // The pause comes before the end-of-configuration frame is sent.
    std::this_thread::sleep_for(kEndConfigPause);
    return SingleFrame(kCmdEndConfig);
}

int CCommandChannel::ResumeLighting()
{
    return SingleFrame(kCmdResumeLighting);
}

int CCommandChannel::ReadInfoBlock(uint8_t* block)
{
    // Staging keeps block untouched unless every chunk was read.
    uint8_t collected[kInfoBlockSize] = {};
    const int result =
        ReadChunked({kCmdReadInfoBlock, kInfoBlockSize, 0, maxChunk_, FrameLock::kCommand}, collected);
    if (result == kResultSuccess)
        std::memcpy(block, collected, kInfoBlockSize);
    return result;
}

int CCommandChannel::WriteInfoBlock(const uint8_t* block)
{
    // On the cable the whole info block travels in a single frame. Through the receiver it is
    // split into 24-byte chunks.
    return WriteChunked({kCmdWriteInfoBlock, kInfoBlockSize, 0, WideChunk(kInfoBlockSize), FrameLock::kCommand},
                        block);
}

int CCommandChannel::ReadMemory(uint8_t* data, uint16_t length, uint16_t baseOffset)
{
    return ReadChunked({kCmdReadMemory, length, baseOffset, maxChunk_, FrameLock::kCommand}, data);
}

int CCommandChannel::WriteMemory(const uint8_t* data, uint16_t length, uint16_t baseOffset, uint16_t* confirmed)
{
    return WriteChunked({kCmdWriteMemory, length, baseOffset, maxChunk_, FrameLock::kCommand}, data, confirmed);
}

int CCommandChannel::ReadKeyTable(uint8_t* table)
{
    return ReadChunked({kCmdReadKeyTable, blockSize_, 0, maxChunk_, FrameLock::kCommand}, table);
}

int CCommandChannel::WriteKeyTable(const uint8_t* table, int blockIndex, uint16_t* confirmed)
{
    // Only block 0 is accepted, so the base offset computed below is always 0.
    if (blockIndex != 0)
        return kResultBadBlockIndex;
    const auto base = static_cast<uint16_t>(blockIndex * kKeyTableBlockSpan);
    return WriteChunked({kCmdWriteKeyTable, blockSize_, base, maxChunk_, FrameLock::kCommand}, table, confirmed);
}

int CCommandChannel::ReadKeyColors(uint8_t* data, uint16_t length, int slot, int stride)
{
    // The product is cut to 16 bits. For example, slot 3 with stride 128 gives offset 384.
    const auto base = static_cast<uint16_t>(slot * stride);
    return ReadChunked({kCmdReadKeyColors, length, base, maxChunk_, FrameLock::kCommand}, data);
}

int CCommandChannel::WriteKeyColors(const uint8_t* data, uint16_t length, int slot, int stride)
{
    const auto base = static_cast<uint16_t>(slot * stride);
    // The stream lock, not the command lock, orders these writes with the streamed light frames.
    return WriteChunked({kCmdWriteKeyColors, length, base, maxChunk_, FrameLock::kStream}, data);
}

int CCommandChannel::StreamLightFrame(const uint8_t* data, uint16_t length)
{
    // The trailing true marks the write as streaming: quiet exchanges, with chunks dropped while
    // busy.
    return WriteChunked({kCmdStreamLightFrame, length, 0, maxChunk_, FrameLock::kStream, true}, data);
}

int CCommandChannel::WriteMacroData(const uint8_t* data, uint16_t length)
{
    return WriteChunked({kCmdWriteMacroData, length, 0, maxChunk_, FrameLock::kCommand}, data);
}

int CCommandChannel::WriteRecoilData(const uint8_t* data, uint16_t length)
{
    // Under the command lock like every other chunked write, so its frames
    // never land between another thread's write and read.
    return WriteChunked({kCmdWriteRecoilData, length, 0, WideChunk(kCableChunk), FrameLock::kCommand}, data);
}

int CCommandChannel::ReadStatus(uint8_t* data, uint16_t length, uint16_t offset)
{
    // The whole read must fit one frame's 56 payload bytes.
    if (length > kFramePayloadSize)
        return kResultNoReply;
    CommandFrame reply;
    const int result = ExchangeFrame(BuildFrame(kCmdReadStatus, static_cast<uint8_t>(length), offset, nullptr),
                                     reply, FrameLock::kCommand, Direction::kRead);
    if (result == kResultSuccess)
        std::memcpy(data, reply.data() + kFramePayload, length);
    return result;
}

int CCommandChannel::ReadKeyAttributes(uint8_t* data)
{
    // For example, with the default block size 512 this reads 170 bytes.
    const auto length = static_cast<uint16_t>(blockSize_ / 3);
    return ReadChunked({kCmdReadKeyAttributes, length, 0, maxChunk_, FrameLock::kCommand}, data);
}

int CCommandChannel::LinkState()
{
    // The cable has no link to check, so it reports success with no traffic.
    if (!receiverMode_)
        return kResultSuccess;
    CommandFrame reply;
    const int result = ExchangeFrame(BuildFrame(kCmdCheckLink, 0, 0, nullptr), reply, FrameLock::kCommand,
                                     Direction::kRead);
    // Any failed exchange, a busy lock or a refused status included, is logged with its result
    // code and passed on unchanged.
    if (result != kResultSuccess) {
        WriteLogLine(kLinkCheckFailedLogLine + std::to_string(result));
        return result;
    }
    // The request echoes the link-check command, so Transfer accepts it. Only byte 9 then tells
    // whether the mouse is linked.
    if (reply[kFrameLinkState] != kLinkedValue) {
        WriteLogLine(kLinkLostLogLine);
        return kResultNotLinked;
    }
    return kResultSuccess;
}

bool CCommandChannel::CheckLink()
{
    return LinkState() == kResultSuccess;
}
