/*
 * Turns raw device bytes into text for the control tool: result codes, hex dumps, the info and
 * settings blocks, key-function codes and notification codes. The block decoders read fixed
 * offsets given by the memory-map constants and return ordered label and value pairs. A key code
 * is first looked up whole in a name table and, failing that, described by its type byte. Each
 * number passes through Format, which uses snprintf into a 64-byte buffer, so one formatted piece
 * longer than 63 characters is cut short.
 */
#include "tools/ctl/ctl_decode.h"

#include "devices/mousepad/mousepad_memory_map.h"
#include "transport/command_frame.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// format must hold exactly one conversion taking an unsigned; text with several values is built by
// joining several calls.
std::string Format(const char* format, unsigned value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A key-function code that is matched on all three bytes together.
struct NamedCode {
    uint8_t type;
    uint8_t value1;
    uint8_t value2;
    const char* name;
};

// Functions known by their full code.
constexpr std::array<NamedCode, 18> kNamedFunctions = {{
    {0x00, 0x00, 0x00, "none"},
    {0x10, 0x01, 0x00, "left button"},
    {0x10, 0x02, 0x00, "right button"},
    {0x10, 0x04, 0x00, "middle button"},
    {0x10, 0x08, 0x00, "back button"},
    {0x10, 0x10, 0x00, "forward button"},
    {0x13, 0x01, 0x00, "DPI up"},
    {0x13, 0x02, 0x00, "DPI down"},
    {0x13, 0x03, 0x00, "DPI cycle"},
    {0x16, 0x00, 0x00, "DPI shift"},
    {0x23, 0x00, 0x00, "show window"},
    {0x40, 0x01, 0x00, "system power"},
    {0x40, 0x02, 0x00, "system sleep"},
    {0x40, 0x04, 0x00, "system wake-up"},
    {0xA0, 0x00, 0x00, "off"},
    {0xA0, 0x01, 0x00, "Fn"},
    {0xA0, 0x02, 0x00, "smart key"},
    {0xA0, 0x1B, 0x00, "game mode"},
}};

// Indexed by bit number in the modifier byte, bit 0 first.
constexpr std::array<const char*, 8> kModifierNames = {"LCtrl", "LShift", "LAlt", "LWin",
                                                        "RCtrl", "RShift", "RAlt", "RWin"};
// Indexed by value2 of a type 0x22 code; a value past the end prints as unknown.
constexpr std::array<const char*, 9> kShortcutNames = {"cut",        "copy", "paste", "undo", "select all",
                                                        "find",       "new",  "save",  "open"};

// Modifiers come first, in bit order, then the usage. For example, modifiers 0x03 with usage 0x04
// give "keyboard LCtrl+LShift+key usage 0x04", and both zero give "keyboard key (none)".
std::string KeyboardKey(uint8_t modifiers, uint8_t usage)
{
    std::string text;
    for (size_t bit = 0; bit < kModifierNames.size(); ++bit) {
        if ((modifiers & (1u << bit)) != 0)
            text += std::string(text.empty() ? "" : "+") + kModifierNames[bit];
    }
    if (usage != 0) {
        if (!text.empty())
            text += '+';
        text += Format("key usage 0x%02X", usage);
    }
    return text.empty() ? "keyboard key (none)" : "keyboard " + text;
}

std::string DescribeByType(uint8_t type, uint8_t value1, uint8_t value2)
{
    // For swing and wheel codes, value1 packs a repeat count in its high nibble and a delay in its
    // low nibble, so 0x35 means 3 times with delay 5.
    const unsigned count = value1 >> 4;
    const unsigned delay = value1 & 0x0F;
    switch (type) {
    // Only bit 7 of value2 is read here, and it picks the direction; the other bits are ignored.
    case 0x11:
        return std::string("horizontal swing ") + ((value2 & 0x80) ? "right" : "left") +
               Format(", %u times", count) + Format(", delay %u", delay);
    case 0x12:
        return std::string("wheel ") + ((value2 & 0x80) ? "down" : "up") + Format(", %u times", count) +
               Format(", delay %u", delay);
    case 0x14:
        return Format("fire key, interval %u", value1) + Format(", %u shots", value2);
    case 0x16:
        return "DPI shift";
    case 0x20:
        return KeyboardKey(value1, value2);
    case 0x22:
        return value2 < kShortcutNames.size() ? std::string("shortcut ") + kShortcutNames[value2]
                                              : Format("shortcut %u (unknown)", value2);
    case 0x30:
        // value1 is the low byte, so bytes 0xE9 and 0x00 give usage 0x00E9.
        return Format("media / consumer usage 0x%04X", static_cast<unsigned>(value1 | (value2 << 8)));
    case 0x70:
        return Format("macro %u", value1) + Format(", repeat mode %u", value2);
    case 0x71:
        return Format("macro %u", value1) + Format(", repeated %u times", value2);
    case 0x72:
        // Shown counting from one, so a value1 of 0 prints as pattern 1.
        return Format("recoil pattern %u", value1 + 1u);
    case 0xB0:
        return "key combination";
    case 0xD0:
        return Format("keyboard macro key M%u", value2);
    default:
        return "unknown function";
    }
}

// Red, green and blue as "#RRGGBB".
std::string Colour(const uint8_t* rgb)
{
    // Each channel is formatted separately because Format takes a single value, so {255, 128, 0}
    // gives "#FF8000".
    return Format("#%02X", rgb[0]) + Format("%02X", rgb[1]) + Format("%02X", rgb[2]);
}

const char* YesNo(uint8_t value)
{
    // Any non-zero byte counts as on.
    return value != 0 ? "on" : "off";
}

}  // namespace

const char* ResultText(int result)
{
    // Any code not listed, whatever its sign, falls to "unknown result".
    switch (result) {
    case kResultSuccess:
        return "success";
    case kResultNoReply:
        return "no reply from the device (or the channel is not open)";
    case kResultWriteFailed:
        return "sending the request failed or timed out";
    case kResultNotLinked:
        return "the mouse is not linked to its receiver";
    case kResultStatusFailed:
        return "the device reported a failure (status 0xFF)";
    case kResultStatusRefused:
        return "the device refused the request (status 0xFE)";
    case kResultBusy:
        return "another program kept the device busy past the wait";
    case kResultBadBlockIndex:
        return "bad block index";
    default:
        return "unknown result";
    }
}

std::string HexBytes(const uint8_t* bytes, size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += Format(i == 0 ? "%02x" : " %02x", bytes[i]);
    return text;
}

Fields DecodeInfoBlock(const uint8_t* block)
{
    // GetU16 reads the two-byte fields, and the byte order is its own.
    const unsigned magic = GetU16(block, kInfoMagic);
    const uint8_t marker = block[kInfoSetUpMarker];
    // Three outcomes: the done marker, the new-device marker, or any other byte shown raw.
    std::string setUp = marker == kInfoSetUpDone  ? Format("yes (0x%02X)", marker)
                        : marker == kInfoSetUpNew ? Format("no, a new device (0x%02X)", marker)
                                                  : Format("unknown marker 0x%02X", marker);
    // Each size is a count byte times a unit size, so 16 keys take 16 * kKeyCodeSize bytes. The
    // raw dump covers the whole block.
    return {
        {"magic", Format("0x%04X", magic) + (magic == kInfoMagicValue ? " (valid)" : " (INVALID: expected 0x55AA)")},
        {"keys", Format("%u", block[kInfoKeyCount])},
        {"key table", Format("%u bytes", static_cast<unsigned>(block[kInfoKeyCount] * kKeyCodeSize))},
        {"macro memory", Format("%u bytes", static_cast<unsigned>(block[kInfoMacroUnits] * kMacroUnitSize))},
        {"set up by the program", setUp},
        {"sensor", Format("0x%04X", GetU16(block, kInfoSensor))},
        {"DPI step", Format("%u", block[kInfoDpiStep])},
        {"highest DPI position", Format("%u", GetU16(block, kInfoDpiMax))},
        {"DPI base", Format("%u", GetU16(block, kInfoDpiBase))},
        {"raw", HexBytes(block, kInfoBlockSize)},
    };
}

Fields DecodeMouseSettings(const uint8_t* block)
{
    // Speed is stored inverted: the value shown is kMouseSpeedMax minus the stored byte, so a
    // stored 0 shows the maximum. The subtraction is done in int and printed with %d.
    Fields fields = {
        {"profile", Format("%u", block[kBlockProfile])},
        {"light effect (device code)", Format("%u", block[kBlockLightEffect])},
        {"brightness (0..4)", Format("%u", block[kBlockBrightness])},
        {"speed (0..4)", Format("%d", kMouseSpeedMax - block[kBlockSpeed])},
        {"direction", Format("%u", block[kBlockDirection])},
        {"multi-colour", YesNo(block[kBlockMultiColor])},
        {"light colour", Colour(block + kBlockRed)},
        {"report rate choice (0..3)", Format("%u", block[kBlockReportRate])},
        {"active DPI stage", Format("%u", block[kBlockActiveDpiStage])},
    };
    // Each stage's bytes start at DpiStageOffset(stage), and the field offsets within a stage are
    // relative to that start.
    for (unsigned stage = 0; stage < kDpiStageCount; ++stage) {
        const uint8_t* s = block + DpiStageOffset(stage);
        std::string value = std::string(s[kStageEnabled] != 0 ? "enabled" : "disabled") +
                            Format(", X code %u", GetU16(s, kStageCodeX)) + Format(", Y code %u", GetU16(s, kStageCodeY)) +
                            (s[kStageSeparateXY] != 0 ? " (separate X/Y)" : "") + ", colour " + Colour(s + kStageRed);
        fields.emplace_back(Format("DPI stage %u", stage), value);
    }
    // Single-byte settings, printed as raw numbers after the stages, in this order.
    const std::array<std::pair<const char*, size_t>, 9> choices = {{
        {"Bluetooth sleep time 1", kBlockBleSleep1},
        {"Bluetooth sleep time 2", kBlockBleSleep2},
        {"sleep time 1", kBlockSleep1},
        {"sleep time 2", kBlockSleep2},
        {"key debounce choice", kBlockDebounce},
        {"lift-off distance choice", kBlockLiftOff},
        {"linear calibration", kBlockLinearCalibration},
        {"ripple control", kBlockRipple},
        {"logo light mode", kBlockLogoLightMode},
    }};
    for (const auto& [label, at] : choices)
        fields.emplace_back(label, Format("%u", block[at]));
    return fields;
}

Fields DecodeMousePadSettings(const uint8_t* block)
{
    // Everything after the blue byte, up to the end of the pad block, is shown as raw hex.
    return {
        {"profile", Format("%u", block[kPadBlockProfile])},
        {"light effect (device code)", Format("%u", block[kPadBlockEffect])},
        {"brightness (0..4)", Format("%u", block[kPadBlockBrightness])},
        {"speed (0..4)", Format("%d", kPadSpeedMax - block[kPadBlockSpeed])},
        {"direction", Format("%u", block[kPadBlockDirection])},
        {"multi-colour", YesNo(block[kPadBlockMultiColor])},
        {"light colour", Colour(block + kPadBlockRed)},
        {"bytes 9..20 (held)", HexBytes(block + kPadBlockBlue + 1, kPadBlockSize - kPadBlockBlue - 1)},
    };
}

// A full-code match in kNamedFunctions is tried first, and only unmatched codes fall back to the
// type byte. So a type 0x10 code with values not in the table prints as "unknown function".
std::string DescribeKeyFunction(uint8_t type, uint8_t value1, uint8_t value2)
{
    for (const NamedCode& named : kNamedFunctions) {
        if (named.type == type && named.value1 == value1 && named.value2 == value2)
            return named.name;
    }
    return DescribeByType(type, value1, value2);
}

std::string DescribeNotification(uint16_t code)
{
    if (code == kNotifySyncRequest)
        return "sync request: the device's settings changed";
    if (code == kNotifyProfileReload)
        return "profile reload request";
    if (code == kNotifyKeyPressed)
        return "key pressed (reactive lighting)";
    // Profile and DPI-stage notifications are recognised by their high byte. The exact codes above
    // are tested first, so they take precedence over these.
    if ((code >> 8) == kNotifyProfileHigh)
        return Format("device profile %u selected", NotifiedProfile(code));
    if ((code >> 8) == kNotifyDpiStageHigh)
        return Format("device profile %u", NotifiedProfile(code)) + Format(", DPI stage %u", NotifiedDpiStage(code));
    return "not a known notification";
}
