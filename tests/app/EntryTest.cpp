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
#include "ScreenSaverHost.h"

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

// What the screen-saver hosts ask for, ahead of the switches: their own
// arguments mean the saver; the window is the one -window-id names, else the
// one in XSCREENSAVER_WINDOW (hexadecimal or decimal).
TEST(HostRequestOf, HostArgumentsAndTheWindowTheyName)
{
    struct Case {
        std::vector<const char*> arguments;
        const char* environment;  // XSCREENSAVER_WINDOW, null: unset
        bool saverArguments;
        uintptr_t window;
    };
    const Case cases[] = {
        {{"-root"}, "0x400007", true, 0x400007},
        {{"--root"}, "4194311", true, 4194311},
        {{"-root"}, nullptr, true, 0},
        {{"/s"}, "0x2a", false, 42},
        {{}, "0X2A", false, 42},
        {{"/c"}, "0x2a", false, 42},
        {{"-window-id", "0x1c00003"}, "0x2a", true, 0x1c00003},
        {{"--window-id", "29360131"}, nullptr, true, 29360131},
        // What is no window id: the switches decide, as for any argument.
        {{"-window-id"}, nullptr, false, 0},
        {{"-window-id", "0x"}, nullptr, false, 0},
        {{"-window-id", "12ab"}, nullptr, false, 0},
        {{"-window-id", "0"}, nullptr, false, 0},
        {{"-window-id", "0x100000000"}, nullptr, false, 0},
        {{"-root"}, "", true, 0},
        {{"-root"}, "window", true, 0},
        {{"-root"}, " 42", true, 0},
        {{"/s", "-root"}, nullptr, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"nocta"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        argv.push_back(nullptr);
        if (c.environment)
            setenv("XSCREENSAVER_WINDOW", c.environment, 1);
        else
            unsetenv("XSCREENSAVER_WINDOW");
        SCOPED_TRACE(::testing::Message()
                     << (c.arguments.empty() ? "(none)" : c.arguments.front()) << " "
                     << (c.arguments.size() > 1 ? c.arguments[1] : "") << " with "
                     << (c.environment ? c.environment : "(unset)"));
        const platform::HostRequest request =
            platform::HostRequestOf(int(argv.size()) - 1, argv.data());
        EXPECT_EQ(request.saverArguments, c.saverArguments);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(request.window), c.window);
    }
    unsetenv("XSCREENSAVER_WINDOW");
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
