/*
 * Drives forms from tests and reads back what the toolkit shows. The mouse and key helpers turn a
 * call into a Qt event, send it directly and then process what is pending, so its handlers have
 * run on return. Whatever takes a form goes through its widget and throws when there is none.
 */
#include "Testing.h"

#include <fstream>
#include <string>

#include <QApplication>
#include <QCursor>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "../qt/Desktop.h"
#include "../qt/FormWidget.h"
#include "../qt/Peer.h"

namespace platform::testing {

namespace {

QWidget& WindowWidget(TForm& form)
{
    QWidget* widget = WidgetOf(&form);
    if (!widget) throw Exception("the form has no window");
    return *widget;
}

Qt::MouseButton QtButton(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft:
        return Qt::LeftButton;
    case TMouseButton::mbRight:
        return Qt::RightButton;
    case TMouseButton::mbMiddle:
    default:
        return Qt::MiddleButton;
    }
}

// Kept between calls and shared by all forms: a button pressed and not released counts as held in
// later events.
Qt::MouseButtons pressedButtons;

// Delivered to the QWindow, whose widget window finds the child under the
// pointer exactly as it does for the window system's own events.
void SendMouse(TForm& form, QEvent::Type type, int x, int y, Qt::MouseButton button)
{
    QWidget& widget = WindowWidget(form);
    // Asking for the id makes Qt create the native window; before that windowHandle may be null.
    widget.winId();
    QWindow* window = widget.windowHandle();
    // Updated before the event is built, as Qt reports a press with its button included and a
    // release without it: with left held, releasing right reports left alone.
    if (type == QEvent::MouseButtonPress)
        pressedButtons |= button;
    else if (type == QEvent::MouseButtonRelease)
        pressedButtons &= ~Qt::MouseButtons(button);
    const QPointF local(x, y);
    QMouseEvent event(type, local, local, widget.mapToGlobal(local), button, pressedButtons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
    QCoreApplication::processEvents();
}

void SendKey(TForm& form, QEvent::Type type, int qtKey, bool autoRepeat,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget& widget = WindowWidget(form);
    // The form's own focus widget gets the key, so the window need not be the active one.
    QWidget* target = widget.focusWidget() ? widget.focusWidget() : &widget;
    QKeyEvent event(type, qtKey, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &event);
    QCoreApplication::processEvents();
}

}  // namespace

void MouseMove(TForm& form, int x, int y)
{
    SendMouse(form, QEvent::MouseMove, x, y, Qt::NoButton);
}

void MousePress(TForm& form, int x, int y, TMouseButton button)
{
    SendMouse(form, QEvent::MouseButtonPress, x, y, QtButton(button));
}

void MouseRelease(TForm& form, int x, int y, TMouseButton button)
{
    SendMouse(form, QEvent::MouseButtonRelease, x, y, QtButton(button));
}

// The release looks the window up again, so the form must still have it after the press handlers.
void Click(TForm& form, int x, int y, TMouseButton button)
{
    MousePress(form, x, y, button);
    MouseRelease(form, x, y, button);
}

void KeyPress(TForm& form, WORD key, bool autoRepeat)
{
    SendKey(form, QEvent::KeyPress, QtKeyOf(key), autoRepeat);
}

void KeyRelease(TForm& form, WORD key, bool autoRepeat)
{
    SendKey(form, QEvent::KeyRelease, QtKeyOf(key), autoRepeat);
}

void KeypadKeyPress(TForm& form, WORD key)
{
    // The keypad's Enter is a key of its own to Qt.
    const int qtKey = key == kKeyReturn ? int(Qt::Key_Enter) : QtKeyOf(key);
    // Qt gives a keypad digit the same key code as the top row's; the modifier tells them apart.
    SendKey(form, QEvent::KeyPress, qtKey, false, Qt::KeypadModifier);
}

void ToolkitKeyPress(TForm& form, int toolkitKey)
{
    SendKey(form, QEvent::KeyPress, toolkitKey, false);
}

void ToolkitKeyRelease(TForm& form, int toolkitKey)
{
    SendKey(form, QEvent::KeyRelease, toolkitKey, false);
}

void SetPointer(int x, int y)
{
    backend::Start();
    QCursor::setPos(ToDesktop(QPoint(x, y)));
}

// Qt's own desktop coordinates, without the mapping SetPointer applies.
TPoint PointerOnDesktop()
{
    backend::Start();
    const QPoint position = QCursor::pos();
    return TPoint{position.x(), position.y()};
}

TRect PrimaryScreenOnDesktop()
{
    backend::Start();
    // Asked of Qt itself, not of the backend's mapping that tests check.
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect();
    // QRect's right and bottom are the last pixel inside: 1920 wide from 0 gives right 1919, hence
    // the 1. A null QRect comes out as 0, 0, 0, 0.
    return Rect(screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1);
}

TRect ClientOnDesktop(TForm& form)
{
    // For a top-level window geometry leaves out the window manager's frame.
    const QRect client = WindowWidget(form).geometry();
    return Rect(client.left(), client.top(), client.right() + 1, client.bottom() + 1);
}

void SetPumpObserver(std::function<void()> observer)
{
    PumpObserver() = std::move(observer);
}

ArgbImage Grab(TForm& form)
{
    // Sizes still deferred are settled first, or the picture could show the old layout.
    form.SettleDeferredSizes(TForm::Settling::ForPainting);
    return ArgbOf(WindowWidget(form).grab().toImage());
}

String ResolvedFontFamily(const TFont& font)
{
    backend::Start();
    // QFontInfo tells the family Qt matched, which may differ from the one asked for.
    return QFontInfo(QFontOf(font)).family().toStdString();
}

int TextWidth(const TFont& font, const String& text)
{
    backend::Start();
    return QFontMetrics(QFontOf(font)).horizontalAdvance(QString::fromStdString(text));
}

// Looks at the application's override cursor alone; a blank one still waiting for the pointer to
// enter does not count yet.
bool CursorHidden()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
}

bool ModalShowing()
{
    return QApplication::activeModalWidget() != nullptr;
}

bool IsTopmost(TForm& form)
{
    return WindowWidget(form).windowFlags() & Qt::WindowStaysOnTopHint;
}

bool IsFrameless(TForm& form)
{
    return WindowWidget(form).windowFlags() & Qt::FramelessWindowHint;
}

bool IsShownFullScreen(TForm& form)
{
    return WindowWidget(form).isFullScreen();
}

bool SkipsTaskbar(TForm& form)
{
    // Qualified, since the plain name would find this function and hide the one for widgets.
    return platform::SkipsTaskbar(WindowWidget(form));
}

uint64_t ResidentBytes()
{
    // The process's own pages in memory (RssAnon), which is what a leak
    // grows; the pages of the libraries' code come in once, when first run.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The line counts in kB: stoull skips the padding and stops at the unit, so 1234 kB gives
        // 1263616 bytes.
        if (line.rfind("RssAnon:", 0) == 0) return std::stoull(line.substr(8)) * 1024;
    }
    // Zero means the figure could not be read.
    return 0;
}

bool CountGuiObjects(GuiObjectCounts&)
{
    return false;  // the toolkit's objects are its own
}

void ResetApplication()
{
    Application->ResetForTesting();
    ResetCursorCount();
}

}  // namespace platform::testing
