// The windows inside one window, found from that window down rather than
// from the root: a screen locker may draw in the composite overlay window,
// which the root does not list among its children.
#pragma once

#include <string>
#include <vector>

#include "XClient.h"

namespace e2e {

struct InnerWindow {
    WindowId id = 0;
    std::string className;  // WM_CLASS, second part
    bool viewable = false;  // mapped, and mapped all the way up to the root
};

// Every window below `window`, depth first; none when it has gone.
std::vector<InnerWindow> WindowsInside(XClient& client, WindowId window);

}  // namespace e2e
