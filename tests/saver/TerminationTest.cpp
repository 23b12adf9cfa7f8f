// SIGTERM, SIGINT and SIGHUP end the saver the way its user's close does, even
// from inside a counting tick, whose waits and sounds are then cut short.
#include <signal.h>

#include <chrono>

#include "SaverTestSupport.h"
#include "backend/Termination.h"

namespace nocta::test {
namespace {

class SaverTermination : public SaverTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        platform::ResetTerminationForTesting();
        SaverTest::TearDown();
    }
};

TEST_P(SaverTermination, ClosesAsTheUserWouldAndCountsTheRun)
{
    CreateSaver({{"Times", "5"}, {"SoundSw", "1"}});
    ShowSaver();
    ASSERT_TRUE(platform::testing::CursorHidden());

    ASSERT_EQ(::raise(GetParam()), 0);
    EXPECT_TRUE(platform::TerminationRequested());
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(registry.NoctaValues().at("Times"), "6");
    EXPECT_FALSE(platform::testing::CursorHidden());
}

INSTANTIATE_TEST_SUITE_P(Signals, SaverTermination, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

// The request arrives while the tick blocks: its pump closes the window, the
// rest of it runs without a sound, and the run is counted once.
TEST_F(SaverTermination, ARequestDuringATickEndsAtItsNextPumpWithoutAnotherSound)
{
    TForm1& form = CreateSaver({{"Times", "5"}, {"SoundSw", "1"}});
    ShowSaver();
    bool requested = false;
    platform::testing::SetPumpObserver([&] {
        if (!requested) {
            requested = true;
            ::raise(SIGTERM);
        }
    });
    form.Timer1Timer(&form);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(registry.NoctaValues().at("Times"), "6");
    EXPECT_TRUE(sound.played.empty()) << "the bleat after the request";
}

TEST_F(SaverTermination, WaitsAreCutShortOnceTheEndIsAsked)
{
    using std::chrono::steady_clock;
    EXPECT_TRUE(platform::WaitUnlessTerminated(1));
    platform::RequestTermination();
    const auto start = steady_clock::now();
    EXPECT_FALSE(platform::WaitUnlessTerminated(60000));
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), FALSE);
    EXPECT_TRUE(sound.played.empty());
}

}  // namespace
}  // namespace nocta::test
