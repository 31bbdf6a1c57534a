/*
 * Converts command codes to printable names and back through one shared table, so both directions
 * always agree.
 */
#include "tools/devsim/command_names.h"

#include "tools/devsim/device_protocol.h"

#include <algorithm>
#include <cctype>

namespace devsim {

namespace {

struct CommandLabel {
    uint8_t code;
    const char* name;
};

// Codes not listed here come back as "Unknown" from CommandName and cannot be found by
// CommandByName.
constexpr CommandLabel kCommandLabels[] = {
    {kCmdBeginConfig, "BeginConfig"},       {kCmdEndConfig, "EndConfig"},
    {kCmdReadInfoBlock, "ReadInfoBlock"},   {kCmdWriteInfoBlock, "WriteInfoBlock"},
    {kCmdReadMemory, "ReadMemory"},         {kCmdWriteMemory, "WriteMemory"},
    {kCmdReadKeyTable, "ReadKeyTable"},     {kCmdWriteKeyTable, "WriteKeyTable"},
    {kCmdReadKeyColors, "ReadKeyColors"},   {kCmdWriteKeyColors, "WriteKeyColors"},
    {kCmdStreamLightFrame, "StreamLightFrame"}, {kCmdWriteMacroData, "WriteMacroData"},
    {kCmdWriteRecoilData, "WriteRecoilData"},   {kCmdReadStatus, "ReadStatus"},
    {kCmdReadKeyAttributes, "ReadKeyAttributes"}, {kCmdResumeLighting, "ResumeLighting"},
    {kCmdCheckLink, "CheckLink"},
};

}  // namespace

const char* CommandName(uint8_t command)
{
    for (const CommandLabel& label : kCommandLabels)
        if (label.code == command)
            return label.name;
    return "Unknown";
}

// Matches ignoring case, so "readmemory" and "READMEMORY" both give kCmdReadMemory.
std::optional<uint8_t> CommandByName(std::string_view name)
{
    for (const CommandLabel& label : kCommandLabels) {
        const std::string_view known = label.name;
        // The sizes are compared first because this form of std::equal reads name only as far as
        // known's length.
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(),
                       [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); }))
            return label.code;
    }
    return std::nullopt;
}

}  // namespace devsim
