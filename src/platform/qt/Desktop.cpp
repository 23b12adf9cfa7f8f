#include "Desktop.h"

#include "backend/Backend.h"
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
    if (Hosted()) return {};
    const QScreen* screen = PrimaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint();
}

QSize QtPrimaryScreenSize()
{
    const QScreen* screen = PrimaryScreen();
    return screen ? screen->geometry().size() : QSize(640, 480);
}

QRect PrimaryScreenRect()
{
    const TPoint size = ScreenSize();
    return QRect(0, 0, size.X, size.Y);
}

}  // namespace platform
