// Runs a screen-saver host so that everything it starts ends with it:
//
//   e2e_host_session PROGRAM [ARG...]
//
// Hosts run their modules in process groups and sessions of their own, and
// leave some behind as orphans (XScreenSaver's drawing process ends at once
// on SIGTERM, xsecurelock does not wait for its savers; D-Bus starts services
// that detach), so neither the host's process group nor its own children are
// all there is to stop. This program takes in every orphan of the tree below
// it (it is a child subreaper) and ends only once nothing is left.
//
// It ends with PROGRAM's status. SIGTERM, SIGINT or SIGHUP (or the end of the
// process that started it) go on to every process below it, and whatever
// still runs a second later is killed. Once
// PROGRAM has ended on its own, what it left behind gets a few seconds to end
// (a module that finishes its run), then the same.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

volatile sig_atomic_t stopRequested = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

long long NowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The parent of `pid` from /proc, or 0 when it has gone.
pid_t ParentOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// Every process below this one, children before their own children.
std::vector<pid_t> Descendants()
{
    std::multimap<pid_t, pid_t> children;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end != '\0') continue;
            if (const pid_t parent = ParentOf(static_cast<pid_t>(pid)); parent > 0)
                children.emplace(parent, static_cast<pid_t>(pid));
        }
        ::closedir(proc);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> pending{::getpid()};
    while (!pending.empty()) {
        const pid_t parent = pending.back();
        pending.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto at = first; at != last; ++at) {
            found.push_back(at->second);
            pending.push_back(at->second);
        }
    }
    return found;
}

void SignalAll(int number)
{
    for (const pid_t pid : Descendants())
        ::kill(pid, number);
}

// Reaps every child that has ended; false once there are none left.
bool ReapEnded(pid_t program, int& programStatus)
{
    for (;;) {
        int raw = 0;
        const pid_t pid = ::waitpid(-1, &raw, WNOHANG);
        if (pid < 0) return errno == EINTR;
        if (pid == 0) return true;
        if (pid == program) {
            programStatus = WIFEXITED(raw)     ? WEXITSTATUS(raw)
                            : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw)
                                               : 255;
        }
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARG...]\n", argv[0]);
        return 127;
    }
    if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
        std::perror("prctl(PR_SET_CHILD_SUBREAPER)");
        return 127;
    }
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
    // A test process that is killed stops nothing itself; its session then
    // stops the host as though asked to.
    const pid_t test = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != test) stopRequested = 1;

    const pid_t program = ::fork();
    if (program < 0) {
        std::perror("fork");
        return 127;
    }
    if (program == 0) {
        for (const int number : {SIGTERM, SIGINT, SIGHUP})
            ::signal(number, SIG_DFL);
        ::execvp(argv[1], argv + 1);
        std::perror(argv[1]);
        ::_exit(127);
    }

    constexpr long long kTermGraceMs = 1000;      // after a stop request, before SIGKILL
    constexpr long long kLeftoverGraceMs = 5000;  // after PROGRAM ended, before SIGTERM
    int programStatus = -1;
    long long termAt = -1;  // when SIGTERM went to everything
    long long programEndedAt = -1;
    bool killed = false;
    while (ReapEnded(program, programStatus)) {
        const long long now = NowMs();
        if (programStatus >= 0 && programEndedAt < 0) programEndedAt = now;
        if (termAt < 0 &&
            (stopRequested || (programEndedAt >= 0 && now - programEndedAt >= kLeftoverGraceMs))) {
            SignalAll(SIGTERM);
            termAt = now;
        }
        if (termAt >= 0 && !killed && now - termAt >= kTermGraceMs) {
            SignalAll(SIGKILL);
            killed = true;
        }
        ::usleep(20 * 1000);
    }
    return programStatus >= 0 ? programStatus : 255;
}
