// What a termination request does once the event loop sees it.
#include "backend/Termination.h"

#include "Forms.h"

namespace platform {

void EndAsTheUserWould()
{
    // The modal windows see the request themselves and cancel; the main form
    // closes as through its close box, so its handlers do what a user's close
    // makes them do.
    if (TForm* main = Application->MainForm())
        main->CloseRequested();
    else
        Application->Terminate();
}

}  // namespace platform
