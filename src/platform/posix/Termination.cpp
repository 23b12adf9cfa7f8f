// Termination requests over POSIX signals, with the self-pipe trick: the
// handler sets a flag and writes one byte to a pipe, both safe in a signal
// handler; everything else happens on the GUI thread, which watches the
// pipe's reading end.
#include "backend/Termination.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>

namespace platform {
namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set in a signal handler");
int wakeRead = -1;
int wakeWrite = -1;

void Wake()
{
    if (wakeWrite < 0) return;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite, &byte, 1);
}

void OnTerminationSignal(int)
{
    const int savedErrno = errno;
    requested.store(true);
    Wake();
    errno = savedErrno;
}

}  // namespace

void WatchTerminationSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            wakeRead = fds[0];
            wakeWrite = fds[1];
        }
        struct sigaction action {};
        action.sa_handler = &OnTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(signal, &action, nullptr);
    });
}

int TerminationFd()
{
    return wakeRead;
}

void DrainTerminationFd()
{
    if (wakeRead < 0) return;
    char buffer[64];
    while (::read(wakeRead, buffer, sizeof buffer) > 0) {}
}

void RequestTermination()
{
    requested.store(true);
    Wake();
}

bool TerminationRequested()
{
    return requested.load();
}

bool WaitUnlessTerminated(uint32_t milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (requested.load()) return false;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return true;
        // Only a wake-up or the time running out ends the poll; the byte is
        // left for the event loop, which reads it when it next turns.
        pollfd wake{wakeRead, POLLIN, 0};
        ::poll(&wake, wakeRead < 0 ? 0 : 1, static_cast<int>(left));
        // A byte without a request was left over from one a test forgot.
        if (wake.revents != 0 && !requested.load()) DrainTerminationFd();
    }
}

void ResetTerminationForTesting()
{
    requested.store(false);
    DrainTerminationFd();
}

}  // namespace platform
