/*
 * Turns the program's windows, screen pixels and captured clips into waits and checks that the
 * end-to-end tests share. SaverLayout::For computes where things belong on a screen of a given
 * size, the SaverLook predicates compare a screenshot with those places and colours, and the
 * ProgramTest methods poll the X server with these predicates until they hold or time runs out. A
 * run is followed in order: the saver's window, the front view, the intro's captions, the bare
 * screen, the first count. Several waits record a failure and still return, so callers have to
 * look at the result before going on.
 */
#include "ProgramTest.h"

#include <algorithm>
#include <cstdlib>

namespace e2e {

// The colours written here are the numbers kYellow and kDarkBlue are made from, so a test can
// compare screen pixels with those constants directly.
std::string SilentYellowOnDarkBlue(const char* times)
{
    return SettingsFile::Compose({{"Times", times},
                                  {"FontSize", "24"},
                                  {"FontColor", std::to_string(kYellowNumber)},
                                  {"ScreenColor", std::to_string(kDarkBlueNumber)},
                                  {"SoundSw", "0"}});
}

// On 800 x 600 the spare 200 rows put the sprite at (200, 66), the intro caption at 416 and the
// count at 466, the sprite's bottom edge. On 640 x 480 the sprite sits at (120, 0) and the
// captions at 300 and 350, so both lie over the sprite's square, which ends at 400.
SaverLayout SaverLayout::For(int width, int height)
{
    SaverLayout layout;
    const bool tall = height > 599;
    const int top = tall ? (height - 400) / 3 : 0;
    layout.image = {(width - 400) / 2, top, 400, 400};
    layout.introCaptionTop = top + (tall ? 350 : 300);
    layout.countCaptionTop = top + (tall ? 400 : 350);
    return layout;
}

// The two monitors share one 2048 x 768 screen. The widths are added but the height comes from the
// left monitor alone, so both must stay equally high.
ServerOptions PrimaryMonitorOnTheRight(bool withWindowManager)
{
    ServerOptions options(kLeftMonitor.width + kRightPrimaryMonitor.width, kLeftMonitor.height,
                          withWindowManager);
    const auto monitor = [](Rect bounds, bool primary) {
        return Monitor{bounds.x, bounds.y, bounds.width, bounds.height, primary};
    };
    options.monitors = {monitor(kLeftMonitor, false), monitor(kRightPrimaryMonitor, true)};
    return options;
}

testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected) return testing::AssertionSuccess();
    // The form with both ends stops at the shorter string. When one string is a prefix of the
    // other, the offset equals the shorter length, for which substr gives an empty string instead
    // of throwing.
    const auto parted =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    const size_t at = static_cast<size_t>(parted.first - actual.begin());
    return testing::AssertionFailure()
           << actual.size() << " bytes where " << expected.size()
           << " were expected, differing from byte " << at << ": "
           << testing::PrintToString(actual.substr(at, 60)) << " instead of "
           << testing::PrintToString(expected.substr(at, 60));
}

std::optional<Rect> Ink(const Screenshot& shot, Rect area, Rgb background)
{
    return shot.BoundingBox(area, [background](Rgb pixel) { return pixel != background; });
}

std::optional<Rect> PixelsOf(const Screenshot& shot, Rect area, Rgb colour)
{
    return shot.BoundingBox(area, [colour](Rgb pixel) { return pixel == colour; });
}

namespace {

Rect Shifted(Rect rect, int dx, int dy)
{
    return {rect.x + dx, rect.y + dy, rect.width, rect.height};
}

// Compares the four edges rather than position and size, so with a slack of 2 a width may differ
// by as much as 4 when both sides move apart.
bool Near(Rect a, Rect b, int slack)
{
    return std::abs(a.x - b.x) <= slack && std::abs(a.y - b.y) <= slack &&
           std::abs(a.Right() - b.Right()) <= slack && std::abs(a.Bottom() - b.Bottom()) <= slack;
}

// Two lines of the intro caption's 32-pixel font stay well under this; four do not.
constexpr int kTwoLinesHigh = 100;

}  // namespace

// The box is taken over the whole screen, so one stray pixel outside the sprite stretches it and
// fails the match. On 800 x 600 the expected box starts at (260, 157), which is (200, 66) plus
// (60, 91).
bool SaverLook::FrontViewAlone(const Screenshot& shot) const
{
    const auto ink = Ink(shot, shot.Bounds(), screen);
    return ink && Near(*ink, Shifted(kFrontViewInk, layout.image.x, layout.image.y), 2);
}

Rect SaverLook::IntroCaptionBand() const
{
    return {0, layout.introCaptionTop, width, 200};
}

// Without a caption pixel both this and CreditsInBand are false, so a band that is still empty
// counts as neither stage.
bool SaverLook::TitleInBand(const Screenshot& band) const
{
    const auto text = PixelsOf(band, band.Bounds(), caption);
    return text && text->height < kTwoLinesHigh;
}

bool SaverLook::CreditsInBand(const Screenshot& band) const
{
    const auto text = PixelsOf(band, band.Bounds(), caption);
    return text && text->height >= kTwoLinesHigh;
}

bool SaverLook::Blank(const Screenshot& shot) const
{
    return !Ink(shot, shot.Bounds(), screen).has_value();
}

bool SaverLook::Leaping(const Screenshot& shot) const
{
    // Above the caption's top only: on short screens the caption lies over
    // the sprite's square, and a white caption looks like the sprite's lines.
    Rect area = layout.image;
    // Cuts nothing on a tall screen, where the count starts at the sprite's bottom edge; on a
    // 480-row screen it leaves 350 of the 400 rows.
    area.height = std::min(area.Bottom(), layout.countCaptionTop) - area.y;
    const Rgb background = screen;
    const Rgb text = caption;
    // Caption-coloured pixels are left out of the box unless the caption is white, as the sprite's
    // own lines would then vanish with them.
    const auto ink = shot.BoundingBox(
        area, [&](Rgb pixel) { return pixel != background && (text == kWhite || pixel != text); });
    // The box's top and height are not compared, since the cut above changes them with the
    // screen's height.
    return ink && std::abs(ink->x - (layout.image.x + kLeapingInkLeft)) <= 2 &&
           std::abs(ink->width - kLeapingInkWidth) <= 4;
}

// The centring test also turns away caption-coloured pixels that are not the caption. On an
// 800-wide screen the middle of the box must lie within 394 to 406.
std::optional<Rect> SaverLook::CountCaption(const Screenshot& shot) const
{
    const Rect band{0, layout.countCaptionTop, width, 120};
    const auto text = PixelsOf(shot, band, caption);
    if (!text) return std::nullopt;
    const int centre = text->x + text->width / 2;
    if (std::abs(centre - width / 2) > 6) return std::nullopt;
    return text;
}

std::optional<WindowInfo> ProgramTest::FindSaverWindow(Process& process)
{
    WindowMatch match;
    match.pid = process.Pid();
    const Rect screen{0, 0, X().ScreenWidth(), X().ScreenHeight()};
    match.extra = [screen](const WindowInfo& window) { return window.bounds == screen; };
    match.extraDescription = "the size of the screen";
    return X().FindWindow(match);
}

std::optional<WindowInfo> ProgramTest::WaitForSaverWindow(Process& process, milliseconds timeout)
{
    std::optional<WindowInfo> found;
    // The predicate stores the window it finds, so the one returned is the very one that ended the
    // wait.
    if (PollUntil([&] { return (found = FindSaverWindow(process)).has_value(); }, timeout))
        return found;
    ADD_FAILURE() << "no full-screen window of " << process.Describe() << " within "
                  << timeout.count() << " ms; windows now:" << X().DescribeWindows();
    return std::nullopt;
}

// The box must be smaller than the screen in both directions, which keeps a full-screen window
// with the same caption from being taken for a box.
std::optional<WindowInfo> ProgramTest::FindBox(Process& process, const std::string& caption)
{
    WindowMatch match;
    match.pid = process.Pid();
    match.name = caption;
    const Rect screen{0, 0, X().ScreenWidth(), X().ScreenHeight()};
    match.extra = [screen](const WindowInfo& window) {
        return window.topLevel && window.bounds.width < screen.width &&
               window.bounds.height < screen.height;
    };
    match.extraDescription = "the size of a box";
    return X().FindWindow(match);
}

std::vector<WindowInfo> ProgramTest::WindowsUntilExit(Process& process, MapWatch& watch,
                                                      milliseconds timeout)
{
    EXPECT_TRUE(watch.Watching());
    // The result is dropped: a process still running at the timeout does not fail the test here,
    // so a caller that needs the exit has to check it.
    PollUntil([&] { return !process.Running(); }, timeout);
    std::vector<WindowInfo> shown;
    for (const auto& window : watch.Mapped()) {
        // A pid of 0 stands for a window whose owner could not be told; it is kept so that a
        // short-lived window is not silently missed.
        if (window.pid == 0 || window.pid == process.Pid()) shown.push_back(window);
    }
    return shown;
}

int ProgramTest::AnswerBoxesUntilExit(Process& process, const std::string& caption,
                                      milliseconds timeout)
{
    int answered = 0;
    std::optional<WindowId> lastAnswered;
    const bool ended = PollUntil(
        [&] {
            if (!process.Running()) return true;
            const auto box = FindBox(process, caption);
            // One Return per box: a box that is still closing is not a new one.
            if (box && box->id != lastAnswered) {
                // The id is remembered only once the key was sent, so a failed key press is tried
                // again at the next poll.
                if (UserInput().Key("Return")) {
                    ++answered;
                    lastAnswered = box->id;
                }
            }
            return false;
        },
        timeout);
    if (!ended) {
        ADD_FAILURE() << process.Describe() << " still runs " << timeout.count()
                      << " ms later; windows now:" << X().DescribeWindows();
    }
    return answered;
}

std::vector<uintmax_t> ProgramTest::CaptureSizes() const
{
    std::vector<uintmax_t> sizes;
    for (const auto& clip : SoundCaptures()) {
        std::error_code error;
        // With an error code, file_size returns the largest uintmax_t instead of throwing. Such a
        // size matches no real clip, so WaitForClips simply polls again.
        sizes.push_back(std::filesystem::file_size(clip, error));
    }
    return sizes;
}

bool ProgramTest::WaitForClips(const std::vector<uintmax_t>& sizes)
{
    // The whole list is compared, so a clip too many, a different order or a clip still being
    // written keeps the wait going.
    if (PollUntil([&] { return CaptureSizes() == sizes; }, 5000ms)) return true;
    std::string seen;
    for (const auto size : CaptureSizes())
        seen += " " + std::to_string(size);
    ADD_FAILURE() << "the clips captured have the sizes" << seen;
    return false;
}

// A failed ASSERT leaves only this method, so the caller runs on unless it checks for a failure
// itself.
void ProgramTest::RestPointerAt(int x, int y)
{
    ASSERT_TRUE(UserInput().MoveMouse(x, y));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return X().PointerPosition() == Point{x, y};
        },
        5000ms, "the pointer to rest where it was put"));
}

bool ProgramTest::WaitForFrontView(Process& saver, const SaverLook& look,
                                   milliseconds windowTimeout)
{
    if (!WaitForSaverWindow(saver, windowTimeout)) return false;
    Screenshot shot;
    if (!X().WaitForScreen([&](const Screenshot& s) { return look.FrontViewAlone(s); }, 10000ms,
                           "the front-view sheep alone in its place", &shot)) {
        const auto ink = Ink(shot, shot.Bounds(), look.screen);
        ADD_FAILURE() << "what is drawn on " << look.screen << " lies at " << (ink ? *ink : Rect{})
                      << "; the front view belongs at "
                      << Rect{look.layout.image.x + kFrontViewInk.x,
                              look.layout.image.y + kFrontViewInk.y, kFrontViewInk.width,
                              kFrontViewInk.height};
        return false;
    }
    // A cursor still visible is recorded as a failure, yet the method returns true, because the
    // front view was seen and the later stages can still be followed.
    EXPECT_TRUE(WaitUntil([&] { return X().CursorHidden(); }, 5000ms,
                          "the cursor to be hidden over the saver"));
    return true;
}

std::optional<Rect> ProgramTest::WaitForCount(const SaverLook& look, milliseconds timeout)
{
    std::optional<Rect> caption;
    X().WaitForScreen(
        [&](const Screenshot& shot) {
            // The caption is looked for only once the sprite leaps, and finding it ends the wait,
            // so after a timeout the result is empty.
            return look.Leaping(shot) && (caption = look.CountCaption(shot)).has_value();
        },
        timeout, "the leaping sheep over the count caption");
    return caption;
}

// Lower bounds are measured from the program's start and most timeouts from the first frame, so a
// slow start cannot make a stage look early or use up its slack. For the title, a call 400 ms
// after the first frame leaves 900 + 6000 - 400 = 6500 ms. A failed ASSERT returns early, and
// before the count is reached `caption` is left as it was passed in.
void ProgramTest::ExpectIntroThenFirstCount(const SaverLook& look, Clock::time_point started,
                                            Clock::time_point firstFrame,
                                            std::optional<Rect>& caption)
{
    // The title is up for a second only: the grabs take the caption's rows alone.
    const Rect band = look.IntroCaptionBand();
    ASSERT_TRUE(X().WaitForScreen(
        band, [&](const Screenshot& s) { return look.TitleInBand(s); },
        StageTimeout(firstFrame, kTitleAfter), "the title under the sheep"));
    EXPECT_GE(Since(started), kTitleAfter);

    // This wait begins when the title has been seen, so the plain slack is enough.
    ASSERT_TRUE(X().WaitForScreen(
        band, [&](const Screenshot& s) { return look.CreditsInBand(s); }, kSlack,
        "the credits under the sheep"));
    EXPECT_GE(Since(started), kCreditsAfter);

    ASSERT_TRUE(X().WaitForScreen([&](const Screenshot& s) { return look.Blank(s); },
                                  StageTimeout(firstFrame, kBlankAfter), "the bare screen colour"));
    EXPECT_GE(Since(started), kBlankAfter);
    EXPECT_TRUE(SoundCaptures().empty()) << "the intro plays nothing";

    caption = WaitForCount(look, StageTimeout(firstFrame, kCountAfter));
    ASSERT_TRUE(caption);
    EXPECT_GE(Since(started), kCountAfter);
    EXPECT_GE(caption->y, look.layout.countCaptionTop);
    EXPECT_LT(caption->y, look.layout.countCaptionTop + 20) << "just under the sprite";
}

}  // namespace e2e
