/*
 * Passes a control's state down to its Qt widget and the widget's paint and mouse events back up
 * to the control. QtPeer's setters apply parent, bounds, visibility and focus, and do nothing when
 * there is no widget. ControlWidget reports presses, releases and moves in the platform's own
 * buttons, shift flags and widget coordinates, and leaves drawing to its `paint` callback. The two
 * meet in Show, where hiding some controls only stops their drawing.
 */
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include "Peer.h"

namespace platform {

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakePeer(QWidget* widget)
{
    return std::unique_ptr<ControlPeer, ControlPeerDeleter>(new QtPeer(widget));
}

QtPeer::~QtPeer()
{
    // Qt deletes child widgets along with their parent, so widgets placed under this one by
    // SetParent go too.
    delete widget.data();
}

void QtPeer::SetParent(ControlPeer* parent, int32_t left, int32_t top, int32_t width,
                       int32_t height, bool visible)
{
    if (!widget) return;
    // The cast is unchecked: a parent must be a QtPeer. With no parent the widget becomes a
    // top-level window.
    widget->setParent(parent ? static_cast<QtPeer*>(parent)->widget.data() : nullptr);
    widget->setGeometry(left, top, width, height);
    // Must come after setParent, which leaves the widget hidden.
    Show(visible);
}

void QtPeer::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    if (widget) widget->setGeometry(left, top, width, height);
}

void QtPeer::SetVisible(bool visible)
{
    if (widget) Show(visible);
}

void QtPeer::Show(bool visible)
{
    auto* control = dynamic_cast<ControlWidget*>(widget.data());
    // A windowless control inside a parent stays visible to Qt, and SetDrawn alone decides whether
    // it paints and takes the mouse. Without a parent it would show as an empty window, so it is
    // then hidden for real.
    if (control && control->Windowless() && widget->parentWidget()) {
        control->SetDrawn(visible);
        widget->setVisible(true);
        return;
    }
    widget->setVisible(visible);
}

void QtPeer::SetEnabled(bool enabled)
{
    if (widget) widget->setEnabled(enabled);
}

void QtPeer::SetHint(const String& hint)
{
    if (widget) widget->setToolTip(QString::fromStdString(hint));
}

void QtPeer::Invalidate()
{
    if (widget) widget->update();
}

void QtPeer::SetTabStop(bool tabStop)
{
    // Without a tab stop the widget can still take the focus by a click.
    if (widget) widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
}

void QtPeer::SetFocus()
{
    if (widget) widget->setFocus(Qt::OtherFocusReason);
}

void QtPeer::SetFocusFromTab(bool forward)
{
    // A focus the keyboard moved is one the style draws.
    if (widget) widget->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool QtPeer::HasFocus() const
{
    return widget && widget->hasFocus();
}

void QtPeer::SetTabOrder(ControlPeer& next)
{
    QWidget* following = static_cast<QtPeer&>(next).widget.data();
    if (widget && following) QWidget::setTabOrder(widget, following);
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

QColor QColorOf(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont QFontOf(const TFont& font)
{
    QFont qfont(QString::fromStdString(font.Name()));
    // A negative height is the character height without internal leading,
    // which is Qt's pixel size; a positive one includes the leading.
    const int height = font.Height();
    // -13 gives 13 pixels and 16 gives 64 / 5 = 12. Heights 0 and 1 both come to 0, which Qt
    // rejects as a pixel size, hence the minimum of 1.
    qfont.setPixelSize(std::max(1, height < 0 ? -height : height * 4 / 5));
    qfont.setBold(font.Style() & fsBold);
    qfont.setItalic(font.Style() & fsItalic);
    qfont.setUnderline(font.Style() & fsUnderline);
    qfont.setStrikeOut(font.Style() & fsStrikeOut);
    // Pixel-exact metrics, so that sizes measured here match what is drawn.
    qfont.setHintingPreference(QFont::PreferFullHinting);
    qfont.setStyleStrategy(QFont::PreferAntialias);
    return qfont;
}

namespace {

// Other buttons, such as the side ones, have no counterpart; the handlers swallow them without
// telling the control.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

}  // namespace

// Qt must be running before the first widget exists.
static QWidget* StartedParent(QWidget* parent)
{
    backend::Start();
    return parent;
}

// StartedParent runs in the base initializer because the constructor's body would come after
// QWidget is built.
ControlWidget::ControlWidget(TControl& control, QWidget* parent)
    : QWidget(StartedParent(parent)), control_(control)
{
    // Moves without a button pressed reach a widget only with tracking on; without
    // it they would pass on to the form beneath.
    setMouseTracking(true);
}

void ControlWidget::SetDrawn(bool drawn)
{
    if (drawn == drawn_) return;
    drawn_ = drawn;
    // While not drawn, the mouse goes to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, !drawn);
    update();
}

void ControlWidget::paintEvent(QPaintEvent*)
{
    if (paint && drawn_) {
        QPainter painter(this);
        paint(painter);
    }
}

void ControlWidget::mousePressEvent(QMouseEvent* event)
{
    // An ignored press would go on to the parent widget, which would report it as its own.
    event->accept();
    const auto button = ButtonOf(event->button());
    if (!button) return;
    const QPoint p = event->position().toPoint();
    control_.MouseButtonDown(*button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(),
                             p.y());
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const auto button = ButtonOf(event->button());
    if (!button) return;
    // Qt sends the release to the widget the press went to.
    const QPoint p = event->position().toPoint();
    // Qt's buttons() no longer holds the released button, so only the first argument names it.
    control_.MouseButtonUp(*button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(),
                           p.y());
}

void ControlWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPoint p = event->position().toPoint();
    control_.MouseMove(ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void ControlWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second press as far as the controls are concerned.
    mousePressEvent(event);
}

void ControlWidget::wheelEvent(QWheelEvent* event)
{
    // Dropped here, so that the wheel does not reach the parent widget.
    event->accept();
}

}  // namespace platform
