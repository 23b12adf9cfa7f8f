// A request to end the program made from another thread while the message
// loop sleeps (a console's Ctrl+C, a signal's handler, a host's window going)
// ends the loop at once: the loop waits on the request beside the messages.
#include <atomic>
#include <chrono>
#include <thread>

#include "SaverTestSupport.h"
#include "Termination.h"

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
    CreateSaver({{"Times", "5"}});
    // Nothing else wakes the loop; should the request not, this ends it.
    TTimer watchdog(nullptr);
    watchdog.SetInterval(5000);
    watchdog.SetOnTimer([](TObject*) { Application->Terminate(); });

    std::atomic<Clock::rep> requestedAt{0};
    std::thread requester([&] {
        std::this_thread::sleep_for(500ms);
        requestedAt = Clock::now().time_since_epoch().count();
        platform::RequestTermination();
    });
    Application->Run();
    const Clock::time_point ended = Clock::now();
    requester.join();

    const Clock::time_point requested{Clock::duration(requestedAt.load())};
    EXPECT_LT(ended - requested, 200ms)
        << std::chrono::duration_cast<std::chrono::milliseconds>(ended - requested).count()
        << " ms from the request to the loop's end";
    EXPECT_EQ(registry.NoctaValues().at("Times"), "6") << "closed as its user would close it";
}

}  // namespace
}  // namespace nocta::test
