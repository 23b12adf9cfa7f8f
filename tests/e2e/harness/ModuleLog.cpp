/*
 * Turns the recorder's text log into ModuleRun values that a test can query and print. Each line
 * gives an event word, a time in milliseconds and a pid: a start line opens a run, and later
 * signal and exit lines fill it in. Line order therefore matters, and a signal or exit whose pid
 * has no earlier start is dropped.
 */
#include "ModuleLog.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>

namespace e2e {
namespace {

ModuleRun::TimePoint FromMs(long long ms)
{
    // The recorder writes CLOCK_MONOTONIC, which steady_clock reads too.
    return ModuleRun::TimePoint(std::chrono::milliseconds(ms));
}

}  // namespace

std::filesystem::path ModuleRecorderProgram()
{
    return NOCTA_E2E_MODULE_RECORDER;
}
std::filesystem::path HostSessionProgram()
{
    return NOCTA_E2E_HOST_SESSION;
}

unsigned long ModuleRun::WindowId() const
{
    if (window.empty()) return 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the radix, so "0x1f" and "31" both give 31.
    const unsigned long id = std::strtoul(window.c_str(), &end, 0);
    // Text left over after the digits, as in "12ab", makes the whole value 0.
    return *end == '\0' ? id : 0;
}

std::optional<std::chrono::milliseconds> ModuleRun::TermToExit() const
{
    if (!ended) return std::nullopt;
    // With SIGTERM at 1000 and 1500 ms and the end at 1800, the first one counts and the result is
    // 800 ms.
    for (const auto& [at, number] : signals) {
        if (number == SIGTERM)
            return std::chrono::duration_cast<std::chrono::milliseconds>(*ended - at);
    }
    return std::nullopt;
}

std::ostream& operator<<(std::ostream& out, const ModuleRun& run)
{
    out << "module pid " << run.pid << " window " << (run.window.empty() ? "-" : run.window)
        << " args";
    for (const auto& arg : run.args)
        out << " " << arg;
    out << ", " << run.signals.size() << " signal(s), ";
    if (run.status)
        out << "ended with " << *run.status;
    else
        out << "running";
    return out;
}

std::vector<ModuleRun> ReadModuleLog(const std::filesystem::path& log)
{
    std::vector<ModuleRun> runs;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string event;
        long long ms = 0;
        pid_t pid = 0;
        // A blank or incomplete line is skipped without ending the read.
        if (!(fields >> event >> ms >> pid)) continue;
        if (event == "start") {
            ModuleRun run;
            run.pid = pid;
            run.started = FromMs(ms);
            fields >> run.window;
            // The dash holds the window's place, so that the first argument is not taken for it.
            if (run.window == "-") run.window.clear();
            for (std::string arg; fields >> arg;)
                run.args.push_back(arg);
            runs.push_back(std::move(run));
            continue;
        }
        int value = 0;
        if (!(fields >> value)) continue;
        // A pid belongs to the latest run that had it.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
            if (run->pid != pid) continue;
            if (event == "signal") run->signals.emplace_back(FromMs(ms), value);
            if (event == "exit") {
                run->ended = FromMs(ms);
                run->status = value;
            }
            break;
        }
    }
    return runs;
}

}  // namespace e2e
