/*
 * Implements the list, info, settings and keys commands of the control tool. RunList takes each
 * HID path that enumeration yields and, through DescribeInterface, matches it against
 * SupportedDeviceTable and claims a slot in one CSlotList shared by the whole walk, so an
 * interface listed earlier can take a slot a later one would want. The other commands open one
 * device with OpenDevice and then read over a CCommandChannel. ConfigRead wraps a read between
 * BeginConfig and EndConfig and turns the first failing result into an exit code through
 * ReportFailure. Decoded blocks are printed as label and value pairs.
 */
#include "tools/ctl/ctl_commands.h"

#include "devices/mouse/mouse_device_core.h"
#include "profiles/profile_paths.h"
#include "tools/ctl/ctl_decode.h"
#include "transport/device_access.h"
#include "transport/device_discovery.h"
#include "transport/vhid_bus.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

void PrintFields(const Fields& fields)
{
    // The colon is added before padding to 28 columns, so values line up; a longer label pushes
    // its value right and is not cut.
    for (const auto& [label, value] : fields)
        std::printf("  %-28s %s\n", (label + ":").c_str(), value.c_str());
}

const char* RoleText(uint16_t role)
{
    // Any role other than kRoleNotification, unknown values included, is printed as the control
    // interface.
    return role == kRoleNotification ? "notification interface" : "control interface";
}

// Returns the index of the first row whose vendor, product, interface and collection numbers all
// equal the probe's, or -1. Usage page and usage are not compared, so a row found here can still
// fail to be claimed later.
int RowWithFourIdentifiers(const DeviceRecord& probe)
{
    for (size_t row = 0; row < SupportedDeviceTable.size(); ++row) {
        const DeviceRecord& r = SupportedDeviceTable[row];
        if (r.vendorId == probe.vendorId && r.productId == probe.productId &&
            r.interfaceNumber == probe.interfaceNumber && r.collectionNumber == probe.collectionNumber)
            return static_cast<int>(row);
    }
    return -1;
}

// What discovery makes of one interface, claiming its slot as the first pass would.
void DescribeInterface(const char* path, CSlotList& slots, CHidDevice& probeDevice)
{
    // At this point only the numbers carried by the path are known; the device has not been
    // opened.
    DeviceRecord probe = ProbeFromPath(path);
    std::printf("%s\n    vendor %04X, product %04X, interface %u, collection %u\n", path, probe.vendorId,
                probe.productId, probe.interfaceNumber, probe.collectionNumber);
    const int row = RowWithFourIdentifiers(probe);
    if (row < 0) {
        std::printf("    not a supported interface: no table row has these four numbers\n");
        return;
    }
    // When no free slot fits the probe, the interface is never opened.
    if (!slots.SlotMatchesFree(probe)) {
        std::printf("    row %d, but every slot for it is already held by an interface listed above\n", row);
        return;
    }
    // On failure, DeniedDeviceNode names a node only when it finds one; its access hint goes to
    // stderr, while the row note stays on stdout.
    if (!probeDevice.Open(path, true, false, true, false)) {
        std::printf("    row %d, but the interface could not be opened\n", row);
        const std::string deniedNode = DeniedDeviceNode(path);
        if (!deniedNode.empty())
            std::fprintf(stderr, "error: %s\n", DeviceAccessText(path, deniedNode).c_str());
        return;
    }
    // The opened device's attributes replace the ids taken from the path, and its capabilities
    // supply usage page and usage for the claim. The handle is closed before claiming, so nothing
    // stays open during the listing.
    probe.vendorId = probeDevice.Attributes().vendorId;
    probe.productId = probeDevice.Attributes().productId;
    probe.usagePage = probeDevice.Caps().usagePage;
    probe.usage = probeDevice.Caps().usage;
    probeDevice.Close();
    int slot = -1;
    // ClaimSlot writes the index it took into slot; a refused claim falls through to show the
    // usage pair the row expected.
    if (slots.ClaimSlot(probe, &slot)) {
        std::printf("    usage page %04X, usage %04X: %s, %s -> slot %d\n", probe.usagePage, probe.usage,
                    DeviceKindName(probe.kind), RoleText(probe.role), slot);
        return;
    }
    const DeviceRecord& expected = SupportedDeviceTable[static_cast<size_t>(row)];
    std::printf("    not claimed: usage page %04X, usage %04X, where row %d expects %04X, %04X\n", probe.usagePage,
                probe.usage, row, expected.usagePage, expected.usage);
}

// BeginConfig, the read, EndConfig; the first failure is reported.
template <typename Read>
int ConfigRead(CCommandChannel& channel, const char* what, Read read)
{
    // Returns kExitOk or the exit code from ReportFailure. After a failed read, EndConfig is not
    // called.
    int result = channel.BeginConfig();
    if (result != kResultSuccess)
        return ReportFailure("starting the configuration exchange", result);
    // read is any callable that returns a result code, and it may make several channel calls, as
    // RunKeys does.
    result = read();
    if (result != kResultSuccess)
        return ReportFailure(what, result);
    result = channel.EndConfig();
    if (result != kResultSuccess)
        return ReportFailure("ending the configuration exchange", result);
    return kExitOk;
}

void PrintKeys(const uint8_t* table, unsigned keyCount, const CMouseKeyTable* mouseKeys)
{
    for (unsigned position = 0; position < keyCount; ++position) {
        // Keys lie end to end, kKeyCodeSize bytes each, so position 3 starts at 3 * kKeyCodeSize.
        // The whole code is shown in hex, but only its first three bytes are passed to
        // DescribeKeyFunction.
        const uint8_t* code = table + position * kKeyCodeSize;
        std::string line = "  position " + std::to_string(position) + ": " + HexBytes(code, kKeyCodeSize) + "  " +
                           DescribeKeyFunction(code[0], code[1], code[2]);
        // With no mouse table, or when KeyAt finds no key for this position, the suffix is left
        // off.
        if (const std::optional<size_t> key = mouseKeys ? mouseKeys->KeyAt(position) : std::nullopt)
            line += "  (mouse key " + std::to_string(*key) + ")";
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace

int RunList()
{
    CHidDevice hid;
    // A failed enumeration gives kExitNoDevice, while an empty one still succeeds and prints the
    // hint below.
    if (!hid.Enumerate()) {
        std::fprintf(stderr, "error: the HID interfaces could not be listed\n");
        return kExitNoDevice;
    }
    // One slot list and one probe device serve the whole loop, so claims build up in enumeration
    // order.
    CSlotList slots;
    CHidDevice probe;
    size_t count = 0;
    while (const char* path = hid.NextPath()) {
        ++count;
        DescribeInterface(path, slots, probe);
    }
    if (count == 0)
        std::printf("no HID interfaces found (simulated devices are looked for in %s)\n",
                    vhid::BusDirectory().c_str());
    return kExitOk;
}

int RunInfo(const CtlOptions& options)
{
    CCommandChannel channel;
    CtlDevice device;
    // A non-zero return from OpenDevice is already an exit code and is passed through unchanged.
    if (int failed = OpenDevice(options, channel, device))
        return failed;
    uint8_t block[kInfoBlockSize] = {};
    if (int failed = ConfigRead(channel, "reading the information block", [&] { return channel.ReadInfoBlock(block); }))
        return failed;
    std::printf("information block:\n");
    PrintFields(DecodeInfoBlock(block));
    return kExitOk;
}

int RunSettings(const CtlOptions& options)
{
    // Refused before any device is opened; the pad has its own settings command.
    if (options.family != CtlFamily::kMouse) {
        std::fprintf(stderr, "error: \"settings\" decodes the settings block of the mouse and the pad only\n");
        return kExitUsage;
    }
    CCommandChannel channel;
    CtlDevice device;
    if (int failed = OpenDevice(options, channel, device))
        return failed;
    CMouseDeviceCore mouse(channel);
    // ReadBlock runs its own exchange, so ConfigRead is not used here.
    const int result = mouse.ReadBlock();
    if (result != kResultSuccess)
        return ReportFailure("reading the settings block", result);
    std::printf("settings of device profile %u:\n", mouse.CurrentProfile());
    PrintFields(DecodeMouseSettings(mouse.Block().data()));
    return kExitOk;
}

int RunKeys(const CtlOptions& options)
{
    CCommandChannel channel;
    CtlDevice device;
    if (int failed = OpenDevice(options, channel, device))
        return failed;
    uint8_t info[kInfoBlockSize] = {};
    uint8_t table[kMaxBlockSize] = {};
    unsigned keyCount = 0;
    // The info block is read first in the same exchange because its key count sets how many bytes
    // the key-table read asks for: keyCount * kKeyCodeSize.
    const int failed = ConfigRead(channel, "reading the key table", [&] {
        const int result = channel.ReadInfoBlock(info);
        if (result != kResultSuccess)
            return result;
        keyCount = info[kInfoKeyCount];
        // keyCount comes from one byte, so it is at most 255. When SetBlockSize refuses the size,
        // kResultNoReply is returned, so ConfigRead reports a failure after this more specific
        // message.
        if (!channel.SetBlockSize(static_cast<uint16_t>(keyCount * kKeyCodeSize))) {
            std::fprintf(stderr, "error: the device reports %u keys, more than its key table can hold\n", keyCount);
            return static_cast<int>(kResultNoReply);
        }
        return channel.ReadKeyTable(table);
    });
    if (failed)
        return failed;
    std::printf("key table, %u keys:\n", keyCount);
    // Families other than the mouse have no key position file, so only the raw positions are
    // printed.
    if (options.family != CtlFamily::kMouse) {
        PrintKeys(table, keyCount, nullptr);
        return kExitOk;
    }
    CMouseKeyTable mouseKeys;
    // Take pairs table positions with mouse keys using the mouse family's key position file. Keys
    // it cannot place are listed after the table.
    mouseKeys.Take(table, keyCount, CKeyPositionFile(KeyPositionsPath(kMouseFamilyName)));
    PrintKeys(table, keyCount, &mouseKeys);
    for (size_t key : mouseKeys.UnplacedKeys())
        std::printf("  mouse key %zu: its place in the table is unknown\n", key);
    return kExitOk;
}
