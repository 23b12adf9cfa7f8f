#include "Process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "Wait.h"

extern char** environ;

namespace e2e {
namespace {

// Log names count up across the whole test process, so that two runs of one
// program in one test keep their own files.
std::atomic<int> nextLogNumber{1};

// A bare name is looked up in the child's PATH, not ours, as a shell would.
std::filesystem::path Resolve(const std::filesystem::path& program, const Environment& environment)
{
    if (program.has_parent_path()) return program;
    const auto path = environment.find("PATH");
    std::string folders = path == environment.end() ? "/usr/bin:/bin" : path->second;
    std::istringstream stream(folders);
    for (std::string folder; std::getline(stream, folder, ':');) {
        const auto candidate = std::filesystem::path(folder.empty() ? "." : folder) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return program;
}

}  // namespace

Environment BaseEnvironment()
{
    Environment environment;
    const char* path = std::getenv("PATH");
    environment["PATH"] = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // Qt warns about and falls back from a C locale; every Debian system has C.UTF-8.
    environment["LANG"] = "C.UTF-8";
    environment["LC_ALL"] = "C.UTF-8";
    return environment;
}

Process::Process(Command command) : command_(std::move(command))
{
    const std::filesystem::path program = Resolve(command_.program, command_.environment);

    std::vector<std::string> argStore;
    argStore.push_back(program.string());
    argStore.insert(argStore.end(), command_.args.begin(), command_.args.end());
    std::vector<char*> argv;
    for (auto& arg : argStore)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (const auto& [name, value] : command_.environment)
        envStore.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : envStore)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string outName = "/dev/null";
    std::string errName = "/dev/null";
    if (!command_.logFolder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(command_.logFolder, ignored);
        const std::string stem =
            program.filename().string() + "-" + std::to_string(nextLogNumber++);
        stdoutPath_ = command_.logFolder / (stem + ".stdout");
        stderrPath_ = command_.logFolder / (stem + ".stderr");
        outName = stdoutPath_.string();
        errName = stderrPath_.string();
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // dup2 onto another number clears close-on-exec, so only this one
    // descriptor of ours reaches the child.
    if (command_.passAsFd3 >= 0) posix_spawn_file_actions_adddup2(&actions, command_.passAsFd3, 3);

    // A group of its own, so that stopping it also stops whatever it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    const int error =
        posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) {
        ADD_FAILURE() << "could not start " << program << ": " << std::strerror(error);
        status_ = 127;
        return;
    }
    pid_ = pid;
}

Process::~Process()
{
    if (Started() && !status_) Stop();
}

std::string Process::Describe() const
{
    std::string text = command_.program.string();
    for (const auto& arg : command_.args)
        text += " " + arg;
    return text + " (pid " + std::to_string(pid_) + ")";
}

bool Process::Reap(bool block)
{
    if (status_) return true;
    if (!Started()) return true;
    // Look first without reaping: while it is a zombie its pid, and with it
    // the number of its group, cannot go to anyone else, so the group kill
    // below reaches only what it started.
    siginfo_t info{};
    int done = 0;
    do {
        info.si_pid = 0;
        done = ::waitid(P_PID, static_cast<id_t>(pid_), &info,
                        WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
    } while (done < 0 && errno == EINTR);
    if (done < 0) {
        // Nothing to wait for (someone else reaped it): count it as ended.
        status_ = 255;
        return true;
    }
    if (info.si_pid == 0) return false;
    ::kill(-pid_, SIGKILL);  // children it left behind go with it
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(raw)) {
        status_ = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        status_ = 128 + WTERMSIG(raw);
    } else {
        status_ = 255;
    }
    return true;
}

bool Process::Running()
{
    return !Reap(false);
}

std::optional<int> Process::ExitStatus()
{
    Reap(false);
    return status_;
}

std::optional<int> Process::TryWaitExit(milliseconds timeout)
{
    PollUntil([this] { return Reap(false); }, timeout);
    return status_;
}

int Process::WaitExit(milliseconds timeout)
{
    if (const auto status = TryWaitExit(timeout)) return *status;
    ADD_FAILURE() << Describe() << " still runs after " << timeout.count() << " ms";
    return -1;
}

void Process::Signal(int signal)
{
    if (Started() && !status_) ::kill(pid_, signal);
}

int Process::Stop(milliseconds grace)
{
    if (!Started() || status_) return status_.value_or(127);
    ::kill(-pid_, SIGTERM);
    if (!PollUntil([this] { return Reap(false); }, grace)) {
        ::kill(-pid_, SIGKILL);
        Reap(true);
    }
    return *status_;
}

std::string Process::Stdout() const
{
    return ReadFileBytes(stdoutPath_);
}
std::string Process::Stderr() const
{
    return ReadFileBytes(stderrPath_);
}

pid_t ParentOf(pid_t pid)
{
    // Read with plain calls: the process may go while it is read, and the
    // file then gives an error, not an end.
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::array<char, 1024> buffer{};
    const ssize_t got = ::read(fd, buffer.data(), buffer.size() - 1);
    ::close(fd);
    if (got <= 0) return -1;
    const std::string text(buffer.data(), size_t(got));
    // "pid (name) state ppid ...": the name may hold anything but ends at the last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(text.substr(close + 1));
    char state = 0;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = std::atoi(name.c_str());
        if (ParentOf(pid) == parent) children.push_back(pid);
    }
    return children;
}

std::string ReadFileBytes(const std::filesystem::path& file)
{
    if (file.empty()) return {};
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace e2e
