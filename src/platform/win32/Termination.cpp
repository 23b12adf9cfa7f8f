// Requests to end the program on Windows: the console's Ctrl+C and close, and
// the program's own (RequestTermination). A request sets a flag and signals
// an event, which cuts a wait short; the message loop sees the flag at its
// next turn. The system ends a screen saver's session through its windows'
// messages, which the window code handles.
#include "Termination.h"

#include <windows.h>

#include <atomic>
#include <mutex>

namespace platform {
namespace {

std::atomic<bool> requested{false};

HANDLE WakeEvent()
{
    // Manual reset: it stays signalled until a test forgets the request.
    static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return event;
}

BOOL WINAPI OnConsoleControl(DWORD)
{
    RequestTermination();
    return TRUE;
}

}  // namespace

void WatchTerminationSignals()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WakeEvent();
        SetConsoleCtrlHandler(&OnConsoleControl, TRUE);
    });
}

// The loop waits on the event itself; there is no descriptor to watch.
int TerminationFd()
{
    return -1;
}

void DrainTerminationFd() {}

void RequestTermination()
{
    requested.store(true);
    SetEvent(WakeEvent());
}

bool TerminationRequested()
{
    return requested.load();
}

bool WaitUnlessTerminated(uint32_t milliseconds)
{
    if (requested.load()) return false;
    return WaitForSingleObject(WakeEvent(), milliseconds) == WAIT_TIMEOUT;
}

void ResetTerminationForTesting()
{
    requested.store(false);
    ResetEvent(WakeEvent());
}

}  // namespace platform
