// Small helpers over the X protocol for the backend's X11 parts.
#pragma once

#include <xcb/xcb.h>

namespace platform {

// Qt's own connection to the X server, or null on another platform.
xcb_connection_t* QtConnection();
// The atom of that name on `connection` (XCB_ATOM_NONE when the server says no).
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name);
// Whether Qt's X server is XWayland, the X server of a Wayland compositor.
bool OnXWayland();

}  // namespace platform
