// The test's own connection to the X server: what windows there are, what
// the screen shows, where the pointer is and whether its cursor is visible.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Screenshot.h"

struct _XDisplay;  // Xlib's Display; its header stays out of the tests

namespace e2e {

using std::chrono::milliseconds;
class XServer;

using WindowId = unsigned long;  // an X window (XID)

struct WindowInfo {
    WindowId id = 0;
    WindowId parent = 0;
    std::string name;          // _NET_WM_NAME (UTF-8), else WM_NAME
    std::string instanceName;  // WM_CLASS, first part
    std::string className;     // WM_CLASS, second part
    pid_t pid = 0;             // _NET_WM_PID, 0 when not set
    bool viewable = false;     // mapped, and every ancestor mapped
    bool overrideRedirect = false;
    bool topLevel = false;  // a child of the root, or a client that a manager has framed
    Rect bounds;            // in root (screen) coordinates, inside the border
    int borderWidth = 0;    // the X border around it (a manager's frame is a window of its own)
    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};
std::ostream& operator<<(std::ostream& out, const WindowInfo& window);

// Which window to look for; every field that is set must match.
struct WindowMatch {
    std::optional<std::string> name;
    std::optional<std::string> instanceName;
    std::optional<std::string> className;
    std::optional<pid_t> pid;
    bool viewableOnly = true;
    std::function<bool(const WindowInfo&)> extra;  // any further condition
    std::string extraDescription = "a further condition";

    bool Matches(const WindowInfo& window) const;
    std::string Describe() const;
};

// The cursor the server shows now, as XFixes reports it.
struct CursorImage {
    int width = 0;
    int height = 0;
    Point hotspot;
    std::vector<uint32_t> argb;  // premultiplied ARGB, row by row
    // Every pixel fully transparent (or no pixels at all): nothing to see.
    bool Invisible() const;
};

class XClient {
public:
    explicit XClient(const XServer& server);
    explicit XClient(const std::string& displayName);
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;
    ~XClient();

    // False when the connection failed or the server has gone since.
    bool Connected() const { return display_ != nullptr && !lost_; }
    int ScreenWidth() const;
    int ScreenHeight() const;
    WindowId Root() const;

    // Every window of the server below the root, depth first, stacked bottom
    // to top within each parent. Windows that vanish meanwhile are left out.
    std::vector<WindowInfo> Windows();
    std::optional<WindowInfo> FindWindow(const WindowMatch& match);
    // One line per window that is viewable or named, for failure messages.
    std::string DescribeWindows();
    // Waits until such a window exists; a timeout fails the running test.
    std::optional<WindowInfo> WaitForWindow(const WindowMatch& match, milliseconds timeout);
    // Waits until no such window exists; a timeout fails the running test.
    bool WaitForNoWindow(const WindowMatch& match, milliseconds timeout);
    // Name of each atom in a window's property of type ATOM, for example
    // _NET_WM_STATE or _NET_WM_WINDOW_TYPE; empty when it is not set.
    std::vector<std::string> AtomProperty(WindowId window, const std::string& property);
    // Asks the window manager to close the window, as its close button does
    // (_NET_CLOSE_WINDOW; the manager then sends WM_DELETE_WINDOW).
    bool CloseThroughWindowManager(WindowId window);
    // Sends WM_DELETE_WINDOW to the window's client directly, as a manager would.
    bool SendDeleteWindow(WindowId window);
    // The window that holds the input focus, 0 when none.
    WindowId FocusWindow();

    // The root window, i.e. the whole screen as it is shown.
    Screenshot Capture();
    // Only `area` of it, as a picture of its own: a grab a quarter of the
    // screen's size takes a quarter of the time, of the test and of the server.
    Screenshot Capture(Rect area);
    // Waits until the screen shows `colour` at (x, y); a timeout fails the
    // running test and names the colour that was there instead.
    bool WaitForPixel(int x, int y, Rgb colour, milliseconds timeout);
    // Waits until `condition` holds on a fresh screenshot; the last one taken
    // is left in `last` when it is given.
    bool WaitForScreen(const std::function<bool(const Screenshot&)>& condition,
                       milliseconds timeout, const std::string& what, Screenshot* last = nullptr);
    // The same on grabs of `area` alone, for a stage too short to be caught
    // by grabs of the whole screen on a loaded machine.
    bool WaitForScreen(Rect area, const std::function<bool(const Screenshot&)>& condition,
                       milliseconds timeout, const std::string& what, Screenshot* last = nullptr);

    Point PointerPosition();
    std::optional<CursorImage> Cursor();
    // Whether the cursor now shown is invisible. Pointer over a window with a
    // blank cursor: true. Nothing to compare against when XFixes is missing:
    // fails the running test and answers false.
    bool CursorHidden();

    // A plain window of the test's own at `bounds`, in one colour, with an
    // invisible cursor if asked; mapped and drawn when this returns.
    WindowId CreateWindow(Rect bounds, Rgb background, bool blankCursor = false);
    void DestroyWindow(WindowId window);

    // Whether some client owns the selection, e.g. WM_S0 of a window manager.
    bool HasSelectionOwner(const std::string& selection);

    // Waits until the server has handled everything sent on this connection.
    void Sync();

    // For the rare check the harness does not cover; the Display* of Xlib.
    _XDisplay* Native() const { return display_; }

private:
    void Collect(unsigned long window, unsigned long parent, bool parentViewable, bool parentIsRoot,
                 std::vector<WindowInfo>& into);

    _XDisplay* display_ = nullptr;
    bool hasXFixes_ = false;
    bool lost_ = false;
};

// Every window mapped on the server from the watch's start on, told by the
// server's events to a connection of the watch's own: a window that is up
// only between two looks at the window tree is seen too.
class MapWatch {
public:
    explicit MapWatch(const XServer& server);
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;
    ~MapWatch();

    bool Watching() const { return display_ != nullptr; }
    // The windows mapped so far, once the server has handled every request
    // it had when asked. Each holds its id, its bounds relative to the root
    // as the server last reported them, and what could still be read of it
    // then (no name and no pid when it had gone already).
    std::vector<WindowInfo> Mapped();

private:
    _XDisplay* display_ = nullptr;
    std::vector<WindowInfo> mapped_;
    std::map<WindowId, Rect> placed_;
};

// A window manager in name only: it owns WM_S0 and announces the frame
// extents request (_NET_SUPPORTING_WM_CHECK, _NET_SUPPORTED with
// _NET_REQUEST_FRAME_EXTENTS) but never answers one, manages no window, and
// counts the requests it gets. Gone with the object.
class SilentWindowManager {
public:
    explicit SilentWindowManager(const XServer& server);
    SilentWindowManager(const SilentWindowManager&) = delete;
    SilentWindowManager& operator=(const SilentWindowManager&) = delete;
    ~SilentWindowManager();

    bool Ready() const { return display_ != nullptr && check_ != 0; }
    // The _NET_REQUEST_FRAME_EXTENTS messages the server has delivered so far.
    int FrameExtentsRequests();

private:
    _XDisplay* display_ = nullptr;
    unsigned long check_ = 0;  // the supporting window that names the manager
    int requests_ = 0;
};

}  // namespace e2e
