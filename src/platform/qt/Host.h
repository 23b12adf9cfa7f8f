// The window of a screen-saver host that the program draws in, when one asked
// it to (see TApplication::SetHostWindow).
#pragma once

#include <QSize>

#include <cstdint>

class QWidget;

namespace platform {

// Whether a host's window was given, and its size as it was when it was.
bool Hosted();
QSize HostWindowSize();

// Makes `widget` a child of the host's window, covering it, and ends the
// program (as a termination request does) when that window goes away. The
// host owns the keyboard, the pointer and the cursor: the widget and its
// children get no input.
void EmbedInHostWindow(QWidget& widget);
bool IsEmbedded(const QWidget& widget);

}  // namespace platform

namespace platform {
// Takes the host's window (an X window id): a watch on it, and its size now.
// False, and nothing taken, when the X server has no such window.
bool StartHostWindow(uintptr_t window);
}  // namespace platform
