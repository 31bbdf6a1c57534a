/*
 * Finds where each key's default code sits in a device's key table of kKeyCodeSize-byte entries,
 * and keeps a complete answer per model in a JSON file. PlaceKeys uses the kept answer when it
 * matches the key and position counts and fits the table. Otherwise it searches with
 * FindKeyPositions and keeps the result only when every key was placed.
 */
#include "devices/page/key_positions.h"

#include "platform/trace.h"
#include "profiles/json_access.h"
#include "profiles/json_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kPositionCountKey = "Positions";
constexpr const char* kKeysKey = "Keys";

bool HoldsCode(std::span<const uint8_t> table, size_t position, const KeyCodeBytes& code)
{
    // Entry `position` starts at byte position × kKeyCodeSize of the table.
    return std::memcmp(table.data() + position * kKeyCodeSize, code.data(), kKeyCodeSize) == 0;
}

bool Taken(const KeyPositions& positions, size_t position)
{
    return std::find(positions.begin(), positions.end(), static_cast<int>(position)) != positions.end();
}

// One key without a position and one position without a key: the key's.
void PlaceTheLastKey(KeyPositions& positions, size_t positionCount)
{
    // Acts only when exactly one key is unplaced and exactly one position is free. With 3 keys on
    // 3 positions found at 0, none and 2, the unplaced key gets 1.
    if (std::count(positions.begin(), positions.end(), kNoPosition) != 1)
        return;
    std::vector<size_t> free;
    for (size_t position = 0; position < positionCount; ++position) {
        if (!Taken(positions, position))
            free.push_back(position);
    }
    if (free.size() == 1)
        *std::find(positions.begin(), positions.end(), kNoPosition) = static_cast<int>(free.front());
}

bool FitsTable(const KeyPositions& positions, size_t positionCount)
{
    for (size_t key = 0; key < positions.size(); ++key) {
        const int position = positions[key];
        // Rejects a position outside the table, or one an earlier key already has, so a kept file
        // cannot map two keys to one entry.
        if (position < 0 || static_cast<size_t>(position) >= positionCount ||
            std::find(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(key), position) !=
                positions.begin() + static_cast<std::ptrdiff_t>(key))
            return false;
    }
    return true;
}

}  // namespace

KeyPositions FindKeyPositions(std::span<const KeyCodeBytes> defaults, std::span<const uint8_t> table)
{
    // A trailing partial entry is ignored.
    const size_t positionCount = table.size() / kKeyCodeSize;
    KeyPositions positions(defaults.size(), kNoPosition);
    for (size_t key = 0; key < defaults.size(); ++key) {
        for (size_t position = 0; position < positionCount; ++position) {
            // The first free match wins, so keys that share a code take successive entries: two
            // keys whose code is found at 2 and 5 get 2 and 5.
            if (!Taken(positions, position) && HoldsCode(table, position, defaults[key])) {
                positions[key] = static_cast<int>(position);
                break;
            }
        }
    }
    PlaceTheLastKey(positions, positionCount);
    return positions;
}

bool EveryKeyPlaced(const KeyPositions& positions)
{
    return std::find(positions.begin(), positions.end(), kNoPosition) == positions.end();
}

std::optional<KeyPositions> CKeyPositionFile::Read(const std::string& model, size_t keyCount,
                                                   size_t positionCount) const
{
    if (path_.empty())
        return std::nullopt;
    const Json::Value document = ReadJsonFile(path_);
    const Json::Value& entry = MemberOf(document, model.c_str());
    const Json::Value& keys = MemberOf(entry, kKeysKey);
    // A count IntOf cannot read gives -1, which matches no table size, so the positions are
    // searched again.
    if (IntOf(MemberOf(entry, kPositionCountKey), -1) != static_cast<int>(positionCount) || !keys.isArray() ||
        keys.size() != keyCount)
        return std::nullopt;
    KeyPositions positions;
    for (const Json::Value& position : keys)
        positions.push_back(IntOf(position, kNoPosition));
    if (!FitsTable(positions, positionCount))
        return std::nullopt;
    return positions;
}

bool CKeyPositionFile::Write(const std::string& model, size_t positionCount, const KeyPositions& positions) const
{
    if (path_.empty())
        return true;
    // The whole file is read and written back, so other models' entries are kept.
    Json::Value document = ReadJsonFile(path_);
    Json::Value& entry = ObjectMember(document, model.c_str());
    entry[kPositionCountKey] = static_cast<int>(positionCount);
    Json::Value& keys = ArrayMember(entry, kKeysKey);
    // This model's positions replace the old list rather than merging with it.
    keys.clear();
    for (const int position : positions)
        keys.append(position);
    if (WriteJsonFile(path_, document) == 0)
        return true;
    TraceF("key positions not kept: %s could not be written", path_.c_str());
    return false;
}

KeyPositions PlaceKeys(std::span<const KeyCodeBytes> defaults, std::span<const uint8_t> table,
                       const CKeyPositionFile& kept, const std::string& model)
{
    const size_t positionCount = table.size() / kKeyCodeSize;
    if (std::optional<KeyPositions> known = kept.Read(model, defaults.size(), positionCount))
        return *known;
    KeyPositions found = FindKeyPositions(defaults, table);
    // An incomplete result is not kept, so the next call searches again. A failed write still
    // returns the positions found.
    if (EveryKeyPlaced(found))
        kept.Write(model, positionCount, found);
    return found;
}
