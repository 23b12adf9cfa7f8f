// Further controls: images, timers, shapes, panels and radio groups.
#pragma once

#include <memory>

#include "Controls.h"
#include "StdCtrls.h"

// Shows its picture at its top-left corner (or stretched to its size). With
// AutoSize it takes the picture's size whenever the picture changes; with
// Transparent a bitmap leaves its transparent colour unpainted.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* Owner);

    TPicture* Picture() { return &picture_; }
    const TPicture* Picture() const { return &picture_; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

    // What it shows: the picture's pixels, opaque unless Transparent (an
    // icon keeps its own mask); and a count that changes whenever they do.
    ArgbImage RenderPicture() const;
    // Row `y` of that, into `out` (the picture's width); the picture must not
    // be empty.
    void RenderPictureRow(int32_t y, uint32_t* out) const;
    uint32_t PictureChanges() const { return pictureChanges_; }

private:
    void PictureChanged();

    TPicture picture_;
    uint32_t pictureChanges_ = 0;
    bool autoSize_ = false;
    bool transparent_ = false;
    bool stretch_ = false;
};

namespace platform {
class TimerPeer;
}  // namespace platform

// Fires OnTimer every Interval milliseconds (1000 unless set) while enabled
// and bound, once the message loop runs. A handler that is still running is
// not entered again by its own timer.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* Owner);
    ~TTimer() override;

    uint32_t Interval() const { return interval_; }
    void SetInterval(uint32_t interval);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    void SetOnTimer(TNotifyEvent handler);
    const TNotifyEvent& OnTimer() const { return onTimer_; }

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;
    bool SetLayoutEvent(const String& name, const std::any& handler) override;

    // Called by the backend when the interval has passed.
    void Timer();

private:
    void UpdateTimer();

    uint32_t interval_ = 1000;
    bool enabled_ = true;
    TNotifyEvent onTimer_;
    bool running_ = false;  // the handler is running
    // False once the timer is gone: a handler may destroy its timer (with the
    // timer's owner), and the call that ran it must then touch nothing of it.
    std::shared_ptr<bool> alive_;
    std::unique_ptr<platform::TimerPeer> peer_;
};

// A rectangle drawn with its pen over its brush colour (white). The pen lies
// inside the shape: a pen as wide as half the shape's smaller side covers all
// of it.
class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* Owner);

    TPen* Pen() { return &pen_; }
    TColor BrushColor() const { return brushColor_; }
    void SetBrushColor(TColor color);

    void Paint(platform::ControlCanvas& canvas);

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

private:
    TPen pen_;
    TColor brushColor_ = clWhite;
};

enum class TPanelBevel { bvNone, bvLowered, bvRaised };
using enum TPanelBevel;

// A panel: its colour, an outer and an inner bevel of one pixel each, and its
// caption centred. Holds other controls like a group box.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* Owner);

    TPanelBevel BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TPanelBevel bevel);
    TPanelBevel BevelInner() const { return bevelInner_; }
    void SetBevelInner(TPanelBevel bevel);

    void Paint(platform::ControlCanvas& canvas);

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

protected:
    void CaptionChanged() override { Invalidate(); }

private:
    TPanelBevel bevelOuter_ = bvRaised;
    TPanelBevel bevelInner_ = bvNone;
};

// A group box of radio items, one column of them, ItemIndex the checked one
// (-1: none). The user's click on an item checks it and raises OnClick.
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* Owner);

    const std::vector<String>& Items() const { return items_; }
    void SetItems(std::vector<String> items);
    int32_t ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int32_t index);

    void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) override;
    // Raises OnClick, except for the user's click beside the items (on the
    // caption, the frame or below the last item).
    void Click() override;
    // Where the items lie: the first at this top, each this high, in the
    // group's client coordinates.
    static constexpr int32_t kFirstItemTop = 16;
    int32_t ItemHeight() const;
    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

private:
    std::vector<String> items_;
    int32_t itemIndex_ = -1;
    bool releasedBesideItems_ = false;  // the latest click's release missed every item
};
