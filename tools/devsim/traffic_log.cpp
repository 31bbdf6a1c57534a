/*
 * Turns each virtual HID frame into one text line and appends it, with a local time stamp, to a
 * chosen output. DescribeFrame builds the line from a direction arrow, the interface name, the
 * frame type name and the payload size, then adds decoded fields for the frame type and a hex dump
 * of the payload. CTrafficLog keeps the output pointer and an owned file under one mutex.
 * SetTarget or SetStream choose the output, and Record and Note both go through Write, which drops
 * lines while no output is set and flushes after each one.
 */
#include "tools/devsim/traffic_log.h"

#include "tools/devsim/command_names.h"
#include "tools/devsim/report_descriptors.h"
#include "tools/devsim/device_protocol.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace devsim {

namespace {

// Gives the name printed in each log line; any type code not listed is logged as UNKNOWN instead
// of being rejected.
const char* FrameTypeName(uint8_t type)
{
    switch (type) {
    case vhid::kHello: return "HELLO";
    case vhid::kInput: return "INPUT";
    case vhid::kOutput: return "OUTPUT";
    case vhid::kSetOutput: return "SET_OUTPUT";
    case vhid::kAck: return "ACK";
    case vhid::kSetFeature: return "SET_FEATURE";
    case vhid::kFeature: return "FEATURE";
    case vhid::kGetFeature: return "GET_FEATURE";
    default: return "UNKNOWN";
    }
}

// Only these three report-carrying types have their payload decoded by DecodeReport; feature
// frames get only the hex dump.
bool IsReport(uint8_t type)
{
    return type == vhid::kInput || type == vhid::kOutput || type == vhid::kSetOutput;
}

std::string DecodeReport(const std::vector<uint8_t>& payload)
{
    char text[128];
    // A command frame is recognized only when both the exact size and the leading report id match,
    // and the size check is what lets the copy fill the fixed-size CommandFrame exactly.
    if (payload.size() == kCommandFrameSize && payload[0] == kCommandReportId) {
        CommandFrame frame;
        std::copy(payload.begin(), payload.end(), frame.begin());
        // Prints command name and code, length, offset, status, and whether the stored checksum
        // equals the one recomputed from the frame; snprintf cuts anything past 127 characters.
        std::snprintf(text, sizeof text, " %s(%02x) len=%u off=0x%04x status=%02x sum=%s",
                      CommandName(frame[kFrameCommand]), frame[kFrameCommand], frame[kFrameLength],
                      FrameOffset(frame), frame[kFrameStatus],
                      StoredChecksum(frame) == FrameChecksum(frame) ? "ok" : "BAD");
        return text;
    }
    if (payload.size() >= 3 && payload[0] == kNotificationReportId) {
        // The code is read little-endian: payload bytes 0x34, 0x12 after the report id print as
        // 0x1234.
        std::snprintf(text, sizeof text, " notification=0x%04x", payload[1] | (payload[2] << 8));
        return text;
    }
    if (payload.size() >= 3 && payload[0] == kHeadsetLightReportId) {
        std::snprintf(text, sizeof text, " light group=%02x plane=%02x", payload[1], payload[2]);
        return text;
    }
    // Other report ids or short payloads add no decoded text, so the line carries only the hex
    // dump.
    return "";
}

std::string DecodeFields(const vhid::Frame& frame)
{
    char text[128];
    if (frame.type == vhid::kHello) {
        // When DecodeHello yields nothing, the line says " malformed" instead of listing fields.
        if (const auto hello = vhid::DecodeHello(frame.payload)) {
            std::snprintf(text, sizeof text, " %04x:%04x v%04x usage %04x/%04x in=%u out=%u feature=%u",
                          hello->vendorId, hello->productId, hello->version, hello->usagePage, hello->usage,
                          hello->inputLength, hello->outputLength, hello->featureLength);
            return text;
        }
        return " malformed";
    }
    // An ACK whose first byte is 1 logs " accepted", and any other value logs " refused"; an empty
    // ACK payload adds nothing.
    if (frame.type == vhid::kAck && !frame.payload.empty())
        return frame.payload[0] == 1 ? " accepted" : " refused";
    if (IsReport(frame.type))
        return DecodeReport(frame.payload);
    return "";
}

std::string TimeStamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // Keeps only the milliseconds within the current second: ...123456 ms since the epoch gives
    // 456.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    // localtime_r fills the caller's struct instead of a shared static one.
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(ms));
    return text;
}

}  // namespace

std::string DescribeFrame(const std::string& interfaceName, Direction direction, const vhid::Frame& frame)
{
    // "<- " marks host-to-device frames and "-> " every other direction.
    std::string line = direction == Direction::HostToDevice ? "<- " : "-> ";
    line += interfaceName + " " + FrameTypeName(frame.type) + " " + std::to_string(frame.payload.size());
    line += DecodeFields(frame);
    // HELLO payloads are not dumped because their decoded fields already cover them; a payload
    // {0x01, 0xab} appends " | 01 ab".
    if (frame.type != vhid::kHello && !frame.payload.empty()) {
        line += " |";
        // Four bytes hold the space, two hex digits and the terminator.
        char byte[4];
        for (uint8_t value : frame.payload) {
            std::snprintf(byte, sizeof byte, " %02x", value);
            line += byte;
        }
    }
    return line;
}

bool CTrafficLog::SetTarget(const std::string& path)
{
    // Holding the lock keeps Write from using the stream while the old file is closed and
    // replaced.
    std::lock_guard lock(mutex_);
    // Clearing the output first means every return below that does not set it leaves logging off.
    out_ = nullptr;
    if (file_.is_open())
        file_.close();
    // An empty path switches logging off and still counts as success.
    if (path.empty())
        return true;
    // "-" sends the log to standard error.
    if (path == "-") {
        out_ = &std::cerr;
        return true;
    }
    // Opens in append mode so earlier sessions stay in the file; on failure this returns false
    // with logging off.
    file_.open(path, std::ios::app);
    if (!file_)
        return false;
    out_ = &file_;
    return true;
}

void CTrafficLog::SetStream(std::ostream* stream)
{
    std::lock_guard lock(mutex_);
    // The stream is not owned and must outlive its use here; a file opened by SetTarget stays open
    // but is no longer written.
    out_ = stream;
}

void CTrafficLog::Record(const std::string& interfaceName, Direction direction, const vhid::Frame& frame)
{
    Write(DescribeFrame(interfaceName, direction, frame));
}

void CTrafficLog::Note(const std::string& text)
{
    // The "== " prefix tells free-text notes apart from frame lines.
    Write("== " + text);
}

void CTrafficLog::Write(const std::string& line)
{
    std::lock_guard lock(mutex_);
    // With no output chosen, lines are discarded without any error.
    if (out_ == nullptr)
        return;
    *out_ << TimeStamp() << ' ' << line << '\n';
    // Flushing each line keeps the log complete up to the last frame even if the process ends
    // abruptly.
    out_->flush();
}

}  // namespace devsim
