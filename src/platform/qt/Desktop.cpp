#include "Desktop.h"

#include "Host.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {

const QScreen* PrimaryScreen()
{
    return qApp ? QGuiApplication::primaryScreen() : nullptr;
}

}  // namespace

// In a host's window, the window is the screen, and positions count from its
// corner.
QPoint PrimaryScreenOrigin()
{
    if (Hosted())
        return {};
    const QScreen* screen = PrimaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint();
}

QRect PrimaryScreenRect()
{
    if (Hosted())
        return QRect(QPoint(), HostWindowSize());
    const QScreen* screen = PrimaryScreen();
    return QRect(QPoint(), screen ? screen->geometry().size() : QSize(640, 480));
}

}  // namespace platform
