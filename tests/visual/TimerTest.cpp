// Timers whose handler ends their own life: a form's timer that destroys the
// form, as a handler that closes a program's last window may.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Testing.h"

namespace {

TEST(Timer, AHandlerThatDestroysTheTimersOwnerEndsCleanly)
{
    for (const bool fromTheLoop : {false, true}) {
        SCOPED_TRACE(fromTheLoop ? "fired by the message loop" : "fired directly");
        auto* owner = new TForm(Application);
        auto* timer = new TTimer(owner);
        timer->SetInterval(1);
        int runs = 0;
        timer->SetOnTimer([&runs, owner](TObject*) {
            ++runs;
            delete owner;
        });
        if (fromTheLoop) {
            for (int pump = 0; pump < 5000 && runs == 0; ++pump) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                Application->ProcessMessages();
            }
        } else {
            timer->Timer();
        }
        EXPECT_EQ(runs, 1);
        Application->ProcessMessages();
        EXPECT_EQ(runs, 1);
    }
    platform::testing::ResetApplication();
}

}  // namespace
