// Requests from outside to end the program: SIGTERM, SIGINT and SIGHUP, which
// screen-saver hosts, session managers and terminals send, and a host's
// window going away. The program then ends the way its user's close would:
// the modal windows are cancelled, the main form closes through its handlers
// (the saver counts the run, the dialog stores its values), the loop ends.
//
// A request only sets a flag and wakes the event loop; the closing happens
// on the GUI thread, at the loop's next turn or a handler's next pump. From
// the request on, waits are cut short (Sleep, a clip's playing), so that a
// handler blocked in one reaches its next pump at once.
#pragma once

#include <cstdint>

namespace platform {

// Installs the signal handlers, once. Called before the toolkit starts, so
// that every thread it makes has them.
void WatchTerminationSignals();

// A descriptor that turns readable when a request arrives, for the event
// loop to watch (-1 before WatchTerminationSignals); and the call that reads
// it empty again.
int TerminationFd();
void DrainTerminationFd();

// Asks for the end from within the program (the host's window is gone).
void RequestTermination();
bool TerminationRequested();

// Blocks for `milliseconds`, or less once a request arrives; true when the
// whole time passed.
bool WaitUnlessTerminated(uint32_t milliseconds);

// What the event loop does once it sees a request: cancels the modal windows
// and closes the main form as its close box would.
void EndAsTheUserWould();

// For tests: forgets a request, so that one process can see several.
void ResetTerminationForTesting();

}  // namespace platform
