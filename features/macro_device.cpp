/*
 * Links key lists to macro indices and to the device's macro memory. Deletion first checks the
 * current key list and removes the library entry. Then every macro binding at or above the removed
 * index, in the other profiles and in the current list, is reset or shifted down. For sending,
 * CollectUsedMacros fixes the image order and DeviceKeyCode renumbers keys to that order.
 * BuildMacroImage checks the limits and packs the image, and SendMacroImage reads the memory size
 * from the information block and writes the image in one configuration session.
 */
#include "features/macro_device.h"

#include "features/macro_image.h"
#include "profiles/basic_profiledata.h"
#include "transport/command_channel.h"

#include <algorithm>

namespace {

// Where the information block gives the macro memory, in units of 128 bytes.
constexpr size_t kInfoMacroUnitsAt = 6;
// Byte 6 of the information block counts 128-byte units, so a value of 4 there gives 512 bytes of
// macro memory.
constexpr size_t kMacroUnitBytes = 128;

}  // namespace

bool KeyListUsesMacro(const std::vector<KeyListEntry>& keys, int macroIndex)
{
    return std::any_of(keys.begin(), keys.end(), [macroIndex](const KeyListEntry& key) {
        return IsMacroCode(key.assigned) && key.assigned.value1 == macroIndex;
    });
}

// With deletedIndex 2, a key on macro 1 stays, a key on 2 gets its default code back, and a key on
// 5 becomes 4. Codes that are not macro codes are never touched.
bool RepairMacroBindings(std::vector<KeyListEntry>& keys, int deletedIndex)
{
    bool changed = false;
    for (KeyListEntry& key : keys) {
        if (!IsMacroCode(key.assigned) || key.assigned.value1 < deletedIndex)
            continue;
        if (key.assigned.value1 == deletedIndex)
            key.assigned = key.defaultCode;
        else
            --key.assigned.value1;
        changed = true;
    }
    return changed;
}

std::vector<std::string> RepairProfilesAfterMacroDeletion(CBasicProfiledata& profile,
                                                          const std::vector<std::string>& profilePaths,
                                                          int deletedIndex)
{
    std::vector<std::string> unsaved;
    for (const std::string& path : profilePaths) {
        // The one profile object is reused for every path, so after the loop it holds the last
        // file loaded.
        profile.LoadOtherProfile(path);
        std::vector<KeyListEntry> keys = profile.ReadOtherKeyList();
        if (!RepairMacroBindings(keys, deletedIndex))
            continue;
        profile.WriteOtherKeyList(keys);
        if (!profile.SaveOther(path))
            unsaved.push_back(path);
    }
    return unsaved;
}

MacroDeletion DeleteMacroAndRepairBindings(CMacroLibrary& library, size_t index, CBasicProfiledata& profile,
                                           const std::vector<std::string>& otherProfilePaths,
                                           std::vector<KeyListEntry>& currentKeys,
                                           const std::function<bool()>& confirmInUse)
{
    MacroDeletion deletion;
    const int macro = static_cast<int>(index);
    // An index past the library returns before anything is asked. confirmInUse is called only when
    // the current keys use the macro.
    if (index >= library.Entries().size() || (KeyListUsesMacro(currentKeys, macro) && !confirmInUse()))
        return deletion;
    // The library entry is removed before any profile is touched, so a failed removal leaves every
    // profile file as it was.
    if (!library.Remove(index))
        return deletion;
    deletion.deleted = true;
    deletion.unsavedProfiles = RepairProfilesAfterMacroDeletion(profile, otherProfilePaths, macro);
    // The current list is changed only in memory; saving it is left to the caller.
    deletion.currentKeysChanged = RepairMacroBindings(currentKeys, macro);
    return deletion;
}

// Keys on macros {3, 1, 3, 7} with macroCount 5 give {3, 1}: the repeated 3 and the out-of-range 7
// are dropped.
std::vector<int> CollectUsedMacros(const std::vector<KeyListEntry>& keys, size_t macroCount)
{
    std::vector<int> used;
    for (const KeyListEntry& key : keys) {
        const int index = key.assigned.value1;
        if (IsMacroCode(key.assigned) && static_cast<size_t>(index) < macroCount &&
            std::find(used.begin(), used.end(), index) == used.end())
            used.push_back(index);
    }
    return used;
}

// The image position replaces the library index. With used {3, 1}, a key on macro 3 carries 0, a
// key on 1 carries 1, and a key on an index not collected falls back to its default code.
KeyFunctionCode DeviceKeyCode(const KeyListEntry& key, const std::vector<int>& usedMacros)
{
    if (!IsMacroCode(key.assigned))
        return key.assigned;
    const auto place = std::find(usedMacros.begin(), usedMacros.end(), key.assigned.value1);
    if (place == usedMacros.end())
        return key.defaultCode;
    KeyFunctionCode code = key.assigned;
    code.value1 = static_cast<uint8_t>(place - usedMacros.begin());
    return code;
}

// Blocks follow the order of usedMacros. The excess over memory is turned into a count of events:
// for example, 10 bytes over with 4-byte events gives 10 / 4 + 1 = 3.
int BuildMacroImage(const CMacroLibrary& library, const std::vector<int>& usedMacros, size_t memoryBytes,
                    bool eventLimit, std::vector<uint8_t>& image)
{
    std::vector<std::vector<MacroEvent>> blocks;
    for (const int index : usedMacros) {
        blocks.push_back(library.ReadEvents(static_cast<size_t>(index)));
        // The check stops at the first macro over the limit and returns that macro's own event
        // count, not the excess.
        if (eventLimit && blocks.back().size() > kMaxMacroEvents)
            return static_cast<int>(blocks.back().size());
    }
    const size_t size = MacroImageSize(blocks);
    if (size > memoryBytes)
        return static_cast<int>((size - memoryBytes) / kDeviceEventSize + 1);
    std::optional<std::vector<uint8_t>> packed = PackMacroImage(blocks);
    if (!packed)  // only when the device reports more memory than an image can address
        return static_cast<int>((size - kMaxImageSize) / kDeviceEventSize + 1);
    image = std::move(*packed);
    return kMacroImageSent;
}

int WriteMacroImage(CCommandChannel& channel, const std::vector<uint8_t>& image)
{
    if (image.size() > kMaxImageSize)
        return kResultWriteFailed;
    // EndConfig runs whenever BeginConfig succeeded, so the session is closed even after a failed
    // write. The write's error takes precedence over EndConfig's.
    int result = channel.BeginConfig();
    if (result != kResultSuccess)
        return result;
    result = channel.WriteMacroData(image.data(), static_cast<uint16_t>(image.size()));
    const int ended = channel.EndConfig();
    return result != kResultSuccess ? result : ended;
}

int SendMacroImage(CCommandChannel& channel, const CMacroLibrary& library, const std::vector<int>& usedMacros,
                   bool eventLimit)
{
    // No used macros means there is nothing to send, and the device is not contacted at all.
    if (usedMacros.empty())
        return kMacroImageSent;
    uint8_t info[kInfoBlockSize] = {};
    if (!channel.IsOpen() || !channel.CheckLink() || channel.ReadInfoBlock(info) != kResultSuccess)
        return kMacroImageFailed;
    std::vector<uint8_t> image;
    // The unit count is a single byte, so the memory is at most 255 units.
    const int built = BuildMacroImage(library, usedMacros, info[kInfoMacroUnitsAt] * kMacroUnitBytes, eventLimit,
                                      image);
    if (built != kMacroImageSent)
        return built;
    return WriteMacroImage(channel, image) == kResultSuccess ? kMacroImageSent : kMacroImageFailed;
}
