// A stand-in between a screen-saver host and the display module it starts:
//
//   e2e_module_recorder LOG PROGRAM [ARG...]
//
// runs PROGRAM with the arguments and environment it was given itself, passes
// it every SIGTERM, SIGINT and SIGHUP it receives, and ends as the program
// ends, with its exit code (128 plus the signal when a signal ended it). A
// host reaps its modules itself, so this is how a test learns how each one
// ended. One line per event is appended to LOG, each written at once so that
// the modules of several monitors share one log:
//
//   start <ms> <pid> <XSCREENSAVER_WINDOW or -> <arg>...
//   signal <ms> <pid> <number>
//   exit <ms> <pid> <status>
//
// <ms> is CLOCK_MONOTONIC in milliseconds, the test's steady_clock; <pid> the
// program's.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

long long NowMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

volatile sig_atomic_t child = 0;
// The signals received, with their times, for the log; written by the
// handler, read once the program has ended.
constexpr int kMaxSignals = 16;
volatile sig_atomic_t signalCount = 0;
int signalNumbers[kMaxSignals];
long long signalTimes[kMaxSignals];

void Forward(int number)
{
    const int saved = errno;
    const int index = signalCount;
    if (index < kMaxSignals) {
        signalNumbers[index] = number;
        signalTimes[index] = NowMs();
        signalCount = index + 1;
    }
    if (child > 0) ::kill(child, number);
    errno = saved;
}

void Append(int log, const std::string& line)
{
    const std::string text = line + "\n";
    if (::write(log, text.data(), text.size()) < 0) std::perror("e2e_module_recorder: log");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LOG PROGRAM [ARG...]\n", argv[0]);
        return 127;
    }
    const int log = ::open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        std::perror(argv[1]);
        return 127;
    }

    // Handlers first, so that a signal that comes while the program starts
    // reaches it; it is passed on once the program's pid is known.
    struct sigaction action {};
    action.sa_handler = Forward;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t block;
    sigemptyset(&block);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(number, &action, nullptr);
        sigaddset(&block, number);
    }
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &block, &previous);
    const int early = signalCount;

    const pid_t pid = ::fork();
    if (pid < 0) {
        std::perror("fork");
        return 127;
    }
    if (pid == 0) {
        for (const int number : {SIGTERM, SIGINT, SIGHUP})
            ::signal(number, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        ::execv(argv[2], argv + 2);
        std::perror(argv[2]);
        ::_exit(127);
    }
    child = pid;
    const char* window = std::getenv("XSCREENSAVER_WINDOW");
    std::string start = "start " + std::to_string(NowMs()) + " " + std::to_string(pid) + " " +
                        (window && *window ? window : "-");
    for (int index = 3; index < argc; ++index)
        start += std::string(" ") + argv[index];
    Append(log, start);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    // Those that came before they were held back; the held ones reach the
    // handler now, with the pid known.
    for (int index = 0; index < early; ++index)
        ::kill(pid, signalNumbers[index]);

    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {}
    const long long ended = NowMs();
    const int status = WIFEXITED(raw)     ? WEXITSTATUS(raw)
                       : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw)
                                          : 255;
    for (int index = 0; index < signalCount && index < kMaxSignals; ++index) {
        Append(log, "signal " + std::to_string(signalTimes[index]) + " " + std::to_string(pid) +
                        " " + std::to_string(signalNumbers[index]));
    }
    Append(log, "exit " + std::to_string(ended) + " " + std::to_string(pid) + " " +
                    std::to_string(status));
    return status;
}
