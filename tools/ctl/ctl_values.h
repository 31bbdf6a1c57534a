#pragma once
// What kestrova-ctl's set and apply read from the command line, shared by
// the mouse's commands and the mouse pad's.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The NAME=VALUE of set whose name is the light colour.
inline constexpr const char* kColourName = "colour";

// Prints "error: <message>" and returns the usage exit code.
int UsageFailure(const std::string& message);

// A whole number in `base`, nothing else in the text.
std::optional<int> ParseNumber(std::string_view text, int base = 10);

// A colour=RRGGBB value (a leading "#" allowed) as red x 65536 + green x 256 + blue.
std::optional<int> ParseColour(std::string_view text);
// The message for a colour that does not parse.
inline constexpr const char* kColourProblem = "colour needs six hexadecimal digits, e.g. colour=FF8000";

// Why `file` is not a profile of the family named `family` ("mouse", "mouse
// pad"), whose entry holds every section of `sections`; empty when it is one.
std::string ProfileFileProblem(const std::string& file, const char* family, std::initializer_list<const char*> sections);

// Every NAME=VALUE of set, each parsed by `parse` (the assignment and a
// problem text to fill); nothing, and the problem told, when there is none
// or one does not parse.
template <typename Change, typename Parse>
std::optional<std::vector<Change>> ParseChanges(const std::vector<std::string>& assignments, Parse parse)
{
    if (assignments.empty()) {
        UsageFailure("set needs at least one NAME=VALUE (see --help)");
        return std::nullopt;
    }
    std::vector<Change> changes;
    for (const std::string& assignment : assignments) {
        std::string problem;
        const std::optional<Change> change = parse(assignment, problem);
        if (!change) {
            UsageFailure(problem);
            return std::nullopt;
        }
        changes.push_back(*change);
    }
    return changes;
}
