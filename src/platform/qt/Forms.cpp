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
#include <QWindow>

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
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return WORD(0x70 + (qtKey - Qt::Key_F1));
    for (const KeyPair& pair : kKeyTable)
        if (pair.qtKey == qtKey) return pair.key;
    return 0;
}

int QtKeyOf(WORD key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return key;
    if (key >= 0x70 && key < 0x70 + 24) return Qt::Key_F1 + (key - 0x70);
    for (const KeyPair& pair : kKeyTable)
        if (pair.key == key) return pair.qtKey;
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
    // The user scrolls; the form keeps the position.
    QObject::connect(hbar_, &QScrollBar::valueChanged, this,
                     [this](int x) { form_.ScrollTo(x, form_.VertScrollBar().Position); });
    QObject::connect(vbar_, &QScrollBar::valueChanged, this,
                     [this](int y) { form_.ScrollTo(form_.HorzScrollBar().Position, y); });
    qApp->installEventFilter(this);
}

void FormWidget::ShowScrollBars(const ScrollLayout& layout, TPoint position)
{
    const int extent = backend::ScrollBarExtent();
    const QSignalBlocker blockH(hbar_);
    const QSignalBlocker blockV(vbar_);
    hbar_->setRange(0, layout.rangeX);
    hbar_->setPageStep(std::max(1, layout.viewWidth));
    hbar_->setSingleStep(kScrollLineStep);
    hbar_->setGeometry(0, height() - extent, layout.viewWidth, extent);
    hbar_->setValue(position.X);
    hbar_->setVisible(layout.horizontal);
    vbar_->setRange(0, layout.rangeY);
    vbar_->setPageStep(std::max(1, layout.viewHeight));
    vbar_->setSingleStep(kScrollLineStep);
    vbar_->setGeometry(width() - extent, 0, extent, layout.viewHeight);
    vbar_->setValue(position.Y);
    vbar_->setVisible(layout.vertical);
    corner_->setGeometry(width() - extent, height() - extent, extent, extent);
    corner_->setVisible(layout.horizontal && layout.vertical);
    for (QWidget* part : {static_cast<QWidget*>(hbar_), static_cast<QWidget*>(vbar_), corner_})
        part->raise();
}

void FormWidget::resizeEvent(QResizeEvent* event)
{
    ControlWidget::resizeEvent(event);
    form_.ClientResized(width(), height());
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
    if (!isVisible() || form_.BorderStyle() == bsNone) return;
    const QRect client = geometry();
    const QRect outer = frameGeometry();
    if (outer == client) return;  // not framed (yet)
    RememberFrame(form_,
                  QMargins(client.left() - outer.left(), client.top() - outer.top(),
                           outer.right() - client.right(), outer.bottom() - client.bottom()));
    const QRect frame = FromDesktop(outer);
    form_.FrameMoved(frame.left(), frame.top(), frame.width(), frame.height());
}

bool FormWidget::focusNextPrevChild(bool next)
{
    const auto* focused = dynamic_cast<const ControlWidget*>(QApplication::focusWidget());
    TWinControl* target = NextTabStop(form_, focused ? &focused->Control() : nullptr, next);
    if (!WidgetOf(target)) return false;
    target->Peer()->SetFocusFromTab(next);
    return true;
}

void FormWidget::keyPressEvent(QKeyEvent* event)
{
    // The form has had the key (in eventFilter); it goes no further.
    event->accept();
}

void FormWidget::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

bool FormWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Sizes the form's controls put off are worked out before the toolkit
    // paints the window or routes the pointer to the control under it.
    switch (event->type()) {
    case QEvent::UpdateRequest:
        if (watched == this) form_.SettleDeferredSizes(TForm::Settling::ForPainting);
        return false;
    case QEvent::Expose:
        if (watched == windowHandle()) form_.SettleDeferredSizes(TForm::Settling::ForPainting);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        if (watched == windowHandle()) form_.SettleDeferredSizes(TForm::Settling::All);
        return false;
    default:
        break;
    }
    if (event->type() == QEvent::FocusIn) {
        if (auto* widget = dynamic_cast<ControlWidget*>(watched);
            widget && widget != this && widget->window() == this)
            form_.ControlFocused(widget->Control());
        return false;
    }
    // Every key of the window is the form's to route before the control
    // that has the focus sees it.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != this) return false;
    // Each key event passes the filter once on its way to the focus widget.
    if (target != (focusWidget() ? focusWidget() : this)) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool press = event->type() == QEvent::KeyPress;
    // A held key repeats as release-press pairs; only the real release counts.
    if (!press && key->isAutoRepeat()) return false;
    // ShiftStateOf leaves the keypad modifier out: the keypad's Enter is Enter.
    return DispatchKey(form_, VirtualKeyOf(key->key()),
                       ShiftStateOf(key->modifiers(), QGuiApplication::mouseButtons()), press);
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    // The window manager's close: the form decides, and hides itself if so.
    event->ignore();
    form_.CloseRequested();
}

void FollowTaskbarEntry(QWidget& window)
{
    if (!Application->ShowInTaskbar() && !IsEmbedded(window)) SkipTaskbar(window);
}

}  // namespace platform

using platform::WidgetOf;

namespace platform::backend {

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeFormPeer(TForm& form)
{
    return MakePeer(new FormWidget(form));
}

const TControl* FocusedControl(const TForm& form)
{
    const auto* focused = dynamic_cast<const ControlWidget*>(QApplication::focusWidget());
    return focused && focused->window() == WidgetOf(&form) ? &focused->Control() : nullptr;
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
    if (!widget) return;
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
    if (form.FormStyle() == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    widget->setWindowFlags(flags);
    if (visible) widget->show();
}

void SetWindowTitle(TForm& form, const String& title)
{
    if (QWidget* widget = WidgetOf(&form)) widget->setWindowTitle(QString::fromStdString(title));
}

void SetWindowIcon(TForm& form, const ArgbImage& icon)
{
    if (QWidget* widget = WidgetOf(&form))
        widget->setWindowIcon(QIcon(QPixmap::fromImage(QImageOf(icon))));
}

FrameMargins FrameMarginsOf(const TForm& form)
{
    const QMargins margins = platform::FrameMargins(form, WidgetOf(&form));
    return FrameMargins{margins.left(), margins.top(), margins.right(), margins.bottom()};
}

void PlaceFormWindow(TForm& form, int32_t left, int32_t top, int32_t width, int32_t height,
                     bool move)
{
    // Qt places a window by its frame and sizes it by its client area.
    QWidget* widget = WidgetOf(&form);
    if (!widget) return;
    if (form.BorderStyle() == bsDialog) widget->setFixedSize(width, height);
    if (move)
        widget->setGeometry(ToDesktop(QRect(left, top, width, height)));
    else
        widget->resize(width, height);
}

int32_t ScrollBarExtent()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void ShowScrollBars(TForm& form, const ScrollLayout& layout, TPoint position)
{
    if (auto* widget = static_cast<FormWidget*>(WidgetOf(&form)))
        widget->ShowScrollBars(layout, position);
}

bool IsInHostWindow(const TForm& form)
{
    const QWidget* widget = WidgetOf(&form);
    return widget && IsEmbedded(*widget);
}

// Under a Wayland compositor the flag means nothing: xdg-shell, the protocol
// of ordinary windows, has no stacking order. A full-screen window covers its
// output until another full-screen window comes; only a surface of the
// overlay layer of wlr-layer-shell would stay above, and Qt 6.4 offers no
// way to make one.
void SetStaysOnTop(TForm& form, bool onTop)
{
    QWidget* widget = WidgetOf(&form);
    if (!widget || bool(widget->windowFlags() & Qt::WindowStaysOnTopHint) == onTop) return;
    // Changing a window's flags takes it off screen.
    const bool visible = widget->isVisible();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (visible) widget->show();
}

void ShowFormWindow(TForm& form, WindowShow how)
{
    QWidget* widget = WidgetOf(&form);
    if (!widget) return;
    if (how == WindowShow::FullScreen) {
        // Without a window manager a full-screen request alone does not resize.
        widget->setGeometry(ToDesktop(PrimaryScreenRect()));
        widget->showFullScreen();
    } else if (how == WindowShow::Maximized) {
        widget->showMaximized();
    } else {
        widget->show();
    }
    if (how == WindowShow::InHost) return;
    widget->raise();
    widget->activateWindow();
    FollowTaskbarEntry(*widget);
}

void HideFormWindow(TForm& form)
{
    if (QWidget* widget = WidgetOf(&form)) widget->hide();
}

bool FormWindowShown(const TForm& form)
{
    const QWidget* widget = WidgetOf(&form);
    return widget && widget->isVisible();
}

void SetFormModal(TForm& form, bool modal)
{
    QWidget* widget = WidgetOf(&form);
    if (!widget) return;
    widget->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    // Over the main form: a window of its own that the main form's window owns.
    if (modal && Application->MainForm() && Application->MainForm() != &form)
        widget->setParent(WidgetOf(Application->MainForm()), widget->windowFlags());
}

void WaitForEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace platform::backend
