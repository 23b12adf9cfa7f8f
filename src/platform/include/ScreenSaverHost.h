// How the screen-saver hosts of X11 start a display module: XScreenSaver,
// xsecurelock, mate-screensaver and xfce4-screensaver own a window that covers
// a monitor and name it in XSCREENSAVER_WINDOW (hexadecimal "0x..." or
// decimal); they pass "-root" or "--root", and a settings dialog's preview
// passes "-window-id ID" (or "--window-id ID") instead.
#pragma once

#include "WinApi.h"

namespace platform {

struct HostRequest {
    // The first argument is one of the hosts' own ("-root", "--root",
    // "-window-id ID"), which asks for the saver.
    bool saverArguments = false;
    // The window to draw in: the one "-window-id" names, else the one in
    // XSCREENSAVER_WINDOW; null when there is none.
    HWND window = nullptr;
};
HostRequest HostRequestOf(int argc, const char* const argv[]);

}  // namespace platform
