/*
 * Checks the named mutex of CreateMutexA across processes: who holds a name, when it becomes free,
 * and where its lock file lies. The fixture points XDG_RUNTIME_DIR at a temporary folder, and
 * forked children, which inherit that setting and the name, play the other process. A taken name
 * still yields a handle, so the tests read GetLastError straight after the call to tell the two
 * outcomes apart.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "TempFolder.h"
#include "WinApi.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own runtime folder and a name no other test uses.
class InstanceMutex : public testing::Test {
protected:
    void SetUp() override
    {
        const char* previous = std::getenv("XDG_RUNTIME_DIR");
        // Copied before setenv runs, because the pointer from getenv may not outlive a change to
        // the variable.
        if (previous) previousRuntime_ = previous;
        // Keeps an unset variable apart from an empty one, so that TearDown can restore either.
        hadRuntime_ = previous != nullptr;
        setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
        // The process id separates test programs running side by side, the counter separates tests
        // within one. A name stays taken until its process ends, so a repeated one would report
        // ERROR_ALREADY_EXISTS.
        static std::atomic<int> serial{0};
        name_ = "NoctaTest-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    }
    void TearDown() override
    {
        if (hadRuntime_) {
            setenv("XDG_RUNTIME_DIR", previousRuntime_.c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }

    const char* name() const { return name_.c_str(); }
    const fs::path& runtime() const { return runtime_.path(); }

    // What CreateMutexA leaves in GetLastError when another process asks.
    DWORD ErrorInAnotherProcess() const
    {
        const pid_t child = fork();
        if (child == 0) {
            CreateMutexA(nullptr, TRUE, name());
            // An exit status carries eight bits, enough for ERROR_ALREADY_EXISTS, which is 183.
            // _exit leaves without running the clean-up inherited from the parent.
            _exit(static_cast<int>(GetLastError() & 0xFF));
        }
        int status = 0;
        waitpid(child, &status, 0);
        // 0xFFFF lies outside those eight bits and so cannot be mistaken for a child's answer.
        return WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status)) : 0xFFFF;
    }

private:
    TempFolder runtime_;
    std::string previousRuntime_;
    bool hadRuntime_ = false;
    std::string name_;
};

TEST_F(InstanceMutex, TheNameOutlivesReleaseUntilTheProcessEnds)
{
    const HANDLE mutex = CreateMutexA(nullptr, TRUE, name());
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(ErrorInAnotherProcess(), ERROR_ALREADY_EXISTS);

    EXPECT_EQ(ReleaseMutex(mutex), TRUE);
    // The second release fails because the first gave up ownership; the name itself stays taken,
    // as the next check shows.
    EXPECT_EQ(ReleaseMutex(mutex), FALSE);
    EXPECT_EQ(ErrorInAnotherProcess(), ERROR_ALREADY_EXISTS);

    // Within one process the name is taken as well.
    EXPECT_NE(CreateMutexA(nullptr, TRUE, name()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
}

TEST_F(InstanceMutex, AKilledHolderLeavesTheNameFree)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const bool created = CreateMutexA(nullptr, TRUE, name()) && GetLastError() == 0;
        const char report = created ? 'y' : 'n';
        if (write(ready[1], &report, 1) != 1) _exit(1);
        // Keeps the holder alive, and the name with it, until the parent kills it.
        pause();
        _exit(0);
    }
    char report = 0;
    // Blocks until the child has tried to create the mutex, so the check below cannot run too
    // early.
    ASSERT_EQ(read(ready[0], &report, 1), 1);
    close(ready[0]);
    close(ready[1]);
    ASSERT_EQ(report, 'y');

    EXPECT_NE(CreateMutexA(nullptr, TRUE, name()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

    kill(holder, SIGKILL);
    // Waiting makes sure the holder is gone before the name is tried again; kill alone only sends
    // the signal.
    waitpid(holder, nullptr, 0);
    EXPECT_NE(CreateMutexA(nullptr, TRUE, name()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST_F(InstanceMutex, APlantedSymbolicLinkIsNotFollowed)
{
    const fs::path target = runtime() / "target";
    // Emptied first, so that the one entry found below is the lock file.
    for (const auto& entry : fs::directory_iterator(runtime()))
        fs::remove(entry.path());
    // Find the lock file's name by creating it once in a scratch process.
    ASSERT_NE(ErrorInAnotherProcess(), 0xFFFFu);
    fs::path lockFile;
    for (const auto& entry : fs::directory_iterator(runtime()))
        lockFile = entry.path();
    ASSERT_FALSE(lockFile.empty());
    fs::remove(lockFile);
    fs::create_symlink(target, lockFile);

    // Cleared so that a later non-zero code must come from the call under test.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, name()), nullptr);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    EXPECT_NE(GetLastError(), ERROR_ALREADY_EXISTS);
    // symlink_status does not follow links, so this sees whether anything was created under the
    // target's name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
}

TEST_F(InstanceMutex, ASharedRuntimeFolderIsPassedOverForAPrivateOne)
{
    // perms::all is mode 0777. A folder open to other users is not used, which is why it is still
    // empty after the call.
    fs::permissions(runtime(), fs::perms::all);
    ASSERT_NE(CreateMutexA(nullptr, TRUE, name()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_empty(runtime()));

    const fs::path fallback = "/tmp/nocta-" + std::to_string(geteuid());
    struct stat info {};
    // lstat reports on the entry itself, so a link to a folder would fail the directory check.
    ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A second process must arrive at the same fallback folder, or the name would no longer be
    // exclusive.
    EXPECT_EQ(ErrorInAnotherProcess(), ERROR_ALREADY_EXISTS);
    // The fallback lies outside the test's temporary folder, so its lock file has to be removed by
    // hand.
    fs::remove(fallback / (std::string(name()) + ".mutex"));
}

TEST_F(InstanceMutex, NamesCannotLeaveTheFolder)
{
    const std::string sneaky = std::string("../") + name();
    ASSERT_NE(CreateMutexA(nullptr, TRUE, sneaky.c_str()), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_FALSE(fs::exists(runtime().parent_path() / (std::string(name()) + ".mutex")));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(runtime()))
        ++files;
    // The lock file exists, but inside the folder; how the slash in the name is replaced is left
    // open.
    EXPECT_EQ(files, 1u);
}

}  // namespace
