/*
 * Polls a condition against a steady clock, which changes to the system time do not disturb.
 */
#include "Wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace e2e {

bool PollUntil(const std::function<bool()>& condition, milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // The last sleep is cut to the time left: with 120 ms, a quick condition is asked at about
        // 0, 50, 100 and 120 ms.
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kPollInterval, deadline - now));
    }
}

bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout, std::string_view what)
{
    if (PollUntil(condition, timeout)) return true;
    ADD_FAILURE() << "timed out after " << timeout.count() << " ms waiting for " << what;
    return false;
}

}  // namespace e2e
