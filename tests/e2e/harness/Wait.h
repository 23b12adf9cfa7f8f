// Waiting for a condition instead of sleeping a fixed time, so that a test
// holds on a loaded machine and ends quickly on a fast one.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace e2e {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

// How often every wait looks again.
inline constexpr milliseconds kPollInterval = 50ms;

// Polls `condition` until it holds or `timeout` has passed; true when it held.
// It is always asked once more at the deadline, so a zero timeout asks once.
bool PollUntil(const std::function<bool()>& condition, milliseconds timeout);

// The same, but a timeout also fails the running test with a message that
// names `what` was awaited and for how long.
bool WaitUntil(const std::function<bool()>& condition, milliseconds timeout,
               std::string_view what = "a condition");

}  // namespace e2e
