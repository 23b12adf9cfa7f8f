// The program on a Wayland desktop: a headless sway of the test's own, the
// saver run natively (the toolkit's own choice of platform) and as an X11
// client of XWayland, started by hand and by the compositor's idle tool.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "ProgramTest.h"
#include "WaylandSession.h"

namespace e2e {
namespace {

enum class Client { Native, XWayland };

std::string Describe(Client client)
{
    return client == Client::Native ? "Native" : "XWayland";
}

// Where the pointer rests when the saver starts: over the bare screen, away
// from the sheep and its captions.
constexpr Point kRest{100, 100};

class WaylandTest : public NoctaTest {
protected:
    bool StartSession(Client client)
    {
        client_ = client;
        WaylandOptions options;
        options.xwayland = client == Client::XWayland;
        options.logFolder = UserProfile().Logs() / "wayland";
        session_ = std::make_unique<WaylandSession>(std::move(options));
        return session_->Started();
    }
    WaylandSession& Session() { return *session_; }

    // What a program of this desktop sees: the compositor's socket, no platform
    // named (the toolkit picks Wayland), or XWayland's display and xcb.
    Environment Desktop() const
    {
        Environment environment = {{"WAYLAND_DISPLAY", session_->SocketPath()}};
        if (client_ == Client::Native) {
            environment["QT_QPA_PLATFORM"] = "";
            environment["DISPLAY"] = "";
        } else {
            environment["QT_QPA_PLATFORM"] = "xcb";
            environment["DISPLAY"] = session_->XDisplayName();
        }
        return environment;
    }

    SaverLook Look() const
    {
        return {SaverLayout::For(session_->Width(), session_->Height()), kDarkBlue, kYellow,
                session_->Width(), session_->Height()};
    }

    // The screen in the saver's colour with the front-view sheep in its place,
    // above its captions, and nothing else: no cursor where the pointer rests.
    static bool SheepAlone(const SaverLook& look, const Screenshot& shot)
    {
        const Rect above{0, 0, look.width, look.layout.introCaptionTop};
        const auto ink = Ink(shot, above, look.screen);
        const Rect sheep{look.layout.image.x + kFrontViewInk.x,
                         look.layout.image.y + kFrontViewInk.y, kFrontViewInk.width,
                         look.layout.introCaptionTop - (look.layout.image.y + kFrontViewInk.y)};
        const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
        return ink && near(ink->x, sheep.x) && near(ink->y, sheep.y) &&
               near(ink->width, sheep.width) && near(ink->height, sheep.height) &&
               shot.MostCommonColour(shot.Bounds()).first == look.screen;
    }

    // Waits for the saver's window, full screen, and its sheep alone on the
    // screen colour; false (with the test failed) otherwise.
    bool WaitForSaver(Process& saver)
    {
        std::optional<WaylandWindow> window;
        if (!WaitUntil(
                [&] {
                    return (window = Session().WindowOf(saver.Pid())).has_value() ||
                           !saver.Running();
                },
                15000ms, "the saver's window") ||
            !window) {
            ADD_FAILURE() << "no window; the saver " << (saver.Running() ? "runs" : "ended") << ": "
                          << saver.Stderr();
            return false;
        }
        EXPECT_TRUE(window->fullscreen) << window->name;
        EXPECT_EQ(window->rect, (Rect{0, 0, Session().Width(), Session().Height()}));
        EXPECT_EQ(window->shell, client_ == Client::Native ? "xdg_shell" : "xwayland");
        const SaverLook look = Look();
        return Session().WaitForScreen([&](const Screenshot& s) { return SheepAlone(look, s); },
                                       10000ms, "the sheep alone on the screen colour, no cursor");
    }

    // Started with the pointer at rest, the saver shown, and still running a
    // few seconds later: the pointer's first report of where it rests does not end it.
    Process& StartSaver()
    {
        Settings().Write(SilentYellowOnDarkBlue("5"));
        EXPECT_TRUE(Session().RestPointerAt(kRest.x, kRest.y));
        Process& saver = StartNocta({"/s"}, Desktop());
        if (WaitForSaver(saver)) {
            EXPECT_FALSE(saver.TryWaitExit(3000ms).has_value()) << "it ended by itself";
        }
        return saver;
    }

    void ExpectCountedOnce(Process& saver)
    {
        EXPECT_EQ(saver.WaitExit(10000ms), 0) << saver.Stderr();
        EXPECT_EQ(Settings().Value("Times"), "6");
    }

    void TearDown() override
    {
        NoctaTest::TearDown();
        if (session_) {
            const auto left = session_->SessionProcesses();
            session_->Stop();
            for (const pid_t pid : left)
                EXPECT_NE(::kill(pid, 0), 0) << "pid " << pid << " outlived the session";
            session_.reset();
        }
    }

    Client client_ = Client::Native;
    std::unique_ptr<WaylandSession> session_;
};

class WaylandSaverTest : public WaylandTest, public testing::WithParamInterface<Client> {};

TEST_P(WaylandSaverTest, HoldingAKeyDoesNotEndItReleasingItDoes)
{
    ASSERT_TRUE(StartSession(GetParam()));
    Process& saver = StartSaver();
    ASSERT_TRUE(saver.Running());
    ASSERT_TRUE(Session().KeyDown("a"));
    EXPECT_FALSE(saver.TryWaitExit(2000ms).has_value()) << "a key held down ended the saver";
    ASSERT_TRUE(Session().KeyUp("a"));
    ExpectCountedOnce(saver);
}

TEST_P(WaylandSaverTest, ARightClickDoesNotEndItAOnePixelMoveDoes)
{
    ASSERT_TRUE(StartSession(GetParam()));
    Process& saver = StartSaver();
    ASSERT_TRUE(saver.Running());
    ASSERT_TRUE(Session().Click(3));
    EXPECT_FALSE(saver.TryWaitExit(1500ms).has_value()) << "a right click ended the saver";
    ASSERT_TRUE(Session().MovePointer(kRest.x + 1, kRest.y));
    ExpectCountedOnce(saver);
}

TEST_P(WaylandSaverTest, ALeftClickEndsIt)
{
    ASSERT_TRUE(StartSession(GetParam()));
    Process& saver = StartSaver();
    ASSERT_TRUE(saver.Running());
    ASSERT_TRUE(Session().Click(1));
    ExpectCountedOnce(saver);
}

// A click and a move that come together: the first ends the saver, and the
// run is counted once.
TEST_P(WaylandSaverTest, AClickAndAMoveTogetherCountTheRunOnce)
{
    ASSERT_TRUE(StartSession(GetParam()));
    Process& saver = StartSaver();
    ASSERT_TRUE(saver.Running());
    ASSERT_TRUE(Session().Click(1));
    ASSERT_TRUE(Session().MovePointer(kRest.x + 5, kRest.y + 5));
    ExpectCountedOnce(saver);
}

// The compositor going away, as at the session's end, ends the saver at once
// with 1 (natively Qt's Wayland platform ends the process itself; through
// XWayland, the X server goes with the compositor), never with a signal, and
// the settings stay as they were: nobody closed the saver.
TEST_P(WaylandSaverTest, TheCompositorEndingEndsItWithOneAndLeavesTheSettingsWhole)
{
    ASSERT_TRUE(StartSession(GetParam()));
    Process& saver = StartSaver();
    ASSERT_TRUE(saver.Running());
    const std::string before = Settings().Bytes();
    Session().Stop();
    EXPECT_EQ(saver.WaitExit(10000ms), 1) << "128 + a signal is a crash: " << saver.Stderr();
    EXPECT_EQ(Settings().Bytes(), before);
    EXPECT_EQ(Settings().Value("Times"), "5");
}

INSTANTIATE_TEST_SUITE_P(Wayland, WaylandSaverTest,
                         testing::Values(Client::Native, Client::XWayland),
                         [](const testing::TestParamInfo<Client>& param) {
                             return Describe(param.param);
                         });

// The compositor's idle tool starts the saver after the seat has been idle;
// the key release that ends it counts the run. The tool would start it again
// after the same idle time, so the test ends it first.
TEST_F(WaylandTest, StartedByTheIdleToolAndEndedByAKey)
{
    ASSERT_TRUE(StartSession(Client::Native));
    Settings().Write(SilentYellowOnDarkBlue("5"));
    ASSERT_TRUE(Session().RestPointerAt(kRest.x, kRest.y));
    Process& idle = Start("swayidle", {"timeout", "4", NoctaBinary().string() + " /s"}, Desktop());

    std::optional<WaylandWindow> window;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const auto windows = Session().Windows();
            if (!windows.empty()) window = windows.front();
            return window.has_value();
        },
        20000ms, "the window of the saver that swayidle starts"));
    EXPECT_TRUE(window->fullscreen);
    const SaverLook look = Look();
    ASSERT_TRUE(Session().WaitForScreen([&](const Screenshot& s) { return SheepAlone(look, s); },
                                        10000ms, "the sheep alone on the screen colour"));
    EXPECT_EQ(Settings().Value("Times"), "5");
    ASSERT_TRUE(Session().Key("a"));
    ASSERT_TRUE(
        WaitUntil([&] { return ::kill(window->pid, 0) != 0; }, 10000ms, "the saver to end"));
    idle.Stop();
    EXPECT_EQ(Settings().Value("Times"), "6");
}

// The settings dialog opens as a window of its own and, closed through the
// compositor, stores its values.
TEST_F(WaylandTest, TheSettingsDialogOpensAndStoresItsValuesWhenClosed)
{
    ASSERT_TRUE(StartSession(Client::Native));
    Process& dialog = StartNocta({"/c"}, Desktop());
    std::optional<WaylandWindow> window;
    ASSERT_TRUE(WaitUntil(
        [&] {
            return (window = Session().WindowOf(dialog.Pid())).has_value() || !dialog.Running();
        },
        15000ms, "the dialog's window"));
    ASSERT_TRUE(window) << dialog.Stderr();
    EXPECT_EQ(window->name, kDialogCaption);
    EXPECT_FALSE(window->fullscreen);
    ASSERT_EQ(Session().Swaymsg({"[pid=" + std::to_string(dialog.Pid()) + "]", "kill"}), 0);
    EXPECT_EQ(dialog.WaitExit(10000ms), 0) << dialog.Stderr();
    EXPECT_EQ(Settings().Value("Times"), "0");
    EXPECT_EQ(Settings().Value("FontSize"), "72");
    EXPECT_EQ(Settings().Value("SoundSw"), "0");
}

// The dialog, too, ends with 1 when the compositor goes, its settings untouched.
TEST_F(WaylandTest, TheSettingsDialogEndsWithOneWhenTheCompositorGoes)
{
    ASSERT_TRUE(StartSession(Client::Native));
    Settings().Write(SilentYellowOnDarkBlue("5"));
    Process& dialog = StartNocta({"/c"}, Desktop());
    ASSERT_TRUE(
        WaitUntil([&] { return Session().WindowOf(dialog.Pid()).has_value() || !dialog.Running(); },
                  15000ms, "the dialog's window"));
    ASSERT_TRUE(dialog.Running()) << dialog.Stderr();
    const std::string before = Settings().Bytes();
    Session().Stop();
    EXPECT_EQ(dialog.WaitExit(10000ms), 1) << dialog.Stderr();
    EXPECT_EQ(Settings().Bytes(), before);
}

}  // namespace
}  // namespace e2e
