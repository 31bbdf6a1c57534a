#pragma once
// Where each key of a device lies in the device's key table (three bytes a
// position). A key is found by its default code, but only while the table
// still holds that code: once the key does something else, or two keys swap
// their functions, a search finds it nowhere or at the other key's place.
// So the positions found in a table that still held every default are kept
// for the device model (CKeyPositionFile) and used before any search; the
// table's layout is the firmware's and does not change with what the keys do.

#include "transport/device_memory.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// Key number -> table position; kNoPosition where the key's place is unknown.
using KeyPositions = std::vector<int>;
inline constexpr int kNoPosition = -1;

// Each key takes the first position not yet taken that holds its default
// code. When that leaves exactly one key without a position and one position
// without a key, they belong together.
KeyPositions FindKeyPositions(std::span<const KeyCodeBytes> defaults, std::span<const uint8_t> table);

bool EveryKeyPlaced(const KeyPositions& positions);

// The positions kept per device model, in one JSON file:
// { "<model>": { "Positions": <table positions>, "Keys": [position of key 0, ...] } }.
// A model entry that does not fit the table read (another position or key
// count, a position twice or outside the table) is not used.
class CKeyPositionFile {
public:
    CKeyPositionFile() = default;  // keeps nothing
    explicit CKeyPositionFile(std::string path) : path_(std::move(path)) {}

    std::optional<KeyPositions> Read(const std::string& model, size_t keyCount, size_t positionCount) const;
    // False when the file could not be written.
    bool Write(const std::string& model, size_t positionCount, const KeyPositions& positions) const;

private:
    std::string path_;
};

// The key map of a table read from a device of `model`: the kept positions
// when they fit the table, else the positions found in it, kept when every
// key was placed.
KeyPositions PlaceKeys(std::span<const KeyCodeBytes> defaults, std::span<const uint8_t> table,
                       const CKeyPositionFile& kept, const std::string& model);
