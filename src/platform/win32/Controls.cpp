// What the controls' peers share: their client rectangle and the window of a
// windowed control that paints itself. The peers are the units' own:
// StdCtrls.cpp, ExtCtrls.cpp, Forms.cpp.
#include "Window.h"

namespace platform::win32 {

RECT ClientRect(const TControl& control)
{
    return RECT{0, 0, control.Width(), control.Height()};
}

WindowPeer* CustomWindow(TControl& control)
{
    return new WindowPeer(control, nullptr, WS_CHILD | WS_CLIPCHILDREN);
}

}  // namespace platform::win32
