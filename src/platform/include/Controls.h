// Controls: what every visible element of a form shares.
#pragma once

#include <memory>
#include <vector>

#include "Classes.h"
#include "Graphics.h"
#include "WinApi.h"

namespace platform {
// The toolkit's side of a control (Backend.h); each backend implements it.
class ControlPeer;
struct ControlPeerDeleter {
    void operator()(ControlPeer* peer) const;
};
}  // namespace platform

class TWinControl;

// A visible element at a position within its parent's client area. Controls
// of one parent lie above each other in the order they were created, later
// ones on top, and a pointer event goes to the topmost visible control under
// the pointer.
class TControl : public TComponent {
public:
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    // The size. A deferred one (DeferSize) is worked out first and kept; a
    // const control only tells what it would be, and stays deferred.
    int32_t Width()
    {
        SettleSize();
        return width_;
    }
    int32_t Height()
    {
        SettleSize();
        return height_;
    }
    int32_t Width() const { return deferred_ & kDeferredWidth ? DeferredSize().X : width_; }
    int32_t Height() const { return deferred_ & kDeferredHeight ? DeferredSize().Y : height_; }
    void SetLeft(int32_t left) { SetBoundsKeeping(left, top_, width_, height_, kDeferredSize); }
    void SetTop(int32_t top) { SetBoundsKeeping(left_, top, width_, height_, kDeferredSize); }
    void SetWidth(int32_t width) { SetBoundsKeeping(left_, top_, width, height_, kDeferredHeight); }
    void SetHeight(int32_t height)
    {
        SetBoundsKeeping(left_, top_, width_, height, kDeferredWidth);
    }
    // Explicit bounds: a deferred size (DeferSize) gives way to them.
    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

    // Whether a size the control put off is still to be worked out, and
    // whether the control as it stands shows nothing at all, so that it can
    // be painted without it.
    bool SizeDeferred() const { return deferred_ != 0; }
    virtual bool PaintsNothing() const { return !Visible(); }
    // Works a deferred size out now; Width and Height do so themselves.
    void SettleSize()
    {
        if (deferred_ != 0) SettleDeferredSize();
    }

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    const String& Caption() const { return caption_; }
    virtual void SetCaption(const String& caption);

    // The background colour; with ParentColor the parent's, followed as it
    // changes.
    TColor Color() const;
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);

    // The control's font; with ParentFont a copy of the parent's.
    TFont* Font() { return &font_; }
    const TFont* Font() const { return &font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);

    const String& Hint() const { return hint_; }
    void SetHint(const String& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool showHint);

    void Invalidate();

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;
    bool SetLayoutEvent(const String& name, const std::any& handler) override;

    platform::ControlPeer* Peer() const { return peer_.get(); }

    // The area inside the control's border, where its input lands and its
    // children lie: all of it but a form's frame.
    virtual int32_t ClientWidth() const { return Width(); }
    virtual int32_t ClientHeight() const { return Height(); }

    // The backend's report of a button of the pointer going down or up on
    // the control, at (x, y) in its client area: MouseDown and MouseUp, and
    // after MouseUp a click where a left press is released inside the client
    // area. The backend sends a release to the control the press went to.
    void MouseButtonDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    void MouseButtonUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    // The toolkit took the pointer away between a press and its release (a
    // window of its own grabbed it): the release, if it comes, makes no click.
    void MouseCaptureLost();

    // What input does to the control: the events it raises, which a control
    // of its own kind may add to.
    virtual void Click();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
    virtual void MouseMove(TShiftState shift, int32_t x, int32_t y);

    // Follows the parent's colour and font where the control takes them.
    virtual void ParentChanged();

protected:
    TControl(TComponent* Owner,
             std::unique_ptr<platform::ControlPeer, platform::ControlPeerDeleter> peer);
    // Records new bounds without handing them to the peer (a form places its
    // window by its frame itself).
    void StoreBounds(int32_t left, int32_t top, int32_t width, int32_t height);
    virtual void CaptionChanged() {}
    virtual void FontChanged();
    virtual void ColorChanged();

    // A size the control works out only once someone needs it: what working
    // it out costs may be better spent later (a label's measure loads its
    // font). Until then the control keeps its bounds as they were, and
    // Width, Height and SettleSize work it out. Bounds set meanwhile win
    // over it where they give a width or a height, as they would have won
    // over a size worked out at once.
    void DeferSize() { deferred_ = kDeferredSize; }
    // Works the size out: MeasureDeferredSize gives it, and of it the width
    // and the height that are still deferred are taken.
    virtual TPoint MeasureDeferredSize() const { return {width_, height_}; }

    std::unique_ptr<platform::ControlPeer, platform::ControlPeerDeleter> peer_;

private:
    static constexpr uint8_t kDeferredWidth = 1;
    static constexpr uint8_t kDeferredHeight = 2;
    static constexpr uint8_t kDeferredSize = kDeferredWidth | kDeferredHeight;
    // SetBounds, after which the deferred parts named by `keep` stay deferred.
    void SetBoundsKeeping(int32_t left, int32_t top, int32_t width, int32_t height, uint8_t keep);
    void SettleDeferredSize();
    // What MeasureDeferredSize gives, as the bounds would take it.
    TPoint DeferredSize() const;

    uint8_t deferred_ = 0;
    // A left press went down on the control and its release has not come.
    bool clickPending_ = false;
    // False once the control is destroyed: a handler of its input may
    // destroy it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    TWinControl* parent_ = nullptr;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    String caption_;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    TFont font_;
    bool parentFont_ = true;
    String hint_;
    bool showHint_ = false;
};

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
public:
    const std::vector<TControl*>& Controls() const { return controls_; }

    int32_t TabOrder() const { return tabOrder_; }
    void SetTabOrder(int32_t order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    void SetFocus();
    bool Focused() const;
    // The children that take the focus, in the order Tab visits them: by
    // TabOrder, and those without one in the order they were created.
    std::vector<TWinControl*> TabOrdered() const;

    // The window handle: names the control to the window services (the
    // system's window where the backend has one).
    HWND Handle() const;

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

    // Maintained by TControl::SetParent.
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    // How far the client area is scrolled: the children's windows sit this
    // much up and left of their Left and Top.
    virtual TPoint ScrollPosition() const { return {}; }
    // A child was added, removed, moved, resized, shown or hidden.
    virtual void ControlsRearranged() {}

protected:
    using TControl::TControl;
    void FontChanged() override;
    void ColorChanged() override;
    // Re-applies the tab order of the children to the toolkit.
    void UpdateTabOrder();

private:
    std::vector<TControl*> controls_;
    int32_t tabOrder_ = -1;
    bool tabStop_ = false;
};

// A control without a window of its own: labels, images, shapes.
class TGraphicControl : public TControl {
protected:
    using TControl::TControl;
};
