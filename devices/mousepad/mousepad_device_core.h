#pragma once
// The mouse pad as its page drives it, without widgets: the information
// block and the lighting block of the current device profile, read and
// written over the page's command channel. Every operation returns a
// CommandResult code (1 success, 0 device not ready or no reply, negative
// channel codes) and changes nothing it holds when an exchange fails.

#include "devices/mousepad/mousepad_settings_block.h"
#include "transport/command_channel.h"

#include <array>

class CMousePadDeviceCore {
public:
    explicit CMousePadDeviceCore(CCommandChannel& channel) : channel_(channel) {}

    // Reads the information block inside a configuration exchange.
    int ReadInfo();
    // Reads the current device profile number P, then the lighting block at
    // P x kPadReadSpan.
    int ReadSettings();
    // Writes `bytes` (as the pad holds them) at slot x kPadWriteSpan inside a
    // configuration exchange; 1 only when the memory write and the exchange
    // around it succeeded.
    int WriteBlock(const MousePadBlock& bytes, uint8_t slot);

    const std::array<uint8_t, kInfoBlockSize>& InfoBlock() const { return info_; }
    uint8_t CurrentProfile() const { return currentProfile_; }
    // The block as last read, as the pad holds it (byte 0 as read).
    const MousePadBlock& Block() const { return block_; }

private:
    CCommandChannel& channel_;
    std::array<uint8_t, kInfoBlockSize> info_{};
    uint8_t currentProfile_ = 0;
    MousePadBlock block_{};
};
