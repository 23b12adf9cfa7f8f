#include "Desktop.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {

const QScreen* PrimaryScreen()
{
    return qApp ? QGuiApplication::primaryScreen() : nullptr;
}

}  // namespace

QPoint PrimaryScreenOrigin()
{
    const QScreen* screen = PrimaryScreen();
    return screen ? screen->geometry().topLeft() : QPoint();
}

QRect PrimaryScreenRect()
{
    const QScreen* screen = PrimaryScreen();
    return QRect(QPoint(), screen ? screen->geometry().size() : QSize(640, 480));
}

}  // namespace platform
