// Requests to end the program on Windows: the console's Ctrl+C and close, and
// the program's own (RequestTermination), from any thread. A request sets a
// flag and signals an event, which cuts a wait short and wakes the message
// loop, which waits on it beside the messages (WaitForMessageOrRequest). The
// system ends a screen saver's session through its windows' messages, which
// the window code handles.
#include "backend/Termination.h"

#include <windows.h>

#include "Window.h"

#include <atomic>
#include <mutex>

namespace platform {
namespace {

std::atomic<bool> requested{false};
// Whether the loop has begun to end on the request.
std::atomic<bool> taken{false};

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

// The loop waits on the event itself (below); there is no descriptor to watch.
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
    taken.store(false);
    ResetEvent(WakeEvent());
}

namespace win32 {

bool TakeTerminationRequest()
{
    return requested.load() && !taken.exchange(true);
}

void WaitForMessageOrRequest()
{
    // The event stays signalled once set: after the request has been taken it
    // would wake the wait at once, again and again, while the program closes.
    HANDLE wake = WakeEvent();
    MsgWaitForMultipleObjectsEx(taken.load() ? 0 : 1, &wake, INFINITE, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
}

}  // namespace win32

}  // namespace platform
