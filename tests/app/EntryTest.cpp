// The entry routine: the mode the command line asks for, and whole runs of
// the program that show no window.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Entry.h"

extern char** environ;

namespace {

TEST(ModeOfArguments, OnlyTheFirstTwoCharactersOfTheFirstArgumentCount)
{
    struct Case {
        std::vector<const char*> arguments;  // after the program's own path
        std::optional<int32_t> mode;
    };
    const Case cases[] = {
        {{}, rmSaver},
        {{""}, rmSaver},
        {{"S"}, rmSaver},
        {{"abc"}, rmSaver},
        {{"/s"}, rmSaver},
        {{"-S"}, rmSaver},
        {{"/Sfoo", "bar"}, rmSaver},
        {{"/c:1234"}, rmConfig},
        {{"-C"}, rmConfig},
        {{"/p", "1234"}, rmNone},
        {{"/P"}, rmNone},
        {{"-a"}, rmNone},
        {{"/A"}, rmNone},
        {{"/p", "/s"}, rmNone},
        {{"/"}, std::nullopt},
        {{"-"}, std::nullopt},
        {{"/x"}, std::nullopt},
        {{"/ s"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"nocta"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        argv.push_back(nullptr);
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
        EXPECT_EQ(ModeOfArguments(int(argv.size()) - 1, argv.data(), rmNone), c.mode);
    }
}

// Runs the program as a host would, with a private runtime and settings folder.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() /
                ("nocta-entry-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "runtime");
        std::filesystem::create_directories(root_ / "config");
        ::chmod((root_ / "runtime").c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    void TearDown() override { std::filesystem::remove_all(root_); }

    int Run(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), NOCTA_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, NOCTA_PROGRAM, nullptr, nullptr, argv.data(), environ) != 0)
            return -1000;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2000;
    }

    std::filesystem::path root_;
};

TEST_F(ProgramRun, RequestsWithoutAWindowEndAtOnce)
{
    EXPECT_EQ(Run({"/p", "1234"}), 0);
    EXPECT_EQ(Run({"/a"}), 0);
    EXPECT_EQ(Run({"/p", "/s"}), 0);
    EXPECT_EQ(Run({"/x"}), 255);
    EXPECT_EQ(Run({"-"}), 255);
    EXPECT_EQ(Run({"/"}), 255);
}

TEST_F(ProgramRun, ASecondInstanceEndsWithOne)
{
    // This test process stands for the instance that runs.
    HANDLE running = CreateMutexA(nullptr, TRUE, "Nocta");
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(GetLastError(), 0u);
    for (const char* mode : {"/s", "/c", "/p", "/x"})
        EXPECT_EQ(Run({mode}), 1) << mode;
    ReleaseMutex(running);
    // Released but still open: the name lives as long as its process.
    EXPECT_EQ(Run({"/p"}), 1);
}

}  // namespace
