// A timer peer is a coarse QTimer: a saver's ticks need no precision, and a
// coarse timer lets the system wake less often.
#include <algorithm>

#include <QTimer>

#include "backend/Backend.h"
#include "Peer.h"

namespace platform {

namespace {

class QtTimerPeer final : public TimerPeer {
public:
    explicit QtTimerPeer(std::function<void()> elapsed)
    {
        timer_.setTimerType(Qt::CoarseTimer);
        QObject::connect(&timer_, &QTimer::timeout, std::move(elapsed));
    }

    // Qt counts milliseconds in an int.
    void Start(uint32_t interval) override
    {
        timer_.start(int(std::min<uint32_t>(interval, INT32_MAX)));
    }
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<TimerPeer> backend::MakeTimerPeer(std::function<void()> elapsed)
{
    backend::Start();
    return std::make_unique<QtTimerPeer>(std::move(elapsed));
}

}  // namespace platform
