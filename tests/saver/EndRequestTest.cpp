// A request to end the program made from another thread while the message
// loop sleeps (a console's Ctrl+C, a signal's handler, a host's window going)
// ends the loop at once: the loop waits on the request beside the messages.
#include <atomic>
#include <chrono>
#include <thread>

#include "SaverTestSupport.h"
#include "backend/Termination.h"

namespace nocta::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class EndRequest : public SaverTest {
protected:
    void TearDown() override
    {
        platform::ResetTerminationForTesting();
        SaverTest::TearDown();
    }
};

TEST_F(EndRequest, ARequestFromAnotherThreadEndsTheSleepingLoopAtOnce)
{
    TForm1& form = CreateSaver({{"Times", "5"}});
    // The close begins here, before the saver's handler stores the count
    // (a write to disk, whose time is the disk's, not the loop's).
    Clock::time_point closing{};
    form.OnCloseQuery = [&](TObject*, bool&) { closing = Clock::now(); };
    // Nothing else wakes the loop; should the request not, this ends it.
    TTimer watchdog(nullptr);
    watchdog.SetInterval(5000);
    watchdog.SetOnTimer([](TObject*) { Application->Terminate(); });

    // Shown and painted first, so that the loop has nothing left to do but sleep.
    ShowSaver();
    std::atomic<Clock::rep> requestedAt{0};
    std::thread requester([&] {
        std::this_thread::sleep_for(500ms);
        requestedAt = Clock::now().time_since_epoch().count();
        platform::RequestTermination();
    });
    Application->Run();
    requester.join();

    const Clock::time_point requested{Clock::duration(requestedAt.load())};
    ASSERT_NE(closing, Clock::time_point{}) << "the saver was not closed";
    EXPECT_LT(closing - requested, 200ms)
        << std::chrono::duration_cast<std::chrono::milliseconds>(closing - requested).count()
        << " ms from the request to the close";
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(registry.NoctaValues().at("Times"), "6") << "closed as its user would close it";
}

}  // namespace
}  // namespace nocta::test
