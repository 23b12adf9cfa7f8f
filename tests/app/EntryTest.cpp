// The entry routine: the mode the command line asks for, and whole runs of
// the program that show no window.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CommandLines.h"
#include "Entry.h"
#include "ScreenSaverHost.h"

#ifndef _WIN32
extern char** environ;
#endif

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

#ifndef _WIN32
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

#endif

// Runs the program as a host would, with a private runtime and settings folder
// (on Windows the program's own registry key, which none of these runs reaches).
class ProgramRun : public ::testing::Test {
protected:
#ifdef _WIN32
    int Run(const std::vector<std::string>& arguments)
    {
        // The program's path as Wine and Windows both take it.
        std::wstring commandLine = L"\"";
        for (const char c : std::string(NOCTA_PROGRAM))
            commandLine += c == '/' ? L'\\' : wchar_t(c);
        commandLine += L"\"";
        for (const std::string& argument : arguments)
            commandLine += L" " + std::wstring(argument.begin(), argument.end());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process))
            return -1000;
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return int(code & 0xFF);  // as a POSIX shell reads -1: 255
    }
#else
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

    void TearDown() override
    {
        std::filesystem::remove_all(root_);
    }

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
#endif
};

TEST_F(ProgramRun, RequestsWithoutAWindowEndAtOnce)
{
    for (const nocta::cases::Request& request : nocta::cases::kRequestsThatShowNothing)
        EXPECT_EQ(Run(request.args), request.exitCode)
            << nocta::cases::Describe("nocta", request.args);
}

TEST_F(ProgramRun, ASecondInstanceEndsWithOne)
{
    // This test process stands for the instance that runs.
    HANDLE running = CreateMutexA(nullptr, TRUE, "Nocta");
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(GetLastError(), 0u);
    for (const std::vector<std::string>& args : nocta::cases::kSecondStarts)
        EXPECT_EQ(Run(args), 1) << nocta::cases::Describe("nocta", args);
    ReleaseMutex(running);
    // Released but still open: the name lives as long as its process.
    EXPECT_EQ(Run({"/p"}), 1);
#ifdef _WIN32
    CloseHandle(running);
#endif
}

// An instance lock that cannot be made ends the program as a second instance
// does: at once, silently, with 1, in every mode.
TEST_F(ProgramRun, AnInstanceLockThatCannotBeMadeEndsWithOne)
{
#ifdef _WIN32
    // An object of another kind holds the name, so no mutex of that name can be made.
    HANDLE other = CreateEventA(nullptr, TRUE, FALSE, "Nocta");
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(CreateMutexA(nullptr, TRUE, "Nocta"), nullptr);
    for (const std::vector<std::string>& args : nocta::cases::kSecondStarts)
        EXPECT_EQ(Run(args), 1) << nocta::cases::Describe("nocta", args);
    CloseHandle(other);
#else
    // The lock's file in the runtime folder cannot be opened: a folder stands
    // there, or a link, which the lock never follows. (Root may write where
    // the permissions forbid it, so a read-only folder would not stop it.)
    const std::filesystem::path lock = root_ / "runtime" / "Nocta.mutex";
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder in its place" : "a link in its place");
        if (folder)
            std::filesystem::create_directory(lock);
        else
            std::filesystem::create_symlink(root_ / "elsewhere.mutex", lock);
        for (const std::vector<std::string>& args : nocta::cases::kSecondStarts)
            EXPECT_EQ(Run(args), 1) << nocta::cases::Describe("nocta", args);
        EXPECT_FALSE(std::filesystem::exists(root_ / "elsewhere.mutex")) << "made through the link";
        EXPECT_TRUE(std::filesystem::is_empty(root_ / "config")) << "the settings are not touched";
        std::filesystem::remove(lock);
    }
#endif
}

}  // namespace
