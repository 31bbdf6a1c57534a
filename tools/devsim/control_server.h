#pragma once
// The simulator's control socket served on a thread of its own, for a
// simulator run inside another program (tests, benchmarks): other processes
// then drive it as they drive kestrova-devsim ("kestrova-devsim ctl ...",
// AskSimulator). The kestrova-devsim program serves the socket in its own
// loop with AnswerControlClient.

#include "tools/devsim/simulator.h"

#include <thread>

namespace devsim {

// Accepts one client on `listenFd`, runs its command and answers it; the
// command's quit request.
bool AnswerControlClient(CDeviceSimulator& simulator, int listenFd);

class CControlServer {
public:
    explicit CControlServer(CDeviceSimulator& simulator) : simulator_(simulator) {}
    ~CControlServer();
    CControlServer(const CControlServer&) = delete;
    CControlServer& operator=(const CControlServer&) = delete;

    // Listens beside the simulator's bus; false when the socket can't be made.
    bool Start();

private:
    void Serve();

    CDeviceSimulator& simulator_;
    int listenFd_ = -1;
    int stopFd_ = -1;
    std::thread thread_;
};

}  // namespace devsim
