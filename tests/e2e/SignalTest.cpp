// The signals that hosts, session managers and terminals send to end a
// program: the saver and the dialog end as their user's close ends them.
#include <gtest/gtest.h>

#include <signal.h>

#include "ProgramTest.h"

namespace e2e {
namespace {

// Times starts at 5 so that one counted run reads 6, while an uncounted run stays at 5 and a
// double count gives 7.
const std::string kStored = SettingsFile::Compose({{"Times", "5"},
                                                   {"FontSize", "30"},
                                                   {"FontColor", "255"},
                                                   {"ScreenColor", "0"},
                                                   {"SoundSw", "1"}});

class SignalTest : public ProgramTest, public testing::WithParamInterface<int> {};

TEST_P(SignalTest, TheSaverEndsAsOnAKeyReleaseAndCountsTheRun)
{
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(kStored);
    // Placed before the start, because a pointer move also ends the saver and would hide what the
    // signal does.
    RestPointerAt(3, 3);
    Process& saver = StartNocta({"/s"});
    ASSERT_TRUE(WaitForSaverWindow(saver, 15000ms));
    // Without this wait, the last check could pass on a cursor that was never hidden.
    ASSERT_TRUE(WaitUntil([&] { return X().CursorHidden(); }, 5000ms, "the hidden cursor"));

    saver.Signal(GetParam());
    // A signal left to its default action would kill the process and give 128 plus its number, 143
    // for SIGTERM, not 0.
    EXPECT_EQ(saver.WaitExit(5000ms), 0);
    EXPECT_EQ(Settings().Value("Times"), "6");
    EXPECT_FALSE(X().CursorHidden()) << "the cursor is given back";
}

TEST_P(SignalTest, TheDialogEndsAsThroughItsCloseBoxAndStoresItsValues)
{
    ASSERT_TRUE(StartX({800, 600, true}));
    // The space in " 30" and the three absent values make the stored result differ from this
    // input, so an unwritten file fails the comparison.
    Settings().Write(SettingsFile::Compose({{"Times", "5"}, {"FontSize", " 30"}}));
    Process& dialog = StartNocta({"/c"});
    WindowMatch match;
    match.pid = dialog.Pid();
    match.name = kDialogCaption;
    ASSERT_TRUE(X().WaitForWindow(match, 10000ms));

    dialog.Signal(GetParam());
    EXPECT_EQ(dialog.WaitExit(5000ms), 0);
    // Times stays 5, as the dialog counts no run; " 30" comes back as "30", and the absent values
    // are filled in.
    EXPECT_EQ(Settings().Bytes(), SettingsFile::Compose({{"Times", "5"},
                                                         {"FontSize", "30"},
                                                         {"FontColor", "16777215"},
                                                         {"ScreenColor", "0"},
                                                         {"SoundSw", "0"}}));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& param) {
                             // sigabbrev_np gives "TERM" for SIGTERM, hence the prefix; it returns
                             // null for an invalid number, so list only real signals.
                             return std::string("SIG") + sigabbrev_np(param.param);
                         });

}  // namespace
}  // namespace e2e
