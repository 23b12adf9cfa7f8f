// The display modules a screen-saver host started, as the test's stand-in
// between the two (e2e_module_recorder) logs them: when each one started,
// with which window and arguments, which signals it got and how it ended.
// And the programs that run a host for a test (e2e_host_session) and stand
// in front of its modules.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// The helper programs built with the harness.
std::filesystem::path ModuleRecorderProgram();  // e2e_module_recorder LOG PROGRAM [ARG...]
std::filesystem::path HostSessionProgram();     // e2e_host_session PROGRAM [ARG...]

struct ModuleRun {
    using TimePoint = std::chrono::steady_clock::time_point;

    pid_t pid = 0;
    TimePoint started;
    std::string window;  // XSCREENSAVER_WINDOW as the host set it; empty when unset
    std::vector<std::string> args;
    std::vector<std::pair<TimePoint, int>> signals;  // in the order they came
    std::optional<TimePoint> ended;
    std::optional<int> status;  // exit code, or 128 plus the signal that ended it

    // The window as an X window id (hexadecimal "0x..." or decimal); 0 when
    // there is none or it is not a number.
    unsigned long WindowId() const;
    // From the first SIGTERM to the end; nothing unless both happened.
    std::optional<std::chrono::milliseconds> TermToExit() const;
};
std::ostream& operator<<(std::ostream& out, const ModuleRun& run);

// Every module in the log, in the order they started; none when it is missing.
std::vector<ModuleRun> ReadModuleLog(const std::filesystem::path& log);

}  // namespace e2e
