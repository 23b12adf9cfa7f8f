// A form's Left, Top, Width and Height are its outer frame, but the window
// manager draws the frame only once the window is mapped. Until then the
// extents are asked of the window manager (_NET_REQUEST_FRAME_EXTENTS, which
// it answers with _NET_FRAME_EXTENTS on the still unmapped window), so that a
// dialog centred by its outer size in its creation handler comes out centred.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <vector>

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

// The first `count` 32-bit values of a window property of that type, or
// nothing when it is not set.
std::optional<std::vector<uint32_t>> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                                               xcb_atom_t property, xcb_atom_t type,
                                               uint32_t count = 16)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, window, property, type, 0, count);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return std::nullopt;
    std::optional<std::vector<uint32_t>> values;
    if (reply->format == 32 && reply->type == type) {
        const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        values.emplace(data, data + xcb_get_property_value_length(reply) / 4);
    }
    free(reply);
    return values;
}

// Whether `atom` is among the ATOM values of the root's property.
bool Announced(xcb_connection_t* connection, xcb_window_t root, const char* property,
               xcb_atom_t atom)
{
    // A manager announces a few hundred atoms at most.
    const auto atoms =
        Cardinals(connection, root, InternAtom(connection, property), XCB_ATOM_ATOM, 4096);
    return atoms && std::find(atoms->begin(), atoms->end(), atom) != atoms->end();
}

// The window manager's answer for a window like the form's, or nothing
// without a window manager that offers the request (then nobody draws a
// frame, or nobody says which) or without an answer in time. It is asked
// about a probe with the form's flags and, for a fixed border, a fixed size:
// the form itself may not have its size hints yet, and a resizable window
// gets a thicker frame. The request goes over Qt's own connection, the one
// that creates the probe, so that the server knows the probe when it passes
// the request on.
std::optional<QMargins> RequestedFrameExtents(const TForm& form, const QWidget& widget)
{
    xcb_connection_t* connection = QtConnection();
    if (!connection) return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    const xcb_window_t root = screen->root;
    const xcb_atom_t supportingCheck = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto check = Cardinals(connection, root, supportingCheck, XCB_ATOM_WINDOW);
    if (!check || check->empty()) return std::nullopt;
    const xcb_atom_t requestAtom = InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!Announced(connection, root, "_NET_SUPPORTED", requestAtom)) return std::nullopt;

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
    request.type = requestAtom;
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
    if (form.BorderStyle() == bsNone || !widget) return {};
    const QRect frame = widget->frameGeometry();
    const QRect client = widget->geometry();
    if (widget->isVisible() && frame != client)
        return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
    auto& remembered = RememberedFrames();
    if (const auto known = remembered.find(form.BorderStyle()); known != remembered.end())
        return known->second;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return {};
    // Asked once for each kind of border: a window manager that does not
    // answer is not waited for again, and until a window of that kind is
    // mapped and shows its real frame, it has none.
    const QMargins requested = RequestedFrameExtents(form, *widget).value_or(QMargins());
    remembered[form.BorderStyle()] = requested;
    return requested;
}

}  // namespace platform
