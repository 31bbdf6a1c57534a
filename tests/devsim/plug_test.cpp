// Plugging, unplugging and the receiver.

#include "devsim_fixture.h"
#include "test_waits.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

using devsim::Device;
using devsim::MemoryArea;
using devsim::Port;

namespace {

// Exercises the simulator's bus: which sockets each port creates and removes, the hello each
// interface sends, how replies and notifications reach clients, how malformed frames are handled,
// and how the receiver and a moved mouse behave. SocketsIn lists only the socket entries of the
// bus directory. NotificationCode reads the 16-bit code from payload bytes 1 and 2, low byte
// first. HoldingLog is given to the simulator as its traffic-log stream, so a test can stop the
// bus thread at a log write, queue more on the socket and then let the thread go on.
std::set<std::string> SocketsIn(const std::string& directory)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.is_socket())
            names.insert(entry.path().filename().string());
    return names;
}

uint16_t NotificationCode(const vhid::Frame& frame)
{
    return static_cast<uint16_t>(frame.payload.at(1) | (frame.payload.at(2) << 8));
}

// A traffic log that holds the bus thread on its next line while armed, so a
// test can line up what the thread finds when it polls again.
class HoldingLog : public std::streambuf {
public:
    // Arming only sets the flag; the bus thread stops at its next log write after this.
    void Arm()
    {
        std::lock_guard lock(mutex_);
        armed_ = true;
        holding_ = false;
    }
    // Returns false if no armed log write has reached Hold within kTestPatience.
    bool WaitUntilHolding()
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kTestPatience, [this] { return holding_; });
    }
    // Clearing armed_ ends the wait in Hold, and notify_all wakes the blocked thread.
    void Release()
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
        changed_.notify_all();
    }

protected:
    // This streambuf sets no put area, so each character or block written to the stream reaches
    // overflow or xsputn; both report full success, so the ostream never enters a failed state.
    int overflow(int c) override
    {
        Hold();
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        Hold();
        return count;
    }

private:
    // holding_ copies armed_, so an unarmed write records false and returns at once; an armed
    // write wakes WaitUntilHolding and then blocks until Release.
    void Hold()
    {
        std::unique_lock lock(mutex_);
        holding_ = armed_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !armed_; });
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool armed_ = false;
    bool holding_ = false;
};

}  // namespace

TEST_F(DevsimTest, EachPortShowsItsInterfacesAndLeavesWithoutTrace)
{
    const std::string directory = Sim().BusDirectory();
    struct PortCase {
        Port port;
        std::set<std::string> sockets;
    };
    const std::vector<PortCase> cases = {
        {Port::MouseCable,
         {"hid#vid_320f&pid_22a9&mi_00&col01#sim-mouse-1", "hid#vid_320f&pid_22a9&mi_00&col02#sim-mouse-1",
          kMouseNotify, "hid#vid_320f&pid_22a9&mi_01&col01#sim-mouse-1", kMouseCommand}},
        {Port::MouseReceiver,
         {"hid#vid_320f&pid_22aa&mi_00#sim-receiver-1", "hid#vid_320f&pid_22aa&mi_01&col01#sim-receiver-1",
          "hid#vid_320f&pid_22aa&mi_01&col02#sim-receiver-1", kReceiverNotify, kReceiverCommand}},
        {Port::Headset, {kHeadset}},
    };
    for (const PortCase& c : cases) {
        SCOPED_TRACE(devsim::PortName(c.port));
        ASSERT_TRUE(Sim().Plug(c.port));
        // Plugging a port must create exactly these sockets and no others.
        EXPECT_EQ(SocketsIn(directory), c.sockets);
        for (const std::string& name : c.sockets)
            EXPECT_TRUE(vhid::IsInterfaceName(name)) << name;
        // A connection held across Unplug must see the device close it, and the directory must be
        // empty again.
        auto held = Connect(*c.sockets.begin());
        ASSERT_TRUE(held->Hello());
        Sim().Unplug(c.port);
        EXPECT_TRUE(SocketsIn(directory).empty());
        EXPECT_TRUE(held->ClosedByDevice());
    }
}

TEST_F(DevsimTest, HelloDescribesTheControlInterface)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseCable));
    // The firmware version set here must come back as hello.version.
    Sim().SetFirmwareVersion(Device::Mouse, 0x0105);
    auto client = Connect(kMouseCommand);
    ASSERT_TRUE(client->Hello());
    const vhid::Hello& hello = *client->Hello();
    EXPECT_EQ(hello.vendorId, 0x320F);
    EXPECT_EQ(hello.productId, 0x22A9);
    EXPECT_EQ(hello.version, 0x0105);
    EXPECT_EQ(hello.usagePage, 0xFF1C);
    EXPECT_EQ(hello.usage, 0x0092);
    EXPECT_EQ(hello.inputLength, 64);
    EXPECT_EQ(hello.outputLength, 64);
    EXPECT_FALSE(hello.reportDescriptor.empty());

    // The notification interface answers its own hello with its own usage page and usage.
    auto notify = Connect(kMouseNotify);
    ASSERT_TRUE(notify->Hello());
    EXPECT_EQ(notify->Hello()->usagePage, 0x000C);
    EXPECT_EQ(notify->Hello()->usage, 0x0001);
}

TEST_F(DevsimTest, RepliesReachEveryOpenHandleOfTheInterface)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseCable));
    auto asking = Connect(kMouseCommand);
    auto listening = Connect(kMouseCommand);
    ASSERT_TRUE(asking->Exchange(MakeRequest(kCmdReadStatus, 2, 0)));
    // listening sent nothing, yet Next must return an input frame holding the reply to asking's
    // request.
    const auto copy = listening->Next();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->type, vhid::kInput);
    EXPECT_EQ(copy->payload.at(kFrameCommand), kCmdReadStatus);
}

TEST_F(DevsimTest, MalformedFrameClosesTheConnection)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseCable));
    auto client = Connect(kMouseCommand);
    ASSERT_TRUE(client->SendRaw({vhid::kOutput, 0x01, 0x10}));  // 4097 bytes announced
    // The device closes the connection after the oversized announcement.
    EXPECT_TRUE(client->ClosedByDevice());
}

// Each malformed request is ignored, so the first answer is the valid request's.
TEST_F(DevsimTest, MalformedFeatureRequestsGetNoAnswer)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseCable));
    auto client = Connect(kMouseCommand);
    ASSERT_TRUE(client->Hello());
    struct Case {
        vhid::Frame malformed;
        vhid::Frame valid;
        uint8_t answer;
    };
    // An empty set-feature, an empty get-feature, a get-feature with two bytes and an empty
    // set-output are each followed by a valid request, whose answer type must be the first to
    // arrive.
    const Case cases[] = {
        {{vhid::kSetFeature, {}}, {vhid::kGetFeature, {5}}, vhid::kFeature},
        {{vhid::kGetFeature, {}}, {vhid::kSetFeature, {5, 1}}, vhid::kAck},
        {{vhid::kGetFeature, {5, 1}}, {vhid::kSetFeature, {5, 1}}, vhid::kAck},
        {{vhid::kSetOutput, {}}, {vhid::kGetFeature, {5}}, vhid::kFeature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.malformed.type});
        ASSERT_TRUE(client->Send(c.malformed.type, c.malformed.payload));
        ASSERT_TRUE(client->Send(c.valid.type, c.valid.payload));
        const auto answer = client->Next();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->type, c.answer);
    }
}

TEST_F(DevsimTest, FrameSentJustBeforeTheHostClosesIsStillTaken)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseCable));
    auto client = Connect(kMouseCommand);
    ASSERT_TRUE(client->Hello());
    HoldingLog holding;
    std::ostream log(&holding);
    Sim().SetTrafficLogStream(&log);
    // From here the next log write blocks the bus thread inside Hold.
    holding.Arm();
    EXPECT_TRUE(client->Send(0x7E, {}));  // logged on arrival: the bus thread stops there
    EXPECT_TRUE(holding.WaitUntilHolding());
    const CommandFrame write = MakeRequest(kCmdWriteMemory, 1, 100, {0x3C});
    // This write waits on the socket while the bus thread is held.
    EXPECT_TRUE(client->Send(vhid::kOutput, std::vector<uint8_t>(write.begin(), write.end())));
    client.reset();  // the write and the end of the stream now wait together
    holding.Release();
    // The write must still land after the client has closed; PollUntil retries until it does or
    // its patience runs out.
    EXPECT_TRUE(PollUntil([&] {
        return Sim().ReadArea(Device::Mouse, MemoryArea::Settings, 100, 1) == std::vector<uint8_t>{0x3C};
    }));
    // Clears the simulator's log stream before log and holding go out of scope.
    Sim().SetTrafficLogStream(nullptr);
}

TEST_F(DevsimTest, ReceiverAnswersForAMouseOutOfReach)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseReceiver));
    auto client = Connect(kReceiverCommand);
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked);
        // Without a link, the receiver's link state byte reads 0 and it answers a memory read with
        // a check-link reply.
        Sim().SetLinked(linked);
        const auto link = client->Exchange(MakeRequest(kCmdCheckLink));
        ASSERT_TRUE(link);
        EXPECT_EQ((*link)[kFrameCommand], kCmdCheckLink);
        EXPECT_EQ((*link)[kFrameLinkState], linked ? kLinkedValue : 0);
        const auto read = client->Exchange(MakeRequest(kCmdReadMemory, 1, 0));
        ASSERT_TRUE(read);
        EXPECT_EQ((*read)[kFrameCommand], linked ? kCmdReadMemory : kCmdCheckLink);
    }
}

TEST_F(DevsimTest, ReceiverRestoresTheByteUnderItsMarker)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseReceiver));
    auto client = Connect(kReceiverCommand);
    std::vector<uint8_t> info = *Sim().ReadArea(Device::Mouse, MemoryArea::Info, 0, 34);
    info[kInfoSetUpMarker] = kInfoSetUpDone;
    info[24] = 0x5A;  // lands on frame byte 32
    CommandFrame request = MakeRequest(kCmdWriteInfoBlock, 34, 0, info);
    request[kFrameReceiverMarker] = kReceiverMarkerValue;  // as the program marks it, checksum unchanged
    const auto reply = client->Exchange(request);
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[kFrameStatus], 0);
    // The stored info block must match what was sent, 0x5A at byte 24 included, not the marker
    // value.
    EXPECT_EQ(Sim().ReadArea(Device::Mouse, MemoryArea::Info, 0, 34), info);
}

TEST_F(DevsimTest, MovingTheMouseKeepsItsMemoryAndSwitchesItsStatus)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseCable));
    ASSERT_TRUE(Connect(kMouseCommand)->Exchange(MakeRequest(kCmdWriteMemory, 1, 500, {0x77})));
    // Moving the mouse unplugs its cable port, and the memory written through the cable reads back
    // through the receiver.
    ASSERT_TRUE(Sim().MoveMouse(Port::MouseReceiver));
    EXPECT_FALSE(Sim().IsPlugged(Port::MouseCable));
    auto client = Connect(kReceiverCommand);
    const auto memory = client->Exchange(MakeRequest(kCmdReadMemory, 1, 500));
    ASSERT_TRUE(memory);
    EXPECT_EQ(ReplyData(*memory), std::vector<uint8_t>{0x77});
    const auto status = client->Exchange(MakeRequest(kCmdReadStatus, 4, 0));
    ASSERT_TRUE(status);
    // Through the receiver the status has four bytes and reports kOnBattery, unlike the two-byte
    // cable reply of 80 and 1.
    EXPECT_EQ(ReplyData(*status), (std::vector<uint8_t>{80, kOnBattery, 0, 1}));

    // Moving back unplugs nothing on the receiver side: it stays plugged, but with no link.
    ASSERT_TRUE(Sim().MoveMouse(Port::MouseCable));
    EXPECT_TRUE(Sim().IsPlugged(Port::MouseReceiver));
    EXPECT_FALSE(Sim().IsLinked());
}

TEST_F(DevsimTest, ButtonsChangeMemoryAndNotify)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseCable));
    auto listener = Connect(kMouseNotify);
    // Each press sends one notification to the notify socket, in press order, and also changes
    // settings memory.
    ASSERT_TRUE(Sim().PressProfileButton(Device::Mouse, 5));
    ASSERT_TRUE(Sim().PressDpiButton(2));
    const auto profile = listener->Next();
    const auto dpi = listener->Next();
    ASSERT_TRUE(profile && dpi);
    EXPECT_EQ(profile->payload.size(), 3u);
    EXPECT_EQ(NotificationCode(*profile), 0x1005);
    EXPECT_EQ(NotificationCode(*dpi), 0x1125);
    EXPECT_EQ(Sim().ReadArea(Device::Mouse, MemoryArea::Settings, 0, 1), std::vector<uint8_t>{5});
    // The DPI press writes 2 into byte 12 of the current profile 5's block, at 5 × 128 + 12 = 652.
    EXPECT_EQ(Sim().ReadArea(Device::Mouse, MemoryArea::Settings, 5 * 128 + 12, 1), std::vector<uint8_t>{2});
    // Profile 16 is refused, and the press returns false.
    EXPECT_FALSE(Sim().PressProfileButton(Device::Mouse, 16));
}

TEST_F(DevsimTest, NotificationsBackedUpBehindAHostThatPausedReachItWhenItReadsAgain)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseCable));
    auto listener = Connect(kMouseNotify);
    ASSERT_TRUE(listener->Hello());
    // Far more than the socket holds: the rest waits in the simulator.
    constexpr int kNotifications = 3000;
    // Only the last notification has code 0x0401, so it marks the end of the run.
    for (int i = 0; i < kNotifications; ++i)
        ASSERT_TRUE(Sim().Notify(Device::Mouse, static_cast<uint16_t>(i == kNotifications - 1 ? 0x0401 : 0x0403)));
    int received = 0;
    std::optional<vhid::Frame> frame;
    // Next waits up to 500 for each frame; the loop ends on 0x0401 or on a timeout, and all 2999
    // earlier notifications must arrive before the marker.
    while ((frame = listener->Next(500)) && NotificationCode(*frame) != 0x0401)
        ++received;
    ASSERT_TRUE(frame) << "after " << received << " notifications";
    EXPECT_EQ(received, kNotifications - 1);
}

TEST_F(DevsimTest, HeadsetNotificationsShareItsOnlyCollection)
{
    ASSERT_TRUE(Sim().Plug(Port::Headset));
    auto client = Connect(kHeadset);
    ASSERT_TRUE(Sim().Notify(Device::Headset, 0x0401));
    const auto frame = client->Next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload.size(), 64u);  // padded to the interface's input length
    EXPECT_EQ(NotificationCode(*frame), 0x0401);
    EXPECT_FALSE(Sim().Notify(Device::Keyboard, 0x0401));  // not plugged
}

TEST_F(DevsimTest, SecondSimulatorCannotTakeAPluggedDevice)
{
    ASSERT_TRUE(Sim().Plug(Port::MouseCable));
    // A second simulator on the same bus directory starts, but cannot plug a port whose sockets
    // the first one holds.
    devsim::CDeviceSimulator intruder(Sim().BusDirectory());
    ASSERT_TRUE(intruder.Start());
    EXPECT_FALSE(intruder.Plug(Port::MouseCable));
    intruder.Stop();
    auto client = Connect(kMouseCommand);
    // Once the intruder stops, the first simulator's mouse must still answer.
    EXPECT_TRUE(client->Exchange(MakeRequest(kCmdReadStatus, 2, 0)));
}
