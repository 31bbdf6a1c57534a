// CHidDevice on the virtual HID bus, against small device stubs.

#include "transport/hid_device.h"
#include "transport/vhid_device_stub.h"
#include "test_waits.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A read or write that is to succeed gets this long: the report is on its way.
constexpr int kReportArrivesMs = 10000;

// The socket name in the bus's interface name form. It gives interface 1 and collection 2, which
// Open reports back.
const std::string kVendorName = "hid#vid_320f&pid_22a9&mi_01&col02#stub-1";
// Paths on the virtual bus are the socket name with a vhid: prefix, in the same form that
// Enumerate returns.
const std::string kVendorPath = "vhid:" + kVendorName;

// The same layout the hidraw test uses: report id 4, 64 bytes, and a marker at byte 3 to tell
// reports apart.
std::vector<uint8_t> CommandReport(uint8_t marker)
{
    std::vector<uint8_t> report(64, 0);
    report[0] = 4;
    report[3] = marker;
    return report;
}

// Members are destroyed in reverse order: hid_ goes first, so the host handle closes before the
// stubs and then the bus directory go.
class VirtualBusTest : public testing::Test {
protected:
    // Every stub greets with VendorHello. The default kEcho mode sends each written report back,
    // as the write-then-read test shows. Stubs are held by unique_ptr so the returned reference
    // survives growth of the vector.
    VhidDeviceStub& AddDevice(const std::string& name, VhidDeviceStub::Mode mode = VhidDeviceStub::Mode::kEcho)
    {
        devices_.push_back(std::make_unique<VhidDeviceStub>(bus_.Path(), name, VhidDeviceStub::VendorHello(), mode));
        return *devices_.back();
    }
    // Waits until the stub has seen the frames the host sent.
    std::vector<vhid::Frame> ReceivedBy(VhidDeviceStub& device, size_t atLeast)
    {
        // The result of the wait is not checked here; callers check the size of what comes back.
        PollUntil([&] { return device.Received().size() >= atLeast; });
        return device.Received();
    }

    TempBusDirectory bus_;
    std::vector<std::unique_ptr<VhidDeviceStub>> devices_;
    CHidDevice hid_;
};

TEST(VirtualBusNames, SocketNamesFollowTheWindowsInterfacePathForm)
{
    // Lower-case hex only, four digits each for vid and pid, an optional two-digit mi_ before an
    // optional two-hex-digit col, then one # and an instance of lower-case letters, digits, '_',
    // '.' or '-' that may be empty. Capitals, a wrong order, wrong digit counts, an extra '#', '&'
    // or space, a missing instance part and any prefix are all rejected.
    const std::pair<const char*, bool> cases[] = {
        {"hid#vid_320f&pid_22a9&mi_01&col02#sim-mouse-1", true},
        {"hid#vid_320f&pid_22a9&mi_01#a_b.c-9", true},
        {"hid#vid_320f&pid_22a9&col0a#x", true},
        {"hid#vid_0c76&pid_1630#", true},  // any text of the instance charset, none included
        {"HID#VID_320F&PID_22A9#sim", false},
        {"hid#vid_320f&pid_22a9#Sim", false},
        {"hid#vid_320f&pid_22a9&col02&mi_01#sim", false},
        {"hid#vid_320&pid_22a9#sim", false},
        {"hid#vid_320f&pid_22a9&mi_1#sim", false},
        {"hid#vid_320f&pid_22a9&col002#sim", false},
        {"hid#vid_320f&pid_22a9#sim#1", false},
        {"hid#vid_320f&pid_22a9#sim&1", false},
        {"hid#vid_320f&pid_22a9#sim 1", false},
        {"hid#vid_320f&pid_22a9", false},
        {"x-hid#vid_320f&pid_22a9#sim", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(vhid::IsInterfaceName(name), valid) << name;
    // A part given as -1 is left out. The interface is two decimal-looking digits, so 3 gives
    // mi_03; the collection is hex, so 10 gives col0a.
    EXPECT_EQ(vhid::InterfaceName(0x0C76, 0x1630, 3, -1, "sim-headset-1"), "hid#vid_0c76&pid_1630&mi_03#sim-headset-1");
    EXPECT_EQ(vhid::InterfaceName(0x320F, 0x22AA, -1, 10, "r"), "hid#vid_320f&pid_22aa&col0a#r");
}

// A missing bus directory is not an error for Enumerate; it just lists no paths, and Open of any
// vhid path fails.
TEST(VirtualBusEnumerate, NoBusDirectoryMeansNoInterface)
{
    ::setenv("KESTROVA_VHID_DIR", "/nonexistent/kestrova-vhid", 1);
    CHidDevice hid;
    EXPECT_TRUE(hid.Enumerate());
    EXPECT_EQ(hid.NextPath(), nullptr);
    EXPECT_FALSE(hid.Open("vhid:hid#vid_320f&pid_22a9#gone", true, false, true, false));
    EXPECT_FALSE(hid.IsOpen());
    ::unsetenv("KESTROVA_VHID_DIR");
}

TEST_F(VirtualBusTest, EnumerateListsEverySocketInNameOrderAndSkipsOtherFiles)
{
    std::vector<std::string> expected;
    // The stubs are made in reverse order, 11 down to 0, so the sorted listing cannot come from
    // creation order.
    for (int i = 11; i >= 0; --i)
        AddDevice(vhid::InterfaceName(0x320F, 0x22A9, 1, i, "stub"), VhidDeviceStub::Mode::kSilent);
    for (int i = 0; i < 12; ++i)
        expected.push_back("vhid:" + vhid::InterfaceName(0x320F, 0x22A9, 1, i, "stub"));
    // A plain file with an interface name and a socket with a non-interface name must both be
    // skipped.
    FILE* plain = std::fopen((bus_.Path() + "/hid#vid_1111&pid_2222#plain-file").c_str(), "w");
    std::fclose(plain);
    AddDevice("not-an-interface", VhidDeviceStub::Mode::kSilent);

    ASSERT_TRUE(hid_.Enumerate());
    EXPECT_EQ(hid_.PathCount(), expected.size());
    for (const std::string& path : expected) {
        const char* next = hid_.NextPath();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next, path);
    }
    EXPECT_EQ(hid_.NextPath(), nullptr);
    // After ClearPaths, NextPath has nothing left to return.
    hid_.ClearPaths();
    EXPECT_EQ(hid_.NextPath(), nullptr);
}

TEST_F(VirtualBusTest, OpenTakesAttributesCapabilitiesAndPathNumbersFromHello)
{
    AddDevice(kVendorName);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    // Vendor, product, version and capabilities come from the stub's VendorHello greeting.
    EXPECT_EQ(hid_.Attributes().vendorId, 0x320F);
    EXPECT_EQ(hid_.Attributes().productId, 0x22A9);
    EXPECT_EQ(hid_.Attributes().versionNumber, 0x0105);
    EXPECT_EQ(hid_.Caps().usagePage, 0xFF00);
    EXPECT_EQ(hid_.Caps().usage, 0x0001);
    EXPECT_EQ(hid_.Caps().inputReportByteLength, 64);
    EXPECT_EQ(hid_.Caps().outputReportByteLength, 64);
    EXPECT_EQ(hid_.Caps().featureReportByteLength, 0);
    // These come from the mi_01 and col02 parts of the socket name.
    EXPECT_EQ(hid_.InterfaceNumber(), 1u);
    EXPECT_EQ(hid_.CollectionNumber(), 2u);
    EXPECT_EQ(hid_.OpenPath(), kVendorPath);
    ASSERT_NE(hid_.ReportBuffer(HidP_Input), nullptr);
    // The feature report length is 0, so no feature buffer exists.
    EXPECT_EQ(hid_.ReportBuffer(HidP_Feature), nullptr);
    EXPECT_EQ(hid_.DataItemCount(HidP_Input), 1u);  // one usage over 63 bytes
}

TEST_F(VirtualBusTest, WriteThenReadEchoesTheReport)
{
    AddDevice(kVendorName);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    const std::vector<uint8_t> request = CommandReport(0x42);
    // Starting at 99 shows that Write set the count.
    uint32_t written = 99;
    ASSERT_TRUE(hid_.Write(request.data(), 64, &written, kReportArrivesMs));
    EXPECT_EQ(written, 64u);
    std::vector<uint8_t> reply(64, 0);
    uint32_t read = 0;
    ASSERT_TRUE(hid_.Read(reply.data(), 64, &read, kReportArrivesMs));
    EXPECT_EQ(read, 64u);
    // The echo stub sent back the report it was given.
    EXPECT_EQ(reply, request);
}

TEST_F(VirtualBusTest, ShortReadTakesTheFirstBytesAndDropsTheRestOfTheReport)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, false, true, false));
    // The silent stub answers nothing, so these two are the only reports the host gets.
    device.SendInputToAll(CommandReport(1));
    device.SendInputToAll(CommandReport(2));
    uint8_t head[4] = {};
    uint32_t read = 0;
    ASSERT_TRUE(hid_.Read(head, sizeof head, &read, kReportArrivesMs));
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(head[3], 1);
    // The second short read gets report 2, so the rest of report 1 was dropped with it.
    ASSERT_TRUE(hid_.Read(head, sizeof head, &read, kReportArrivesMs));
    EXPECT_EQ(head[3], 2);
}

TEST_F(VirtualBusTest, ReadOnlyHandleRefusesWriteWithoutSendingAnything)
{
    VhidDeviceStub& device = AddDevice(kVendorName);
    // The third argument false opens without write access.
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, false, true, false));
    const std::vector<uint8_t> request = CommandReport(1);
    uint32_t written = 7;
    EXPECT_FALSE(hid_.Write(request.data(), 64, &written, 100));
    // A refused write still sets the count to 0.
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(hid_.SetOutputReport(request.data(), 64));
    hid_.Close();
    // The stub received nothing, neither from Write nor from SetOutputReport.
    EXPECT_TRUE(device.Received().empty());
}

TEST_F(VirtualBusTest, WriteShorterThanTheOutputReportFails)
{
    AddDevice(kVendorName);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    const std::vector<uint8_t> request = CommandReport(1);
    // 63 bytes is one short of the 64-byte output report.
    EXPECT_FALSE(hid_.Write(request.data(), 63, nullptr, 100));
}

TEST_F(VirtualBusTest, TimeOutThenAFreshReadGetsTheNextReport)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    std::vector<uint8_t> reply(64, 0);
    uint32_t read = 5;
    const auto start = std::chrono::steady_clock::now();
    // The silent stub sends nothing, so the read ends at its 50 ms bound and resets the count from
    // 5 to 0.
    EXPECT_FALSE(hid_.Read(reply.data(), 64, &read, 50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_EQ(read, 0u);
    device.SendInputToAll(CommandReport(9));
    // A report sent after the time-out is read normally.
    ASSERT_TRUE(hid_.Read(reply.data(), 64, &read, kReportArrivesMs));
    EXPECT_EQ(reply[3], 9);
}

// Close, Open and the destructor from another thread end a read without time-out.
enum class Interruption { kClose, kOpen, kDestroy };

// The parameter chooses which call interrupts the blocked read.
class ReadInterruptionTest : public VirtualBusTest, public testing::WithParamInterface<Interruption> {};

TEST_P(ReadInterruptionTest, BlockedReadWakesAndFailsWithCountZero)
{
    VhidDeviceStub& stub = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    auto hid = std::make_unique<CHidDevice>();
    ASSERT_TRUE(hid->Open(kVendorPath.c_str(), true, true, true, false));
    CHidDevice* device = hid.get();
    uint8_t buffer[64];
    // Both start at values the read must change: -1 and 77 become 0 and 0.
    int result = -1;
    uint32_t read = 77;
    // A report ends the read whatever the wake-up does.
    Watchdog watchdog([&] { stub.SendInputToAll(CommandReport(1)); });
    // -1 gives no time-out; only the interruption or the watchdog's report can end this read.
    std::jthread reader([&] { result = device->Read(buffer, 64, &read, -1); });
    // The read must be counted as active before the interruption, so the interruption hits a read
    // that is already waiting.
    ASSERT_TRUE(PollUntil([&] { return device->ActiveOperations() == 1; }));
    switch (GetParam()) {
    case Interruption::kClose:
        hid->Close();
        EXPECT_FALSE(hid->IsOpen());
        break;
    case Interruption::kOpen:
        // Reopening an object with a pending read ends that read, and the new open still succeeds.
        EXPECT_TRUE(hid->Open(kVendorPath.c_str(), true, true, true, false));
        break;
    case Interruption::kDestroy:
        hid.reset();
        break;
    }
    reader.join();
    // The watchdog did not fire, so the interruption ended the read, not the rescue report.
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read, 0u);
}

INSTANTIATE_TEST_SUITE_P(Interruptions, ReadInterruptionTest,
                         testing::Values(Interruption::kClose, Interruption::kOpen, Interruption::kDestroy));

TEST_F(VirtualBusTest, WriteToADeviceThatReadsNothingTimesOutAndCloseWakesABlockedWrite)
{
    // A deaf stub reads nothing, so the host's socket fills up.
    VhidDeviceStub& stub = AddDevice(kVendorName, VhidDeviceStub::Mode::kDeaf);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    const std::vector<uint8_t> request = CommandReport(1);
    int accepted = 0;
    // Writes with a 10 ms time-out go on until one fails on the full socket. The 100000 bound
    // stops a write that never fails from looping forever.
    while (accepted < 100000 && hid_.Write(request.data(), 64, nullptr, 10))
        ++accepted;
    ASSERT_LT(accepted, 100000);
    int result = -1;
    uint32_t written = 5;
    Watchdog watchdog([&] { stub.DropConnections(); });
    std::jthread writer([&] { result = hid_.Write(request.data(), 64, &written, -1); });
    // The write must be waiting before Close, or Close would only make it fail at its start.
    ASSERT_TRUE(PollUntil([&] { return hid_.ActiveOperations() == 1; }));
    hid_.Close();
    writer.join();
    EXPECT_FALSE(watchdog.Fired());
    // A write ended by Close returns 0 and counts no bytes.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(written, 0u);
}

TEST_F(VirtualBusTest, DeviceLeavingEndsABlockedReadAndLaterOpensFail)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    int result = -1;
    // Here the rescue is Close, in case losing the connection does not wake the read.
    Watchdog watchdog([&] { hid_.Close(); });
    std::jthread reader([&] {
        uint8_t buffer[64];
        result = hid_.Read(buffer, 64, nullptr, -1);
    });
    ASSERT_TRUE(PollUntil([&] { return hid_.ActiveOperations() == 1; }));
    // Losing the connection alone must end the read.
    device.DropConnections();
    reader.join();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_EQ(result, 0);
    const std::vector<uint8_t> request = CommandReport(1);
    // After the connection is lost the handle cannot write.
    EXPECT_FALSE(hid_.Write(request.data(), 64, nullptr, 100));
    devices_.clear();
    // With the stubs destroyed, a new Open of the same path fails.
    EXPECT_FALSE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
}

TEST_F(VirtualBusTest, ReportsKeptBeforeTheDeviceLeftAreStillRead)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, false, true, false));
    device.SendInputToAll(CommandReport(3));
    device.DropConnections();
    uint8_t buffer[64];
    // A report that arrived before the connection dropped is still delivered.
    ASSERT_TRUE(hid_.Read(buffer, 64, nullptr, kReportArrivesMs));
    EXPECT_EQ(buffer[3], 3);
    // Once the kept reports are read, the lost connection makes the next read fail.
    EXPECT_FALSE(hid_.Read(buffer, 64, nullptr, 1000));
}

TEST_F(VirtualBusTest, ReadTellsATimeOutFromADeviceThatLeft)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, false, true, false));
    uint8_t buffer[64];
    // ReadInput tells the cases apart: kTimedOut while the connection lives, and kGone once it is
    // lost or the handle is closed.
    EXPECT_EQ(hid_.ReadInput(buffer, 64, nullptr, 20), HidReadOutcome::kTimedOut);
    device.DropConnections();
    EXPECT_EQ(hid_.ReadInput(buffer, 64, nullptr, 1000), HidReadOutcome::kGone);
    hid_.Close();
    EXPECT_EQ(hid_.ReadInput(buffer, 64, nullptr, 20), HidReadOutcome::kGone);
}

// Greetings a host must not accept as an interface.
TEST_F(VirtualBusTest, BrokenGreetingFailsOpen)
{
    const std::vector<std::vector<uint8_t>> greetings = {
        {},                                                            // never answers
        vhid::EncodeFrame(vhid::kHello, std::vector<uint8_t>(15, 0)),  // HELLO short of 16 bytes
        vhid::EncodeFrame(vhid::kInput, CommandReport(1)),             // no HELLO first
        {vhid::kHello, 0x01, 0x10},                                    // announces 4097 bytes
    };
    for (size_t i = 0; i < greetings.size(); ++i) {
        // Each greeting gets its own stub name, so an open never reaches an earlier stub.
        const std::string name = vhid::InterfaceName(0x320F, 0x22A9, -1, -1, "broken" + std::to_string(i));
        AddDevice(name).SetGreeting(greetings[i]);
        EXPECT_FALSE(hid_.Open(("vhid:" + name).c_str(), true, true, true, false)) << "greeting " << i;
        EXPECT_FALSE(hid_.IsOpen());
    }
}

TEST_F(VirtualBusTest, UnknownFramesAreIgnoredAndOversizedFramesCloseTheConnection)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    // Frame type 0x7E is unknown and the ack answers no request; both are skipped, and the report
    // after them is read.
    device.SendToAll(vhid::EncodeFrame(0x7E, std::vector<uint8_t>{1, 2, 3}));
    device.SendToAll(vhid::EncodeFrame(vhid::kAck, std::vector<uint8_t>{1}));
    device.SendInputToAll(CommandReport(5));
    uint8_t buffer[64];
    ASSERT_TRUE(hid_.Read(buffer, 64, nullptr, kReportArrivesMs));
    EXPECT_EQ(buffer[3], 5);

    // By the same two-byte length that 0x01, 0x10 gives for 4097 in the greeting case, 0xFF, 0xFF
    // announces 65535 bytes. That frame closes the connection, so the read and the write below
    // fail.
    device.SendToAll({vhid::kInput, 0xFF, 0xFF});
    EXPECT_FALSE(hid_.Read(buffer, 64, nullptr, 1000));
    const std::vector<uint8_t> request = CommandReport(1);
    EXPECT_FALSE(hid_.Write(request.data(), 64, nullptr, 100));
}

TEST_F(VirtualBusTest, SetOutputReportWaitsForTheAcknowledgement)
{
    VhidDeviceStub& device = AddDevice(kVendorName);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    const std::vector<uint8_t> report = CommandReport(0x22);
    // Success only after the echo stub acknowledges. The stub then holds exactly one kSetOutput
    // frame carrying the report.
    EXPECT_TRUE(hid_.SetOutputReport(report.data(), 64));
    const auto received = ReceivedBy(device, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, vhid::kSetOutput);
    EXPECT_EQ(received[0].payload, report);
}

// A report shorter than the longest output report (the headset's 17-byte light
// report) goes as it is; a longer buffer is cut to the output report length.
TEST_F(VirtualBusTest, SetOutputReportSendsTheReportItIsGiven)
{
    VhidDeviceStub& device = AddDevice(kVendorName);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    std::vector<uint8_t> buffer = CommandReport(0x22);
    buffer.resize(80, 0xEE);
    // Pairs of bytes given and bytes sent: 17 and 1 go as given, 64 stays 64, and 80 is cut to the
    // 64-byte output report.
    const std::pair<uint32_t, size_t> cases[] = {{17, 17}, {64, 64}, {80, 64}, {1, 1}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto [given, sent] = cases[i];
        ASSERT_TRUE(hid_.SetOutputReport(buffer.data(), given)) << given;
        // Waits for the i+1-th frame so each case checks its own frame.
        const auto received = ReceivedBy(device, i + 1);
        ASSERT_EQ(received.size(), i + 1);
        EXPECT_EQ(received[i].payload, std::vector<uint8_t>(buffer.begin(), buffer.begin() + sent)) << given;
    }
    // A zero-length report is refused.
    EXPECT_FALSE(hid_.SetOutputReport(buffer.data(), 0));
}

TEST_F(VirtualBusTest, SetOutputReportFailsWhenTheDeviceRefusesOrIsSilent)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    const std::vector<uint8_t> report = CommandReport(0x22);
    // The silent stub never acknowledges, so the call fails at its time-out.
    EXPECT_FALSE(hid_.SetOutputReport(report.data(), 64));
    // A refusal (ack byte 0) that comes after the first request already timed out.
    device.SendToAll(vhid::EncodeFrame(vhid::kAck, std::vector<uint8_t>{0}));
    ReceivedBy(device, 1);
    // The late refusal answers the first request, not the next one.
    std::thread refuser([&] {
        // The refuser waits for the second request, so its refusal answers that one.
        ReceivedBy(device, 2);
        device.SendToAll(vhid::EncodeFrame(vhid::kAck, std::vector<uint8_t>{0}));
    });
    // Fails because of the second refusal. The late one must not be taken as this answer.
    EXPECT_FALSE(hid_.SetOutputReport(report.data(), 64));
    refuser.join();
}

TEST_F(VirtualBusTest, LateAcknowledgementWaitingUnreadIsNotTakenForTheNextRequest)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    const std::vector<uint8_t> report = CommandReport(0x22);
    // Times out, so the ack sent next is stale.
    EXPECT_FALSE(hid_.SetOutputReport(report.data(), 64));
    // Arrives after the time-out and waits on the connection, unread.
    device.SendToAll(vhid::EncodeFrame(vhid::kAck, std::vector<uint8_t>{0}));
    // After the second request arrives, the acceptor answers it with ack byte 1.
    std::thread acceptor([&] {
        ReceivedBy(device, 2);
        device.SendToAll(vhid::EncodeFrame(vhid::kAck, std::vector<uint8_t>{1}));
    });
    // True only if the stale refusal left on the connection was skipped for the fresh acceptance.
    EXPECT_TRUE(hid_.SetOutputReport(report.data(), 64));
    acceptor.join();
}

TEST_F(VirtualBusTest, MalformedAcknowledgementsAreIgnored)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    // An empty ack, a two-byte ack and an empty input report are all skipped. Only the one-byte
    // ack with value 1 answers the request.
    std::thread answerer([&] {
        ReceivedBy(device, 1);
        device.SendToAll(vhid::EncodeFrame(vhid::kAck, std::vector<uint8_t>{}));
        device.SendToAll(vhid::EncodeFrame(vhid::kAck, std::vector<uint8_t>{0, 0}));
        device.SendInputToAll({});
        device.SendToAll(vhid::EncodeFrame(vhid::kAck, std::vector<uint8_t>{1}));
    });
    const std::vector<uint8_t> report = CommandReport(0x22);
    EXPECT_TRUE(hid_.SetOutputReport(report.data(), 64));
    answerer.join();
}

TEST_F(VirtualBusTest, FlushQueueDropsKeptReports)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, false));
    device.SendInputToAll(CommandReport(1));
    device.SendInputToAll(CommandReport(2));  // on the host's socket when it returns
    // The flush drops both reports.
    ASSERT_TRUE(hid_.FlushQueue());
    uint8_t buffer[64];
    // Nothing is left, so the read times out after 30 ms.
    EXPECT_FALSE(hid_.Read(buffer, 64, nullptr, 30));
}

TEST_F(VirtualBusTest, EveryHandleGetsItsOwnCopyOfAReport)
{
    VhidDeviceStub& device = AddDevice(kVendorName, VhidDeviceStub::Mode::kSilent);
    CHidDevice other;
    // Two handles on one interface, one read-only and one read-write; each must read its own copy
    // of the report.
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, false, true, false));
    ASSERT_TRUE(other.Open(kVendorPath.c_str(), true, true, true, false));
    device.SendInputToAll(CommandReport(6));
    uint8_t buffer[64];
    ASSERT_TRUE(hid_.Read(buffer, 64, nullptr, kReportArrivesMs));
    EXPECT_EQ(buffer[3], 6);
    ASSERT_TRUE(other.Read(buffer, 64, nullptr, kReportArrivesMs));
    EXPECT_EQ(buffer[3], 6);
}

TEST_F(VirtualBusTest, ExclusiveHandleSharesReadingOnly)
{
    AddDevice(kVendorName);
    CHidDevice other;
    // The last argument true asks for exclusive access.
    ASSERT_TRUE(hid_.Open(kVendorPath.c_str(), true, true, true, true));
    // A second writer is refused while the exclusive handle is open, but a reader is allowed.
    EXPECT_FALSE(other.Open(kVendorPath.c_str(), true, true, true, false));
    EXPECT_TRUE(other.Open(kVendorPath.c_str(), true, false, true, false));
    hid_.Close();
    // Once the exclusive handle closes, writers are allowed again.
    EXPECT_TRUE(other.Open(kVendorPath.c_str(), true, true, true, false));
    // An exclusive open fails while another handle has the interface open.
    EXPECT_FALSE(hid_.Open(kVendorPath.c_str(), true, false, true, true));
}

TEST_F(VirtualBusTest, OperationsOnAClosedObjectFail)
{
    uint8_t buffer[64] = {};
    uint32_t count = 3;
    // On a closed object, Read and Write return 0 and clear the count, and the other calls fail.
    EXPECT_EQ(hid_.Read(buffer, 64, &count, 10), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(hid_.Write(buffer, 64, &count, 10), 0);
    EXPECT_FALSE(hid_.SetOutputReport(buffer, 64));
    EXPECT_FALSE(hid_.FlushQueue());
    EXPECT_EQ(hid_.DataItems(HidP_Input), nullptr);
}

}  // namespace
