#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "FormWidget.h"

namespace platform {

WORD VirtualKeyOf(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return WORD(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return WORD(0x70 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    default: return WORD(qtKey & 0xFFFF);
    }
}

FormWidget::FormWidget(TForm& form) : ControlWidget(form), form_(form)
{
    setFocusPolicy(Qt::StrongFocus);
    paint = [this](QPainter& painter) { painter.fillRect(rect(), QColorOf(form_.Color())); };
    qApp->installEventFilter(this);
}

void FormWidget::keyPressEvent(QKeyEvent* event)
{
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

QRect PrimaryScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

// Frame extents of a top-level window: real once the window manager has
// framed it, none without a border.
QMargins FrameMargins(const TForm& form, const QWidget* widget)
{
    if (form.BorderStyle() == bsNone || !widget)
        return {};
    const QRect frame = widget->frameGeometry();
    const QRect client = widget->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

}  // namespace

}  // namespace platform

using platform::WidgetOf;

TForm::TForm(TComponent* Owner)
    : TWinControl(Owner, platform::MakePeer(new platform::FormWidget(*this)))
{
    TControl::SetVisible(false);
    SetColor(clBtnFace);
    SetBorderStyle(bsSizeable);
}

TForm::~TForm()
{
    qApp->removeEventFilter(WidgetOf(this));
    // The controls go first, while the window they live in still exists.
    DestroyComponents();
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    QWidget* widget = WidgetOf(this);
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

void TForm::SetWindowState(TWindowState state)
{
    windowState_ = state;
}

void TForm::SetAutoScroll(bool autoScroll)
{
    autoScroll_ = autoScroll;
}

int32_t TForm::ClientWidth() const
{
    const QMargins frame = platform::FrameMargins(*this, WidgetOf(this));
    return Width() - frame.left() - frame.right();
}

int32_t TForm::ClientHeight() const
{
    const QMargins frame = platform::FrameMargins(*this, WidgetOf(this));
    return Height() - frame.top() - frame.bottom();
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
    TControl::SetBounds(left, top, width, height);
    if (!widget)
        return;
    const QSize client(std::max(0, Width() - frame.left() - frame.right()),
                       std::max(0, Height() - frame.top() - frame.bottom()));
    if (borderStyle_ == bsDialog)
        widget->setFixedSize(client);
    else
        widget->resize(client);
    if (moved || !widget->isVisible())
        widget->move(left, top);
}

void TForm::SetCaption(const String& caption)
{
    TWinControl::SetCaption(caption);
    if (QWidget* widget = WidgetOf(this))
        widget->setWindowTitle(QString::fromStdString(caption));
}

void TForm::Show()
{
    QWidget* widget = WidgetOf(this);
    if (!widget)
        return;
    if (!widget->isVisible())
        platform::Fire(OnShow, this);
    TControl::SetVisible(true);
    if (widget->isVisible())
        return;
    if (windowState_ == wsMaximized && borderStyle_ == bsNone) {
        // Without a window manager a full-screen request alone does not resize.
        const QRect screen = platform::PrimaryScreenRect();
        widget->setGeometry(screen);
        widget->showFullScreen();
    } else if (windowState_ == wsMaximized) {
        widget->showMaximized();
    } else {
        widget->show();
    }
    widget->raise();
    widget->activateWindow();
}

void TForm::Hide()
{
    TControl::SetVisible(false);
    if (QWidget* widget = WidgetOf(this))
        widget->hide();
}

void TForm::Close()
{
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    bool canClose = true;
    platform::Fire(OnCloseQuery, this, canClose);
    if (!canClose)
        return;
    TCloseAction action = TCloseAction::caHide;
    platform::Fire(OnClose, this, action);
    if (action == TCloseAction::caNone)
        return;
    if (Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

void TForm::CloseRequested()
{
    Close();
}

TModalResult TForm::ShowModal()
{
    QWidget* widget = WidgetOf(this);
    if (!widget)
        return mrCancel;
    modalResult_ = mrNone;
    modal_ = true;
    widget->setWindowModality(Qt::ApplicationModal);
    if (Application->MainForm() && Application->MainForm() != this)
        widget->setParent(WidgetOf(Application->MainForm()), widget->windowFlags());
    Show();
    while (modalResult_ == mrNone && !Application->Terminated())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (Application->Terminated() && modalResult_ == mrNone)
        modalResult_ = mrCancel;
    modal_ = false;
    Hide();
    widget->setWindowModality(Qt::NonModal);
    return modalResult_;
}

void TForm::KeyDown(WORD key, TShiftState shift)
{
    platform::Fire(OnKeyDown, this, key, shift);
}

void TForm::KeyUp(WORD key, TShiftState shift)
{
    platform::Fire(OnKeyUp, this, key, shift);
}

void TForm::AfterConstruction()
{
    platform::Fire(OnCreate, this);
}

void TForm::BeforeDestruction()
{
    platform::Fire(OnDestroy, this);
}

void TForm::Loaded()
{
    ScaleToScreen();
}

void TForm::ScaleToScreen()
{
    const int32_t screenPpi = Screen->PixelsPerInch();
    if (screenPpi == pixelsPerInch_ || pixelsPerInch_ <= 0)
        return;
    // Every position, size and pixel font height scales by the same ratio.
    std::function<void(TControl&)> scale = [&](TControl& control) {
        control.SetBounds(MulDiv(control.Left(), screenPpi, pixelsPerInch_),
                          MulDiv(control.Top(), screenPpi, pixelsPerInch_),
                          MulDiv(control.Width(), screenPpi, pixelsPerInch_),
                          MulDiv(control.Height(), screenPpi, pixelsPerInch_));
        if (!control.ParentFont())
            control.Font()->SetHeight(MulDiv(control.Font()->Height(), screenPpi, pixelsPerInch_));
        if (auto* win = dynamic_cast<TWinControl*>(&control))
            for (TControl* child : win->Controls())
                scale(*child);
    };
    for (TControl* child : Controls())
        scale(*child);
    Font()->SetHeight(MulDiv(Font()->Height(), screenPpi, pixelsPerInch_));
    SetClientWidth(MulDiv(ClientWidth(), screenPpi, pixelsPerInch_));
    SetClientHeight(MulDiv(ClientHeight(), screenPpi, pixelsPerInch_));
    pixelsPerInch_ = screenPpi;
}

void TForm::SetVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}
