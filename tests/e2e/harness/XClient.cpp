/*
 * Lets a test look at an X server and act on it as a client: it walks the window tree, reads
 * pixels and cursor, sends close requests, records what gets mapped and poses as a window manager
 * that counts requests without answering them. Window lookups and waits come down to one locked
 * walk of the tree, matched against optional criteria, while the screen waits repeat a capture of
 * the root window. Process-wide error handlers go in before a connection opens, because windows
 * may vanish between two requests. The event watchers keep connections of their own and drain
 * their queues when asked for results.
 */
#include "XClient.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <bit>
#include <cstring>
#include <mutex>
#include <sstream>

#include "Wait.h"
#include "XServer.h"

namespace e2e {
namespace {

// Windows come and go while the tree is walked; a request about one that has
// just gone must not end the test process, which is Xlib's default.
int IgnoreError(Display*, XErrorEvent*)
{
    // Xlib ignores this value. The failed request itself reports the error to its caller, usually
    // as a zero status or a null result.
    return 0;
}

// Xlib calls this first and then the exit handler of the display concerned. Returning is harmless
// to an XClient because its constructor has put MarkLost in the place of that exit.
int IgnoreLostServer(Display*)
{
    return 0;
}

// Xlib's default answer to a lost server is exit(); a test that stops its
// server while still connected gets a dead connection instead, which every
// later call sees, and fails through Connected().
void MarkLost(Display*, void* lost)
{
    *static_cast<bool*>(lost) = true;
}

void InstallHandlers()
{
    // Xlib keeps one handler of each kind for the whole process, not one per display, so further
    // connections have nothing to add.
    static std::once_flag once;
    std::call_once(once, [] {
        XSetErrorHandler(IgnoreError);
        XSetIOErrorHandler(IgnoreLostServer);
    });
}

// Unsigned long properties of format 32 as Xlib hands them over.
std::vector<unsigned long> LongProperty(Display* display, Window window, Atom property, Atom type)
{
    // At most 1024 values are read. On a 64-bit system Xlib stores each 32-bit item in an 8-byte
    // long, so the data must be read as longs and not as uint32_t.
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data) {
        // A property of another type comes back with its real type and no items; the result then
        // stays empty, as for a missing property.
        if (format == 32 && actualType == type) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            values.assign(longs, longs + count);
        }
        // The buffer is Xlib's even when its type was not the wanted one, so it is freed outside
        // the check.
        XFree(data);
    }
    return values;
}

std::string Utf8Property(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    // The length counts 32-bit units, not bytes: 4096 units let through up to 16384 bytes, and a
    // longer text is cut there.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (format == 8 && actualType == type)
            text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return text;
}

std::string LegacyName(Display* display, Window window)
{
    // WM_NAME may be in an older encoding than UTF-8, so Xlib converts it. An absent or
    // unconvertible name gives an empty string.
    XTextProperty property{};
    std::string text;
    if (!XGetWMName(display, window, &property) || !property.value) return text;
    char** list = nullptr;
    int count = 0;
    // Negative results are errors, while a positive one counts characters that had no conversion
    // and were replaced; the list is usable then too, hence >= and not ==.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list) {
        if (count > 0 && list[0]) text = list[0];
        XFreeStringList(list);
    }
    XFree(property.value);
    return text;
}

int MaskShift(unsigned long mask)
{
    // The position of the mask's lowest set bit: 0xFF00 gives 8. Zero is handled apart because
    // countr_zero would return the full width of the type, and a shift by that is undefined.
    return mask ? std::countr_zero(mask) : 0;
}

uint8_t Channel(unsigned long pixel, unsigned long mask)
{
    // Without this an empty mask would make the maximum below zero and the division would fail.
    if (!mask) return 0;
    const unsigned long value = (pixel & mask) >> MaskShift(mask);
    const unsigned long maximum = mask >> MaskShift(mask);
    // Scales a channel of any width to 0..255. With the mask 0xF800 the shift is 11 and the
    // maximum 31, so a value of 31 gives 255 and 16 gives 4080 / 31 = 131.
    return static_cast<uint8_t>(value * 255 / maximum);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const WindowInfo& window)
{
    // Room for the longest id: "0x", 16 hex digits and the terminator make 19 bytes.
    char id[24];
    std::snprintf(id, sizeof id, "0x%lx", window.id);
    return out << id << " \"" << window.name << "\" class \"" << window.instanceName << "\", \""
               << window.className << "\" pid " << window.pid
               << (window.viewable ? " viewable" : " unmapped")
               << (window.topLevel ? " top-level" : "")
               << (window.overrideRedirect ? " override-redirect" : "") << " " << window.bounds;
}

bool WindowMatch::Matches(const WindowInfo& window) const
{
    // A criterion that is not set restricts nothing; those that are set must all hold. The
    // caller's own predicate runs last, on windows that passed the rest.
    if (viewableOnly && !window.viewable) return false;
    if (name && window.name != *name) return false;
    if (instanceName && window.instanceName != *instanceName) return false;
    if (className && window.className != *className) return false;
    if (pid && window.pid != *pid) return false;
    return !extra || extra(window);
}

std::string WindowMatch::Describe() const
{
    // Mirrors the criteria of Matches() for failure messages: a name "Foo" and pid 42 without
    // viewableOnly give: a window named "Foo" of pid 42. The predicate can't be printed, so
    // extraDescription speaks for it.
    std::string text = viewableOnly ? "a viewable window" : "a window";
    if (name) text += " named \"" + *name + "\"";
    if (instanceName) text += " of instance \"" + *instanceName + "\"";
    if (className) text += " of class \"" + *className + "\"";
    if (pid) text += " of pid " + std::to_string(*pid);
    if (extra) text += " with " + extraDescription;
    return text;
}

bool CursorImage::Invisible() const
{
    // Alpha is the top byte of an ARGB pixel, and one pixel with any alpha makes the cursor
    // visible. An image without pixels counts as invisible.
    for (const uint32_t pixel : argb) {
        if ((pixel >> 24) != 0) return false;
    }
    return true;
}

XClient::XClient(const XServer& server) : XClient(server.DisplayName()) {}

XClient::XClient(const std::string& displayName)
{
    // Has to come before the first request, since Xlib's default handlers end the process on an
    // error.
    InstallHandlers();
    display_ = XOpenDisplay(displayName.c_str());
    if (!display_) {
        ADD_FAILURE() << "cannot connect to the X server " << displayName;
        return;
    }
    // Xlib keeps the address of lost_ for as long as the display is open, so this object must stay
    // where it is in memory until the connection is closed.
    XSetIOErrorExitHandler(display_, MarkLost, &lost_);
    int eventBase = 0, errorBase = 0;
    // Remembered for Cursor(), which must not send XFixes requests to a server without the
    // extension. The two bases are required by the call but not used.
    hasXFixes_ = XFixesQueryExtension(display_, &eventBase, &errorBase) != 0;
}

XClient::~XClient()
{
    // Closing the connection also makes the server destroy the windows that CreateWindow() made
    // through it.
    if (display_) XCloseDisplay(display_);
}

int XClient::ScreenWidth() const
{
    // Read from what Xlib holds locally about the screen, without asking the server. Zero stands
    // for no connection.
    return Connected() ? DisplayWidth(display_, DefaultScreen(display_)) : 0;
}
int XClient::ScreenHeight() const
{
    return Connected() ? DisplayHeight(display_, DefaultScreen(display_)) : 0;
}
WindowId XClient::Root() const
{
    return Connected() ? DefaultRootWindow(display_) : 0;
}

void XClient::Sync()
{
    // Returns once the server has handled everything sent so far. False keeps the events already
    // queued instead of throwing them away.
    if (Connected()) XSync(display_, False);
}

std::vector<WindowInfo> XClient::Windows()
{
    std::vector<WindowInfo> windows;
    if (!Connected()) return windows;
    // The walk is one snapshot only while nobody else is served: otherwise a
    // window listed as the root's child may be framed by the manager before
    // its attributes are read, and shows mapped with the root as its parent.
    XGrabServer(display_);
    // The root itself is not reported. Its children come in stacking order from the bottom up,
    // each followed by its own descendants.
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, Root(), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i)
            Collect(children[i], Root(), true, true, windows);
    }
    if (children) XFree(children);
    // Must be reached on every path after the grab, as other clients are not served until then.
    XUngrabServer(display_);
    // The ungrab only sits in Xlib's output buffer until it is flushed; without this the other
    // clients could stay blocked until this one next talks to the server.
    XFlush(display_);
    return windows;
}

void XClient::Collect(unsigned long window, unsigned long parent, bool parentViewable,
                      bool parentIsRoot, std::vector<WindowInfo>& into)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return;  // gone meanwhile

    WindowInfo info;
    info.id = window;
    info.parent = parent;
    // The parent's state is passed down the recursion, so a window inside an unmapped one is never
    // reported as viewable.
    info.viewable = parentViewable && attributes.map_state == IsViewable;
    info.overrideRedirect = attributes.override_redirect != 0;
    int rootX = 0, rootY = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, so the window's own origin is
    // translated to the root instead. A child at (5, 20) in a borderless frame at (100, 50) comes
    // out at (105, 70). The origin lies inside the border, and the size leaves the border out as
    // well.
    XTranslateCoordinates(display_, window, Root(), 0, 0, &rootX, &rootY, &child);
    info.bounds = {rootX, rootY, attributes.width, attributes.height};
    info.borderWidth = attributes.border_width;

    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    info.name = Utf8Property(display_, window, XInternAtom(display_, "_NET_WM_NAME", False), utf8);
    // The UTF-8 name wins; WM_NAME serves clients that set only the older property.
    if (info.name.empty()) info.name = LegacyName(display_, window);
    XClassHint hint{};
    if (XGetClassHint(display_, window, &hint)) {
        if (hint.res_name) info.instanceName = hint.res_name;
        if (hint.res_class) info.className = hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    const auto pid =
        LongProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL);
    // The client sets this property itself, so it may be absent; pid then keeps its initial value.
    if (!pid.empty()) info.pid = static_cast<pid_t>(pid.front());
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    Atom stateType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Asks for zero units of data, which is enough to learn whether WM_STATE exists: a missing
    // property has type None, which is 0. Window managers put WM_STATE on the client windows they
    // manage.
    const bool managed =
        XGetWindowProperty(display_, window, wmState, 0, 0, False, AnyPropertyType, &stateType,
                           &format, &count, &after, &data) == Success &&
        stateType != 0;
    if (data) XFree(data);
    // Under a manager that reparents, both the frame (a child of the root) and the client window
    // inside it (with WM_STATE) count as top-level.
    info.topLevel = parentIsRoot || managed;
    into.push_back(info);

    Window root = 0, ownParent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    if (!XQueryTree(display_, window, &root, &ownParent, &children, &childCount)) return;
    // False for parentIsRoot: from here down only WM_STATE can make a window top-level.
    for (unsigned int i = 0; i < childCount; ++i)
        Collect(children[i], window, info.viewable, false, into);
    if (children) XFree(children);
}

std::string XClient::DescribeWindows()
{
    // Nameless unmapped windows are the toolkits' and the manager's helpers: noise.
    std::ostringstream text;
    // A viewable window is listed even without a name or class; an unmapped one needs either of
    // them.
    for (const auto& window : Windows()) {
        if (window.viewable || !window.name.empty() || !window.className.empty())
            text << "\n  " << window;
    }
    return text.str();
}

std::optional<WindowInfo> XClient::FindWindow(const WindowMatch& match)
{
    // Each call walks the tree afresh and returns the first match in its order, so a parent is
    // found before a matching child, and a lower window of the stack before a higher one.
    for (const auto& window : Windows()) {
        if (match.Matches(window)) return window;
    }
    return std::nullopt;
}

std::optional<WindowInfo> XClient::WaitForWindow(const WindowMatch& match, milliseconds timeout)
{
    std::optional<WindowInfo> found;
    // The lambda stores its result in found, so the window returned is the one that ended the wait
    // and no second lookup is needed.
    if (PollUntil([&] { return (found = FindWindow(match)).has_value(); }, timeout)) return found;
    // The list comes from a new walk after the last poll, so it can differ slightly from what that
    // poll saw.
    ADD_FAILURE() << "timed out after " << timeout.count() << " ms waiting for " << match.Describe()
                  << "; windows now:" << DescribeWindows();
    return std::nullopt;
}

bool XClient::WaitForNoWindow(const WindowMatch& match, milliseconds timeout)
{
    // One matching window is enough to keep the wait going; the ones that match need not be the
    // same from poll to poll.
    return WaitUntil([&] { return !FindWindow(match); }, timeout, "no more " + match.Describe());
}

std::vector<std::string> XClient::AtomProperty(WindowId window, const std::string& property)
{
    std::vector<std::string> names;
    if (!Connected()) return names;
    // Atoms are numbers private to the server, so each is turned back into its name, in the
    // property's order. A property that is missing or not of type ATOM gives an empty list.
    for (const unsigned long atom :
         LongProperty(display_, window, XInternAtom(display_, property.c_str(), False), XA_ATOM)) {
        if (char* name = XGetAtomName(display_, atom)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

bool XClient::CloseThroughWindowManager(WindowId window)
{
    if (!Connected()) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    // The event goes to the root, so this field is what tells the manager which window to close.
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // source: a pager or other direct user action
    // With these masks the server delivers the event to clients that selected them on the root,
    // which a window manager does. The result tells that the event was sent, not that the window
    // closed; the caller has to wait for that, for instance with WaitForNoWindow().
    const bool sent = XSendEvent(display_, Root(), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0;
    XSync(display_, False);
    return sent;
}

bool XClient::SendDeleteWindow(WindowId window)
{
    if (!Connected()) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // Speaks to the window's client directly, in the form a manager would use, so it works without
    // a manager running.
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty mask the server delivers the event to the client that created the window,
    // whatever events it selected. That client decides whether to close, so true means no more
    // than sent.
    const bool sent = XSendEvent(display_, window, False, NoEventMask, &event) != 0;
    XSync(display_, False);
    return sent;
}

WindowId XClient::FocusWindow()
{
    if (!Connected()) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // The server may answer with None (0) or PointerRoot (1) instead of a window; both become 0
    // here, so a non-zero result is a real window id.
    return focus == PointerRoot ? 0 : focus;
}

Screenshot XClient::Capture()
{
    return Capture({0, 0, ScreenWidth(), ScreenHeight()});
}

Screenshot XClient::Capture(Rect area)
{
    // A lost connection gives an empty screenshot without a failure of its own; WaitForScreen()
    // and WaitForPixel() treat that as not yet.
    if (!Connected()) return {};
    const int width = area.width;
    const int height = area.height;
    // The area must lie wholly on the screen. Otherwise the server answers with an error, which
    // the handler swallows, and the null image is reported below. The pointer's image is not part
    // of what XGetImage returns.
    XImage* image = XGetImage(display_, Root(), area.x, area.y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        ADD_FAILURE() << "XGetImage of " << area << " of the root window failed";
        return {};
    }
    std::vector<Rgb> pixels(static_cast<size_t>(width) * height);
    // The common layout, 32 bits per pixel as 0xRRGGBB with the low byte first, is read straight
    // from memory, sparing a call of XGetPixel for each pixel. The copied word equals the pixel
    // value on a little-endian host.
    const bool plain32 = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
                         image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                         image->byte_order == LSBFirst;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = 0;
            if (plain32) {
                uint32_t word = 0;
                // Rows are bytes_per_line apart, which may be more than width * 4 because of
                // padding. memcpy avoids any demand on alignment.
                std::memcpy(&word, image->data + y * image->bytes_per_line + x * 4, 4);
                pixel = word;
            } else {
                // Slower, but it copes with other depths and byte orders; Channel() then scales by
                // the image's masks.
                pixel = XGetPixel(image, x, y);
            }
            pixels[static_cast<size_t>(y) * width + x] = {Channel(pixel, image->red_mask),
                                                          Channel(pixel, image->green_mask),
                                                          Channel(pixel, image->blue_mask)};
        }
    }
    // Frees the pixel data along with the structure, so nothing may read the image after this.
    XDestroyImage(image);
    return Screenshot(width, height, std::move(pixels));
}

bool XClient::WaitForScreen(const std::function<bool(const Screenshot&)>& condition,
                            milliseconds timeout, const std::string& what, Screenshot* last)
{
    // The screen's size is taken once, at the call, and used for every capture of the wait.
    return WaitForScreen({0, 0, ScreenWidth(), ScreenHeight()}, condition, timeout, what, last);
}

bool XClient::WaitForScreen(Rect area, const std::function<bool(const Screenshot&)>& condition,
                            milliseconds timeout, const std::string& what, Screenshot* last)
{
    // Lives outside the lambda so that the last capture survives the wait, for the caller to
    // inspect after a timeout too.
    Screenshot shot;
    const bool held = WaitUntil(
        [&] {
            shot = Capture(area);
            // The condition is never called with an empty screenshot, so it need not guard against
            // one.
            return !shot.Empty() && condition(shot);
        },
        timeout, what);
    // Filled whether or not the condition held.
    if (last) *last = std::move(shot);
    return held;
}

bool XClient::WaitForPixel(int x, int y, Rgb colour, milliseconds timeout)
{
    Rgb seen;
    const bool held = PollUntil(
        [&] {
            const Screenshot shot = Capture();
            // Covers both a point off the screen and an empty capture, where Pixel() would have
            // nothing to read.
            if (!shot.Bounds().Contains(x, y)) return false;
            seen = shot.Pixel(x, y);
            return seen == colour;
        },
        timeout);
    if (!held) {
        // Reports the last colour read; if no capture contained the point, this is still the
        // default colour.
        ADD_FAILURE() << "timed out after " << timeout.count() << " ms waiting for " << colour
                      << " at (" << x << ", " << y << "); the screen shows " << seen;
    }
    return held;
}

Point XClient::PointerPosition()
{
    if (!Connected()) return {};
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    // Asked relative to the root, whose coordinates are the screen's; the child, window
    // coordinates and buttons are required outputs that go unused.
    XQueryPointer(display_, Root(), &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    return {rootX, rootY};
}

std::optional<CursorImage> XClient::Cursor()
{
    if (!Connected() || !hasXFixes_) return std::nullopt;
    XFixesCursorImage* image = XFixesGetCursorImage(display_);
    if (!image) return std::nullopt;
    // Copies everything out of Xlib's memory so that the result stays valid after the XFree below.
    CursorImage cursor;
    cursor.width = image->width;
    cursor.height = image->height;
    cursor.hotspot = {image->xhot, image->yhot};
    // Xlib hands the 32-bit pixels over in unsigned longs.
    const size_t count = static_cast<size_t>(image->width) * image->height;
    cursor.argb.reserve(count);
    // Copied one by one: where a long has 8 bytes, a block copy would mix the padding into the
    // pixels.
    for (size_t i = 0; i < count; ++i)
        cursor.argb.push_back(static_cast<uint32_t>(image->pixels[i]));
    XFree(image);
    return cursor;
}

bool XClient::CursorHidden()
{
    const auto cursor = Cursor();
    // No image is a test failure, not a visible cursor, though both return false.
    if (!cursor) {
        ADD_FAILURE() << "the X server gives no cursor image (XFixes missing?)";
        return false;
    }
    return cursor->Invisible();
}

WindowId XClient::CreateWindow(Rect bounds, Rgb background, bool blankCursor)
{
    if (!Connected()) return 0;
    XSetWindowAttributes attributes{};
    // Packs the colour as 0xRRGGBB: {255, 128, 0} becomes 0xFF8000. This fits a root visual with
    // those masks, which the window takes over through CopyFromParent.
    attributes.background_pixel = (static_cast<unsigned long>(background.r) << 16) |
                                  (static_cast<unsigned long>(background.g) << 8) | background.b;
    unsigned long mask = CWBackPixel;
    Pixmap empty = 0;
    ::Cursor invisible = 0;
    if (blankCursor) {
        // A cursor of one pixel whose mask shows nothing, the usual way to hide it.
        static const char bits[1] = {0};
        // The same empty bitmap serves as shape and as mask. With no mask bit set no pixel is
        // drawn, so the colour given below does not matter.
        empty = XCreateBitmapFromData(display_, Root(), bits, 1, 1);
        XColor black{};
        invisible = XCreatePixmapCursor(display_, empty, empty, &black, &black, 0, 0);
        attributes.cursor = invisible;
        // The server reads only the attributes named in the mask; without this bit the cursor
        // would be ignored.
        mask |= CWCursor;
    }
    const Window window =
        XCreateWindow(display_, Root(), bounds.x, bounds.y, static_cast<unsigned>(bounds.width),
                      static_cast<unsigned>(bounds.height), 0, CopyFromParent, InputOutput, nullptr,
                      mask, &attributes);
    // Must follow XCreateWindow. The server keeps the cursor alive while the window refers to it,
    // so giving up the id here leaks nothing and changes nothing on screen.
    if (invisible) XFreeCursor(display_, invisible);
    if (empty) XFreePixmap(display_, empty);
    XMapRaised(display_, window);
    XSync(display_, False);
    WindowMatch mapped;
    // Under a manager the map request goes to the manager first, so the sync above does not prove
    // that the window is up. Matching by id avoids mistaking another window for it.
    mapped.extra = [window](const WindowInfo& info) { return info.id == window; };
    mapped.extraDescription = "the test's own window";
    // A timeout is recorded as a test failure, but the id is returned all the same, so the caller
    // can still destroy the window.
    WaitForWindow(mapped, milliseconds(5000));
    return window;
}

void XClient::DestroyWindow(WindowId window)
{
    if (!Connected()) return;
    XDestroyWindow(display_, window);
    // The server has handled the request on return; an id that no longer exists is an error the
    // handler ignores.
    XSync(display_, False);
}

bool XClient::HasSelectionOwner(const std::string& selection)
{
    // Zero is None, the server's answer for a selection nobody owns.
    return Connected() &&
           XGetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False)) != 0;
}

MapWatch::MapWatch(const XServer& server)
{
    InstallHandlers();
    display_ = XOpenDisplay(server.DisplayName().c_str());
    if (!display_) {
        ADD_FAILURE() << "cannot connect to the X server " << server.DisplayName();
        return;
    }
    // A window maps as a child of the root, or, under a manager, inside the
    // frame that the manager maps as the root's child for it.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // Makes sure the selection is in force before the constructor returns, so that a program
    // started next can't map a window unseen. Windows mapped earlier are not reported.
    XSync(display_, False);
}

MapWatch::~MapWatch()
{
    if (display_) XCloseDisplay(display_);
}

std::vector<WindowInfo> MapWatch::Mapped()
{
    if (!display_) return mapped_;
    // Brings in the events for all the server has done up to now, so a window mapped before this
    // call is not missed.
    XSync(display_, False);
    const Atom pid = XInternAtom(display_, "_NET_WM_PID", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    // The requests made inside the loop can bring in further events, and those are handled in the
    // same call.
    while (XPending(display_) > 0) {
        XEvent event{};
        XNextEvent(display_, &event);
        // Where a window lies as the server said when it was made or moved:
        // what is left of it once it has gone.
        if (event.type == CreateNotify) {
            const XCreateWindowEvent& made = event.xcreatewindow;
            // Kept for every window, since the map event carries no geometry and the window may be
            // gone when it is asked about.
            placed_[made.window] = {made.x, made.y, made.width, made.height};
        }
        if (event.type == ConfigureNotify) {
            const XConfigureEvent& moved = event.xconfigure;
            placed_[moved.window] = {moved.x, moved.y, moved.width, moved.height};
        }
        if (event.type != MapNotify) continue;
        WindowInfo window;
        window.id = event.xmap.window;
        if (const auto place = placed_.find(window.id); place != placed_.end())
            window.bounds = place->second;
        // A window for input alone shows nothing (under Wine, one over the
        // whole screen is mapped as a second program starts); one that has
        // gone before it could be asked is kept.
        XWindowAttributes attributes{};
        // When the window still exists its current geometry replaces the noted one. Position is
        // that of the outer corner, border included, unlike the bounds of XClient::Windows().
        if (XGetWindowAttributes(display_, window.id, &attributes)) {
            if (attributes.c_class == InputOnly) continue;
            window.bounds = {attributes.x, attributes.y, attributes.width, attributes.height};
        }
        // The window on which the event was selected, which here is the root.
        window.parent = event.xmap.event;
        // Describes the moment of mapping: a mapped child of the root is viewable, even if it has
        // been unmapped since.
        window.viewable = true;
        window.overrideRedirect = event.xmap.override_redirect != 0;
        window.topLevel = true;
        const auto pids = LongProperty(display_, event.xmap.window, pid, XA_CARDINAL);
        if (!pids.empty()) window.pid = static_cast<pid_t>(pids.front());
        window.name = Utf8Property(display_, event.xmap.window, netName, utf8);
        if (window.name.empty()) window.name = LegacyName(display_, event.xmap.window);
        // The list grows over the object's life, and a window mapped twice is in it twice.
        mapped_.push_back(window);
    }
    return mapped_;
}

SilentWindowManager::SilentWindowManager(const XServer& server)
{
    InstallHandlers();
    display_ = XOpenDisplay(server.DisplayName().c_str());
    if (!display_) {
        ADD_FAILURE() << "cannot connect to the X server " << server.DisplayName();
        return;
    }
    const Window root = DefaultRootWindow(display_);
    // Lies off the screen and is never mapped; it exists to carry the properties and to own the
    // selection.
    check_ = XCreateSimpleWindow(display_, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom windowType = XA_WINDOW;
    // By the EWMH convention the root names a check window and that window names itself. Clients
    // compare the two to tell a running manager from a property left behind by a dead one.
    XChangeProperty(display_, check_, XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False),
                    windowType, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check_), 1);
    XChangeProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False),
                    windowType, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&check_), 1);
    const char name[] = "silent";
    // Property text has no terminator, hence the length of 6 for "silent".
    XChangeProperty(display_, check_, XInternAtom(display_, "_NET_WM_NAME", False),
                    XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name), int(sizeof name - 1));
    // Announces frame extents requests as supported, so a client may send one and wait for a
    // reply; FrameExtentsRequests() counts them and sets no extents. Format 32 data is passed as
    // longs, which is what Atom is.
    Atom supported[] = {XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False),
                        XInternAtom(display_, "_NET_FRAME_EXTENTS", False),
                        XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False)};
    XChangeProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTED", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(supported), 3);
    // Owning WM_S0 is how a manager claims screen 0 under ICCCM.
    XSetSelectionOwner(display_, XInternAtom(display_, "WM_S0", False), check_, CurrentTime);
    // Client messages to the root reach whoever selects either substructure
    // mask there; without the redirect windows still map by themselves.
    XSelectInput(display_, root, SubstructureNotifyMask);
    XSync(display_, False);
}

SilentWindowManager::~SilentWindowManager()
{
    if (!display_) return;
    const Window root = DefaultRootWindow(display_);
    // Properties on the root outlive the connection that set them, so they are removed by hand.
    // The check window and the selection go when the connection closes.
    XDeleteProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTED", False));
    XDeleteProperty(display_, root, XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False));
    XCloseDisplay(display_);
}

int SilentWindowManager::FrameExtentsRequests()
{
    if (!display_) return requests_;
    const Atom request = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
    XSync(display_, False);
    // Empties the queue, dropping the other events that the substructure mask brings. The count
    // carries on from call to call.
    while (XPending(display_) > 0) {
        XEvent event{};
        XNextEvent(display_, &event);
        if (event.type == ClientMessage && event.xclient.message_type == request) ++requests_;
    }
    return requests_;
}

}  // namespace e2e
