// What the tests of the real program share: where the saver puts things on a
// screen of a given size, what its stages look like in a screenshot, and the
// windows it opens (the saver, the settings dialog, the platform's boxes).
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "NoctaTest.h"

namespace e2e {

using Clock = std::chrono::steady_clock;

// The time since `start`, in whole milliseconds.
inline milliseconds Since(Clock::time_point start)
{
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Colours as the settings store them (0x00BBGGRR, in decimal) and as the
// screen shows them.
inline constexpr uint32_t kDarkBlueNumber = 0x660000;  // 6684672
inline constexpr uint32_t kYellowNumber = 0x00FFFF;    // 65535
inline constexpr Rgb kDarkBlue = Rgb::FromColorRef(kDarkBlueNumber);
inline constexpr Rgb kYellow = Rgb::FromColorRef(kYellowNumber);

// The intro and the counting tick follow the saver's timers: the title about
// 1 s after the window is made, the credits from about 2 s, the bare screen
// from about 6 s, the first count at about 10 s. Timers may fire a little
// early (by up to 5 % of their interval, and the intro's add up over six
// ticks), so nothing may come earlier than these after the program was
// started; later is only a loaded machine.
inline constexpr std::chrono::milliseconds kTitleAfter{900};
inline constexpr std::chrono::milliseconds kCreditsAfter{1800};
inline constexpr std::chrono::milliseconds kBlankAfter{5600};
inline constexpr std::chrono::milliseconds kCountAfter{9400};
// How late a stage may be on a loaded machine, after the one before it.
inline constexpr std::chrono::milliseconds kSlack{6000};

// What is left of the wait for a stage due `after` the program's start, with
// its slack, counted from the saver's first frame: its timers start with its
// window, and the time the program (or Wine) took to get there says nothing
// of them.
inline milliseconds StageTimeout(Clock::time_point firstFrame, milliseconds after)
{
    return std::max(milliseconds(0), after + kSlack - Since(firstFrame));
}

// A settings file of yellow captions on a dark blue screen, silent, with
// `times` runs counted.
std::string SilentYellowOnDarkBlue(const char* times);

// The saver's title ("ミルカノン"), the caption of its error boxes.
inline constexpr const char* kSaverTitle = "ミルカノン";
// The settings dialog's caption.
inline constexpr const char* kDialogCaption = "ミルカノン設定";

// Where the saver window places the sheep and its captions on a W x H screen.
struct SaverLayout {
    Rect image;           // Image1 once it holds a 400 x 400 frame
    int introCaptionTop;  // Label2 during the intro, and Label1 until it ends
    int countCaptionTop;  // Label1 after the intro
    static SaverLayout For(int width, int height);
};

// The lines of the front-view sprite lie in this part of its 400 x 400
// square (measured once from the sprite as the saver draws it); the leaping
// sprite's start at this column and are this wide.
inline constexpr Rect kFrontViewInk{60, 91, 280, 283};
inline constexpr int kLeapingInkLeft = 26;
inline constexpr int kLeapingInkWidth = 350;

// The smallest rectangle of `area` holding every pixel that is not `background`.
std::optional<Rect> Ink(const Screenshot& shot, Rect area, Rgb background);
// The same for the pixels of exactly `colour`.
std::optional<Rect> PixelsOf(const Screenshot& shot, Rect area, Rgb colour);

// What one saver run is expected to look like.
struct SaverLook {
    SaverLayout layout;
    Rgb screen;
    Rgb caption;
    int width;
    int height;

    // Only the front-view sheep, in its place, on the screen colour.
    bool FrontViewAlone(const Screenshot& shot) const;
    // The rows the intro caption lies in, and in a grab of those rows alone
    // the caption: two lines for the title, four for the credits.
    Rect IntroCaptionBand() const;
    bool TitleInBand(const Screenshot& band) const;
    bool CreditsInBand(const Screenshot& band) const;
    // Nothing but the screen colour.
    bool Blank(const Screenshot& shot) const;
    // The leaping sheep in its place, above or behind the count caption.
    bool Leaping(const Screenshot& shot) const;
    // The count caption under the sheep, centred; nothing when it is not there.
    std::optional<Rect> CountCaption(const Screenshot& shot) const;
};

// A desktop of two 1024 x 768 monitors side by side, the primary one on the
// right: an external screen right of a laptop's.
inline constexpr Rect kLeftMonitor{0, 0, 1024, 768};
inline constexpr Rect kRightPrimaryMonitor{1024, 0, 1024, 768};
ServerOptions PrimaryMonitorOnTheRight(bool withWindowManager = false);

// Equal bytes; otherwise where they part, not megabytes of text.
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected);

// The fixture of the program's own tests.
class ProgramTest : public NoctaTest {
protected:
    // The saver's window: the process's viewable window covering the whole screen.
    std::optional<WindowInfo> FindSaverWindow(Process& process);
    std::optional<WindowInfo> WaitForSaverWindow(Process& process, milliseconds timeout);
    // A message or error box of the process: a viewable window of its own
    // captioned `caption` that does not cover the screen.
    std::optional<WindowInfo> FindBox(Process& process, const std::string& caption);
    // Every window the process mapped from the start of `watch` (made before
    // the process is started) until it ends or `timeout` passes, and every
    // window that had gone before the server could say whose it was.
    std::vector<WindowInfo> WindowsUntilExit(Process& process, MapWatch& watch,
                                             milliseconds timeout);
    // Answers each box captioned `caption` with Return until the process
    // ends; the number of boxes answered. Fails the test when it still runs
    // after `timeout`.
    int AnswerBoxesUntilExit(Process& process, const std::string& caption, milliseconds timeout);
    // The sizes of the clips captured so far, in play order.
    std::vector<uintmax_t> CaptureSizes() const;
    // The sink is handed a clip in pieces as it plays: waits until the clips
    // captured are complete and have these sizes; a timeout fails the test
    // with the sizes there are.
    bool WaitForClips(const std::vector<uintmax_t>& sizes);

    // Puts the pointer at (x, y) and waits until the server has it there, so
    // that the saver takes that point as where the pointer rests.
    void RestPointerAt(int x, int y);

    // Waits until the saver shows its front view, alone, with no cursor.
    bool WaitForFrontView(Process& saver, const SaverLook& look,
                          milliseconds windowTimeout = milliseconds(15000));
    // Waits for the first count (or the next one): the leaping sheep with the
    // caption centred under it. The caption's box, or nothing.
    std::optional<Rect> WaitForCount(const SaverLook& look, milliseconds timeout);
    // The intro after the front view, first seen at `firstFrame`, of a
    // program started at `started`: the title, the credits and the bare
    // screen colour, each at its time and silent, then the first count at its
    // time with its caption just under the sprite, whose box goes to `caption`.
    void ExpectIntroThenFirstCount(const SaverLook& look, Clock::time_point started,
                                   Clock::time_point firstFrame, std::optional<Rect>& caption);
};

// The bleat as the player receives it: 14848 samples of 16-bit mono, at
// 11025 a second.
inline constexpr uintmax_t kBleatBytes = 29696;
inline constexpr milliseconds kBleatLength{14848 * 1000 / 11025};

}  // namespace e2e
