#include "WindowsInside.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace e2e {
namespace {

void Collect(Display* display, Window window, std::vector<InnerWindow>& into)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
    for (unsigned int index = 0; index < count; ++index) {
        InnerWindow inner;
        inner.id = children[index];
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[index], &attributes)) continue;
        // The server reports IsViewable only when every ancestor is mapped too.
        inner.viewable = attributes.map_state == IsViewable;
        XClassHint hint{};
        if (XGetClassHint(display, children[index], &hint)) {
            if (hint.res_class) inner.className = hint.res_class;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        into.push_back(inner);
        Collect(display, children[index], into);
    }
    if (children) XFree(children);
}

}  // namespace

std::vector<InnerWindow> WindowsInside(XClient& client, WindowId window)
{
    std::vector<InnerWindow> windows;
    if (!client.Connected()) return windows;
    // A window that goes meanwhile is an X error, which the client's own
    // handler ignores.
    Collect(client.Native(), window, windows);
    return windows;
}

}  // namespace e2e
