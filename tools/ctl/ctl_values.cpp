#include "tools/ctl/ctl_values.h"

#include "tools/ctl/ctl_device.h"

#include <charconv>
#include <cstdio>

int UsageFailure(const std::string& message)
{
    std::fprintf(stderr, "error: %s\n", message.c_str());
    return kExitUsage;
}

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
    const std::optional<int> rgb = hex.size() == 6 ? ParseNumber(hex, 16) : std::nullopt;
    if (!rgb || *rgb < 0)
        return std::nullopt;
    return rgb;
}
