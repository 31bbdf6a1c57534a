/*
 * Holds the key table bytes and maps each of the mouse's keys to its table position. Take copies a
 * table read from the device and places the keys through PlaceKeys. CodeOf, KeyAt and
 * CopyCodesInto read through that map. WithAssignments builds the bytes that WriteKeyAssignments
 * sends, and TakeWritten stores them once the mouse confirmed them.
 */
#include "devices/mouse/mouse_key_table.h"

#include "transport/device_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The mouse's layout is the same on its cable and through its receiver: the
// model is named by its cable product.
std::string MouseModel()
{
    // Four uppercase hex digits on each side of the colon make nine characters, which fit in 16
    // with the terminator.
    char name[16];
    std::snprintf(name, sizeof name, "%04X:%04X", kMakerVendor, kMouseCableProduct);
    return name;
}

KeyFunctionCode DefaultCodeOf(size_t key)
{
    const KeyCodeBytes& bytes = kMouseDefaultKeyCodes[key];
    return {bytes[0], bytes[1], bytes[2]};
}

}  // namespace

bool NamesMacro(const KeyFunctionCode& code)
{
    return code.type == kKeyTypeMacroRepeatMode || code.type == kKeyTypeMacroRepeatCount;
}

void CMouseKeyTable::Take(const uint8_t* table, size_t keyCount, const CKeyPositionFile& kept)
{
    // The count is clamped so the copy never runs past table_, whatever the device reported; bytes
    // beyond ByteCount stay zero after the fill.
    keyCount_ = std::min(keyCount, kMaxBlockSize / kKeyCodeSize);
    table_.fill(0);
    std::memcpy(table_.data(), table, ByteCount());
    read_ = true;
    const KeyPositions positions =
        PlaceKeys(kMouseDefaultKeyCodes, std::span<const uint8_t>(table_.data(), ByteCount()), kept, MouseModel());
    for (size_t key = 0; key < kMouseKeyCount; ++key)
        map_[key] = positions[key] == kNoPosition ? kKeyNotFound : static_cast<uint8_t>(positions[key]);
}

void CMouseKeyTable::TakeWritten(const std::vector<uint8_t>& table)
{
    // At most ByteCount bytes are copied; the map stays as Take built it.
    std::copy_n(table.begin(), std::min(table.size(), ByteCount()), table_.begin());
}

KeyFunctionCode CMouseKeyTable::CodeAt(size_t position) const
{
    const uint8_t* at = table_.data() + position * kKeyCodeSize;
    return {at[0], at[1], at[2]};
}

uint8_t CMouseKeyTable::Position(size_t key) const
{
    return key < map_.size() ? map_[key] : kKeyNotFound;
}

std::optional<KeyFunctionCode> CMouseKeyTable::CodeOf(size_t key) const
{
    const uint8_t position = Position(key);
    if (position == kKeyNotFound)
        return std::nullopt;
    return CodeAt(position);
}

std::optional<size_t> CMouseKeyTable::KeyAt(size_t position) const
{
    const auto key = std::find(map_.begin(), map_.end(), position);
    // Positions at or past keyCount_ give nothing, whatever the map holds.
    if (position >= keyCount_ || key == map_.end())
        return std::nullopt;
    return static_cast<size_t>(key - map_.begin());
}

std::vector<size_t> CMouseKeyTable::UnplacedKeys() const
{
    std::vector<size_t> unplaced;
    for (size_t key = 0; key < kMouseKeyCount; ++key) {
        if (map_[key] == kKeyNotFound)
            unplaced.push_back(key);
    }
    return unplaced;
}

void CMouseKeyTable::CopyCodesInto(std::vector<KeyListEntry>& keys) const
{
    // Only missing entries are appended, each numbered by its key and holding the default code
    // twice; existing entries, and any past kMouseKeyCount, are left as they are.
    for (size_t key = keys.size(); key < kMouseKeyCount; ++key) {
        const uint16_t number = static_cast<uint16_t>(key);
        keys.push_back({number, DefaultCodeOf(key), number, DefaultCodeOf(key)});
    }
    for (size_t key = 0; key < kMouseKeyCount; ++key) {
        if (const std::optional<KeyFunctionCode> code = CodeOf(key))
            keys[key].assigned = *code;
    }
}

std::vector<uint8_t> CMouseKeyTable::WithAssignments(const std::vector<KeyListEntry>& keys,
                                                     const MacroPlace& macroPlace) const
{
    // Starting from the held bytes means that positions with no placed key, and the codes of
    // unplaced keys, keep what the mouse has.
    std::vector<uint8_t> table(table_.begin(), table_.begin() + static_cast<std::ptrdiff_t>(ByteCount()));
    for (size_t key = 0; key < std::min(keys.size(), kMouseKeyCount); ++key) {
        const uint8_t position = map_[key];
        if (position == kKeyNotFound)
            continue;
        KeyFunctionCode code = keys[key].assigned;
        if (NamesMacro(code)) {
            const std::optional<uint8_t> place = macroPlace ? macroPlace(code.value1) : std::nullopt;
            // For example, {0x70, 5, v} with macroPlace(5) giving 2 becomes {0x70, 2, v}; with no
            // macroPlace, or no place for 5, the key's default code is written instead.
            code = place ? KeyFunctionCode{code.type, *place, code.value2} : keys[key].defaultCode;
        }
        uint8_t* at = table.data() + position * kKeyCodeSize;
        at[0] = code.type;
        at[1] = code.value1;
        at[2] = code.value2;
    }
    return table;
}
