// TTimer's rules over the backend's timer peer, which only counts the time.
#include "backend/Backend.h"
#include "ExtCtrls.h"

TTimer::TTimer(TComponent* Owner)
    : TComponent(Owner), alive_(std::make_shared<bool>(true)),
      peer_(platform::backend::MakeTimerPeer([this] { Timer(); }))
{
}

TTimer::~TTimer()
{
    *alive_ = false;
}

void TTimer::SetInterval(uint32_t interval)
{
    interval_ = interval;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    onTimer_ = std::move(handler);
    UpdateTimer();
}

void TTimer::UpdateTimer()
{
    // Runs while enabled, with an interval and a handler; any change restarts
    // the period.
    peer_->Stop();
    if (enabled_ && interval_ > 0 && onTimer_) peer_->Start(interval_);
}

void TTimer::Timer()
{
    if (running_) return;
    running_ = true;
    const std::shared_ptr<bool> alive = alive_;
    // A copy: the handler runs to its end even when it destroys this timer.
    const TNotifyEvent handler = onTimer_;
    platform::Fire(handler, this);
    if (!*alive) return;
    running_ = false;
}
