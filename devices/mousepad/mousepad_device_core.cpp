/*
 * Reads and writes the pad's memory through the command channel; the information read and the
 * block write run inside ConfigSession, the settings read as two plain memory reads. Members
 * change only after a successful read.
 */
#include "devices/mousepad/mousepad_device_core.h"

#include "devices/page/config_session.h"

#include <algorithm>

int CMousePadDeviceCore::ReadInfo()
{
    if (!channel_.IsOpen())
        return kResultNoReply;
    std::array<uint8_t, kInfoBlockSize> info{};
    const int result = ConfigSession(channel_, [&] { return channel_.ReadInfoBlock(info.data()); });
    if (result == kResultSuccess)
        info_ = info;
    return result;
}

int CMousePadDeviceCore::ReadSettings()
{
    if (!channel_.IsOpen())
        return kResultNoReply;
    uint8_t profile = 0;
    int result = channel_.ReadMemory(&profile, 1, kPadCurrentProfile);
    if (result != kResultSuccess)
        return result;
    std::array<uint8_t, kPadReadSize> read{};
    // The profile byte picks the offset: profile 2 reads kPadReadSize bytes at 2 × kPadReadSpan,
    // of which the first kPadBlockSize are kept.
    result = channel_.ReadMemory(read.data(), kPadReadSize, static_cast<uint16_t>(profile * kPadReadSpan));
    if (result != kResultSuccess)
        return result;
    currentProfile_ = profile;
    std::copy_n(read.begin(), kPadBlockSize, block_.begin());
    return kResultSuccess;
}

int CMousePadDeviceCore::WriteBlock(const MousePadBlock& bytes, uint8_t slot)
{
    if (!channel_.IsOpen())
        return kResultNoReply;
    // Writes are placed by kPadWriteSpan, not by the read span.
    const auto offset = static_cast<uint16_t>(slot * kPadWriteSpan);
    return ConfigSession(channel_, [&] { return channel_.WriteMemory(bytes.data(), kPadBlockSize, offset); });
}
