// Discovery against devices on a bus of the test's own.

#include "protocol/fake_device.h"
#include "protocol/recording_sink.h"
#include "protocol/temp_bus.h"
#include "transport/device_discovery.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Vendor id given to every interface that Plug creates; it equals the vendor of the
// supported-table rows these tests target.
constexpr uint16_t kVendor = 0x320F;

// Members are built in declaration order and destroyed in reverse. So slots_ and sink_ exist
// before discovery_ binds to them, and every device is unplugged, its socket closed and unlinked,
// before bus_ goes.
class DiscoveryTest : public ::testing::Test {
protected:
    // Starts a fake device listening under the name InterfaceName builds from these numbers and
    // the instance tag. The reference stays valid as devices_ grows, because the vector holds
    // unique_ptrs. Two calls with the same numbers and tag share one path, and the later device
    // unlinks the earlier one's socket.
    FakeDevice& Plug(uint16_t product, int interfaceNumber, int collection, const vhid::Hello& hello,
                     const std::string& instance = "test")
    {
        const std::string name = vhid::InterfaceName(kVendor, product, interfaceNumber, collection, instance);
        devices_.push_back(std::make_unique<FakeDevice>(bus_.Directory(), name, hello));
        return *devices_.back();
    }

    // A device's control and notification interfaces.
    void PlugPair(uint16_t product, int controlInterface, int controlCollection, int notifyInterface,
                  int notifyCollection)
    {
        Plug(product, controlInterface, controlCollection, ControlHello(kVendor, product));
        Plug(product, notifyInterface, notifyCollection, NotificationHello(kVendor, product, 3));
    }

    // Destroying each FakeDevice runs its Unplug, so the next pass finds every interface gone.
    void UnplugAll() { devices_.clear(); }

    TempBus bus_;
    std::vector<std::unique_ptr<FakeDevice>> devices_;
    CSlotList slots_;
    RecordingSink sink_;
    CDeviceDiscovery discovery_{slots_, sink_};
};

// Both passes run on an empty bus, yet 'F' is reported once, after the first pass only.
TEST_F(DiscoveryTest, FirstPassIsReportedOnceEvenWithNothingAttached)
{
    discovery_.RunPass();
    discovery_.RunPass();
    EXPECT_EQ(sink_.Take(), (std::vector<Event>{{'F', -1}}));
}

TEST_F(DiscoveryTest, MouseOnItsCableAndReceiverClaimTheirSlots)
{
    // Product 0x22A9 with control on 1, 2 and notifications on 0, 3 matches supported rows 4 and
    // 5; product 0x22AA with 1, 4 and 1, 3 matches rows 6 and 7.
    PlugPair(0x22A9, 1, 2, 0, 3);
    PlugPair(0x22AA, 1, 4, 1, 3);
    discovery_.RunPass();
    EXPECT_EQ(Sorted(sink_.Take()), (std::vector<Event>{{'A', 4}, {'A', 5}, {'A', 6}, {'A', 7}, {'F', -1}}));
    EXPECT_TRUE(slots_.IsPartnerConnected(4));
    // Slot 7's partner is slot 5, which the cable's notification interface holds.
    EXPECT_TRUE(slots_.IsPartnerConnected(7));
    EXPECT_EQ(slots_.Slot(4).path, devices_[0]->HidPath());
}

// No supported row has product 0x22A9 on interface 0, collection 2, so discovery rules the name
// out without connecting.
TEST_F(DiscoveryTest, UnknownNumbersAreNeverOpened)
{
    FakeDevice& stranger = Plug(0x22A9, 0, 2, ControlHello(kVendor, 0x22A9));
    discovery_.RunPass();
    EXPECT_EQ(stranger.AcceptedCount(), 0u);
    EXPECT_EQ(sink_.Take(), (std::vector<Event>{{'F', -1}}));
}

TEST_F(DiscoveryTest, WrongUsageIsProbedNotClaimedAndClosed)
{
    vhid::Hello mouseCollection = ControlHello(kVendor, 0x22AA);
    mouseCollection.usagePage = 0x0001;
    mouseCollection.usage = 0x0002;
    // Interface 1, collection 4 of product 0x22AA names row 6, so discovery connects once to read
    // the hello. The mouse usage pair in that hello then fails the claim.
    FakeDevice& probed = Plug(0x22AA, 1, 4, mouseCollection);
    discovery_.RunPass();
    EXPECT_EQ(probed.AcceptedCount(), 1u);
    // The host's close reaches the device's thread a moment later, so this waits until no
    // connection is open.
    EXPECT_TRUE(probed.WaitForOpenCount(0));
    EXPECT_EQ(sink_.Take(), (std::vector<Event>{{'F', -1}}));
    EXPECT_EQ(slots_.Slot(6).connected, 0);
}

TEST_F(DiscoveryTest, PulledDeviceReleasesEachSlotInOrderWithinOnePass)
{
    PlugPair(0x22A9, 1, 2, 0, 3);
    discovery_.RunPass();
    sink_.Take();
    UnplugAll();
    discovery_.RunPass();
    // No Sorted here: within one pass the releases must come in slot order, 4 before 5.
    EXPECT_EQ(sink_.Take(), (std::vector<Event>{{'R', 4}, {'R', 5}}));
    EXPECT_TRUE(slots_.Slot(4).path.empty());
    discovery_.RunPass();
    EXPECT_TRUE(sink_.Take().empty());
}

// A socket that takes connections but never greets: a device too slow to
// say HELLO within the open's time-out.
class SilentInterface {
public:
    // Binds and listens but never accepts. A connecting client waits in the backlog of 4 and never
    // receives a HELLO.
    explicit SilentInterface(const std::string& socketPath) : path_(socketPath)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The copy leaves room for a terminator and address was zeroed, so sun_path stays
        // NUL-terminated; a longer path is cut short.
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(fd_, 4) == 0;
    }
    ~SilentInterface()
    {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    bool Listening() const { return listening_; }

private:
    std::string path_;
    int fd_ = -1;
    bool listening_ = false;
};

TEST_F(DiscoveryTest, SlowDeviceKeepsItsSlotUntilItsSocketGoes)
{
    const std::string name = vhid::InterfaceName(kVendor, 0x22A9, 1, 2, "slow");
    auto slow = std::make_unique<SilentInterface>(bus_.Directory() + "/" + name);
    ASSERT_TRUE(slow->Listening());
    // The interface name carries no usage page or usage. So the control pair that ClaimSlot
    // requires is set by hand, and the slot is claimed directly.
    DeviceRecord probe = ProbeFromPath(("vhid:" + name).c_str());
    probe.usagePage = 0xFF1C;
    probe.usage = 0x0092;
    int slot = -1;
    ASSERT_TRUE(slots_.ClaimSlot(probe, &slot));
    discovery_.RunPass();
    // The slot stays held while the socket file exists, even though the device never greets.
    EXPECT_EQ(sink_.Take(), (std::vector<Event>{{'F', -1}}));
    // Destroying the interface unlinks its socket, and the next pass releases the slot claimed
    // above.
    slow.reset();
    discovery_.RunPass();
    EXPECT_EQ(sink_.Take(), (std::vector<Event>{{'R', slot}}));
}

TEST_F(DiscoveryTest, OneKeyboardTakesItsSecondSlotsOnTheSecondPass)
{
    // Product 0x0000 on 1, 4 and 0, 3 matches rows 0 and 1, and also rows 2 and 3, which have the
    // second kind.
    PlugPair(0x0000, 1, 4, 0, 3);
    discovery_.RunPass();
    EXPECT_EQ(Sorted(sink_.Take()), (std::vector<Event>{{'A', 0}, {'A', 1}, {'F', -1}}));
    discovery_.RunPass();
    EXPECT_EQ(Sorted(sink_.Take()), (std::vector<Event>{{'A', 2}, {'A', 3}}));
    discovery_.RunPass();
    EXPECT_TRUE(sink_.Take().empty());
    UnplugAll();
    discovery_.RunPass();
    // All four are released in slot order within one pass.
    EXPECT_EQ(sink_.Take(), (std::vector<Event>{{'R', 0}, {'R', 1}, {'R', 2}, {'R', 3}}));
}

// Counts the times a folder is opened for listing.
class FolderOpens {
public:
    explicit FolderOpens(const std::string& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          watching_(fd_ >= 0 && ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) >= 0)
    {
    }
    ~FolderOpens() { ::close(fd_); }
    bool Watching() const { return watching_; }
    // The opens since the last call.
    int Take()
    {
        alignas(inotify_event) char events[4096];
        int opens = 0;
        // The descriptor is non-blocking, so the loop ends when read has nothing queued, and Take
        // never waits.
        for (ssize_t size; (size = ::read(fd_, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Only events flagged IN_ISDIR count: opens of a directory, such as listing the
                // folder itself. Opens of files inside it lack the flag.
                opens += (event->mask & IN_ISDIR) != 0 ? 1 : 0;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    int fd_;
    bool watching_;
};

// With every slot held nothing can arrive: a pass lists no interfaces (the
// bus folder is not even opened) and still notices a device that left.
TEST_F(DiscoveryTest, WithEverySlotHeldOnlyDeparturesAreChecked)
{
    std::vector<int> slotOfDevice;
    for (size_t row = 0; row < SupportedDeviceTable.size(); ++row) {
        const DeviceRecord& r = SupportedDeviceTable[row];
        // Rows 0 and 2 share all four numbers, so the per-row instance tag keeps their socket
        // names apart. Row 10's collection 0 is passed as -1.
        const std::string name = vhid::InterfaceName(r.vendorId, r.productId, r.interfaceNumber,
                                                     r.collectionNumber == 0 ? -1 : r.collectionNumber,
                                                     "row" + std::to_string(row));
        devices_.push_back(
            std::make_unique<FakeDevice>(bus_.Directory(), name, ControlHello(r.vendorId, r.productId)));
        DeviceRecord probe = ProbeFromPath(devices_.back()->HidPath().c_str());
        probe.usagePage = r.usagePage;
        probe.usage = r.usage;
        int slot = -1;
        ASSERT_TRUE(slots_.ClaimSlot(probe, &slot)) << row;
        slotOfDevice.push_back(slot);
    }
    ASSERT_TRUE(slots_.AllSlotsHeld());
    FolderOpens opens(bus_.Directory());
    ASSERT_TRUE(opens.Watching());

    discovery_.RunPass();
    EXPECT_TRUE(sink_.Take().empty());
    EXPECT_EQ(opens.Take(), 0);

    // Row 4's device leaves, and its slot is released although the folder is still never opened.
    devices_[4]->Unplug();
    discovery_.RunPass();
    EXPECT_EQ(sink_.Take(), (std::vector<Event>{{'R', slotOfDevice[4]}}));
    EXPECT_EQ(opens.Take(), 0);

    discovery_.RunPass();  // a slot is free again: the bus is listed
    EXPECT_GT(opens.Take(), 0);
}

TEST_F(DiscoveryTest, ThreadReportsAndEndsWhenItsStopEventIsSet)
{
    // Product 0x1004 on 1, 4 and 0, 3 matches rows 8 and 9.
    PlugPair(0x1004, 1, 4, 0, 3);
    CStopEvent stop;
    int exitCode = -1;
    std::thread thread([&] { exitCode = DeviceDiscoveryThread(slots_, sink_, stop); });
    // The first pass is reported after its arrivals.
    EXPECT_TRUE(sink_.WaitFor({'F', -1}));
    // Waiting for 'F' first means both arrivals are already recorded when the stop is set;
    // exitCode is read only after join.
    stop.Set();
    thread.join();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(Sorted(sink_.Take()), (std::vector<Event>{{'A', 8}, {'A', 9}, {'F', -1}}));
}

}  // namespace
