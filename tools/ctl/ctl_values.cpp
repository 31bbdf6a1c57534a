/*
 * Shared helpers for the command-line tool: parsing numbers and colours from text, printing usage
 * errors, and checking a profile file's layout before any device is opened. Each failure comes
 * back as an empty optional or a message string, never as an exception.
 */
#include "tools/ctl/ctl_values.h"

#include "profiles/json_access.h"
#include "profiles/json_file.h"
#include "tools/ctl/ctl_device.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

int UsageFailure(const std::string& message)
{
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return kExitUsage;
}

// from_chars accepts no leading '+', no whitespace and no "0x" prefix. Trailing characters
// ("12a"), out-of-range values and empty text all give nothing.
std::optional<int> ParseNumber(std::string_view text, int base)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

std::optional<int> ParseColour(std::string_view text)
{
    const std::string_view hex = text.starts_with("#") ? text.substr(1) : text;
    // Exactly six digits are needed: "FF8000" gives 0xFF8000, and a "-" among the six characters
    // parses as negative and is refused below.
    const std::optional<int> rgb = hex.size() == 6 ? ParseNumber(hex, 16) : std::nullopt;
    if (!rgb || *rgb < 0)
        return std::nullopt;
    return rgb;
}

// Checks run in order (the file exists, it parses to non-null JSON, Device[0] is an object, each
// listed section is an object), and the first that fails names the problem.
std::string ProfileFileProblem(const std::string& file, const char* family, std::initializer_list<const char*> sections)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return file + ": no such file";
    const Json::Value document = ReadJsonFile(file);
    if (document.isNull())
        return file + " is empty or not JSON";
    const Json::Value& entry = ElementOf(MemberOf(document, "Device"), 0);
    if (!entry.isObject())
        return file + " is not a profile: it has no \"Device\" entry";
    for (const char* section : sections) {
        if (!MemberOf(entry, section).isObject())
            return file + " is not a " + family + " profile: its entry has no \"" + section + "\" section";
    }
    return {};
}
