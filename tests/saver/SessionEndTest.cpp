// The end of the Windows session: the system asks every top-level window
// whether it may end (WM_QUERYENDSESSION), then tells it that it does
// (WM_ENDSESSION), after which it may end the process at any time. The saver
// agrees, and has closed as its user's close closes it, the run counted,
// before the second message returns.
#include <windows.h>

#include "SaverTestSupport.h"
#include "backend/Termination.h"

namespace nocta::test {
namespace {

class SessionEnd : public SaverTest {
protected:
    void TearDown() override
    {
        platform::ResetTerminationForTesting();
        SaverTest::TearDown();
    }
};

TEST_F(SessionEnd, TheSaverAgreesAndClosesAsItsUserWouldBeforeTheSessionEnds)
{
    CreateSaver({{"Times", "5"}});
    ShowSaver();
    ASSERT_TRUE(platform::testing::CursorHidden());
    HWND application = Application->Handle();

    EXPECT_EQ(SendMessageW(application, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_FALSE(Application->Terminated()) << "asking is not yet ending";
    EXPECT_EQ(registry.NoctaValues().at("Times"), "5");

    SendMessageW(application, WM_ENDSESSION, TRUE, 0);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(registry.NoctaValues().at("Times"), "6");
    EXPECT_FALSE(platform::testing::CursorHidden());
}

TEST_F(SessionEnd, AnEndThatIsCalledOffLeavesItRunning)
{
    CreateSaver({{"Times", "5"}});
    ShowSaver();
    SendMessageW(Application->Handle(), WM_ENDSESSION, FALSE, 0);
    Application->ProcessMessages();
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(registry.NoctaValues().at("Times"), "5");
}

}  // namespace
}  // namespace nocta::test
