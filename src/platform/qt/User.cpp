// The pointer and the blank cursor as the window services need them, over
// Qt (a form's window is Forms.cpp's).
#include <optional>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "Desktop.h"
#include "FormWidget.h"
#include "Xcb.h"

namespace platform {
namespace {

// Under a Wayland compositor a program learns where the pointer is only when
// the pointer enters one of its own windows: until then the toolkit reports
// (0, 0), and the enter event has the real position. XWayland knows the
// pointer only from the last time it was over an X11 window (at first, the
// middle of the screen): what it reports before, the enter event included,
// is stale, and the real position follows as a move.
bool OnWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

bool PointerStartUnknown()
{
    static const bool unknown = OnWayland() || OnXWayland();
    return unknown;
}

// Watches the pointer's first events on the program's windows where its start
// is unknown. The first position known to be real is where the pointer rests:
// on Wayland the enter event's, of the window that appeared under the
// pointer; on XWayland the first move's. Moves there are no movement, and do
// not reach the controls until the pointer has been elsewhere; a move to any
// other point is one. On XWayland, when the stale position happens to be the
// real one, no move follows the enter, and the user's first move is the one
// taken for where the pointer rests: the next one counts.
//
// It also hides the cursor there: Qt 6.4's Wayland platform never sends the
// compositor a window's cursor when that window's first cursor is the blank
// one, so the cursor stays as it was. The window starts with the normal
// cursor, and the blank one replaces it once the pointer has entered.
class PointerWatch final : public QObject {
public:
    static PointerWatch& Instance()
    {
        // One for each application object, which owns it.
        static QPointer<PointerWatch> watch;
        if (!watch) {
            watch = new PointerWatch(qApp);
            qApp->installEventFilter(watch);
        }
        return *watch;
    }

    // Blank cursor on: at once when the pointer has entered, else on entry.
    void SetBlank(bool blank)
    {
        if (!blank) {
            blankPending_ = false;
            QApplication::restoreOverrideCursor();
        } else if (entered_) {
            QApplication::setOverrideCursor(Qt::BlankCursor);
        } else {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            blankPending_ = true;
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window's events, before the toolkit hands them to its widgets.
        if (!watched->isWindowType()) return false;
        switch (event->type()) {
        case QEvent::Enter:
            if (enterIsReal_)
                Rest(static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
            else
                Entered();
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            Rest(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return false;
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (!rest_) {
                Rest(at);
                return true;
            }
            if (moved_) return false;
            if (at == *rest_) return true;
            moved_ = true;
            return false;
        }
        default:
            return false;
        }
    }

private:
    using QObject::QObject;

    void Rest(QPoint at)
    {
        if (rest_) return;
        rest_ = at;
        Entered();
    }

    void Entered()
    {
        entered_ = true;
        if (!blankPending_ || blankScheduled_) return;
        blankScheduled_ = true;
        // After the toolkit has sent the entered window its normal cursor.
        QTimer::singleShot(0, this, [this] {
            blankScheduled_ = false;
            if (!blankPending_) return;
            blankPending_ = false;
            QApplication::changeOverrideCursor(Qt::BlankCursor);
        });
    }

    const bool enterIsReal_ = OnWayland();
    std::optional<QPoint> rest_;
    bool entered_ = false;
    bool moved_ = false;
    bool blankPending_ = false;
    bool blankScheduled_ = false;
};

}  // namespace
}  // namespace platform

namespace platform::backend {

POINT CursorPos()
{
    if (!qApp) return POINT{0, 0};
    // From now on the pointer's first events tell where it rests.
    if (PointerStartUnknown()) PointerWatch::Instance();
    const QPoint position = FromDesktop(QCursor::pos());
    return POINT{position.x(), position.y()};
}

bool SetCursorBlank(bool blank)
{
    if (!qApp) return false;
    // The override cursor applies to every window of the program at once.
    if (PointerStartUnknown())
        PointerWatch::Instance().SetBlank(blank);
    else if (blank)
        QApplication::setOverrideCursor(Qt::BlankCursor);
    else
        QApplication::restoreOverrideCursor();
    return true;
}

}  // namespace platform::backend
