// The Windows program, nocta.scr, under Wine on a screen of its own: the same
// saver as the Linux program's, seen through screenshots, ended by real X
// input, and its runs counted in the registry of the Wine prefix.
#include <gtest/gtest.h>

#include "BadSettings.h"
#include "CommandLines.h"
#include "ProgramTest.h"

namespace e2e {
namespace {

std::string StoredYellowOnDarkBlue(const char* times, const char* soundSw = "0")
{
    return SettingsFile::Compose({{"Times", times},
                                  {"FontSize", "24"},
                                  {"FontColor", std::to_string(kYellowNumber)},
                                  {"ScreenColor", std::to_string(kDarkBlueNumber)},
                                  {"SoundSw", soundSw}});
}

constexpr milliseconds kCountPeriod{10000};

// Wine's first program of a test also starts its server and its own system
// programs: the saver's window comes later than on Linux.
constexpr milliseconds kWindowTimeout{40000};

class WineSaverTest : public ProgramTest {
protected:
    void SetUp() override
    {
        if (WindowsProgram().empty()) GTEST_SKIP() << "this build has no Windows program";
    }

    SaverLook Look()
    {
        return {SaverLayout::For(Server().Width(), Server().Height()), kDarkBlue, kYellow,
                Server().Width(), Server().Height()};
    }

    // Stores yellow captions on dark blue with `times` runs counted, rests
    // the pointer in the corner and starts the saver with /s, at `started`.
    Process& StartSaver(const char* times, const char* soundSw = "0")
    {
        WriteWineSettings(StoredYellowOnDarkBlue(times, soundSw));
        RestPointerAt(3, 3);
        started_ = Clock::now();
        return StartNoctaUnderWine({"/s"});
    }
    Clock::time_point started_;

    // Wine's saver window comes later: Wine starts its server and its own
    // programs first.
    bool WaitForFrontView(Process& saver, const SaverLook& look)
    {
        return ProgramTest::WaitForFrontView(saver, look, kWindowTimeout);
    }

    // Once Wine has ended and written the registry: the stored Times.
    std::optional<std::string> StoredTimes()
    {
        EXPECT_TRUE(EndWine()) << "Wine still ran after the saver had ended";
        return WineSettings().Value("Times");
    }
};

// The basic run, with no window manager and under one: stored colours, every
// stage of the intro at its time, the first count with its bleat, and a key
// release that ends it and counts the run. Wine's windows are unmanaged, so a
// window manager has no say in where the saver lies or what has the keyboard.
class WineSaverStagesTest : public WineSaverTest, public testing::WithParamInterface<bool> {};

TEST_P(WineSaverStagesTest, ShowsEveryStageAtItsTimeAndEndsOnAKeyRelease)
{
    ASSERT_TRUE(StartX({1024, 768, GetParam()}));
    const SaverLook look = Look();
    ASSERT_EQ(look.layout.image, (Rect{312, 122, 400, 400}));

    Process& saver = StartSaver("5", "1");
    ASSERT_TRUE(WaitForFrontView(saver, look));
    const auto firstFrame = Clock::now();

    std::optional<Rect> caption;
    ASSERT_NO_FATAL_FAILURE(ExpectIntroThenFirstCount(look, started_, firstFrame, caption));
    // 24 points: about 32 pixels from the top of ひ to the foot of 匹.
    EXPECT_GE(caption->height, 20);
    EXPECT_LE(caption->height, 40);
    EXPECT_TRUE(WaitForClips({kBleatBytes})) << "the count's bleat";

    ASSERT_TRUE(UserInput().Key("a"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(StoredTimes(), "6") << "the run is counted";
    const SettingsFile stored = WineSettings();
    EXPECT_EQ(stored.Value("FontSize"), "24") << "and nothing else changes";
    EXPECT_EQ(stored.Value("FontColor"), std::to_string(kYellowNumber));
    EXPECT_EQ(stored.Value("ScreenColor"), std::to_string(kDarkBlueNumber));
    EXPECT_EQ(stored.Value("SoundSw"), "1");
}

INSTANTIATE_TEST_SUITE_P(Wine, WineSaverStagesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

// The end of the session (wineboot --end-session sends every window
// WM_QUERYENDSESSION and WM_ENDSESSION) closes the saver as a key release
// does, the run counted before the system may end the process.
TEST_F(WineSaverTest, TheSessionsEndClosesItAsItsUserWouldAndCountsTheRun)
{
    ASSERT_TRUE(StartX({800, 600}));
    const SaverLook look = Look();
    Process& saver = StartSaver("5");
    ASSERT_TRUE(WaitForFrontView(saver, look));
    EXPECT_EQ(EndWineSession(), 0);
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(StoredTimes(), "6") << "the run is counted";
}

// Neither a right nor a middle click, nor a key held down (the server repeats
// it), ends the saver; the key's release does.
TEST_F(WineSaverTest, OtherButtonsAndAHeldKeyDoNotEndItTheKeysReleaseDoes)
{
    ASSERT_TRUE(StartX({800, 600}));
    const SaverLook look = Look();
    ASSERT_EQ(look.layout.image, (Rect{200, 66, 400, 400}));
    Process& saver = StartSaver("5");
    ASSERT_TRUE(WaitForFrontView(saver, look));

    for (const int button : {3, 2}) {
        ASSERT_TRUE(UserInput().Click(button));
        EXPECT_FALSE(saver.TryWaitExit(1000ms).has_value())
            << "a click of button " << button << " ended the saver";
    }
    ASSERT_TRUE(UserInput().KeyDown("a"));
    EXPECT_FALSE(saver.TryWaitExit(2000ms).has_value()) << "a key held down ended the saver";
    ASSERT_TRUE(UserInput().KeyUp("a"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(StoredTimes(), "6");
}

// The first count on a short screen, silent with SoundSw 2 (only 1 means
// sound on), with the pointer resting all along; moves and a left click over
// the sheep do not end it, a move onto the bare screen does.
TEST_F(WineSaverTest, CountsOnAShortScreenAndInputOverTheSheepDoesNotEndIt)
{
    ASSERT_TRUE(StartX({800, 600}));
    const SaverLook look = Look();
    Process& saver = StartSaver("41", "2");
    ASSERT_TRUE(WaitForFrontView(saver, look));
    const auto firstFrame = Clock::now();

    const auto caption = WaitForCount(look, StageTimeout(firstFrame, kCountAfter));
    ASSERT_TRUE(caption);
    EXPECT_GE(Since(started_), kCountAfter);
    EXPECT_GE(caption->y, look.layout.countCaptionTop);
    EXPECT_LT(caption->y, look.layout.countCaptionTop + 20) << "just under the sprite";
    EXPECT_FALSE(PollUntil([&] { return !SoundCaptures().empty(); }, 2000ms))
        << "a clip was played with SoundSw 2";
    ASSERT_TRUE(saver.Running()) << "the pointer never moved";

    for (const Point over : {Point{400, 200}, Point{250, 120}, Point{560, 430}}) {
        ASSERT_TRUE(UserInput().MoveMouse(over.x, over.y));
        EXPECT_FALSE(saver.TryWaitExit(500ms).has_value())
            << "a move over the sheep to " << over << " ended the saver";
    }
    ASSERT_TRUE(UserInput().Click(1));
    EXPECT_FALSE(saver.TryWaitExit(1000ms).has_value()) << "a left click on the sheep ended it";

    ASSERT_TRUE(UserInput().MoveMouse(10, 580)) << "onto the bare screen";
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(StoredTimes(), "42");
}

// A left button pressed is not yet the end; its release is.
TEST_F(WineSaverTest, EndsOnALeftClicksRelease)
{
    ASSERT_TRUE(StartX({800, 600}));
    Process& saver = StartSaver("0");
    ASSERT_TRUE(WaitForFrontView(saver, Look()));

    ASSERT_TRUE(UserInput().ButtonDown(1));
    EXPECT_FALSE(saver.TryWaitExit(1000ms).has_value()) << "the left press alone ended it";
    ASSERT_TRUE(UserInput().ButtonUp(1));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(StoredTimes(), "1");
}

// The pointer resting where it was when the saver started does not end it;
// a move of one pixel does.
TEST_F(WineSaverTest, EndsOnAOnePixelMove)
{
    ASSERT_TRUE(StartX({800, 600}));
    Process& saver = StartSaver("32000");
    ASSERT_TRUE(WaitForFrontView(saver, Look()));

    EXPECT_FALSE(saver.TryWaitExit(2000ms).has_value())
        << "the pointer resting where it was ended the saver";
    ASSERT_TRUE(UserInput().MoveMouseBy(0, 1));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(StoredTimes(), "1") << "the count starts again after 32000";
}

// With sound on, each count plays the bleat once, through the system's sound
// functions and Wine's ALSA driver into the test's sink, in the clip's own
// format, as the Linux program does.
TEST_F(WineSaverTest, BleatsOncePerCountWithSoundOn)
{
    ASSERT_TRUE(StartX({800, 600}));
    const SaverLook look = Look();
    Process& saver = StartSaver("41", "1");
    ASSERT_TRUE(WaitForFrontView(saver, look));
    const auto firstFrame = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return !SoundCaptures().empty(); },
                          StageTimeout(firstFrame, kCountAfter), "the first count's bleat"));
    EXPECT_GE(Since(started_), kCountAfter);
    ASSERT_TRUE(WaitForCount(look, 5000ms)) << "the first count is on screen";
    EXPECT_TRUE(WaitForClips({kBleatBytes}));

    ASSERT_TRUE(WaitUntil([&] { return SoundCaptures().size() >= 2; }, kCountPeriod + kSlack,
                          "the second count's bleat"));
    EXPECT_GE(Since(started_), kCountAfter + kCountPeriod);
    EXPECT_TRUE(WaitForClips({kBleatBytes, kBleatBytes}));
    ASSERT_TRUE(UserInput().MoveMouseBy(1, 0));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(CaptureSizes(), (std::vector<uintmax_t>{kBleatBytes, kBleatBytes}));
    EXPECT_EQ(StoredTimes(), "42");
}

// On a display scaled to 150 % (LogPixels 144): the program says it is not
// DPI aware, so its saver keeps the layout of 96 dpi, the sprite where and as
// large as on any screen of this size (Windows would then draw it all
// larger), and it counts as on any other display.
class WineScaledDisplayTest : public WineSaverTest {
protected:
    void TearDown() override
    {
        // The prefix's next test gets 96 dpi again, in the system's key and in
        // the copy Wine's font system keeps of it.
        if (!WindowsProgram().empty())
            ImportKeys(
                "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"LogPixels\"=dword:00000060\r\n"
                "[HKEY_CURRENT_USER\\Software\\Wine\\Fonts]\r\n\"LogPixels\"=dword:00000060\r\n");
        WineSaverTest::TearDown();
    }

    // Imports these keys and values of a REGEDIT4 file.
    void ImportKeys(const std::string& keys)
    {
        const auto file = UserProfile().Root() / "dpi.reg";
        SettingsFile(file).Write("REGEDIT4\r\n\r\n" + keys);
        Process& regedit = StartUnderWine("regedit", {"/S", "Z:" + file.string()});
        EXPECT_EQ(regedit.WaitExit(60000ms), 0);
        EXPECT_TRUE(EndWine());
    }
};

TEST_F(WineScaledDisplayTest, TheSaverKeepsItsLayoutAndCounts)
{
    ASSERT_TRUE(StartX({1024, 768}));
    ImportKeys("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n\"LogPixels\"=dword:00000090\r\n");
    const SaverLook look = Look();
    Process& saver = StartSaver("5");
    ASSERT_TRUE(WaitForFrontView(saver, look)) << "the front-view sheep at its 96-dpi place";
    const auto caption = WaitForCount(look, kCountAfter + kWindowTimeout);
    ASSERT_TRUE(caption) << "the first count";
    // Its 24 points at the display's resolution: about 48 pixels from the top
    // of ひ to the foot of 匹, against 32 at 96 dpi; so the display's setting
    // reached the program.
    EXPECT_GT(caption->height, 40) << *caption;
    ASSERT_TRUE(UserInput().Key("a"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(StoredTimes(), "6");
}

// Stored values the saver cannot take: it says so in its error box, in
// Japanese through the system's wide functions, goes on when the box is
// answered, and keeps what was stored.
const std::string kNoctaKey = "[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n";

class WineBadInputTest : public WineSaverTest,
                         public testing::WithParamInterface<nocta::cases::BadValues> {};

TEST_P(WineBadInputTest, SaverShowsTheErrorGoesOnAndKeepsTheValues)
{
    const nocta::cases::BadValues& values = GetParam();
    ASSERT_TRUE(StartX({800, 600}));
    WriteWineSettings(kNoctaKey + nocta::cases::StoredValues(values));
    RestPointerAt(3, 3);

    Process& saver = StartNoctaUnderWine({"/s"});
    std::optional<WindowInfo> box;
    ASSERT_TRUE(
        PollUntil([&] { return (box = FindBox(saver, kSaverTitle)).has_value(); }, kWindowTimeout))
        << "no error box captioned " << kSaverTitle << "; windows now:" << X().DescribeWindows();

    // Return answers the box on its press; the saver shows, and the release
    // is the key release that ends it.
    ASSERT_TRUE(UserInput().KeyDown("Return"));
    ASSERT_TRUE(WaitUntil([&] { return !FindBox(saver, kSaverTitle); }, 5000ms,
                          "the box to close on Return"));
    ASSERT_TRUE(WaitForSaverWindow(saver, 10000ms)) << "the saver goes on after the error";
    EXPECT_TRUE(saver.Running());
    ASSERT_TRUE(UserInput().KeyUp("Return"));
    EXPECT_EQ(AnswerBoxesUntilExit(saver, kSaverTitle, 15000ms), 0);
    EXPECT_EQ(saver.ExitStatus(), 0);
    EXPECT_TRUE(EndWine());
    EXPECT_EQ(WineSettings().RawValue("Times"), values.timesAfter);
    EXPECT_TRUE(WineSettings().RawValue("FontSize") == values.fontSize)
        << "FontSize is not kept as it was stored";
}

INSTANTIATE_TEST_SUITE_P(Wine, WineBadInputTest, testing::ValuesIn(nocta::cases::kBadValues),
                         [](const testing::TestParamInfo<nocta::cases::BadValues>& param) {
                             return std::string(param.param.name);
                         });

// The program started as the system starts a screen saver: the switch
// decides the mode, with the exit codes of the Linux program, and one
// instance at a time runs.
using WineCommandLineTest = WineSaverTest;

std::string Describe(const std::vector<std::string>& args)
{
    return nocta::cases::Describe("nocta.scr", args);
}

TEST_F(WineCommandLineTest, RequestsThatShowNothingEndAtOnceWithTheirCode)
{
    ASSERT_TRUE(StartX({800, 600}));
    WriteWineSettings("");
    for (const nocta::cases::Request& start : nocta::cases::kRequestsThatShowNothing) {
        SCOPED_TRACE(Describe(start.args));
        MapWatch shown(Server());
        Process& program = StartNoctaUnderWine(start.args);
        EXPECT_EQ(WindowsUntilExit(program, shown, 20000ms), std::vector<WindowInfo>{})
            << "it showed a window";
        EXPECT_EQ(program.WaitExit(0ms), start.exitCode);
    }
    EXPECT_TRUE(EndWine());
    EXPECT_EQ(WineSettings().Value("Times"), std::nullopt) << "none of them touches the settings";
}

TEST_F(WineCommandLineTest, SecondStartInAnyModeWhileTheSaverRunsEndsWithOne)
{
    ASSERT_TRUE(StartX({800, 600}));
    Process& saver = StartSaver("5");
    ASSERT_TRUE(WaitForSaverWindow(saver, kWindowTimeout));

    for (const std::vector<std::string>& args : nocta::cases::kSecondStarts) {
        SCOPED_TRACE(Describe(args));
        MapWatch shown(Server());
        Process& second = StartNoctaUnderWine(args);
        EXPECT_EQ(WindowsUntilExit(second, shown, 20000ms), std::vector<WindowInfo>{})
            << "it showed a window";
        EXPECT_EQ(second.WaitExit(0ms), 1);
    }

    ASSERT_TRUE(saver.Running());
    ASSERT_TRUE(FindSaverWindow(saver)) << "the first saver is still on screen";
    ASSERT_TRUE(UserInput().Key("Escape"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    // Its name is free again once it has ended.
    Process& after = StartNoctaUnderWine({"/p", "1234"});
    EXPECT_EQ(after.WaitExit(20000ms), 0);
    EXPECT_EQ(StoredTimes(), "6") << "only the first saver counts its run";
}

// The settings dialog (/c) of the Windows program. Its windows are unmanaged
// under Wine: Wine draws their frames itself and closes them on Alt+F4, as
// Windows does.
class WineDialogTest : public WineSaverTest {
protected:
    std::optional<WindowInfo> OpenDialog(Process& dialog)
    {
        WindowMatch match;
        match.pid = dialog.Pid();
        match.name = kDialogCaption;
        return X().WaitForWindow(match, kWindowTimeout);
    }

    // Where the dialog's client area (311 x 185) lies within its window:
    // below Wine's caption, inside its borders.
    static Point ClientOrigin(const WindowInfo& window)
    {
        const int border = (window.bounds.width - 311) / 2;
        const int caption = window.bounds.height - 185 - 2 * border;
        return {window.bounds.x + border, window.bounds.y + border + caption};
    }
};

TEST_F(WineDialogTest, OpensCentredAndStoresTheFourValuesWhenClosed)
{
    ASSERT_TRUE(StartX({800, 600}));
    // Texts that read as these values but are not written that way, so that
    // the close visibly writes each of them.
    WriteWineSettings(kNoctaKey +
                      "\"Times\"=\"7\"\n\"FontSize\"=\" 30\"\n"
                      "\"FontColor\"=\"255.0\"\n\"ScreenColor\"=\"65280.00\"\n"
                      "\"SoundSw\"=\" 1\"\n");
    Process& dialog = StartNoctaUnderWine({"/c"});
    const auto window = OpenDialog(dialog);
    ASSERT_TRUE(window) << "no dialog; windows now:" << X().DescribeWindows();
    EXPECT_NEAR(window->bounds.x + window->bounds.width / 2, 400, 2) << window->bounds;
    EXPECT_NEAR(window->bounds.y + window->bounds.height / 2, 300, 2) << window->bounds;

    ASSERT_TRUE(WaitUntil([&] { return X().FocusWindow() == window->id; }, 10000ms,
                          "the dialog to take the keyboard"));
    ASSERT_TRUE(UserInput().Key("alt+F4"));
    EXPECT_EQ(dialog.WaitExit(15000ms), 0);
    ASSERT_TRUE(EndWine());
    EXPECT_EQ(WineSettings().RawValue("Times"), "\"7\"");
    EXPECT_EQ(WineSettings().RawValue("FontSize"), "\"30\"");
    EXPECT_EQ(WineSettings().RawValue("FontColor"), "\"255\"");
    EXPECT_EQ(WineSettings().RawValue("ScreenColor"), "\"65280\"");
    EXPECT_EQ(WineSettings().RawValue("SoundSw"), "\"1\"");
}

// A click on the caption colour's swatch opens the system's colour dialog
// over the settings dialog; cancelling it keeps the colour.
TEST_F(WineDialogTest, TheCaptionSwatchOpensTheColourDialog)
{
    ASSERT_TRUE(StartX({800, 600}));
    WriteWineSettings(kNoctaKey + "\"Times\"=\"7\"\n\"FontColor\"=\"255\"\n");
    Process& dialog = StartNoctaUnderWine({"/c"});
    const auto window = OpenDialog(dialog);
    ASSERT_TRUE(window) << "no dialog; windows now:" << X().DescribeWindows();

    // Shape1 (112, 16) 33 x 17 in GroupBox2 (8, 64).
    const Point client = ClientOrigin(*window);
    ASSERT_TRUE(UserInput().MoveMouse(client.x + 8 + 112 + 16, client.y + 64 + 16 + 8));
    ASSERT_TRUE(UserInput().Click());
    // Wine's colour dialog, captioned in the Japanese of the program's locale.
    WindowMatch colours;
    colours.pid = dialog.Pid();
    colours.name = "色";
    const auto colourDialog = X().WaitForWindow(colours, 15000ms);
    ASSERT_TRUE(colourDialog) << "windows now:" << X().DescribeWindows();
    ASSERT_TRUE(WaitUntil([&] { return X().FocusWindow() == colourDialog->id; }, 10000ms,
                          "the colour dialog to take the keyboard"));
    ASSERT_TRUE(UserInput().Key("Escape"));
    ASSERT_TRUE(X().WaitForNoWindow(colours, 10000ms));

    ASSERT_TRUE(WaitUntil([&] { return X().FocusWindow() == window->id; }, 10000ms,
                          "the settings dialog to take the keyboard back"));
    ASSERT_TRUE(UserInput().Key("alt+F4"));
    EXPECT_EQ(dialog.WaitExit(15000ms), 0);
    ASSERT_TRUE(EndWine());
    EXPECT_EQ(WineSettings().RawValue("FontColor"), "\"255\"");
}

}  // namespace
}  // namespace e2e
