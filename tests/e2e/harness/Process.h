// A child program run the way a user's session would start it, with an
// environment of the test's choosing and its output kept in files.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

using std::chrono::milliseconds;

// Name to value; the child gets exactly these variables and no others.
using Environment = std::map<std::string, std::string>;

// PATH and a UTF-8 locale taken over from the test runner, nothing else, so
// that no setting of the developer's session leaks into a test.
Environment BaseEnvironment();

struct Command {
    std::filesystem::path program;  // a bare name is looked up in the environment's PATH
    std::vector<std::string> args;  // without the program itself
    Environment environment = BaseEnvironment();
    // Where stdout and stderr go, as <name>-<n>.stdout and .stderr; empty
    // sends them to /dev/null.
    std::filesystem::path logFolder;
    // A descriptor of the test process that the child gets as its fd 3.
    int passAsFd3 = -1;
};

class Process {
public:
    // Starts the program at once. A failure to start fails the running test,
    // and the object then behaves as a process that ended with 127.
    explicit Process(Command command);
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // Stops the process if it still runs (see Stop), so that a failed test
    // leaves nothing behind.
    ~Process();

    pid_t Pid() const { return pid_; }
    bool Started() const { return pid_ > 0; }
    // "program arg ... (pid N)", for messages.
    std::string Describe() const;

    // Whether it still runs; reaps it when it has ended.
    bool Running();
    // Its exit code (0 to 255, so an exit code of -1 reads 255), or 128 plus
    // the signal that ended it; nothing while it runs.
    std::optional<int> ExitStatus();

    // Waits until it ends and returns ExitStatus; on a timeout fails the
    // running test, leaves the process running and returns -1.
    int WaitExit(milliseconds timeout);
    // The same without failing: nothing when it still runs after `timeout`.
    std::optional<int> TryWaitExit(milliseconds timeout);

    void Signal(int signal);
    // SIGTERM to its process group, SIGKILL after `grace`, then reaps it.
    // Returns its exit status.
    int Stop(milliseconds grace = milliseconds(2000));

    const std::filesystem::path& StdoutPath() const { return stdoutPath_; }
    const std::filesystem::path& StderrPath() const { return stderrPath_; }
    std::string Stdout() const;
    std::string Stderr() const;

private:
    bool Reap(bool block);

    Command command_;
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path stdoutPath_;
    std::filesystem::path stderrPath_;
};

// The parent of a process, from /proc; -1 when it has gone (and been reaped).
pid_t ParentOf(pid_t pid);
// The processes whose parent is `parent` now, ended ones not yet reaped included.
std::vector<pid_t> ChildrenOf(pid_t parent);

// Reads a whole file; empty when it is missing.
std::string ReadFileBytes(const std::filesystem::path& file);

}  // namespace e2e
