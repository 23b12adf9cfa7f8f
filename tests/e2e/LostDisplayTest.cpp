// The X server going away under the program, as it does at a logout while the
// saver runs: every mode ends at once with 1, the status of any X client whose
// server has gone, not with a signal, and the settings file keeps every byte
// (the run is not counted: nobody closed the saver).
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <ostream>

#include "ProgramTest.h"

namespace e2e {
namespace {

const std::string kStored = SilentYellowOnDarkBlue("5");
constexpr Rgb kHostGrey{128, 128, 128};

enum class Shown { Saver, Dialog, HostModule, Preview };

struct LostDisplayCase {
    const char* name;
    Shown shown;
};

void PrintTo(const LostDisplayCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string Hex(WindowId window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(window));
    return text;
}

class LostDisplayTest : public ProgramTest, public testing::WithParamInterface<LostDisplayCase> {
protected:
    // Starts the program as the case asks and waits until it shows itself.
    Process& StartShown(Shown shown)
    {
        const Rect area{100, 80, 600, 440};
        switch (shown) {
        case Shown::Saver: {
            RestPointerAt(3, 3);
            Process& saver = StartNocta({"/s"});
            EXPECT_TRUE(WaitForSaverWindow(saver, 15000ms)) << saver.Stderr();
            EXPECT_TRUE(WaitUntil([&] { return X().CursorHidden(); }, 5000ms, "the hidden cursor"));
            return saver;
        }
        case Shown::Dialog: {
            Process& dialog = StartNocta({"/c"});
            WindowMatch match;
            match.pid = dialog.Pid();
            match.name = kDialogCaption;
            EXPECT_TRUE(X().WaitForWindow(match, 15000ms)) << dialog.Stderr();
            return dialog;
        }
        case Shown::HostModule:
        case Shown::Preview: {
            const WindowId host = X().CreateWindow(area, kHostGrey);
            Process& module = shown == Shown::HostModule
                                  ? StartNocta({"/s"}, {{"XSCREENSAVER_WINDOW", Hex(host)}})
                                  : StartNocta({"-window-id", Hex(host)});
            EXPECT_TRUE(X().WaitForPixel(area.x + 2, area.y + 2, kDarkBlue, 15000ms))
                << "the screen colour in the host's window; " << module.Stderr();
            return module;
        }
        }
        return StartNocta({"/s"});
    }
};

TEST_P(LostDisplayTest, EndsAtOnceWithOneAndLeavesTheSettingsWhole)
{
    ASSERT_TRUE(StartX({800, 600, GetParam().shown == Shown::Dialog}));
    Settings().Write(kStored);
    Process& nocta = StartShown(GetParam().shown);
    ASSERT_FALSE(HasFailure());
    const std::string before = Settings().Bytes();

    ASSERT_EQ(::kill(Server().ServerPid(), SIGTERM), 0);
    const Clock::time_point ended = Clock::now();
    const int status = nocta.WaitExit(10000ms);
    EXPECT_EQ(status, 1) << "128 + a signal is a crash: " << nocta.Stderr();
    EXPECT_LT(Since(ended), 5000ms);
    EXPECT_EQ(nocta.Stderr().find("Sanitizer"), std::string::npos) << nocta.Stderr();
    EXPECT_TRUE(SameBytes(Settings().Bytes(), before));
    EXPECT_EQ(Settings().Value("Times"), "5") << "the run is not counted";
}

INSTANTIATE_TEST_SUITE_P(Modes, LostDisplayTest,
                         testing::Values(LostDisplayCase{"Saver", Shown::Saver},
                                         LostDisplayCase{"Dialog", Shown::Dialog},
                                         LostDisplayCase{"HostModule", Shown::HostModule},
                                         LostDisplayCase{"Preview", Shown::Preview}),
                         [](const testing::TestParamInfo<LostDisplayCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace e2e
