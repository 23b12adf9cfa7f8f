#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include "Peer.h"

namespace platform {

void ControlPeerDeleter::operator()(ControlPeer* peer) const
{
    if (peer)
        delete peer->widget.data();
    delete peer;
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakePeer(QWidget* widget)
{
    return std::unique_ptr<ControlPeer, ControlPeerDeleter>(new ControlPeer(widget));
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

QColor QColorOf(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont QFontOf(const TFont& font)
{
    QFont qfont(QString::fromStdString(font.Name()));
    // A negative height is the character height without internal leading,
    // which is Qt's pixel size; a positive one includes the leading.
    const int height = font.Height();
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
    StartToolkit();
    return parent;
}

ControlWidget::ControlWidget(TControl& control, QWidget* parent)
    : QWidget(StartedParent(parent)), control_(control)
{
    // Moves without a button pressed reach a widget only with tracking on; without
    // it they would pass on to the form beneath.
    setMouseTracking(true);
}

void ControlWidget::paintEvent(QPaintEvent*)
{
    if (paint) {
        QPainter painter(this);
        paint(painter);
    }
}

void ControlWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const auto button = ButtonOf(event->button());
    if (!button)
        return;
    if (*button == TMouseButton::mbLeft)
        leftPressed_ = true;
    const QPoint p = event->position().toPoint();
    control_.MouseDown(*button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
}

void ControlWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const auto button = ButtonOf(event->button());
    if (!button)
        return;
    const QPoint p = event->position().toPoint();
    // The widget may be gone once a handler has run: keep what is needed.
    QPointer<ControlWidget> self(this);
    control_.MouseUp(*button, ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
    if (self && *button == TMouseButton::mbLeft && leftPressed_) {
        leftPressed_ = false;
        if (rect().contains(p))
            control_.Click();
    }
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
    event->accept();
}

}  // namespace platform

using platform::WidgetOf;

TControl::TControl(TComponent* Owner,
                   std::unique_ptr<platform::ControlPeer, platform::ControlPeerDeleter> peer)
    : TComponent(Owner), peer_(std::move(peer))
{
    font_.OnChange = [this] {
        parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl()
{
    if (parent_)
        parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    if (QWidget* widget = WidgetOf(this)) {
        widget->setParent(WidgetOf(parent));
        widget->setGeometry(left_, top_, width_, height_);
        widget->setVisible(visible_ && parent);
    }
    if (parent_) {
        parent_->InsertControl(this);
        ParentChanged();
    }
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    if (QWidget* widget = WidgetOf(this))
        widget->setGeometry(left_, top_, width_, height_);
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    if (QWidget* widget = WidgetOf(this); widget && parent_)
        widget->setVisible(visible);
}

void TControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (QWidget* widget = WidgetOf(this))
        widget->setEnabled(enabled);
}

void TControl::SetCaption(const String& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    CaptionChanged();
}

TColor TControl::Color() const
{
    if (parentColor_ && parent_)
        return parent_->Color();
    return color_;
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    parentColor_ = false;
    ColorChanged();
}

void TControl::SetParentColor(bool parentColor)
{
    parentColor_ = parentColor;
    ColorChanged();
}

void TControl::SetParentFont(bool parentFont)
{
    parentFont_ = parentFont;
    if (parentFont_)
        ParentChanged();
}

void TControl::ParentChanged()
{
    if (parentFont_ && parent_) {
        // Take the parent's font without counting it as a font of our own.
        auto onChange = std::move(font_.OnChange);
        font_.Assign(*parent_->Font());
        font_.OnChange = std::move(onChange);
        FontChanged();
    }
    if (parentColor_)
        ColorChanged();
}

void TControl::SetHint(const String& hint)
{
    hint_ = hint;
    SetShowHint(showHint_);
}

void TControl::SetShowHint(bool showHint)
{
    showHint_ = showHint;
    // A hint shows only where the control's own switch is on.
    if (QWidget* widget = WidgetOf(this))
        widget->setToolTip(showHint_ ? QString::fromStdString(hint_) : QString());
}

void TControl::Invalidate()
{
    if (QWidget* widget = WidgetOf(this))
        widget->update();
}

void TControl::BringToFront()
{
    if (QWidget* widget = WidgetOf(this))
        widget->raise();
}

void TControl::FontChanged()
{
    Invalidate();
}

void TControl::ColorChanged()
{
    Invalidate();
}

void TControl::Click()
{
    platform::Fire(OnClick, this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    platform::Fire(OnMouseDown, this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    platform::Fire(OnMouseUp, this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int32_t x, int32_t y)
{
    platform::Fire(OnMouseMove, this, shift, x, y);
}

// --- TWinControl ---------------------------------------------------------------

void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
    UpdateTabOrder();
}

void TWinControl::RemoveControl(TControl* control)
{
    std::erase(controls_, control);
}

void TWinControl::SetTabOrder(int32_t order)
{
    tabOrder_ = order;
    if (auto* parent = Parent())
        parent->UpdateTabOrder();
}

void TWinControl::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    if (QWidget* widget = WidgetOf(this))
        widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    if (auto* parent = Parent())
        parent->UpdateTabOrder();
}

void TWinControl::SetFocus()
{
    if (QWidget* widget = WidgetOf(this))
        widget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::Focused() const
{
    const QWidget* widget = WidgetOf(this);
    return widget && widget->hasFocus();
}

void TWinControl::UpdateTabOrder()
{
    // Within a parent the focus moves in TabOrder; children without an order
    // of their own follow in the order they were created.
    std::vector<TWinControl*> ordered;
    for (TControl* control : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(control))
            ordered.push_back(win);
    std::stable_sort(ordered.begin(), ordered.end(), [](const TWinControl* a, const TWinControl* b) {
        const auto key = [](const TWinControl* c) {
            return c->TabOrder() < 0 ? std::numeric_limits<int32_t>::max() : c->TabOrder();
        };
        return key(a) < key(b);
    });
    for (size_t i = 1; i < ordered.size(); ++i) {
        QWidget* first = WidgetOf(ordered[i - 1]);
        QWidget* second = WidgetOf(ordered[i]);
        if (first && second)
            QWidget::setTabOrder(first, second);
    }
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* control : controls_)
        if (control->ParentFont())
            control->ParentChanged();
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    for (TControl* control : controls_)
        if (control->ParentColor())
            control->ParentChanged();
}
