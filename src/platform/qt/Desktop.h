// Screen coordinates. The platform's start at the primary screen's top-left
// corner, and Screen's width and height are the primary screen's; Qt's are
// the desktop's, whose origin is the top-left corner of all the screens
// together. With the primary screen elsewhere (an external one right of a
// laptop's) the two differ by the primary screen's place on the desktop.
// Every position that passes between the forms and Qt goes through these.
#pragma once

#include <QPoint>
#include <QRect>

namespace platform {

// The primary screen's top-left corner on the desktop; (0, 0) before the
// toolkit has started or without a screen.
QPoint PrimaryScreenOrigin();
// The primary screen's own size (640 x 480 without a screen), and the screen
// the forms are laid out on (see ScreenSize) in the platform's coordinates.
QSize QtPrimaryScreenSize();
QRect PrimaryScreenRect();

inline QPoint ToDesktop(QPoint point)
{
    return point + PrimaryScreenOrigin();
}
inline QRect ToDesktop(QRect rect)
{
    return rect.translated(PrimaryScreenOrigin());
}
inline QPoint FromDesktop(QPoint point)
{
    return point - PrimaryScreenOrigin();
}
inline QRect FromDesktop(QRect rect)
{
    return rect.translated(-PrimaryScreenOrigin());
}

}  // namespace platform
