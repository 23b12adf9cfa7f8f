// What every control shares: its place among its parent's controls, its
// bounds, visibility, caption, the colour and font it may take from its
// parent, its events, and the tab order of a parent's children. The peer
// only shows what is decided here.
#include "Controls.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "backend/Backend.h"

namespace platform {

void ControlPeerDeleter::operator()(ControlPeer* peer) const
{
    delete peer;
}

}  // namespace platform

TControl::TControl(TComponent* Owner,
                   std::unique_ptr<platform::ControlPeer, platform::ControlPeerDeleter> peer)
    : TComponent(Owner), peer_(std::move(peer))
{
    // Any change to the control's font made while this hook is in place makes the font its own, so
    // it stops following the parent's.
    font_.OnChange = [this] {
        parentFont_ = false;
        FontChanged();
    };
}

// The flag is cleared first: MouseButtonUp holds a share of it and looks there to learn that the
// control is gone.
TControl::~TControl()
{
    *alive_ = false;
    if (parent_) parent_->RemoveControl(this);
}

// The order matters: the old parent lets go first, the peer moves next, and only then does
// InsertControl link the tab order, which works on the peers. Font and colour are taken over last.
// A null parent leaves the peer hidden and without a parent.
void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_) return;
    if (parent_) parent_->RemoveControl(this);
    parent_ = parent;
    if (peer_) {
        // Stored positions ignore scrolling; only the peer's are shifted. With left_ = 50 and the
        // parent scrolled by 20, the peer sits at 30.
        const TPoint scrolled = parent ? parent->ScrollPosition() : TPoint{};
        peer_->SetParent(parent ? parent->Peer() : nullptr, left_ - scrolled.X, top_ - scrolled.Y,
                         width_, height_, visible_ && parent);
    }
    if (parent_) {
        parent_->InsertControl(this);
        ParentChanged();
    }
}

void TControl::StoreBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    left_ = left;
    top_ = top;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

// SetBounds clears every deferred flag, so those named in keep are saved before it and put back
// after. A flag that was not pending is not set by this.
void TControl::SetBoundsKeeping(int32_t left, int32_t top, int32_t width, int32_t height,
                                uint8_t keep)
{
    const uint8_t kept = deferred_ & keep;
    SetBounds(left, top, width, height);
    deferred_ |= kept;
}

TPoint TControl::DeferredSize() const
{
    const TPoint size = MeasureDeferredSize();
    return {std::max(size.X, 0), std::max(size.Y, 0)};
}

// Only the flagged sides take the measured size. With just the width deferred, a stored 10 x 20
// and a measured 80 x 15 give 80 x 20.
void TControl::SettleDeferredSize()
{
    const uint8_t deferred = std::exchange(deferred_, 0);
    const TPoint size = MeasureDeferredSize();
    SetBounds(left_, top_, deferred & kDeferredWidth ? size.X : width_,
              deferred & kDeferredHeight ? size.Y : height_);
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Explicit bounds replace a size still waiting to be measured.
    deferred_ = 0;
    StoreBounds(left, top, width, height);
    const TPoint scrolled = parent_ ? parent_->ScrollPosition() : TPoint{};
    if (peer_) peer_->SetBounds(left_ - scrolled.X, top_ - scrolled.Y, width_, height_);
    if (parent_) parent_->ControlsRearranged();
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    // Out of every window, a control shows once it has a parent.
    if (peer_ && parent_) peer_->SetVisible(visible);
    if (parent_) parent_->ControlsRearranged();
}

void TControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (peer_) peer_->SetEnabled(enabled);
}

void TControl::SetCaption(const String& caption)
{
    if (caption == caption_) return;
    caption_ = caption;
    CaptionChanged();
}

TColor TControl::Color() const
{
    // Climbs the parents until one has a colour of its own or has no parent.
    if (parentColor_ && parent_) return parent_->Color();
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
    // color_ is kept while the parent's colour is in use, so switching this off brings back the
    // control's last own colour.
    parentColor_ = parentColor;
    ColorChanged();
}

void TControl::SetParentFont(bool parentFont)
{
    parentFont_ = parentFont;
    // Switching on copies the parent's font at once; switching off keeps the font last copied.
    if (parentFont_) ParentChanged();
}

void TControl::ParentChanged()
{
    if (parentFont_ && parent_) {
        // Take the parent's font without counting it as a font of our own.
        auto onChange = std::move(font_.OnChange);
        font_.Assign(*parent_->Font());
        font_.OnChange = std::move(onChange);
        // The hook was away during the copy, so the change is announced by hand.
        FontChanged();
    }
    if (parentColor_) ColorChanged();
}

void TControl::SetHint(const String& hint)
{
    hint_ = hint;
    // The switch keeps its value; the call only passes the new text on to the peer.
    SetShowHint(showHint_);
}

void TControl::SetShowHint(bool showHint)
{
    showHint_ = showHint;
    // A hint shows only where the control's own switch is on.
    if (peer_) peer_->SetHint(showHint_ ? hint_ : String());
}

void TControl::Invalidate()
{
    if (peer_) peer_->Invalidate();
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

void TControl::MouseButtonDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    if (button == TMouseButton::mbLeft) clickPending_ = true;
    MouseDown(button, shift, x, y);
}

void TControl::MouseButtonUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    // A click is a left press and its release inside the control, in this
    // order: OnMouseUp, then the click, unless OnMouseUp destroyed the control.
    const bool click = button == TMouseButton::mbLeft && std::exchange(clickPending_, false);
    // This share of the flag outlives the control, so it can still be read after a handler has
    // deleted it. It is tested before ClientWidth() and ClientHeight(), which need a living
    // control. In a control 100 wide, x from 0 to 99 counts as inside.
    const std::shared_ptr<bool> alive = alive_;
    MouseUp(button, shift, x, y);
    if (click && *alive && x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight()) Click();
}

void TControl::MouseCaptureLost()
{
    clickPending_ = false;
}

// --- TWinControl ---------------------------------------------------------------

void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
    UpdateTabOrder();
    ControlsRearranged();
}

// The control's own parent_ is left as it was; SetParent overwrites it, and the destructor no
// longer needs it.
void TWinControl::RemoveControl(TControl* control)
{
    std::erase(controls_, control);
    ControlsRearranged();
}

void TWinControl::SetTabOrder(int32_t order)
{
    tabOrder_ = order;
    if (auto* parent = Parent()) parent->UpdateTabOrder();
}

void TWinControl::SetTabStop(bool tabStop)
{
    tabStop_ = tabStop;
    if (peer_) peer_->SetTabStop(tabStop);
    if (auto* parent = Parent()) parent->UpdateTabOrder();
}

HWND TWinControl::Handle() const
{
    if (peer_)
        if (HWND native = peer_->NativeHandle()) return native;
    // Without a native window the object's own address serves as a handle that is unique and not
    // null, but it names no real window.
    return reinterpret_cast<HWND>(const_cast<TWinControl*>(this));
}

void TWinControl::SetFocus()
{
    if (peer_) peer_->SetFocus();
}

bool TWinControl::Focused() const
{
    return peer_ && peer_->HasFocus();
}

// Links each control to the next, so A, B and C give A to B and B to C. A pair in which either
// side has no peer is skipped. Starting at 1 makes an empty list or a single child do nothing.
void TWinControl::UpdateTabOrder()
{
    const std::vector<TWinControl*> ordered = TabOrdered();
    for (size_t i = 1; i < ordered.size(); ++i) {
        platform::ControlPeer* first = ordered[i - 1]->Peer();
        platform::ControlPeer* second = ordered[i]->Peer();
        if (first && second) first->SetTabOrder(*second);
    }
}

std::vector<TWinControl*> TWinControl::TabOrdered() const
{
    // Within a parent the focus moves in TabOrder; children without an order
    // of their own follow in the order they were created.
    std::vector<TWinControl*> ordered;
    for (TControl* control : controls_)
        if (auto* win = dynamic_cast<TWinControl*>(control)) ordered.push_back(win);
    // A negative order counts as the largest number and so sorts last, and the stable sort keeps
    // equal keys in insertion order. Orders 2, -1, 0 become 0, 2, -1.
    std::stable_sort(
        ordered.begin(), ordered.end(), [](const TWinControl* a, const TWinControl* b) {
            const auto key = [](const TWinControl* c) {
                return c->TabOrder() < 0 ? std::numeric_limits<int32_t>::max() : c->TabOrder();
            };
            return key(a) < key(b);
        });
    return ordered;
}

// Passes the change down the tree: ParentChanged copies the font into the child and calls the
// child's FontChanged, which does the same for its own children. A child with its own font ends
// the descent on its branch.
void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* control : controls_)
        if (control->ParentFont()) control->ParentChanged();
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    // ParentChanged serves fonts as well, so a child that follows both also copies the parent's
    // font again on a colour change.
    for (TControl* control : controls_)
        if (control->ParentColor()) control->ParentChanged();
}
