#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "Desktop.h"
#include "FormRules.h"
#include "ExtCtrls.h"
#include "FormWidget.h"
#include "Host.h"
#include "StdCtrls.h"

namespace platform {

namespace {

// Every key but letters, digits and function keys, by name. Qt's codes for
// these are characters or numbers of its own that overlap the virtual keys
// (',' is 0x2C, which is Print Screen), so a key without an entry has no
// virtual key: 0. Where two keys share a virtual key, the first is the one
// that virtual key stands for.
struct KeyPair {
    int qtKey;
    WORD key;
};
constexpr KeyPair kKeyTable[] = {
    {Qt::Key_Backspace, 0x08},
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},
    {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12},
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},
    {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C},
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    {Qt::Key_Meta, 0x5B},
    {Qt::Key_Menu, 0x5D},
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // The four punctuation keys that have the same virtual key on every
    // keyboard layout.
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},
    {Qt::Key_Minus, 0xBD},
    {Qt::Key_Period, 0xBE},
};

}  // namespace

WORD VirtualKeyOf(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return WORD(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return WORD(0x70 + (qtKey - Qt::Key_F1));
    for (const KeyPair& pair : kKeyTable)
        if (pair.qtKey == qtKey)
            return pair.key;
    return 0;
}

int QtKeyOf(WORD key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return key;
    if (key >= 0x70 && key < 0x70 + 24)
        return Qt::Key_F1 + (key - 0x70);
    for (const KeyPair& pair : kKeyTable)
        if (pair.key == key)
            return pair.qtKey;
    return Qt::Key_unknown;
}

FormWidget::FormWidget(TForm& form) : ControlWidget(form), form_(form)
{
    setFocusPolicy(Qt::StrongFocus);
    paint = [this](QPainter& painter) { painter.fillRect(rect(), QColorOf(form_.Color())); };
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    corner_ = new QWidget(this);
    corner_->setAutoFillBackground(true);
    for (QWidget* part : {static_cast<QWidget*>(hbar_), static_cast<QWidget*>(vbar_), corner_}) {
        part->setFocusPolicy(Qt::NoFocus);
        part->hide();
    }
    QObject::connect(hbar_, &QScrollBar::valueChanged, this,
                     [this](int x) { ScrollTo(x, offset_.y()); });
    QObject::connect(vbar_, &QScrollBar::valueChanged, this,
                     [this](int y) { ScrollTo(offset_.x(), y); });
    qApp->installEventFilter(this);
}

bool FormWidget::IsControlChild(const QObject* object) const
{
    // A form shown modally over this one is a child too, but a window of its
    // own, placed on the screen rather than in this client area.
    const auto* widget = dynamic_cast<const ControlWidget*>(object);
    return widget && widget->parent() == this && !widget->isWindow() && object != hbar_ &&
           object != vbar_ && object != corner_;
}

void FormWidget::PlaceChild(QWidget* child)
{
    const TControl& control = static_cast<ControlWidget*>(child)->Control();
    const QPoint place(control.Left() - offset_.x(), control.Top() - offset_.y());
    if (child->pos() != place)
        child->move(place);
}

QSize FormWidget::VisibleClientSize() const
{
    return QSize(width() - (vbar_->isVisibleTo(this) ? vbar_->width() : 0),
                 height() - (hbar_->isVisibleTo(this) ? hbar_->height() : 0));
}

void FormWidget::UpdateScrolling()
{
    if (updatingScroll_)
        return;
    updatingScroll_ = true;
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const ScrollLayout layout = LayOutScrolling(form_, width(), height(), extent);

    const QSignalBlocker blockH(hbar_);
    const QSignalBlocker blockV(vbar_);
    hbar_->setRange(0, layout.rangeX);
    hbar_->setPageStep(std::max(1, layout.viewWidth));
    hbar_->setSingleStep(8);
    hbar_->setGeometry(0, height() - extent, layout.viewWidth, extent);
    hbar_->setVisible(layout.horizontal);
    vbar_->setRange(0, layout.rangeY);
    vbar_->setPageStep(std::max(1, layout.viewHeight));
    vbar_->setSingleStep(8);
    vbar_->setGeometry(width() - extent, 0, extent, layout.viewHeight);
    vbar_->setVisible(layout.vertical);
    corner_->setGeometry(width() - extent, height() - extent, extent, extent);
    corner_->setVisible(layout.horizontal && layout.vertical);
    for (QWidget* part : {static_cast<QWidget*>(hbar_), static_cast<QWidget*>(vbar_), corner_})
        part->raise();
    updatingScroll_ = false;
    ScrollTo(offset_.x(), offset_.y());
}

void FormWidget::ScrollTo(int x, int y)
{
    const QPoint offset(std::clamp(x, 0, hbar_->maximum()), std::clamp(y, 0, vbar_->maximum()));
    {
        const QSignalBlocker blockH(hbar_);
        const QSignalBlocker blockV(vbar_);
        hbar_->setValue(offset.x());
        vbar_->setValue(offset.y());
    }
    if (offset == offset_)
        return;
    offset_ = offset;
    for (QObject* child : children())
        if (IsControlChild(child))
            PlaceChild(static_cast<QWidget*>(child));
}

void FormWidget::ScrollIntoView(QWidget* widget)
{
    if (!form_.AutoScroll() || widget == this || widget->window() != this ||
        widget == hbar_ || widget == vbar_)
        return;
    const QSize view = VisibleClientSize();
    const QPoint at = widget->mapTo(this, QPoint(0, 0)) + offset_;
    const TPoint target =
        ScrollToShow(Rect(at.x(), at.y(), at.x() + widget->width(), at.y() + widget->height()),
                     TPoint{offset_.x(), offset_.y()}, view.width(), view.height());
    ScrollTo(target.X, target.Y);
}

void FormWidget::resizeEvent(QResizeEvent* event)
{
    ControlWidget::resizeEvent(event);
    UpdateScrolling();
}

void FormWidget::showEvent(QShowEvent* event)
{
    ControlWidget::showEvent(event);
    UpdateScrolling();
}

bool FormWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // New controls go on top; the bars stay above them.
        if (corner_)
            for (QWidget* part :
                 {static_cast<QWidget*>(hbar_), static_cast<QWidget*>(vbar_), corner_})
                part->raise();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        FollowFrame();
        break;
    default:
        break;
    }
    return ControlWidget::event(event);
}

void FormWidget::FollowFrame()
{
    if (!isVisible() || form_.BorderStyle() == bsNone)
        return;
    const QRect client = geometry();
    const QRect outer = frameGeometry();
    if (outer == client)
        return;  // not framed (yet)
    RememberFrame(form_, QMargins(client.left() - outer.left(), client.top() - outer.top(),
                                  outer.right() - client.right(),
                                  outer.bottom() - client.bottom()));
    // The bounds are the frame's, on the platform's screen.
    const QRect frame = FromDesktop(outer);
    const TControl& control = form_;
    if (control.Left() != frame.left() || control.Top() != frame.top() ||
        control.Width() != frame.width() || control.Height() != frame.height())
        form_.SetBounds(frame.left(), frame.top(), frame.width(), frame.height());
}

bool FormWidget::focusNextPrevChild(bool next)
{
    const auto* focused = dynamic_cast<const ControlWidget*>(QApplication::focusWidget());
    TWinControl* target = NextTabStop(form_, focused ? &focused->Control() : nullptr, next);
    QWidget* widget = WidgetOf(target);
    if (!widget)
        return false;
    widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool FormWidget::DialogKey(int qtKey)
{
    auto* focused = dynamic_cast<ControlWidget*>(QApplication::focusWidget());
    const TControl* focusedControl =
        focused && focused->window() == this ? &focused->Control() : nullptr;
    TControl* pressed = DialogKeyTarget(form_, focusedControl, VirtualKeyOf(qtKey));
    if (!pressed)
        return false;
    pressed->Click();
    return true;
}

void FormWidget::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter comes with the keypad modifier, and is Enter all the same.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && DialogKey(event->key())) {
        event->accept();
        return;
    }
    if (!form_.KeyPreview())
        form_.KeyDown(VirtualKeyOf(event->key()),
                      ShiftStateOf(event->modifiers(), QGuiApplication::mouseButtons()));
    event->accept();
}

void FormWidget::keyReleaseEvent(QKeyEvent* event)
{
    // A key held down repeats as release-press pairs; only the real release counts.
    if (!event->isAutoRepeat() && !form_.KeyPreview())
        form_.KeyUp(VirtualKeyOf(event->key()),
                    ShiftStateOf(event->modifiers(), QGuiApplication::mouseButtons()));
    event->accept();
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
        // A control placed by its own Left and Top keeps the scroll position.
        if (IsControlChild(watched)) {
            PlaceChild(static_cast<QWidget*>(watched));
            UpdateScrolling();
        }
        return false;
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        if (IsControlChild(watched))
            UpdateScrolling();
        return false;
    case QEvent::FocusIn:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == this)
            ScrollIntoView(widget);
        return false;
    default:
        break;
    }
    // KeyPreview: the form sees every key of its window before the control
    // that has the focus does.
    if (!form_.KeyPreview() ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != this)
        return false;
    // Each key event passes the filter once on its way to the focus widget.
    if (target != (focusWidget() ? focusWidget() : this))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const TShiftState shift = ShiftStateOf(key->modifiers(), QGuiApplication::mouseButtons());
    if (event->type() == QEvent::KeyPress)
        form_.KeyDown(VirtualKeyOf(key->key()), shift);
    else if (!key->isAutoRepeat())
        form_.KeyUp(VirtualKeyOf(key->key()), shift);
    return false;
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    // The window manager's close: the form decides, and hides itself if so.
    event->ignore();
    form_.CloseRequested();
}

namespace {

}  // namespace

}  // namespace platform

using platform::WidgetOf;

namespace {

TScrollBarState StateOf(const QScrollBar* bar, int visibleExtent)
{
    if (!bar)
        return {};
    const bool shown = bar->isVisibleTo(bar->parentWidget());
    return TScrollBarState{shown, bar->value(), shown ? bar->maximum() + visibleExtent : 0};
}

const platform::FormWidget* FormWidgetOf(const TForm& form)
{
    return static_cast<const platform::FormWidget*>(WidgetOf(&form));
}

}  // namespace

TScrollBarState TForm::HorzScrollBar() const
{
    const auto* widget = FormWidgetOf(*this);
    return widget ? StateOf(widget->HorizontalBar(), widget->VisibleClientSize().width())
                  : TScrollBarState{};
}

TScrollBarState TForm::VertScrollBar() const
{
    const auto* widget = FormWidgetOf(*this);
    return widget ? StateOf(widget->VerticalBar(), widget->VisibleClientSize().height())
                  : TScrollBarState{};
}

void TForm::ScrollTo(int32_t x, int32_t y)
{
    if (auto* widget = static_cast<platform::FormWidget*>(WidgetOf(this)))
        widget->ScrollTo(x, y);
}

int32_t TForm::VisibleClientWidth() const
{
    const auto* widget = FormWidgetOf(*this);
    return widget ? widget->VisibleClientSize().width() : ClientWidth();
}

int32_t TForm::VisibleClientHeight() const
{
    const auto* widget = FormWidgetOf(*this);
    return widget ? widget->VisibleClientSize().height() : ClientHeight();
}

namespace platform::backend {

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeFormPeer(TForm& form)
{
    return MakePeer(new FormWidget(form));
}

void ReleaseFormWindow(TForm& form)
{
    // The form's window stops watching the application's events before its
    // controls go.
    qApp->removeEventFilter(WidgetOf(&form));
}

void SetFrameStyle(TForm& form, TFormBorderStyle style)
{
    QWidget* widget = WidgetOf(&form);
    if (!widget)
        return;
    const bool visible = widget->isVisible();
    Qt::WindowFlags flags = Qt::Window;
    switch (style) {
    case bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    default:
        break;
    }
    if (widget->windowFlags() & Qt::WindowStaysOnTopHint)
        flags |= Qt::WindowStaysOnTopHint;
    widget->setWindowFlags(flags);
    if (visible)
        widget->show();
}

void SetWindowTitle(TForm& form, const String& title)
{
    if (QWidget* widget = WidgetOf(&form))
        widget->setWindowTitle(QString::fromStdString(title));
}

void SetWindowIcon(TForm& form, const ArgbImage& icon)
{
    if (QWidget* widget = WidgetOf(&form))
        widget->setWindowIcon(QIcon(QPixmap::fromImage(QImageOf(icon))));
}

}  // namespace platform::backend

void TForm::SetAutoScroll(bool autoScroll)
{
    autoScroll_ = autoScroll;
    if (auto* widget = static_cast<platform::FormWidget*>(WidgetOf(this)))
        widget->UpdateScrolling();
}

int32_t TForm::ClientWidth() const
{
    const QWidget* widget = WidgetOf(this);
    return widget ? widget->width() : Width();
}

int32_t TForm::ClientHeight() const
{
    const QWidget* widget = WidgetOf(this);
    return widget ? widget->height() : Height();
}

void TForm::SetClientWidth(int32_t width)
{
    const QMargins frame = platform::FrameMargins(*this, WidgetOf(this));
    SetBounds(Left(), Top(), width + frame.left() + frame.right(), Height());
}

void TForm::SetClientHeight(int32_t height)
{
    const QMargins frame = platform::FrameMargins(*this, WidgetOf(this));
    SetBounds(Left(), Top(), Width(), height + frame.top() + frame.bottom());
}

void TForm::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Stored as the outer frame; Qt places a window by its frame and sizes it
    // by its client area.
    QWidget* widget = WidgetOf(this);
    const QMargins frame = platform::FrameMargins(*this, widget);
    const TControl* self = this;
    const bool moved = left != self->Left() || top != self->Top();
    // Stored as they are; the window's client geometry is set below.
    StoreBounds(left, top, width, height);
    if (!widget)
        return;
    const QSize client(std::max(0, Width() - frame.left() - frame.right()),
                       std::max(0, Height() - frame.top() - frame.bottom()));
    if (borderStyle_ == bsDialog)
        widget->setFixedSize(client);
    // The client area is placed inside the frame the window manager draws (or
    // is about to draw), so that the frame's corner comes out at Left, Top.
    if (moved || !widget->isVisible())
        widget->setGeometry(
            platform::ToDesktop(QRect(QPoint(left + frame.left(), top + frame.top()), client)));
    else
        widget->resize(client);
}
