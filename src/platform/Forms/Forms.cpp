// The toolkit-free half of forms: closing, keys, creation and destruction
// events, the outer frame and the client area, automatic scrolling, scaling
// to the screen, and the rules a backend's window follows (FormRules.h). The
// window itself is the backend's.
#include <algorithm>
#include <functional>

#include "backend/Backend.h"
#include "FormRules.h"
#include "StdCtrls.h"

// The qualified TControl::SetVisible call sets the flag without passing through TForm::SetVisible,
// which would go to Hide and ask the backend to hide the window. A form therefore starts hidden
// until Show.
TForm::TForm(TComponent* Owner) : TWinControl(Owner, platform::backend::MakeFormPeer(*this))
{
    TControl::SetVisible(false);
    SetColor(clBtnFace);
    SetBorderStyle(bsSizeable);
}

TForm::~TForm()
{
    platform::backend::ReleaseFormWindow(*this);
    // The controls go first, while the window they live in still exists.
    DestroyComponents();
}

// The walk starts at the control itself, so a form passed in is its own answer. A null control, or
// one with no form above it, gives null.
TForm* GetParentForm(TControl* control)
{
    for (TControl* c = control; c; c = c->Parent())
        if (auto* form = dynamic_cast<TForm*>(c)) return form;
    return nullptr;
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    platform::backend::SetFrameStyle(*this, style);
}

void TForm::SetCaption(const String& caption)
{
    TWinControl::SetCaption(caption);
    platform::backend::SetWindowTitle(*this, caption);
}

void TForm::Loaded()
{
    // Scaling runs once the stored positions and sizes are loaded, because it reads them all and
    // rewrites them for the screen's pixels per inch.
    ScaleToScreen();
    if (!icon_.Empty()) platform::backend::SetWindowIcon(*this, icon_.Render());
}

void TForm::Close()
{
    // A modal form only records the cancel here. The loop in ShowModal sees the result, ends and
    // hides the form, so neither OnCloseQuery nor OnClose fires on this path.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    // The main form's close ends the application. Input that came with the
    // closing input is still handed out before the loop ends; a close it asks
    // for would run the close handlers a second time.
    if (Application->MainForm() == this && Application->Terminated()) return;
    bool canClose = true;
    platform::Fire(OnCloseQuery, this, canClose);
    if (!canClose) return;
    // The handler starts from caHide and may change it, but only caNone is told apart below: with
    // any other action the main form ends the application and another form is hidden.
    TCloseAction action = TCloseAction::caHide;
    platform::Fire(OnClose, this, action);
    if (action == TCloseAction::caNone) return;
    if (Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

void TForm::CloseRequested()
{
    Close();
}

void TForm::KeyDown(WORD key, TShiftState shift)
{
    platform::Fire(OnKeyDown, this, key, shift);
}

void TForm::KeyUp(WORD key, TShiftState shift)
{
    platform::Fire(OnKeyUp, this, key, shift);
}

// TApplication::FormCreated calls this after it has recorded the main form, so an OnCreate handler
// of the first form already finds itself as Application->MainForm().
void TForm::AfterConstruction()
{
    platform::Fire(OnCreate, this);
}

void TForm::BeforeDestruction()
{
    platform::Fire(OnDestroy, this);
}

void TForm::SetWindowState(TWindowState state)
{
    // The state is only remembered. Show reads it when it picks how to bring up the window, so a
    // change made while the window is up waits for the next showing.
    windowState_ = state;
}

void TForm::SetFormStyle(TFormStyle style)
{
    formStyle_ = style;
    platform::backend::SetStaysOnTop(*this, style == fsStayOnTop);
}

// --- bounds and client area ------------------------------------------------------

void TForm::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Stored as the outer frame. The client area is placed inside the frame
    // the window manager draws (or is about to draw), so that the frame's
    // corner comes out at Left, Top.
    const platform::backend::FrameMargins frame = platform::backend::FrameMarginsOf(*this);
    const TControl* self = this;
    // The comparison has to come before StoreBounds, which overwrites the old position. The result
    // tells the backend whether the window's place matters or only its size.
    const bool moved = left != self->Left() || top != self->Top();
    StoreBounds(left, top, width, height);
    // The frame is taken off the stored outer size. With an outer width of 400 and side margins of
    // 4 each, the client width is 392; a frame larger than the window gives 0, not a negative
    // size.
    const int32_t clientWidth = std::max(0, Width() - frame.left - frame.right);
    const int32_t clientHeight = std::max(0, Height() - frame.top - frame.bottom);
    if (Peer())
        platform::backend::PlaceFormWindow(*this, left + frame.left, top + frame.top, clientWidth,
                                           clientHeight,
                                           moved || !platform::backend::FormWindowShown(*this));
    // This runs even without a peer, so the client size and the scroll layout stay in step with
    // the bounds before a window exists.
    ClientResized(clientWidth, clientHeight);
}

// Takes over bounds that the window itself reports. Unchanged bounds are dropped, and
// followingFrame_ drops a report that arrives while SetBounds is placing the window, which would
// otherwise start the placing again from inside itself.
void TForm::FrameMoved(int32_t left, int32_t top, int32_t width, int32_t height)
{
    const TControl* self = this;
    if (followingFrame_ || (self->Left() == left && self->Top() == top && self->Width() == width &&
                            self->Height() == height))
        return;
    followingFrame_ = true;
    SetBounds(left, top, width, height);
    followingFrame_ = false;
}

int32_t TForm::ClientWidth() const
{
    return clientWidth_;
}

int32_t TForm::ClientHeight() const
{
    return clientHeight_;
}

// The client size is not set directly: the margins are added back and SetBounds derives it again.
// A client width of 392 with margins of 4 and 4 asks for an outer width of 400.
void TForm::SetClientWidth(int32_t width)
{
    const platform::backend::FrameMargins frame = platform::backend::FrameMarginsOf(*this);
    SetBounds(Left(), Top(), width + frame.left + frame.right, Height());
}

void TForm::SetClientHeight(int32_t height)
{
    const platform::backend::FrameMargins frame = platform::backend::FrameMarginsOf(*this);
    SetBounds(Left(), Top(), Width(), height + frame.top + frame.bottom);
}

void TForm::ClientResized(int32_t width, int32_t height)
{
    // An unchanged size ends here, which spares a new scroll layout when SetBounds only moves the
    // form.
    if (width == clientWidth_ && height == clientHeight_) return;
    clientWidth_ = width;
    clientHeight_ = height;
    UpdateScrolling();
}

// --- automatic scrolling ---------------------------------------------------------

void TForm::SetAutoScroll(bool autoScroll)
{
    autoScroll_ = autoScroll;
    UpdateScrolling();
}

void TForm::ControlsRearranged()
{
    UpdateScrolling();
}

void TForm::UpdateScrolling()
{
    const int32_t barExtent = Peer() ? platform::backend::ScrollBarExtent() : 0;
    scroll_ = platform::LayOutScrolling(*this, clientWidth_, clientHeight_, barExtent);
    // The old position is applied again because the new layout may have a smaller range. At
    // position 150 with a range that shrank to 100, ScrollTo pulls it back to 100 and moves the
    // controls.
    ScrollTo(scrollPosition_.X, scrollPosition_.Y);
}

void TForm::ScrollTo(int32_t x, int32_t y)
{
    const TPoint position{std::clamp(x, 0, scroll_.rangeX), std::clamp(y, 0, scroll_.rangeY)};
    const bool moved = !(position == scrollPosition_);
    scrollPosition_ = position;
    // The bars are updated even when the position stays the same, since the layout behind them may
    // have changed. The controls are placed again only after a real move.
    if (Peer()) platform::backend::ShowScrollBars(*this, scroll_, position);
    if (moved) PlaceControls();
}

// Scrolling moves only the peers; Left and Top keep the unscrolled position. A control at Left 50
// with the form scrolled by 30 has its peer at 20, and the layout code can go on measuring from
// Left.
void TForm::PlaceControls()
{
    for (TControl* control : Controls())
        if (control->Peer())
            control->Peer()->SetBounds(control->Left() - scrollPosition_.X,
                                       control->Top() - scrollPosition_.Y, control->Width(),
                                       control->Height());
}

void TForm::SettleDeferredSizes(Settling which)
{
    std::function<void(const TWinControl&)> settle = [&](const TWinControl& parent) {
        for (TControl* control : parent.Controls()) {
            // Unless all sizes are asked for, a control that paints nothing keeps its deferred
            // size. Its children are still visited, as they may paint.
            if (control->SizeDeferred() && (which == Settling::All || !control->PaintsNothing()))
                control->SettleSize();
            if (const auto* children = dynamic_cast<const TWinControl*>(control)) settle(*children);
        }
    };
    settle(*this);
}

void TForm::ControlFocused(TControl& control)
{
    if (!autoScroll_ || &control == this) return;
    // Where the control lies in the unscrolled client area.
    int32_t left = 0;
    int32_t top = 0;
    const TControl* within = &control;
    // Each parent's offset is added up to the form. An edit at 10, 20 inside a panel at 100, 300
    // comes out at 110, 320.
    for (; within && within != this; within = within->Parent()) {
        left += within->Left();
        top += within->Top();
    }
    if (within != this) return;  // a control of another form
    const TPoint target =
        platform::ScrollToShow(Rect(left, top, left + control.Width(), top + control.Height()),
                               scrollPosition_, scroll_.viewWidth, scroll_.viewHeight);
    ScrollTo(target.X, target.Y);
}

TScrollBarState TForm::HorzScrollBar() const
{
    // The last value is the full content width, or 0 without a bar. Content of 500 in a view of
    // 300 has a rangeX of 200, and 200 + 300 gives back 500.
    return TScrollBarState{scroll_.horizontal, scrollPosition_.X,
                           scroll_.horizontal ? scroll_.rangeX + scroll_.viewWidth : 0};
}

TScrollBarState TForm::VertScrollBar() const
{
    return TScrollBarState{scroll_.vertical, scrollPosition_.Y,
                           scroll_.vertical ? scroll_.rangeY + scroll_.viewHeight : 0};
}

int32_t TForm::VisibleClientWidth() const
{
    return scroll_.viewWidth;
}

int32_t TForm::VisibleClientHeight() const
{
    return scroll_.viewHeight;
}

void TForm::Show()
{
    using platform::backend::WindowShow;
    if (!Peer()) return;
    if (!platform::backend::FormWindowShown(*this)) platform::Fire(OnShow, this);
    // TForm::SetVisible(true) would call Show again, so the flag is set through the base class.
    TControl::SetVisible(true);
    // The show handler may have shown it itself.
    if (platform::backend::FormWindowShown(*this)) return;
    // Centering uses the outer size: 400 wide on a screen 1000 wide gives Left 300. Within a host
    // window, Screen measures that window. It comes after OnShow, so a size set by the handler
    // counts.
    if (position_ == poScreenCenter)
        SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2, Width(),
                  Height());
    WindowShow how = WindowShow::Raised;
    // Being in a host window outranks the window state. A maximized form without a border fills
    // the whole screen, one with a border is maximized normally.
    if (platform::backend::IsInHostWindow(*this))
        how = WindowShow::InHost;
    else if (windowState_ == wsMaximized)
        how = borderStyle_ == bsNone ? WindowShow::FullScreen : WindowShow::Maximized;
    platform::backend::ShowFormWindow(*this, how);
}

void TForm::Hide()
{
    TControl::SetVisible(false);
    platform::backend::HideFormWindow(*this);
}

TModalResult TForm::ShowModal()
{
    if (!Peer()) return mrCancel;
    // The result and the modal flag are set before Show because an OnShow handler may already set
    // a result or call Close. The loop below then ends without waiting for an event.
    modalResult_ = mrNone;
    modal_ = true;
    platform::backend::SetFormModal(*this, true);
    Show();
    while (modalResult_ == mrNone && !Application->Terminated())
        platform::backend::WaitForEvents();
    // Termination counts as a cancel only if no result was chosen; one set before the loop noticed
    // the end is kept.
    if (Application->Terminated() && modalResult_ == mrNone) modalResult_ = mrCancel;
    modal_ = false;
    Hide();
    platform::backend::SetFormModal(*this, false);
    return modalResult_;
}

void TForm::SetVisible(bool visible)
{
    if (visible)
        Show();
    else
        Hide();
}

void TForm::ScaleToScreen()
{
    const int32_t screenPpi = Screen->PixelsPerInch();
    // Equal densities need no work, and a density of zero or less would give no usable ratio. As
    // the screen's value is stored at the end, a second call on the same screen stops here.
    if (screenPpi == pixelsPerInch_ || pixelsPerInch_ <= 0) return;
    // Every position, size and pixel font height scales by the same ratio.
    std::function<void(TControl&)> scale = [&](TControl& control) {
        // From 96 to 144 pixels per inch, a Left of 100 becomes 150.
        control.SetBounds(MulDiv(control.Left(), screenPpi, pixelsPerInch_),
                          MulDiv(control.Top(), screenPpi, pixelsPerInch_),
                          MulDiv(control.Width(), screenPpi, pixelsPerInch_),
                          MulDiv(control.Height(), screenPpi, pixelsPerInch_));
        // A control that follows its parent's font is left out; the form's own font is scaled
        // separately below.
        if (!control.ParentFont())
            control.Font()->SetHeight(MulDiv(control.Font()->Height(), screenPpi, pixelsPerInch_));
        if (auto* win = dynamic_cast<TWinControl*>(&control))
            for (TControl* child : win->Controls())
                scale(*child);
    };
    for (TControl* child : Controls())
        scale(*child);
    Font()->SetHeight(MulDiv(Font()->Height(), screenPpi, pixelsPerInch_));
    // The client area is scaled instead of the outer bounds, because the frame's margins come from
    // the backend and do not follow this ratio.
    SetClientWidth(MulDiv(ClientWidth(), screenPpi, pixelsPerInch_));
    SetClientHeight(MulDiv(ClientHeight(), screenPpi, pixelsPerInch_));
    pixelsPerInch_ = screenPpi;
}

namespace platform {

TWinControl* NextTabStop(const TForm& form, const TControl* focused, bool forward)
{
    std::vector<TWinControl*> order;
    std::function<void(const TWinControl&)> collect = [&](const TWinControl& parent) {
        for (TWinControl* child : parent.TabOrdered()) {
            // Hidden and disabled controls enter the order too, so a focused one still marks where
            // the search starts. Only their children are left out.
            order.push_back(child);
            if (child->Visible() && child->Enabled()) collect(*child);
        }
    };
    collect(form);
    const auto canFocus = [&form](const TWinControl* control) {
        if (!control->TabStop()) return false;
        for (const TControl* c = control; c && c != &form; c = c->Parent())
            if (!c->Visible() || !c->Enabled()) return false;
        return true;
    };
    if (order.empty()) return nullptr;
    const auto current = std::find(order.begin(), order.end(), focused);
    const ptrdiff_t count = ptrdiff_t(order.size());
    // With no known focus the start lies just outside the list: -1 steps forward to the first
    // entry, count steps back to the last.
    ptrdiff_t index = current == order.end() ? (forward ? -1 : count) : current - order.begin();
    // After count steps the search has come round to the start, so a sole tab stop is returned as
    // its own successor.
    for (ptrdiff_t step = 0; step < count; ++step) {
        index = forward ? (index + 1) % count : (index - 1 + count) % count;
        if (canFocus(order[size_t(index)])) return order[size_t(index)];
    }
    return nullptr;
}

TControl* DialogKeyTarget(const TForm& form, const TControl* focused, WORD key)
{
    // Looks through the components the form owns, in their order, and takes the first visible,
    // enabled button with the given role, whichever parent it sits in.
    const auto findButton = [&form](bool (TButton::*role)() const) -> TButton* {
        for (TComponent* component : form.Components())
            if (auto* button = dynamic_cast<TButton*>(component);
                button && (button->*role)() && button->Visible() && button->Enabled())
                return button;
        return nullptr;
    };
    auto* control = const_cast<TControl*>(focused);
    switch (key) {
    case VK_RETURN:
        // A focused button takes Return ahead of the default button.
        if (auto* button = dynamic_cast<TButton*>(control)) return button;
        return findButton(&TButton::Default);
    case VK_ESCAPE:
        return findButton(&TButton::Cancel);
    case VK_SPACE:
        // Space has no fallback: without a focused button, check box or radio button, the key is
        // left to others.
        if (dynamic_cast<TButton*>(control) || dynamic_cast<TCheckBox*>(control) ||
            dynamic_cast<TRadioButton*>(control))
            return control;
        return nullptr;
    default:
        return nullptr;
    }
}

bool DispatchKey(TForm& form, WORD key, TShiftState shift, bool down)
{
    const auto toForm = [&] {
        if (down)
            form.KeyDown(key, shift);
        else
            form.KeyUp(key, shift);
    };
    // 1. With KeyPreview the form sees every key first.
    if (form.KeyPreview()) toForm();
    // 2. Tab and the dialog keys act on the press, and their release is used
    // up with them. What has the focus is asked after the form's handlers,
    // which may move it.
    const TControl* focused = backend::FocusedControl(form);
    if (key == VK_TAB && (shift & (ssAlt | ssCtrl)) == 0) {
        const bool forward = (shift & ssShift) == 0;
        if (down)
            if (TWinControl* next = NextTabStop(form, focused, forward); next && next->Peer())
                next->Peer()->SetFocusFromTab(forward);
        // Tab is used up on press and release alike, even when there is no control to move to.
        return true;
    }
    const bool plain = (shift & (ssShift | ssAlt | ssCtrl)) == 0;
    if (plain && (key == VK_RETURN || key == VK_ESCAPE || key == VK_SPACE))
        if (TControl* pressed = DialogKeyTarget(form, focused, key)) {
            if (down) pressed->Click();
            return true;
        }
    // 3. Without KeyPreview the form sees what the dialog keys left.
    if (!form.KeyPreview()) toForm();
    return false;
}

ScrollLayout LayOutScrolling(const TForm& form, int32_t width, int32_t height, int32_t barExtent)
{
    // The extent counts visible controls only, from the client area's corner:
    // what lies left of or above it is not scrolled to. A control's deferred
    // size is worked out for it, and kept.
    int32_t contentWidth = 0;
    int32_t contentHeight = 0;
    if (form.AutoScroll())
        for (TControl* control : form.Controls())
            if (control->Visible()) {
                contentWidth = std::max(contentWidth, control->Left() + control->Width());
                contentHeight = std::max(contentHeight, control->Top() + control->Height());
            }
    ScrollLayout layout;
    // Take a 300 by 200 client, content of 290 by 250 and bars of 16. Only the vertical bar is
    // needed at first, but it leaves a width of 284, so 290 needs a horizontal bar too. The view
    // is 284 by 184, with ranges 6 and 66.
    layout.horizontal = contentWidth > width;
    layout.vertical = contentHeight > height;
    // A bar takes room from the other direction, which may then need its own.
    if (layout.horizontal && !layout.vertical) layout.vertical = contentHeight > height - barExtent;
    if (layout.vertical && !layout.horizontal) layout.horizontal = contentWidth > width - barExtent;
    layout.viewWidth = std::max(0, width - (layout.vertical ? barExtent : 0));
    layout.viewHeight = std::max(0, height - (layout.horizontal ? barExtent : 0));
    // The range is the largest offset, not the content size, and it is never negative, which the
    // clamp in ScrollTo relies on.
    layout.rangeX = layout.horizontal ? contentWidth - layout.viewWidth : 0;
    layout.rangeY = layout.vertical ? contentHeight - layout.viewHeight : 0;
    return layout;
}

TPoint ScrollToShow(TRect rect, TPoint offset, int32_t viewWidth, int32_t viewHeight)
{
    // Each direction moves as little as needed, and a rectangle already in view leaves the offset
    // alone. With offset 0 and a view of 300, a control from 250 to 340 gives 40. One from 100 to
    // 500 does not fit, so the smaller value, 100, shows its left edge.
    TPoint target = offset;
    if (rect.Left < target.X)
        target.X = rect.Left;
    else if (rect.Right > target.X + viewWidth)
        target.X = std::min(rect.Left, rect.Right - viewWidth);
    if (rect.Top < target.Y)
        target.Y = rect.Top;
    else if (rect.Bottom > target.Y + viewHeight)
        target.Y = std::min(rect.Top, rect.Bottom - viewHeight);
    return target;
}

}  // namespace platform
