// The end-to-end harness checked against programs every X installation has,
// so that a failing end-to-end test points at the program, not the harness.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <fstream>

#include <X11/Xlib.h>

#include "NoctaTest.h"

namespace e2e {
namespace {

// Runs the harness's own servers, clients, input, processes and settings files against xmessage,
// xeyes, sox and sh, and compares what they report with results known beforehand. The tests of
// windows and input start a display with StartX, launch a program with Start, and wait through X()
// for its window or pixels before they send anything through UserInput(). That order matters,
// because a program starts on its own time and input sent before its window is up would miss it.
// What came of the input is then read from the exit status, the window tree or a screenshot.
constexpr Rgb kRed{255, 0, 0};

// Gone, or a zombie that nobody has reaped yet: either way it runs no more.
bool ProcessGone(pid_t pid)
{
    // Signal 0 delivers nothing and only asks whether the pid exists. An error other than ESRCH,
    // such as EPERM, still means there is a process, so the state is looked up next.
    if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The program's name stands in parentheses and may itself hold spaces or a ')', so the last
    // ')' is the one that ends it. In "12 (a) b) Z 1" the state letter is two characters after it.
    // An empty line has no ')' and gives false.
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// xmessage's button is the lowest of the windows inside its own.
std::optional<Rect> LowestChild(XClient& x, WindowId topLevel)
{
    std::optional<Rect> lowest;
    // Grows into the set of all windows below topLevel in a single pass, which relies on Windows()
    // listing a parent before its children. topLevel itself is never a candidate, and without any
    // descendant the result is empty.
    std::vector<WindowId> inside{topLevel};
    for (const auto& window : x.Windows()) {
        if (std::find(inside.begin(), inside.end(), window.parent) == inside.end()) continue;
        inside.push_back(window.id);
        // Compares top edges; of windows at the same height the first one listed stays.
        if (!lowest || window.bounds.y > lowest->y) lowest = window.bounds;
    }
    return lowest;
}

class HarnessTest : public NoctaTest {
protected:
    // "ok:3" makes the button end xmessage with status 3, which an ordinary exit or a failed start
    // would not give, so a 3 proves that the button was pressed.
    Process& StartMessage(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args{"-bg",      "#ff0000", "-geometry", "+50+60",
                                      "-buttons", "ok:3",    "-default",  "ok"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("a stand-in program");
        return Start("xmessage", args);
    }

    // Matches by WM_CLASS, since the pid of an xmessage window reads as 0. Two messages up at once
    // would both match.
    static WindowMatch MessageWindow()
    {
        WindowMatch match;
        match.instanceName = "xmessage";
        match.className = "Xmessage";
        return match;
    }
};

TEST_F(HarnessTest, ServerRunsAtItsSizeAndLeavesNothingBehind)
{
    // Kept outside the block, because both are needed after the server is destroyed at its end.
    // The client is declared after the server and so disconnects before it goes.
    pid_t serverPid = -1;
    int number = -1;
    {
        XServer server({640, 480});
        ASSERT_TRUE(server.Started());
        serverPid = server.ServerPid();
        number = server.DisplayNumber();
        XClient x(server);
        ASSERT_TRUE(x.Connected());
        EXPECT_EQ(x.ScreenWidth(), 640);
        EXPECT_EQ(x.ScreenHeight(), 480);
        EXPECT_FALSE(x.HasSelectionOwner("WM_S0")) << "no window manager was asked for";
    }
    EXPECT_TRUE(ProcessGone(serverPid));
    // The lock names the server that holds the display; another test may
    // have taken the number since, but not with our server's pid.
    const std::string lock = ReadFileBytes("/tmp/.X" + std::to_string(number) + "-lock");
    // The empty check has to come first: stoi throws on text without a number. It skips the blanks
    // that pad the pid in the lock.
    EXPECT_TRUE(lock.empty() || std::stoi(lock) != serverPid) << lock;
}

TEST_F(HarnessTest, WithoutManagerWindowsShowWhereAskedAndTakeKeysAndClicks)
{
    ASSERT_TRUE(StartX({800, 600}));
    Process& byKey = StartMessage();
    const auto window = X().WaitForWindow(MessageWindow(), 5000ms);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->pid, 0) << "xmessage sets no _NET_WM_PID";
    EXPECT_TRUE(window->topLevel);
    // -geometry places the outer corner, its one-pixel border included; no manager moves it.
    EXPECT_EQ(window->borderWidth, 1);
    EXPECT_EQ((Point{window->bounds.x, window->bounds.y}), (Point{51, 61}));

    // Its background shows just inside the top-left corner, and covers most of it.
    ASSERT_TRUE(X().WaitForPixel(window->bounds.x + 1, window->bounds.y + 1, kRed, 5000ms));
    const Screenshot shot = X().Capture();
    EXPECT_EQ(shot.Pixel(0, 0), shot.MostCommonColour(shot.Bounds()).first) << "the bare root";
    // The label and the button cover part of the red, so only more than half is asked for.
    EXPECT_GT(shot.CountPixels(window->bounds, kRed),
              window->bounds.width * window->bounds.height / 2);
    // Searches the whole screen, so this also shows that no red lies left of or above the window,
    // and that screenshots and window bounds share one origin.
    const auto red = shot.BoundingBox(shot.Bounds(), [](Rgb pixel) { return pixel == kRed; });
    ASSERT_TRUE(red);
    EXPECT_EQ((Point{red->x, red->y}), (Point{51, 61}));

    // Without a manager the focus follows the pointer, so the key reaches it.
    ASSERT_TRUE(UserInput().MoveMouse(window->bounds.x + 5, window->bounds.y + 5));
    EXPECT_EQ(X().PointerPosition(), (Point{56, 66}));
    ASSERT_TRUE(UserInput().Key("Return"));
    EXPECT_EQ(byKey.WaitExit(5000ms), 3) << "the default button answers Return";
    // The next message has the same class, so the first must be gone or the wait below could find
    // the old window.
    ASSERT_TRUE(X().WaitForNoWindow(MessageWindow(), 5000ms));

    Process& byClick = StartMessage();
    const auto second = X().WaitForWindow(MessageWindow(), 5000ms);
    ASSERT_TRUE(second);
    const auto button = LowestChild(X(), second->id);
    ASSERT_TRUE(button);
    ASSERT_TRUE(
        UserInput().MoveMouse(button->x + button->width / 2, button->y + button->height / 2));
    ASSERT_TRUE(UserInput().Click(1));
    EXPECT_EQ(byClick.WaitExit(5000ms), 3) << "its button answers a left click";
}

TEST_F(HarnessTest, UnderManagerWindowsAreFramedAndCloseThroughIt)
{
    ASSERT_TRUE(StartX({800, 600, true}));
    EXPECT_TRUE(X().HasSelectionOwner("WM_S0"));
    // Read while the manager runs, for the check after Stop().
    const pid_t managerPid = Server().WindowManagerPid();

    Process& message = StartMessage();
    // The manager maps its frame first and marks the window with WM_STATE after.
    WindowMatch managed = MessageWindow();
    managed.extra = [](const WindowInfo& window) { return window.topLevel; };
    managed.extraDescription = "WM_STATE";
    // Without the extra condition this could return the window while its parent is still the root,
    // and the frame check below would fail.
    const auto window = X().WaitForWindow(managed, 5000ms);
    ASSERT_TRUE(window);
    EXPECT_NE(window->parent, X().Root()) << "the manager puts its frame around it";

    ASSERT_TRUE(X().CloseThroughWindowManager(window->id));
    EXPECT_TRUE(message.TryWaitExit(5000ms).has_value()) << "xmessage ends when closed";
    Server().Stop();
    EXPECT_TRUE(ProcessGone(managerPid));
}

// A window that is up for a moment only, gone before anyone looks at the
// tree, is still seen mapped, and so is the frame a manager maps for a
// program's window.
TEST_F(HarnessTest, MapWatchSeesWindowsThatFlashUp)
{
    ASSERT_TRUE(StartX({800, 600, true}));
    MapWatch watch(Server());
    ASSERT_TRUE(watch.Watching());
    EXPECT_TRUE(watch.Mapped().empty());

    XClient flasher(Server());
    _XDisplay* display = flasher.Native();
    const WindowId flash = XCreateSimpleWindow(display, flasher.Root(), 10, 10, 50, 50, 0, 0, 0);
    XSetWindowAttributes unmanaged{};
    // Set before the window is mapped: the manager would otherwise receive the map request in the
    // server's place, and the window could be destroyed without ever having been mapped.
    unmanaged.override_redirect = True;
    XChangeWindowAttributes(display, flash, CWOverrideRedirect, &unmanaged);
    XMapWindow(display, flash);
    XDestroyWindow(display, flash);
    // Xlib only queues the requests above; the server must have handled them before the tree and
    // the watch are asked.
    flasher.Sync();
    WindowMatch flashed;
    // Unmapped windows are searched too, so finding none means the window was destroyed and not
    // merely hidden.
    flashed.viewableOnly = false;
    flashed.extra = [flash](const WindowInfo& window) { return window.id == flash; };
    EXPECT_FALSE(X().FindWindow(flashed)) << "the window is gone from the tree";
    auto mapped = watch.Mapped();
    ASSERT_EQ(mapped.size(), 1u);
    EXPECT_EQ(mapped[0].id, flash);
    EXPECT_EQ(mapped[0].pid, 0) << "gone before it could be asked whose it was";

    // A window for input alone shows nothing.
    const WindowId inputOnly = XCreateWindow(display, flasher.Root(), 0, 0, 800, 600, 0, 0,
                                             InputOnly, nullptr, CWOverrideRedirect, &unmanaged);
    XMapWindow(display, inputOnly);
    flasher.Sync();
    EXPECT_EQ(watch.Mapped().size(), 1u) << "an input-only window counted as shown";

    StartMessage();
    ASSERT_TRUE(X().WaitForWindow(MessageWindow(), 5000ms));
    // A lower bound, as the manager may map more than the one frame.
    EXPECT_GE(watch.Mapped().size(), 2u) << "the message's frame, after the window that flashed up";
}

TEST_F(HarnessTest, PointerMovesShowOnTheScreen)
{
    ASSERT_TRUE(StartX());
    Start("xeyes", {"-geometry", "200x150+300+200"});
    WindowMatch eyes;
    eyes.instanceName = "xeyes";
    const auto window = X().WaitForWindow(eyes, 5000ms);
    ASSERT_TRUE(window);
    const Rect area = window->bounds;
    // The pupils follow the pointer, so the picture changes with it.
    ASSERT_TRUE(UserInput().MoveMouse(10, 10));
    Screenshot left;
    ASSERT_TRUE(X().WaitForScreen(
        [&](const Screenshot& shot) { return shot.CountPixels(area, kBlack) > 0; }, 5000ms,
        "xeyes to draw", &left));
    // Takes the pointer from above and left of the eyes to below and right of them, so the pupils
    // must cross over: 10 + 780 = 790 and 10 + 580 = 590.
    ASSERT_TRUE(UserInput().MoveMouseBy(780, 580));
    EXPECT_EQ(X().PointerPosition(), (Point{790, 590}));
    EXPECT_TRUE(X().WaitForScreen(
        [&](const Screenshot& shot) {
            for (int y = area.y; y < area.Bottom(); ++y) {
                for (int x = area.x; x < area.Right(); ++x) {
                    if (shot.Pixel(x, y) != left.Pixel(x, y)) return true;
                }
            }
            return false;
        },
        5000ms, "the eyes to follow the pointer"));
}

TEST_F(HarnessTest, TellsHiddenCursorFromShownOne)
{
    ASSERT_TRUE(StartX());
    ASSERT_TRUE(UserInput().MoveMouse(20, 20));
    EXPECT_FALSE(X().CursorHidden()) << "the root window's cursor shows";
    // The last argument asks for a hidden cursor. The window spans 100 to 300 both ways, so (150,
    // 150) is inside it, while (20, 20) and (400, 400) are over the root.
    const WindowId blank = X().CreateWindow({100, 100, 200, 200}, kRed, true);
    ASSERT_TRUE(UserInput().MoveMouse(150, 150));
    EXPECT_TRUE(X().CursorHidden());
    ASSERT_TRUE(UserInput().MoveMouse(400, 400));
    EXPECT_FALSE(X().CursorHidden());
    X().DestroyWindow(blank);
}

TEST_F(HarnessTest, ProcessesReportHowTheyEnded)
{
    struct Case {
        const char* script;
        int status;
    };
    // An exit status keeps only its low eight bits, so -1 arrives as 255. Death by a signal is
    // reported the shell's way, as 128 plus its number: 128 + 15 = 143 for SIGTERM.
    for (const Case& c : {Case{"exit 0", 0}, Case{"exit 255", 255},
                          Case{"bash -c \"exit -1\"", 255}, Case{"kill -TERM $$", 128 + SIGTERM}}) {
        Process& shell = Start("sh", {"-c", c.script});
        EXPECT_EQ(shell.WaitExit(5000ms), c.status) << c.script;
    }

    Process& output =
        Start("sh", {"-c", "echo \"$XDG_RUNTIME_DIR $QT_QPA_PLATFORM\"; echo oops >&2"});
    ASSERT_EQ(output.WaitExit(5000ms), 0);
    EXPECT_EQ(output.Stdout(), UserProfile().RuntimeDir().string() + " xcb\n");
    EXPECT_EQ(output.Stderr(), "oops\n");

    // The macro demands exactly one failure with that text. Start must still return a process
    // afterwards, which reports 127, a shell's status for a command not found. The pointer carries
    // it out of the macro's statement, as a reference could not be assigned later.
    Process& missing = [&]() -> Process& {
        Process* started = nullptr;
        EXPECT_NONFATAL_FAILURE(started = &Start("/nonexistent/program", {}), "could not start");
        return *started;
    }();
    EXPECT_EQ(missing.WaitExit(100ms), 127);

    // A hung program fails the wait, and stopping it takes what it started along.
    Process& hung = Start("sh", {"-c", "sleep 60 & echo $!; wait"});
    // stoi throws on empty text, so the pid must have arrived first.
    ASSERT_TRUE(WaitUntil([&] { return !hung.Stdout().empty(); }, 5000ms, "the child's pid"));
    const pid_t child = std::stoi(hung.Stdout());
    EXPECT_NONFATAL_FAILURE(hung.WaitExit(100ms), "still runs after 100 ms");
    EXPECT_TRUE(hung.Running());
    EXPECT_EQ(hung.Stop(), 128 + SIGTERM);
    // Polled, because the orphaned sleep ends and is reaped by another process in its own time.
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(child); }, 5000ms, "the grandchild to go"));
}

TEST_F(HarnessTest, SoundSinkKeepsEveryPlayApart)
{
    EXPECT_TRUE(SoundCaptures().empty());
    // Two plays of different lengths: 0.1 s and 1 s of 16-bit mono at 8 kHz.
    for (const char* seconds : {"0.1", "1"}) {
        Process& play = Start("sox", {"-q", "-n", "-r", "8000", "-c", "1", "-b", "16", "-t", "alsa",
                                      "default", "synth", seconds, "sine", "440"});
        // Each play ends before the next starts, which gives the clips a definite order.
        ASSERT_EQ(play.WaitExit(10000ms), 0) << play.Stderr();
    }
    const auto clips = SoundCaptures();
    ASSERT_EQ(clips.size(), 2u);
    // The player may pad a clip to whole periods, but never shortens one.
    EXPECT_GE(std::filesystem::file_size(clips[0]), 1600u);
    EXPECT_GE(std::filesystem::file_size(clips[1]), 16000u);
    EXPECT_LT(std::filesystem::file_size(clips[0]), std::filesystem::file_size(clips[1]))
        << "in play order";
}

TEST(SettingsFileTest, ReadsWhatItComposesAndLeavesOtherTypesAlone)
{
    TempFolder folder;
    const SettingsFile file(folder.Path() / "nocta" / "registry.reg");
    EXPECT_FALSE(file.Exists());
    // A missing file reads as having no values.
    EXPECT_EQ(file.Value("Times"), std::nullopt);

    // Quotes and backslashes are escaped with a backslash in the file, and Value() takes the
    // escapes off again.
    file.Write(SettingsFile::Compose({{"Times", "5"}, {"FontColor", "a \"quoted\" \\ text"}}));
    EXPECT_EQ(file.Bytes(),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Kelvane\\Nocta]\n\"Times\"=\"5\"\n"
              "\"FontColor\"=\"a \\\"quoted\\\" \\\\ text\"\n");
    EXPECT_EQ(file.Value("Times"), "5");
    EXPECT_EQ(file.Value("times"), "5") << "value names ignore case";
    EXPECT_EQ(file.Value("FontColor"), "a \"quoted\" \\ text");
    EXPECT_EQ(file.Value("SoundSw"), std::nullopt);

    // Replaces the whole file with what another editor might leave: CRLF line ends, the key's path
    // in other case, and blanks around an equals sign.
    file.Write(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"Times\"=\"9\"\r\n"
        "[hkey_current_user\\SOFTWARE\\kelvane\\nocta]\r\n\"Times\"=dword:00000005\r\n"
        "\"FontSize\" = \"12\"\r\n");
    EXPECT_EQ(file.Value("Times"), std::nullopt)
        << "a dword is no text, and the other key is not ours";
    // RawValue() gives the text after the equals sign whatever its type, where Value() gives only
    // strings.
    EXPECT_EQ(file.RawValue("Times"), "dword:00000005");
    EXPECT_EQ(file.Value("FontSize"), "12");
}

}  // namespace
}  // namespace e2e
