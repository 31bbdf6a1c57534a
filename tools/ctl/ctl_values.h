#pragma once
// What kestrova-ctl's set and apply read from the command line, shared by
// the mouse's commands and the mouse pad's.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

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
