/*
 * Serves the simulator's control socket. AnswerControlClient handles one connection per call: it
 * reads one command line, runs it and writes one reply. CControlServer calls it on its own thread,
 * which polls the listening socket together with an eventfd; the destructor writes to the eventfd
 * to end that thread, then closes and unlinks the socket.
 */
#include "tools/devsim/control_server.h"

#include "tools/devsim/control_commands.h"
#include "tools/devsim/control_socket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace devsim {

bool AnswerControlClient(CDeviceSimulator& simulator, int listenFd)
{
    // A failed accept returns false, so the caller sees no quit request.
    const int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return false;
    const ControlReply reply = RunControlCommand(simulator, ReadControlLine(client));
    WriteControlReply(client, reply.ok, reply.text);
    close(client);
    return reply.quit;
}

CControlServer::~CControlServer()
{
    // Writing to the eventfd makes it readable, which wakes the poll in Serve and ends the thread.
    if (thread_.joinable()) {
        const uint64_t one = 1;
        if (write(stopFd_, &one, sizeof one) == sizeof one)
            thread_.join();
        else
            thread_.detach();  // cannot be woken: left to end with the process
    }
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(ControlSocketPath(simulator_.BusDirectory()).c_str());
    }
    if (stopFd_ >= 0)
        close(stopFd_);
}

bool CControlServer::Start()
{
    listenFd_ = ListenForControl(ControlSocketPath(simulator_.BusDirectory()));
    // If either descriptor fails, no thread starts, and the destructor closes whichever was
    // opened.
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (listenFd_ < 0 || stopFd_ < 0)
        return false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void CControlServer::Serve()
{
    for (;;) {
        pollfd fds[2] = {{stopFd_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        // A failing poll, for example one cut short by a signal, is simply retried.
        if (poll(fds, 2, -1) < 0)
            continue;  // interrupted
        // The stop descriptor is checked first, so a stop wins even when a client is also waiting.
        if (fds[0].revents != 0)
            return;
        if (fds[1].revents & POLLIN)
            AnswerControlClient(simulator_, listenFd_);
    }
}

}  // namespace devsim
