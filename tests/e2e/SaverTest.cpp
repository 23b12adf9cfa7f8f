// The saver as a user meets it: started with /s on a screen of its own, watched
// through screenshots and the sound it plays, ended by real input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ProgramTest.h"

namespace e2e {
namespace {

// The stages' times (kTitleAfter ...) are those of ProgramTest.h; the second
// count comes a period after the first.
constexpr milliseconds kSecondCountAfter{18800};
constexpr milliseconds kCountPeriod{10000};

std::string StoredColours(uint32_t font, uint32_t screen, const char* soundSw,
                          const char* times = "5", const char* fontSize = "24")
{
    return SettingsFile::Compose({{"Times", times},
                                  {"FontSize", fontSize},
                                  {"FontColor", std::to_string(font)},
                                  {"ScreenColor", std::to_string(screen)},
                                  {"SoundSw", soundSw}});
}

class SaverTest : public ProgramTest {
protected:
    SaverLook Look(Rgb screen, Rgb caption)
    {
        return {SaverLayout::For(Server().Width(), Server().Height()), screen, caption,
                Server().Width(), Server().Height()};
    }
};

// The basic run, with no window manager and under one: stored colours, every
// stage of the intro at its time, the first count with its bleat, and a key
// release that ends it and counts the run.
class SaverStagesTest : public SaverTest, public testing::WithParamInterface<bool> {};

TEST_P(SaverStagesTest, ShowsEveryStageAtItsTimeAndEndsOnAKeyRelease)
{
    ASSERT_TRUE(StartX({1024, 768, GetParam()}));
    const std::string stored = StoredColours(kYellowNumber, kDarkBlueNumber, "1");
    Settings().Write(stored);
    RestPointerAt(5, 5);
    const SaverLook look = Look(kDarkBlue, kYellow);
    ASSERT_EQ(look.layout.image, (Rect{312, 122, 400, 400}));

    const auto started = Clock::now();
    Process& saver = StartNocta({"/s"});
    ASSERT_TRUE(WaitForFrontView(saver, look));
    const auto firstFrame = Clock::now();
    EXPECT_EQ(Settings().Bytes(), stored) << "Times is written back as it was read";

    std::optional<Rect> caption;
    ASSERT_NO_FATAL_FAILURE(ExpectIntroThenFirstCount(look, started, firstFrame, caption));

    ASSERT_TRUE(WaitUntil([&] { return !SoundCaptures().empty(); }, 5000ms, "the bleat"));
    EXPECT_TRUE(WaitForClips({kBleatBytes}));

    ASSERT_TRUE(UserInput().Key("a"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Bytes(), StoredColours(kYellowNumber, kDarkBlueNumber, "1", "6"))
        << "the run is counted and nothing else changes";
}

INSTANTIATE_TEST_SUITE_P(Saver, SaverStagesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

// A key held down is not yet the end, although the server repeats it (as
// release and press pairs after about half a second); its release is.
TEST_F(SaverTest, HoldingAKeyDoesNotEndItReleasingItDoes)
{
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(StoredColours(kYellowNumber, kDarkBlueNumber, "0"));
    RestPointerAt(3, 3);
    Process& saver = StartNocta({"/s"});
    ASSERT_TRUE(WaitForFrontView(saver, Look(kDarkBlue, kYellow)));

    ASSERT_TRUE(UserInput().KeyDown("a"));
    EXPECT_FALSE(saver.TryWaitExit(2000ms).has_value()) << "a key held down ended the saver";
    ASSERT_TRUE(UserInput().KeyUp("a"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Value("Times"), "6");
}

TEST_F(SaverTest, BleatsOncePerCountAndEndsOnAOnePixelMove)
{
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(StoredColours(kYellowNumber, kDarkBlueNumber, "1", "41"));
    RestPointerAt(3, 3);
    const SaverLook look = Look(kDarkBlue, kYellow);
    ASSERT_EQ(look.layout.image, (Rect{200, 66, 400, 400}));

    const auto started = Clock::now();
    Process& saver = StartNocta({"/s"});
    ASSERT_TRUE(WaitForFrontView(saver, look));
    const auto firstFrame = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return !SoundCaptures().empty(); },
                          StageTimeout(firstFrame, kCountAfter), "the first count's bleat"));
    EXPECT_GE(Since(started), kCountAfter);
    EXPECT_TRUE(WaitForClips({kBleatBytes}));

    ASSERT_TRUE(WaitUntil([&] { return SoundCaptures().size() >= 2; }, kCountPeriod + kSlack,
                          "the second count's bleat"));
    EXPECT_GE(Since(started), kSecondCountAfter);
    EXPECT_TRUE(WaitForClips({kBleatBytes, kBleatBytes}));
    ASSERT_TRUE(WaitForCount(look, 5000ms)) << "the second count is on screen";

    ASSERT_TRUE(saver.Running()) << "the pointer never moved";
    ASSERT_TRUE(UserInput().MoveMouseBy(0, 1));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Value("Times"), "42");
}

// A machine with no sound at all: no sound server, and an ALSA whose default
// device does not exist, named in the user's own ALSA configuration so that
// the program looks for a server first, as on a desktop. With sound on, the
// counts come at their times, silently and with no box, and a key release
// ends the run at once.
TEST_F(SaverTest, SoundOnWithNoSoundAnywhereCountsOnTimeSilentlyWithoutABox)
{
    SetAlsaConfig({});
    std::filesystem::create_directories(UserProfile().Home());
    std::ofstream(UserProfile().Home() / ".asoundrc") << "<" << AlsaNoCard().string() << ">\n";
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(StoredColours(kYellowNumber, kDarkBlueNumber, "1", "3"));
    RestPointerAt(3, 3);
    const SaverLook look = Look(kDarkBlue, kYellow);

    const auto started = Clock::now();
    Process& saver = StartNocta({"/s"});
    ASSERT_TRUE(WaitForFrontView(saver, look));
    // The first count, and then the second, told apart by the ink of their digits.
    std::optional<int> firstInk;
    ASSERT_TRUE(X().WaitForScreen(
        [&](const Screenshot& shot) {
            const auto caption = look.Leaping(shot) ? look.CountCaption(shot) : std::nullopt;
            if (caption) firstInk = shot.CountPixels(*caption, kYellow);
            return caption.has_value();
        },
        kCountAfter - Since(started) + kSlack, "the first count"));
    const auto firstSeen = Since(started);
    EXPECT_GE(firstSeen, kCountAfter);
    ASSERT_TRUE(X().WaitForScreen(
        [&](const Screenshot& shot) {
            const auto caption = look.Leaping(shot) ? look.CountCaption(shot) : std::nullopt;
            return caption && shot.CountPixels(*caption, kYellow) != *firstInk;
        },
        kCountPeriod + kSlack, "the second count"));
    EXPECT_GE(Since(started), kSecondCountAfter);
    EXPECT_LT(Since(started) - firstSeen, kCountPeriod + kSlack);

    EXPECT_FALSE(FindBox(saver, kSaverTitle)) << X().DescribeWindows();
    EXPECT_TRUE(SoundCaptures().empty());
    ASSERT_TRUE(saver.Running());
    ASSERT_TRUE(UserInput().Key("a"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Value("Times"), "4");
}

TEST_F(SaverTest, SilentWithSoundOffAndMovesOverTheSheepDoNotEndIt)
{
    ASSERT_TRUE(StartX({640, 480}));
    // Only 1 means sound on.
    Settings().Write(StoredColours(kYellowNumber, kDarkBlueNumber, "2"));
    const SaverLook look = Look(kDarkBlue, kYellow);
    ASSERT_EQ(look.layout.image, (Rect{120, 0, 400, 400}));
    RestPointerAt(320, 200);

    const auto started = Clock::now();
    Process& saver = StartNocta({"/s"});
    ASSERT_TRUE(WaitForFrontView(saver, look));
    const auto firstFrame = Clock::now();
    for (const Point over : {Point{330, 210}, Point{200, 100}, Point{500, 380}}) {
        ASSERT_TRUE(UserInput().MoveMouse(over.x, over.y));
        EXPECT_FALSE(saver.TryWaitExit(500ms).has_value())
            << "a move over the sheep to " << over << " ended the saver";
    }

    const auto caption = WaitForCount(look, StageTimeout(firstFrame, kCountAfter));
    ASSERT_TRUE(caption);
    EXPECT_GE(Since(started), kCountAfter);
    EXPECT_FALSE(PollUntil([&] { return !SoundCaptures().empty(); }, 2000ms))
        << "a clip was played with SoundSw 2";
    ASSERT_TRUE(saver.Running());

    ASSERT_TRUE(UserInput().MoveMouse(10, 450)) << "onto the bare screen";
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Value("Times"), "6");
}

TEST_F(SaverTest, FirstRunOnAnEmptyProfileUsesTheSaverDefaults)
{
    ASSERT_TRUE(StartX({800, 600}));
    RestPointerAt(3, 3);
    ASSERT_FALSE(Settings().Exists());
    // White lines and caption on black.
    const SaverLook look = Look(kBlack, kWhite);

    Process& saver = StartNocta({});
    ASSERT_TRUE(WaitForFrontView(saver, look));
    const auto firstFrame = Clock::now();
    EXPECT_EQ(Settings().Value("Times"), "0") << "the first run creates the key with Times";
    for (const char* name : {"FontSize", "FontColor", "ScreenColor", "SoundSw"})
        EXPECT_EQ(Settings().RawValue(name), std::nullopt) << name << " is only read";

    const auto caption = WaitForCount(look, StageTimeout(firstFrame, kCountAfter));
    ASSERT_TRUE(caption);
    // 24 points: about 32 pixels from the top of ひ to the foot of 匹, far from 9 or 72.
    EXPECT_GE(caption->height, 20);
    EXPECT_LE(caption->height, 40);
    ASSERT_TRUE(WaitUntil([&] { return !SoundCaptures().empty(); }, 5000ms,
                          "the bleat: sound is on by default"));
    EXPECT_TRUE(WaitForClips({kBleatBytes}));

    ASSERT_TRUE(UserInput().Key("space"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Value("Times"), "1");
}

// With the primary monitor right of another one, the saver covers exactly the
// primary one with the sheep centred in it, and the pointer resting there
// when it starts does not end it; a move does. Without a window manager and
// under one.
class SaverMonitorsTest : public SaverTest, public testing::WithParamInterface<bool> {};

TEST_P(SaverMonitorsTest, CoversThePrimaryMonitorRightOfAnotherOne)
{
    ASSERT_TRUE(StartX(PrimaryMonitorOnTheRight(GetParam())));
    Settings().Write(StoredColours(kYellowNumber, kDarkBlueNumber, "0"));
    const Rect monitor = kRightPrimaryMonitor;
    RestPointerAt(monitor.x + 3, monitor.y + 3);
    const SaverLook look{SaverLayout::For(monitor.width, monitor.height), kDarkBlue, kYellow,
                         monitor.width, monitor.height};

    Process& saver = StartNocta({"/s"});
    WindowMatch match;
    match.pid = saver.Pid();
    match.extra = [monitor](const WindowInfo& window) { return window.bounds == monitor; };
    match.extraDescription = "the bounds of the primary monitor";
    ASSERT_TRUE(X().WaitForWindow(match, 15000ms));
    // The front view is alone for its first second only: grabs of the primary
    // monitor alone, so that a loaded machine still catches it.
    Screenshot shot;
    ASSERT_TRUE(X().WaitForScreen(
        monitor, [&](const Screenshot& s) { return look.FrontViewAlone(s); }, 10000ms,
        "the front-view sheep alone in its place on the primary monitor", &shot))
        << "what is drawn there lies at "
        << Ink(shot, {0, 0, monitor.width, monitor.height}, kDarkBlue).value_or(Rect{});
    EXPECT_NE(X().Capture(kLeftMonitor)
                  .MostCommonColour({0, 0, kLeftMonitor.width, kLeftMonitor.height})
                  .first,
              kDarkBlue)
        << "the other monitor is left alone";
    EXPECT_TRUE(WaitUntil([&] { return X().CursorHidden(); }, 5000ms,
                          "the cursor to be hidden over the saver"));

    EXPECT_FALSE(saver.TryWaitExit(2000ms).has_value())
        << "the pointer resting where it was ended the saver";
    ASSERT_TRUE(UserInput().MoveMouseBy(1, 0));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Value("Times"), "6");
}

INSTANTIATE_TEST_SUITE_P(Saver, SaverMonitorsTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

// Each count is on screen before its bleat: the caption is shown and painted,
// then the bleat plays and the tick waits for it.
TEST_F(SaverTest, CountIsOnScreenWhileItsBleatPlays)
{
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(StoredColours(kYellowNumber, kDarkBlueNumber, "1"));
    RestPointerAt(3, 3);
    const SaverLook look = Look(kDarkBlue, kYellow);

    Process& saver = StartNocta({"/s"});
    ASSERT_TRUE(WaitForFrontView(saver, look));
    const auto firstFrame = Clock::now();
    ASSERT_TRUE(WaitUntil([&] { return !SoundCaptures().empty(); },
                          StageTimeout(firstFrame, kCountAfter), "the first count's bleat"));
    // The caption was due before the bleat began, and the bleat lasts its
    // clip's length: a caption painted only when the tick is done comes that
    // much later. The bleat began when the sink wrote it (the player hands it
    // over at once), by the file's own time, however late the test looked;
    // the caption was there by the time of the grab that shows it.
    const auto bleatStarted = std::filesystem::last_write_time(SoundCaptures().front());
    std::filesystem::file_time_type captionSeen;
    std::optional<Rect> caption;
    X().WaitForScreen(
        [&](const Screenshot& shot) {
            captionSeen = std::filesystem::file_time_type::clock::now();
            return (caption = look.CountCaption(shot)).has_value();
        },
        5000ms, "the count caption");
    ASSERT_TRUE(caption);
    EXPECT_LT(captionSeen - bleatStarted, kBleatLength)
        << "the caption came only after the bleat had ended";
    ASSERT_TRUE(UserInput().Key("a"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
}

}  // namespace
}  // namespace e2e
