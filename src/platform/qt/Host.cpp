// Drawing in a screen-saver host's window. The host (XScreenSaver, xsecurelock,
// mate-screensaver, a settings dialog's preview) owns a window and names it
// to its display module; the module puts a window of its own inside it. Qt
// does this with a foreign QWindow as the parent of the widget's own native
// window, sized by hand: the foreign window reports no size of its own.
#include "Host.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

#include "backend/Backend.h"
#include "Forms.h"
#include "backend/Termination.h"
#include "Xcb.h"

namespace platform {
namespace {

// Measured when the window is taken: the foreign window reports no size.
QSize hostSize;
QPointer<QWidget> embedded;

QSize GeometryOf(xcb_window_t window)
{
    xcb_connection_t* connection = QtConnection();
    if (!connection) return {};
    xcb_get_geometry_reply_t* reply =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const QSize size = reply ? QSize(reply->width, reply->height) : QSize();
    std::free(reply);
    return size;
}

// Whether the X server still answers. An ending server destroys every
// client's windows, the host's among them, and tells the clients that are
// left before it closes their connections; it answers no request meanwhile.
bool ServerAnswers()
{
    xcb_connection_t* connection = QtConnection();
    if (!connection) return false;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return xcb_connection_has_error(connection) == 0;
}

// The host's window going away ends the program as a signal would; going
// with the whole display, it does not: the program then ends as it does
// whenever the display goes (see X11.cpp).
class HostWatch final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY &&
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window ==
                xcb_window_t(HostWindow()) &&
            ServerAnswers())
            RequestTermination();
        return false;
    }
};

// The host has the keyboard and the pointer; what reaches our window anyway
// (a preview inside a settings window) is not ours to act on.
class NoInput final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            if (auto* widget = qobject_cast<QWidget*>(watched);
                widget && embedded && (widget == embedded || embedded->isAncestorOf(widget)))
                return true;
            return false;
        default:
            return false;
        }
    }
};

}  // namespace

bool Hosted()
{
    return HostWindow() != 0;
}

bool StartHostWindow(uintptr_t window)
{
    xcb_connection_t* connection = QtConnection();
    if (!connection) return false;
    // Made once and never destroyed, as the application is not: no
    // destructor of ours may reach the toolkit at exit, when the display may
    // have gone.
    static HostWatch* const watch = new HostWatch;
    qApp->installNativeEventFilter(watch);
    // Our own event mask on the host's window: its destruction. It comes
    // before anything else is asked of the window, so that a window that goes
    // at any time after is seen going; one that has gone already refuses it,
    // and is not taken.
    const auto host = xcb_window_t(window);
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_generic_error_t* refused = xcb_request_check(
        connection,
        xcb_change_window_attributes_checked(connection, host, XCB_CW_EVENT_MASK, &mask));
    hostSize = refused ? QSize() : GeometryOf(host);
    std::free(refused);
    return !hostSize.isEmpty();
}

QSize HostWindowSize()
{
    return hostSize;
}

void EmbedInHostWindow(QWidget& widget)
{
    if (!Hosted()) return;
    embedded = &widget;
    // Installed last, so that it sees the input before the forms' own filters.
    static NoInput* const noInput = new NoInput;
    qApp->installEventFilter(noInput);
    widget.setWindowFlags(Qt::FramelessWindowHint);
    widget.winId();
    if (QWindow* host = QWindow::fromWinId(WId(HostWindow())))
        widget.windowHandle()->setParent(host);
    widget.setGeometry(0, 0, hostSize.width(), hostSize.height());
}

bool IsEmbedded(const QWidget& widget)
{
    return embedded == &widget;
}

}  // namespace platform
