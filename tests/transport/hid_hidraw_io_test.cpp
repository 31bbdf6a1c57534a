// The hidraw backend's reads, writes, time-outs, cancel and flush, with one
// end of a socket pair as the node: a sequenced-packet socket keeps one
// report per read and write, as a hidraw node does.

#include "transport/hid_hidraw_backend.h"
#include "test_waits.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Vendor page, report id 4, 63 data bytes each way.
const std::vector<uint8_t> kVendorDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x04, 0x15,
                                                0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x09, 0x02,
                                                0x81, 0x02, 0x09, 0x03, 0x91, 0x02, 0xC0};
// Consumer page, report id 3, one 16-bit usage in.
const std::vector<uint8_t> kConsumerDescriptor = {0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x03, 0x15,
                                                  0x00, 0x26, 0xFF, 0x7F, 0x19, 0x00, 0x2A, 0xFF, 0x7F,
                                                  0x75, 0x10, 0x95, 0x01, 0x81, 0x00, 0xC0};
// Vendor page without report ids, 64 data bytes each way.
const std::vector<uint8_t> kUnnumberedDescriptor = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00,
                                                    0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x09, 0x02,
                                                    0x81, 0x02, 0x09, 0x03, 0x91, 0x02, 0xC0};

// The access test shows the first field allows reads and the second allows writes; the third is
// off in every test here.
constexpr HidAccess kReadWrite{true, true, false};
// A passing test never waits this long. A read that is to time out ends after about kSilenceMs,
// and one test checks that it waits at least that long.
constexpr int kArrivesMs = 10000;  // for a report already on its way
constexpr int kSilenceMs = 30;     // for a read that is to time out

// One vendor input report: report id 4 plus 63 data bytes gives 64. The marker at byte 3 lets
// tests tell reports apart.
std::vector<uint8_t> VendorReport(uint8_t marker)
{
    std::vector<uint8_t> report(64, 0);
    report[0] = 4;
    report[3] = marker;
    return report;
}

// The fixture keeps the device end of a socket pair, and the backend gets the other end as its
// node. The test writes to the device end to play the device and reads from it to see what the
// host wrote.
class HidrawNodeTest : public testing::Test {
protected:
    ~HidrawNodeTest() override
    {
        // Unplug sets device_ to -1, so a closed end is not closed twice.
        if (device_ >= 0)
            ::close(device_);
    }

    // The handle over the host end, non-blocking as the backend opens a node.
    std::unique_ptr<HidBackendHandle> OpenNode(const std::vector<uint8_t>& descriptor,
                                               const HidAccess& access = kReadWrite, int collection = 0)
    {
        // Each OpenNode call makes a fresh pair, so reports from an earlier case never reach the
        // next node.
        if (device_ >= 0)
            ::close(device_);
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
            return nullptr;
        // Only the host end is made non-blocking. The device end stays blocking, and
        // DeviceReceived passes MSG_DONTWAIT itself.
        if (::fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            // On any failure both ends are closed and nullptr is returned, so the caller's
            // ASSERT_NE stops the test.
            return nullptr;
        }
        device_ = ends[1];
        HidInterfaceInfo info;
        info.reportDescriptor = descriptor;
        info.collectionIndex = collection;
        // The descriptor and collection index are all the backend gets; usage page and report
        // lengths come from parsing them.
        return HidrawInterfaceOn(ends[0], access, std::move(info));
    }

    void DeviceSends(const std::vector<uint8_t>& report)
    {
        // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
        // SIGPIPE. A short send fails the assertion.
        ASSERT_EQ(::send(device_, report.data(), report.size(), MSG_NOSIGNAL), static_cast<ssize_t>(report.size()));
    }
    // The reports the host wrote, each whole.
    std::vector<std::vector<uint8_t>> DeviceReceived()
    {
        std::vector<std::vector<uint8_t>> reports;
        uint8_t report[256];
        // Each recv takes one whole report. The loop stops at the first empty queue (-1 with
        // EAGAIN) or end of stream (0).
        for (ssize_t size; (size = ::recv(device_, report, sizeof report, MSG_DONTWAIT)) > 0;)
            reports.emplace_back(report, report + size);
        return reports;
    }
    void Unplug()
    {
        ::close(device_);
        // Closing the device end is what the host end sees as an unplugged node; -1 stops the
        // destructor and OpenNode from closing it again.
        device_ = -1;
    }

    int device_ = -1;
    HidCancelSignal cancel_;
};

TEST_F(HidrawNodeTest, TheChosenCollectionGivesUsageAndReportLengths)
{
    std::vector<uint8_t> twoCollections = kVendorDescriptor;
    twoCollections.insert(twoCollections.end(), kConsumerDescriptor.begin(), kConsumerDescriptor.end());
    struct Case {
        int collection;
        uint16_t usagePage, input, output;
    };
    // Collection 0 is the vendor one: page 0xFF00, with id 4 plus 63 bytes giving 64 each way.
    // Collection 1 is the consumer one: page 0x000C, with id 3 plus one 16-bit usage giving 3
    // input bytes and no output report.
    for (const Case& c : {Case{0, 0xFF00, 64, 64}, Case{1, 0x000C, 3, 0}}) {
        const auto node = OpenNode(twoCollections, kReadWrite, c.collection);
        ASSERT_NE(node, nullptr) << c.collection;
        EXPECT_EQ(node->Info().usagePage, c.usagePage) << c.collection;
        EXPECT_EQ(node->Info().reportByteLength[HidP_Input], c.input) << c.collection;
        EXPECT_EQ(node->Info().reportByteLength[HidP_Output], c.output) << c.collection;
    }
    // Index 2 is past the two collections, so the node is refused.
    EXPECT_EQ(OpenNode(twoCollections, kReadWrite, 2), nullptr);
    // A descriptor cut off mid-item is refused as well.
    EXPECT_EQ(OpenNode({0x06, 0x00}, kReadWrite), nullptr);
}

TEST_F(HidrawNodeTest, ReadTakesOneReportAndAShortBufferItsFirstBytes)
{
    const auto node = OpenNode(kVendorDescriptor);
    ASSERT_NE(node, nullptr);
    DeviceSends(VendorReport(1));
    DeviceSends(VendorReport(2));
    uint8_t buffer[64] = {};
    // A full-size buffer gets the first report whole: 64 bytes.
    HidIoResult result = node->ReadReport(buffer, 64, HidDeadline(kArrivesMs), cancel_.Fd());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.count, 64u);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 64), VendorReport(1));

    uint8_t head[4] = {};
    // A 4-byte buffer gets the first four bytes of report 2, so count is 4 and the marker at byte
    // 3 is 2.
    result = node->ReadReport(head, sizeof head, HidDeadline(kArrivesMs), cancel_.Fd());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.count, 4u);
    EXPECT_EQ(head[3], 2);
    // The rest of that report is gone with it.
    result = node->ReadReport(buffer, 64, HidDeadline(kSilenceMs), cancel_.Fd());
    // Not gone, only timed out: the node is still there with nothing queued.
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.gone);
}

TEST_F(HidrawNodeTest, ReportsOfTheNodesOtherCollectionsAreSkipped)
{
    std::vector<uint8_t> twoCollections = kVendorDescriptor;
    twoCollections.insert(twoCollections.end(), kConsumerDescriptor.begin(), kConsumerDescriptor.end());
    const auto node = OpenNode(twoCollections);
    ASSERT_NE(node, nullptr);
    // A consumer-collection report (id 3) comes first; the node opened on collection 0 skips it
    // and returns the vendor report behind it.
    DeviceSends({3, 0x01, 0x04});
    DeviceSends(VendorReport(7));
    uint8_t buffer[64] = {};
    const HidIoResult result = node->ReadReport(buffer, 64, HidDeadline(kArrivesMs), cancel_.Fd());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[3], 7);
}

// The system puts a report id 0 before the data of a device without report ids; hidraw doesn't.
TEST_F(HidrawNodeTest, WithoutReportIdsTheReadPutsAZeroFirst)
{
    const auto node = OpenNode(kUnnumberedDescriptor);
    ASSERT_NE(node, nullptr);
    std::vector<uint8_t> data(64);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(0x40 + i);
    DeviceSends(data);
    // 65 bytes is the added id byte plus 64 data bytes. Byte 0 starts as 0xEE, so a zero there
    // proves the read wrote it.
    uint8_t buffer[65] = {0xEE};
    const HidIoResult result = node->ReadReport(buffer, 65, HidDeadline(kArrivesMs), cancel_.Fd());
    ASSERT_TRUE(result.ok);
    // The count includes the added zero byte: 64 data bytes plus 1.
    EXPECT_EQ(result.count, 65u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer + 1, buffer + 65), data);
}

TEST_F(HidrawNodeTest, WriteSendsExactlyOneOutputReport)
{
    const auto node = OpenNode(kVendorDescriptor);
    ASSERT_NE(node, nullptr);
    std::vector<uint8_t> buffer = VendorReport(0x21);
    buffer.resize(80, 0xEE);  // longer than the report: only the report goes
    const HidIoResult result = node->WriteReport(buffer.data(), 80, HidDeadline(kArrivesMs), cancel_.Fd());
    EXPECT_TRUE(result.ok);
    // Only the 64-byte output report is sent, and the count says 64, not 80.
    EXPECT_EQ(result.count, 64u);
    // A buffer of 63 bytes is shorter than the output report and is refused; the device check
    // below shows it sent nothing.
    EXPECT_FALSE(node->WriteReport(buffer.data(), 63, HidDeadline(kArrivesMs), cancel_.Fd()).ok);
    EXPECT_EQ(DeviceReceived(), std::vector<std::vector<uint8_t>>{VendorReport(0x21)});
}

TEST_F(HidrawNodeTest, AccessNotAskedForIsRefusedWithoutTraffic)
{
    struct Case {
        HidAccess access;
        bool reads, writes;
    };
    // In each case the allowed direction succeeds. The refused one fails without touching the
    // socket, which the count of reports the device received checks.
    for (const Case& c : {Case{{true, false, false}, true, false}, Case{{false, true, false}, false, true}}) {
        const auto node = OpenNode(kVendorDescriptor, c.access);
        ASSERT_NE(node, nullptr);
        DeviceSends(VendorReport(1));
        const std::vector<uint8_t> report = VendorReport(2);
        uint8_t buffer[64];
        EXPECT_EQ(node->ReadReport(buffer, 64, HidDeadline(kArrivesMs), cancel_.Fd()).ok, c.reads);
        EXPECT_EQ(node->WriteReport(report.data(), 64, HidDeadline(kArrivesMs), cancel_.Fd()).ok, c.writes);
        EXPECT_EQ(DeviceReceived().size(), c.writes ? 1u : 0u);
    }
}

TEST_F(HidrawNodeTest, ReadTimesOutAndAFreshReadGetsTheNextReport)
{
    const auto node = OpenNode(kVendorDescriptor);
    ASSERT_NE(node, nullptr);
    uint8_t buffer[64];
    const auto start = HidClock::now();
    HidIoResult result = node->ReadReport(buffer, 64, HidDeadline(kSilenceMs), cancel_.Fd());
    // The read must wait out its whole deadline before giving up.
    EXPECT_GE(HidClock::now() - start, std::chrono::milliseconds(kSilenceMs));
    EXPECT_FALSE(result.ok);
    // A time-out is neither success nor gone, and no bytes count.
    EXPECT_FALSE(result.gone);
    EXPECT_EQ(result.count, 0u);
    DeviceSends(VendorReport(9));
    // The time-out leaves the node usable: a new read gets a report sent after it.
    result = node->ReadReport(buffer, 64, HidDeadline(kArrivesMs), cancel_.Fd());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(buffer[3], 9);
}

TEST_F(HidrawNodeTest, UnpluggedNodeIsGoneForReadAndFlush)
{
    const auto node = OpenNode(kVendorDescriptor);
    ASSERT_NE(node, nullptr);
    // Closing the device end makes the node unplugged.
    Unplug();
    uint8_t buffer[64];
    const HidIoResult result = node->ReadReport(buffer, 64, HidDeadline(kArrivesMs), cancel_.Fd());
    EXPECT_FALSE(result.ok);
    // Gone tells an unplugged node from a plain time-out.
    EXPECT_TRUE(result.gone);
    EXPECT_FALSE(node->FlushQueue(HidDeadline(kArrivesMs)));
}

TEST_F(HidrawNodeTest, FlushDropsTheKeptReports)
{
    const auto node = OpenNode(kVendorDescriptor);
    ASSERT_NE(node, nullptr);
    DeviceSends(VendorReport(1));
    DeviceSends(VendorReport(2));
    // Both queued reports are dropped and the flush reports success.
    EXPECT_TRUE(node->FlushQueue(HidDeadline(kArrivesMs)));
    uint8_t buffer[64];
    // Nothing is left to read, so the read times out without being gone.
    HidIoResult result = node->ReadReport(buffer, 64, HidDeadline(kSilenceMs), cancel_.Fd());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.gone);
    DeviceSends(VendorReport(3));  // later reports are kept again
    result = node->ReadReport(buffer, 64, HidDeadline(kArrivesMs), cancel_.Fd());
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(buffer[3], 3);
}

// What Close does to a blocked call of this backend: it raises the cancel
// descriptor, which must end a read or write that waits without time-out.
TEST_F(HidrawNodeTest, CancelEndsAReadAndAWriteThatWaitWithoutTimeOut)
{
    const auto node = OpenNode(kVendorDescriptor);
    ASSERT_NE(node, nullptr);
    const std::vector<uint8_t> report = VendorReport(1);
    {
        // The starting values are the opposite of the expected ones (ok, count 99, gone), so the
        // checks below pass only if the read set every field.
        HidIoResult result{true, 99, true};
        // A report ends the read whatever the cancel does.
        Watchdog watchdog([&] { DeviceSends(report); });
        std::jthread reader([&] {
            uint8_t buffer[64];
            // HidDeadline(-1) gives no time-out, so only the cancel descriptor or an arriving
            // report can end this read.
            result = node->ReadReport(buffer, 64, HidDeadline(-1), cancel_.Fd());
        });
        // The raise may come before the reader blocks; the read is still expected to end.
        cancel_.Raise();
        reader.join();
        // The watchdog did not fire, so the cancel ended the read, not the rescue report.
        EXPECT_FALSE(watchdog.Fired());
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.gone);
        // The cancel is lowered again, or the writes below would end at once.
        cancel_.Lower();
    }
    // Fill the node until a write has to wait.
    int accepted = 0;
    // With HidDeadline(0), a write fails as soon as the socket is full. The 100000 bound ends the
    // loop if writes never fail.
    while (accepted < 100000 && node->WriteReport(report.data(), 64, HidDeadline(0), cancel_.Fd()).ok)
        ++accepted;
    // Reaching the bound means the socket never filled, so no later write would block.
    ASSERT_LT(accepted, 100000);
    HidIoResult result{true, 99, true};
    // Reading what was written makes room whatever the cancel does.
    Watchdog watchdog([&] { DeviceReceived(); });
    // This write waits without time-out for room that only the cancel or the watchdog's read can
    // make.
    std::jthread writer([&] { result = node->WriteReport(report.data(), 64, HidDeadline(-1), cancel_.Fd()); });
    cancel_.Raise();
    writer.join();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_FALSE(result.ok);
    // A cancelled write sent nothing, so its count is 0.
    EXPECT_EQ(result.count, 0u);
}

}  // namespace
