// A timer peer is a thread timer of the system's, called from the message
// loop that dispatches its WM_TIMER.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <map>

#include "backend/Backend.h"

namespace platform {
namespace {

class Win32TimerPeer;
std::map<UINT_PTR, Win32TimerPeer*>& Timers()
{
    static std::map<UINT_PTR, Win32TimerPeer*> timers;
    return timers;
}

class Win32TimerPeer final : public TimerPeer {
public:
    explicit Win32TimerPeer(std::function<void()> elapsed) : elapsed_(std::move(elapsed)) {}
    ~Win32TimerPeer() override { Stop(); }

    void Start(uint32_t interval) override
    {
        Stop();
        id_ = SetTimer(nullptr, 0, std::max<UINT>(USER_TIMER_MINIMUM, interval), &Elapsed);
        if (id_) Timers()[id_] = this;
    }
    void Stop() override
    {
        if (!id_) return;
        KillTimer(nullptr, id_);
        Timers().erase(id_);
        id_ = 0;
    }

private:
    static void CALLBACK Elapsed(HWND, UINT, UINT_PTR id, DWORD)
    {
        // The handler may destroy the peer, and with it the function: it runs
        // from a copy.
        const auto found = Timers().find(id);
        if (found == Timers().end()) return;
        const std::function<void()> elapsed = found->second->elapsed_;
        elapsed();
    }

    std::function<void()> elapsed_;
    UINT_PTR id_ = 0;
};

}  // namespace

std::unique_ptr<TimerPeer> backend::MakeTimerPeer(std::function<void()> elapsed)
{
    return std::make_unique<Win32TimerPeer>(std::move(elapsed));
}

}  // namespace platform
