#include <memory>

#include <QTimer>

#include "ExtCtrls.h"
#include "Peer.h"

namespace platform {

struct TimerPeer {
    QTimer timer;
    bool running = false;  // the handler is running
    // False once the timer is gone: a handler may destroy its timer (with
    // the timer's owner), and the call that ran it must then touch nothing
    // of it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

void TimerPeerDeleter::operator()(TimerPeer* peer) const
{
    if (peer)
        *peer->alive = false;
    delete peer;
}

}  // namespace platform

TTimer::TTimer(TComponent* Owner) : TComponent(Owner), peer_((platform::StartToolkit(), new platform::TimerPeer))
{
    peer_->timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&peer_->timer, &QTimer::timeout, [this] { Timer(); });
}

TTimer::~TTimer() = default;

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
    peer_->timer.stop();
    if (enabled_ && interval_ > 0 && onTimer_)
        peer_->timer.start(int(std::min<uint32_t>(interval_, INT32_MAX)));
}

void TTimer::Timer()
{
    if (peer_->running)
        return;
    peer_->running = true;
    const std::shared_ptr<bool> alive = peer_->alive;
    // A copy: the handler runs to its end even when it destroys this timer.
    const TNotifyEvent handler = onTimer_;
    platform::Fire(handler, this);
    if (!*alive)
        return;
    peer_->running = false;
}
