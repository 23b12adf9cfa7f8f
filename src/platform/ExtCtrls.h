// Further controls: images and timers.
#pragma once

#include <memory>

#include "Controls.h"

// Shows its picture at its top-left corner (or stretched to its size). With
// AutoSize it takes the picture's size whenever the picture changes; with
// Transparent a bitmap leaves its transparent colour unpainted.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* Owner);

    TPicture* Picture() { return &picture_; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

private:
    void PictureChanged();

    TPicture picture_;
    bool autoSize_ = false;
    bool transparent_ = false;
    bool stretch_ = false;
};

namespace platform {
struct TimerPeer;
struct TimerPeerDeleter {
    void operator()(TimerPeer* peer) const;
};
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
    std::unique_ptr<platform::TimerPeer, platform::TimerPeerDeleter> peer_;
};
