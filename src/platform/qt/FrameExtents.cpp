// A form's Left, Top, Width and Height are its outer frame, but the window
// manager draws the frame only once the window is mapped. Until then the
// extents are asked of the window manager (_NET_REQUEST_FRAME_EXTENTS, which
// it answers with _NET_FRAME_EXTENTS on the still unmapped window), so that a
// dialog centred by its outer size in its creation handler comes out centred.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include <QGuiApplication>

#include <xcb/xcb.h>

#include "FormWidget.h"
#include "Xcb.h"

namespace platform {

namespace {

std::map<TFormBorderStyle, QMargins>& RememberedFrames()
{
    static std::map<TFormBorderStyle, QMargins> frames;
    return frames;
}

// The CARDINAL values of a window property, or nothing when it is not set.
std::optional<std::vector<uint32_t>> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                                               xcb_atom_t property, xcb_atom_t type)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, type, 0, 16);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<std::vector<uint32_t>> values;
    if (reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.emplace(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

// The window manager's answer for a window like the form's, or nothing
// without a window manager (then nobody draws a frame) or without an answer in
// time. It is asked about a probe with the form's flags and, for a fixed
// border, a fixed size: the form itself may not have its size hints yet, and
// a resizable window gets a thicker frame.
std::optional<QMargins> RequestedFrameExtents(const TForm& form, const QWidget& widget)
{
    static xcb_connection_t* connection = nullptr;
    if (!connection) {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return std::nullopt;
        }
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    const xcb_window_t root = screen->root;
    const xcb_atom_t supportingCheck = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto check = Cardinals(connection, root, supportingCheck, XCB_ATOM_WINDOW);
    if (!check || check->empty())
        return std::nullopt;

    QWidget probe(nullptr, widget.windowFlags());
    if (form.BorderStyle() == bsSizeable || form.BorderStyle() == bsSizeToolWin)
        probe.resize(100, 100);
    else
        probe.setFixedSize(100, 100);
    const auto window = xcb_window_t(probe.winId());
    const xcb_atom_t extents = InternAtom(connection, "_NET_FRAME_EXTENTS");
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const auto values = Cardinals(connection, window, extents, XCB_ATOM_CARDINAL);
            values && values->size() == 4)
            // left, right, top, bottom
            return QMargins(int((*values)[0]), int((*values)[2]), int((*values)[1]),
                            int((*values)[3]));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

}  // namespace

void RememberFrame(const TForm& form, const QMargins& margins)
{
    RememberedFrames()[form.BorderStyle()] = margins;
}

QMargins FrameMargins(const TForm& form, QWidget* widget)
{
    if (form.BorderStyle() == bsNone || !widget)
        return {};
    const QRect frame = widget->frameGeometry();
    const QRect client = widget->geometry();
    if (widget->isVisible() && frame != client)
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    auto& remembered = RememberedFrames();
    if (const auto known = remembered.find(form.BorderStyle()); known != remembered.end())
        return known->second;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    const std::optional<QMargins> requested = RequestedFrameExtents(form, *widget);
    if (!requested)
        return {};
    remembered[form.BorderStyle()] = *requested;
    return *requested;
}

}  // namespace platform
