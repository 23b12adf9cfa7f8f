// The saver as the display module of a screen-saver host: drawn into a window
// that another program owns and names, by "-window-id ID" (a preview) or by
// XSCREENSAVER_WINDOW with "-root" (a host that has blanked a monitor).
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

}  // namespace
}  // namespace e2e
