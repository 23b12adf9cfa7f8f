// The saver as the display module of a screen-saver host: drawn into a window
// that another program owns and names, by "-window-id ID" (a preview) or by
// XSCREENSAVER_WINDOW with "-root" (a host that has blanked a monitor).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ProgramTest.h"

namespace e2e {
namespace {

const std::string kStored = SilentYellowOnDarkBlue("5");
const std::string kCounted = SilentYellowOnDarkBlue("6");
constexpr Rgb kHostGrey{128, 128, 128};

std::string Hex(WindowId window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}

Rect Intersection(Rect a, Rect b)
{
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool NearRect(Rect a, Rect b, int slack)
{
    return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack &&
           std::abs(a.width - b.width) <= slack && std::abs(a.height - b.height) <= slack;
}

class HostTest : public ProgramTest {
protected:
    // Whether the instance lock is free: a preview request ends with 0 then,
    // and with 1 while another instance holds it.
    bool InstanceLockFree() { return StartNocta({"/p", "1"}).WaitExit(10000ms) == 0; }

    // Waits until `area` of the screen shows the front-view sheep alone, laid
    // out as on a screen of the area's size.
    bool WaitForFrontViewIn(Rect area)
    {
        const SaverLook look{SaverLayout::For(area.width, area.height), kDarkBlue, kYellow,
                             area.width, area.height};
        return X().WaitForScreen(
            [&](const Screenshot& shot) { return look.FrontViewAlone(shot.Crop(area)); }, 15000ms,
            "the front-view sheep inside the host's window");
    }
};

TEST_F(HostTest, APreviewWindowShowsTheSaverLaidOutForItsSizeAndKeepsTheInput)
{
    ASSERT_TRUE(StartX({1024, 768}));
    Settings().Write(kStored);
    const Rect area{150, 100, 640, 480};
    const WindowId host = X().CreateWindow(area, kHostGrey);
    Process& saver = StartNocta({"-window-id", Hex(host)});
    ASSERT_TRUE(WaitForFrontViewIn(area));
    EXPECT_EQ(Settings().Bytes(), kStored);

    // Input over the preview is the host's, not the saver's.
    ASSERT_TRUE(UserInput().MoveMouse(area.x + 20, area.y + 20));
    ASSERT_TRUE(UserInput().MoveMouse(area.x + 40, area.y + 30));
    ASSERT_TRUE(UserInput().Click());
    ASSERT_TRUE(UserInput().Key("a"));
    EXPECT_FALSE(saver.TryWaitExit(1500ms)) << "ended on input over the host's window";

    // The host's window going away ends it as a user's close does.
    X().DestroyWindow(host);
    EXPECT_EQ(saver.WaitExit(5000ms), 0);
    EXPECT_EQ(Settings().Bytes(), kCounted);
}

TEST_F(HostTest, AHostsRootArgumentDrawsInTheWindowItNamesAndEndsOnSigterm)
{
    ASSERT_TRUE(StartX({1024, 768}));
    Settings().Write(kStored);
    const Rect area{0, 0, 1024, 768};
    const WindowId host = X().CreateWindow(area, kHostGrey);
    // xsecurelock names the window in decimal; XScreenSaver in hexadecimal.
    Process& saver = StartNocta({"-root"}, {{"XSCREENSAVER_WINDOW", std::to_string(host)}});
    ASSERT_TRUE(WaitForFrontViewIn(area));
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitExit(5000ms), 0);
    EXPECT_EQ(Settings().Bytes(), kCounted);
}

// A preview smaller than the sprite shows what the layout puts there: the
// sprite centred across and from the top, cut by the window's edges.
TEST_F(HostTest, APreviewSmallerThanTheSpriteShowsTheSheepCutByItsEdges)
{
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(kStored);
    const Rect area{300, 200, 200, 150};
    const WindowId host = X().CreateWindow(area, kHostGrey);
    Process& saver = StartNocta({"--window-id", std::to_string(host)});
    // The front view's lines, from its 400 x 400 square placed at (-100, 0).
    const Rect inkInWindow = Intersection(
        {kFrontViewInk.x - 100, kFrontViewInk.y, kFrontViewInk.width, kFrontViewInk.height},
        {0, 0, 200, 150});
    ASSERT_TRUE(X().WaitForScreen(
        [&](const Screenshot& s) {
            const auto ink = Ink(s.Crop(area), {0, 0, area.width, area.height}, kDarkBlue);
            return ink && NearRect(*ink, inkInWindow, 2);
        },
        15000ms, "the top of the front view across the small window"));
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitExit(5000ms), 0);
}

// A host starts one module per monitor at once: the first counts, the other
// covers its monitor in the screen colour, and the run is counted once.
TEST_F(HostTest, ASecondModuleShowsThePlainScreenUntilTheHostEndsIt)
{
    ASSERT_TRUE(StartX({1024, 768}));
    Settings().Write(kStored);
    const Rect left{0, 0, 512, 768};
    const Rect right{512, 0, 512, 768};
    const WindowId first = X().CreateWindow(left, kHostGrey);
    const WindowId second = X().CreateWindow(right, kHostGrey);
    Process& counting = StartNocta({"--root"}, {{"XSCREENSAVER_WINDOW", Hex(first)}});
    ASSERT_TRUE(WaitForFrontViewIn(left));
    Process& plain = StartNocta({"--root"}, {{"XSCREENSAVER_WINDOW", Hex(second)}});
    ASSERT_TRUE(X().WaitForScreen(
        [&](const Screenshot& shot) {
            return shot.CountPixels(right, kDarkBlue) == right.width * right.height;
        },
        10000ms, "the second monitor in the screen colour"));
    EXPECT_TRUE(plain.Running());

    plain.Signal(SIGTERM);
    EXPECT_EQ(plain.WaitExit(5000ms), 0);
    EXPECT_EQ(Settings().Bytes(), kStored) << "the plain screen writes nothing";
    counting.Signal(SIGTERM);
    EXPECT_EQ(counting.WaitExit(5000ms), 0);
    EXPECT_EQ(Settings().Bytes(), kCounted);
}

// A host's window that is not there: nobody would see the saver in it.
constexpr const char* kNoWindow = "0x1234567";

// Named by the host's arguments, the missing window ends the program at once
// with 2 and a line that names it; nothing is read or written, and the lock
// is free again for the next start.
TEST_F(HostTest, AWindowTheArgumentsNameThatIsNotThereEndsWithTwo)
{
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(kStored);
    const struct {
        std::vector<std::string> args;
        Environment environment;
    } cases[] = {
        {{"-window-id", kNoWindow}, {}},
        {{"--window-id", "19088743"}, {}},  // the same window, in decimal
        {{"-root"}, {{"XSCREENSAVER_WINDOW", kNoWindow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        Process& module = StartNocta(c.args, c.environment);
        EXPECT_EQ(module.WaitExit(10000ms), 2) << module.Stderr();
        EXPECT_NE(module.Stderr().find(kNoWindow), std::string::npos) << module.Stderr();
        EXPECT_EQ(Settings().Bytes(), kStored);
        EXPECT_TRUE(InstanceLockFree());
    }
}

// Named by the environment alone (a variable left behind by a host that has
// gone), the saver covers the screen on its own, and counts its run.
TEST_F(HostTest, AStaleWindowInTheEnvironmentAloneLeavesTheSaverFullScreen)
{
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(kStored);
    RestPointerAt(3, 3);
    Process& saver = StartNocta({"/s"}, {{"XSCREENSAVER_WINDOW", kNoWindow}});
    ASSERT_TRUE(WaitForSaverWindow(saver, 15000ms)) << saver.Stderr();
    ASSERT_TRUE(UserInput().Key("a"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Bytes(), kCounted);
}

// The host's window goes while the module starts, before its first frame or
// just after: whenever it goes, the module ends, with 2 and the window's
// name when it went before the module took it, with 0 and the run counted
// after, as when a host ends it; the lock is free again either way.
TEST_F(HostTest, AWindowThatGoesWhileTheModuleStartsEndsIt)
{
    ASSERT_TRUE(StartX({800, 600}));
    const Rect area{100, 100, 400, 300};
    for (const milliseconds delay : {0ms, 20ms, 60ms, 150ms, 400ms}) {
        SCOPED_TRACE(delay.count());
        Settings().Write(kStored);
        const WindowId host = X().CreateWindow(area, kHostGrey);
        Process& module = StartNocta({"-window-id", Hex(host)});
        std::this_thread::sleep_for(delay);
        X().DestroyWindow(host);
        const int status = module.WaitExit(10000ms);
        if (status == 2) {
            EXPECT_NE(module.Stderr().find(Hex(host)), std::string::npos) << module.Stderr();
            EXPECT_EQ(Settings().Bytes(), kStored);
        } else {
            EXPECT_EQ(status, 0) << module.Stderr();
            EXPECT_EQ(Settings().Bytes(), kCounted);
        }
        EXPECT_TRUE(InstanceLockFree());
    }
}

}  // namespace
}  // namespace e2e
