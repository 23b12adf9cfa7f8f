// What the X11 backend needs beyond the toolkit's own calls: keeping a window
// out of the taskbar, key repeats that never look like releases, a send buffer
// that holds a pump's pixels, pushing the requests of a message pump to the
// server at once, telling XWayland from another X server, and ending at once
// when the server goes away.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>

#include <xcb/xcb.h>
// The XKB header names a field `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "Peer.h"
#include "Xcb.h"

namespace platform {

xcb_connection_t* QtConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool OnXWayland()
{
    xcb_connection_t* connection = QtConnection();
    if (!connection) return false;
    // XWayland names its outputs XWAYLAND0, XWAYLAND1, ...; newer versions
    // also announce an extension of that name.
    const auto screens = QGuiApplication::screens();
    if (std::any_of(screens.begin(), screens.end(), [](const QScreen* screen) {
            return screen->name().startsWith(QLatin1String("XWAYLAND"));
        }))
        return true;
    constexpr char kName[] = "XWAYLAND";
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, uint16_t(std::strlen(kName)), kName), nullptr);
    const bool present = reply && reply->present;
    std::free(reply);
    return present;
}

namespace {

// Marks a window that was asked to stay out of the taskbar, as tests see it.
constexpr char kSkipsTaskbar[] = "noctaSkipsTaskbar";

}  // namespace

bool SkipsTaskbar(const QWidget& window)
{
    return window.property(kSkipsTaskbar).toBool();
}

void SkipTaskbar(QWidget& window)
{
    if (!window.isVisible()) return;
    window.setProperty(kSkipsTaskbar, true);
    xcb_connection_t* connection = QtConnection();
    if (!connection) return;
    const xcb_window_t id = xcb_window_t(window.winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // The window manager's protocol: a client message to the root window.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = InternAtom(connection, "_NET_WM_STATE");
    message.data.data32[0] = 1;  // add
    message.data.data32[1] = InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    message.data.data32[2] = InternAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    message.data.data32[3] = 1;  // from a normal application
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

void UseDetectableAutoRepeat()
{
    // A key held down repeats. By default the server sends each repeat as a
    // release and a press, and telling those from a real release is a guess
    // that a busy connection can get wrong; with this flag the server sends
    // repeats as presses alone, and a release is always real.
    xcb_connection_t* connection = QtConnection();
    if (!connection) return;
    free(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    free(xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
}

void HoldAFrameInTheSendBuffer()
{
    xcb_connection_t* connection = QtConnection();
    if (!connection) return;
    // A full screen of 32-bit pixels; the kernel keeps the size within its
    // own limit for every user (net.core.wmem_max), and a smaller buffer
    // only means a wait for the server now and then.
    const int fd = xcb_get_file_descriptor(connection);
    int wanted = 0;
    socklen_t length = sizeof wanted;
    if (::getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &wanted, &length) != 0) return;
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QSize screen = primary ? primary->size() : QSize(1024, 768);
    // What the kernel reports is twice what was asked for.
    wanted = std::max(wanted / 2, screen.width() * screen.height() * 4);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &wanted, sizeof wanted);
}

void FlushDisplay()
{
    if (xcb_connection_t* connection = QtConnection()) xcb_flush(connection);
}

namespace {

xcb_connection_t* watchedConnection = nullptr;

void EndAtOnceIfTheDisplayHasGone()
{
    // Qt's xcb platform reports a broken connection ("The X11 connection
    // broke") and calls exit(1) from its event processing, wherever the event
    // loop or a pump turns. exit would go on to destroy the program's static
    // objects: the application's forms, whose destruction runs their handlers
    // (the saver gives the cursor back), all over the dead connection, and
    // that crashes in the toolkit's libraries. Registered after those objects
    // were made, this runs before they are destroyed; it ends the process
    // there with the toolkit's own status. Nothing is being written then: the
    // settings are written on the GUI thread, which is here, and atomically.
    if (watchedConnection && xcb_connection_has_error(watchedConnection) != 0) ::_exit(1);
}

}  // namespace

void EndAtOnceWhenTheDisplayGoes()
{
    watchedConnection = QtConnection();
    if (watchedConnection) std::atexit(&EndAtOnceIfTheDisplayHasGone);
}

}  // namespace platform
