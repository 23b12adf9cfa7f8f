// The program started as the system starts a screen saver: the switch decides
// the mode, and one instance at a time runs.
#include <gtest/gtest.h>

#include "CommandLines.h"
#include "ProgramTest.h"

namespace e2e {
namespace {

std::string Describe(const std::vector<std::string>& args)
{
    return nocta::cases::Describe("nocta", args);
}

using CommandLineTest = ProgramTest;

TEST_F(CommandLineTest, RequestsThatShowNothingEndAtOnceWithTheirCode)
{
    ASSERT_TRUE(StartX({800, 600}));
    for (const nocta::cases::Request& start : nocta::cases::kRequestsThatShowNothing) {
        SCOPED_TRACE(Describe(start.args));
        MapWatch shown(Server());
        Process& program = StartNocta(start.args);
        EXPECT_EQ(WindowsUntilExit(program, shown, 10000ms), std::vector<WindowInfo>{})
            << "it showed a window";
        EXPECT_EQ(program.WaitExit(0ms), start.exitCode);
    }
    EXPECT_FALSE(Settings().Exists()) << "none of them touches the settings";
}

TEST_F(CommandLineTest, SecondStartInAnyModeWhileTheSaverRunsEndsWithOne)
{
    ASSERT_TRUE(StartX({800, 600}));
    RestPointerAt(3, 3);
    Process& saver = StartNocta({"/s"});
    ASSERT_TRUE(WaitForSaverWindow(saver, 15000ms));
    const std::string storedWhileRunning = Settings().Bytes();

    for (const std::vector<std::string>& args : nocta::cases::kSecondStarts) {
        SCOPED_TRACE(Describe(args));
        MapWatch shown(Server());
        Process& second = StartNocta(args);
        EXPECT_EQ(WindowsUntilExit(second, shown, 10000ms), std::vector<WindowInfo>{})
            << "it showed a window";
        EXPECT_EQ(second.WaitExit(0ms), 1);
    }
    EXPECT_EQ(Settings().Bytes(), storedWhileRunning) << "the second starts write nothing";

    ASSERT_TRUE(saver.Running());
    ASSERT_TRUE(FindSaverWindow(saver)) << "the first saver is still on screen";
    ASSERT_TRUE(UserInput().Key("Escape"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    // Its name is free again once it has ended.
    Process& after = StartNocta({"/p", "1234"});
    EXPECT_EQ(after.WaitExit(10000ms), 0);
}

// A Wayland compositor named in WAYLAND_DISPLAY that does not answer: with an
// X display beside it the saver shows there; alone it gives the program's
// error instead of the toolkit's abort.
TEST_F(CommandLineTest, AWaylandDisplayThatDoesNotAnswerLeavesTheXDisplayOrTheProgramsError)
{
    ASSERT_TRUE(StartX({800, 600}));
    // No platform named: the toolkit's own choice, as on a desktop.
    const Environment desktop = {{"QT_QPA_PLATFORM", ""},
                                 {"WAYLAND_DISPLAY", "/nonexistent/wayland-0"}};
    for (const char* name : {"/nonexistent/wayland-0", "wayland-nocta-none"}) {
        SCOPED_TRACE(name);
        Process& alone = StartNocta(
            {"/s"}, {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", name}, {"DISPLAY", ""}});
        EXPECT_EQ(alone.WaitExit(10000ms), 0) << alone.Stderr();
        EXPECT_NE(alone.Stderr().find("画面に接続できません。WAYLAND_DISPLAY を確かめてください"),
                  std::string::npos)
            << alone.Stderr();
    }
    EXPECT_FALSE(Settings().Exists()) << "nothing is read or written without a display";

    RestPointerAt(3, 3);
    Process& saver = StartNocta({"/s"}, desktop);
    ASSERT_TRUE(WaitForSaverWindow(saver, 15000ms)) << saver.Stderr();
    ASSERT_TRUE(UserInput().Key("Escape"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Value("Times"), "1");
}

// No display at all: none named, or one where no server answers. Each mode
// that shows a window ends with the program's own error instead of the
// toolkit's abort, with 0 as after any error it reports; the requests that show
// nothing need no display. Nothing is read or written.
TEST_F(CommandLineTest, WithoutADisplayTheProgramSaysSoAndEnds)
{
    struct Case {
        std::vector<std::string> args;
        bool needsADisplay;
    };
    for (const char* display : {"", ":64999", "unix:64998.0"}) {
        for (const Case& c : {Case{{"/s"}, true}, Case{{"/c"}, true}, Case{{}, true},
                              Case{{"/p", "1234"}, false}}) {
            SCOPED_TRACE(Describe(c.args) + " with DISPLAY=" + display);
            Process& program = StartNocta(
                c.args, {{"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", display}});
            EXPECT_EQ(program.WaitExit(10000ms), 0) << program.Stderr();
            const bool said =
                program.Stderr().find("画面に接続できません。DISPLAY を確かめてください") !=
                std::string::npos;
            EXPECT_EQ(said, c.needsADisplay) << program.Stderr();
        }
    }
    EXPECT_FALSE(Settings().Exists()) << "nothing is read or written without a display";
}

}  // namespace
}  // namespace e2e
