// kestrova-update-stand-in: stands in for the mouse's firmware update
// program, so the program's update road can be walked without a real
// updater and without hardware. Laid in the program's "Update" folder under
// the update program's name, it is started by the program like the real
// one. It reports to the program as the real one does, by the settings
// window's relay message through the program's local socket: progress
// (event 4) from 0 to 100 %, then the end. Its "firmware" is the simulated
// mouse's: it sets the simulator's mouse to the version it installs
// (through the simulator's control socket), and reports the update
// finished (event 1); without a simulator to answer, it reports it failed
// (event 2) and ends with 1.
//
// KESTROVA_UPDATE_STAND_IN chooses another ending: "fail" reports failure
// half way, "silent" ends half way without a word (as a crashed updater).

#include "app/registered_messages.h"
#include "platform/message_socket.h"
#include "platform/product.h"
#include "tools/devsim/control_socket.h"
#include "transport/vhid_bus.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int kFinished = 1;
constexpr int kFailed = 2;
constexpr int kProgress = 4;
constexpr int kProgressStep = 25;
constexpr std::chrono::milliseconds kStep{100};
constexpr const char* kInstalledVersion = "0x0106";

bool Tell(int event, int value)
{
    const bool told = PostRegisteredMessageTo(QString::fromLatin1(kMessageSocketName),
                                              QString::fromLatin1(kSetWndRelayMessageName), event, value);
    if (!told)
        std::fprintf(stderr, "kestrova-update-stand-in: the program does not listen (event %d)\n", event);
    return told;
}

bool WriteFirmware()
{
    std::string answer;
    const auto reply = devsim::AskSimulator(vhid::BusDirectory(), std::string("version mouse ") + kInstalledVersion, answer);
    if (reply != devsim::SimulatorReply::kOk)
        std::fprintf(stderr, "kestrova-update-stand-in: no simulated mouse took the firmware\n");
    return reply == devsim::SimulatorReply::kOk;
}

}  // namespace

int main()
{
    const char* chosen = std::getenv("KESTROVA_UPDATE_STAND_IN");
    const std::string ending = chosen ? chosen : "";
    for (int percent = 0; percent <= 100; percent += kProgressStep) {
        if (percent == 50 && ending == "silent")
            return 1;
        if (percent == 50 && ending == "fail") {
            Tell(kFailed, 0);
            return 1;
        }
        Tell(kProgress, percent);
        std::this_thread::sleep_for(kStep);
    }
    if (!WriteFirmware()) {
        Tell(kFailed, 0);
        return 1;
    }
    return Tell(kFinished, 0) ? 0 : 1;
}
