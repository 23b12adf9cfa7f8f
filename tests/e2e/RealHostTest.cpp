// The saver as the display module of the real screen-saver hosts of X11:
// XScreenSaver, xsecurelock and mate-screensaver, each configured for the
// test alone and pointed at the built program. Each activation must show the
// sheep in the host's window on the stored screen colour with the intro and
// the first count at their times, from one module process for the whole
// activation; input ends the activation, and the module ends with 0 having
// counted the run once.
//
// Between each host and the program stands e2e_module_recorder, which passes
// on the host's signals and logs how each module ended (the host reaps its
// modules itself); each host runs under e2e_host_session, so that nothing it
// started outlives the test.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "ModuleLog.h"
#include "ProgramTest.h"
#include "WindowsInside.h"

namespace e2e {
namespace {

using std::chrono::duration_cast;
namespace fs = std::filesystem;

// The stages' times (kTitleAfter ...) count from the module's start here.

const std::string kStored = SilentYellowOnDarkBlue("5");
const std::string kCounted = SilentYellowOnDarkBlue("6");

// `text` as one word of a POSIX shell.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void WriteExecutable(const fs::path& file, const std::string& text)
{
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    ::chmod(file.c_str(), 0755);
}

// Hands the folder and everything in it to `uid`.
void GiveTo(const fs::path& folder, uid_t uid, gid_t gid)
{
    ASSERT_EQ(::chown(folder.c_str(), uid, gid), 0) << folder;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), uid, gid), 0) << entry.path();
}

class RealHostTest : public ProgramTest {
protected:
    // Whether each program is on the PATH the hosts get; a missing one fails
    // the test with what to do about it.
    bool Installed(const std::vector<std::string>& programs)
    {
        bool all = true;
        for (const auto& program : programs) {
            std::istringstream folders(ProgramEnvironment()["PATH"]);
            bool found = false;
            for (std::string folder; !found && std::getline(folders, folder, ':');)
                found =
                    !folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0;
            if (!found) ADD_FAILURE() << program << " is not installed; scripts/setup installs it";
            all = all && found;
        }
        return all;
    }

    fs::path ModuleLogFile() { return UserProfile().Root() / "modules.log"; }
    std::vector<ModuleRun> Modules() { return ReadModuleLog(ModuleLogFile()); }

    // A display module for a host to start: a script that runs the built
    // program through the recorder with `args` and then the host's own,
    // with `exported` added to the environment the host gives it.
    void WriteModule(const fs::path& file, const std::vector<std::string>& args,
                     const Environment& exported = {})
    {
        std::string script = "#!/bin/sh\n";
        for (const auto& [name, value] : exported)
            script += "export " + name + "=" + Quoted(value) + "\n";
        script += "exec " + Quoted(ModuleRecorderProgram()) + " " + Quoted(ModuleLogFile()) + " " +
                  Quoted(NoctaBinary());
        for (const auto& arg : args)
            script += " " + Quoted(arg);
        WriteExecutable(file, script + " \"$@\"\n");
    }

    // Runs a host under a session that ends everything it starts.
    Process& StartHost(std::vector<std::string> command, const Environment& extra = {})
    {
        return Start(HostSessionProgram(), std::move(command), extra);
    }

    // Runs a short program to its end; its exit status. Its output goes to
    // the test's log when it fails.
    int Run(const fs::path& program, std::vector<std::string> args, const Environment& extra = {})
    {
        Process& process = Start(program, std::move(args), extra);
        const int status = process.WaitExit(10000ms);
        if (status != 0) {
            std::cerr << process.Describe() << " ended with " << status << ":\n"
                      << process.Stdout() << process.Stderr();
        }
        return status;
    }

    bool WaitForModules(size_t count, milliseconds timeout)
    {
        return WaitUntil([&] { return Modules().size() >= count; }, timeout,
                         std::to_string(count) + " module(s) to start");
    }

    // Whether one of the program's windows lies inside `host`, and is viewable.
    bool DrawsInside(WindowId host)
    {
        const auto inside = WindowsInside(X(), host);
        return std::any_of(inside.begin(), inside.end(), [](const InnerWindow& window) {
            return window.className == "nocta" && window.viewable;
        });
    }

    bool HostWindowViewable(WindowId host)
    {
        for (const auto& window : X().Windows()) {
            if (window.id == host) return window.viewable;
        }
        return false;
    }

    // Waits for the sheep alone in `area` (the host's window on one
    // monitor); how long after `activated` it came.
    std::optional<milliseconds> WaitForFirstFrame(const SaverLook& look, Rect area,
                                                  Clock::time_point activated)
    {
        Screenshot shot;
        if (!X().WaitForScreen(
                [&](const Screenshot& s) { return look.FrontViewAlone(s.Crop(area)); }, 15000ms,
                "the front-view sheep alone on the screen colour", &shot)) {
            const auto ink = Ink(shot.Crop(area), {0, 0, area.width, area.height}, look.screen);
            ADD_FAILURE() << "what is drawn on " << look.screen << " lies at "
                          << (ink ? *ink : Rect{}) << " of " << area << "; most common colour "
                          << shot.MostCommonColour(area).first;
            return std::nullopt;
        }
        return Since(activated);
    }

    // The title, the credits, the bare screen and the first count in `area`,
    // each no earlier than its time after the module started.
    void ExpectTheIntroAndTheFirstCount(const SaverLook& look, Rect area, Clock::time_point started)
    {
        const auto in = [&](bool (SaverLook::*stage)(const Screenshot&) const) {
            return
                [&look, area, stage](const Screenshot& s) { return (look.*stage)(s.Crop(area)); };
        };
        // The title is up for a second only: the grabs take the caption's rows alone.
        const Rect caption = look.IntroCaptionBand();
        const Rect band{area.x + caption.x, area.y + caption.y, caption.width, caption.height};
        const auto inBand = [&look](bool (SaverLook::*stage)(const Screenshot&) const) {
            return [&look, stage](const Screenshot& s) { return (look.*stage)(s); };
        };
        ASSERT_TRUE(X().WaitForScreen(band, inBand(&SaverLook::TitleInBand), kTitleAfter + kSlack,
                                      "the title"));
        EXPECT_GE(Since(started), kTitleAfter);
        ASSERT_TRUE(
            X().WaitForScreen(band, inBand(&SaverLook::CreditsInBand), kSlack, "the credits"));
        EXPECT_GE(Since(started), kCreditsAfter);
        ASSERT_TRUE(X().WaitForScreen(in(&SaverLook::Blank), kBlankAfter - Since(started) + kSlack,
                                      "the bare screen colour"));
        EXPECT_GE(Since(started), kBlankAfter);
        ASSERT_TRUE(X().WaitForScreen(
            [&](const Screenshot& s) {
                const Screenshot part = s.Crop(area);
                return look.Leaping(part) && look.CountCaption(part).has_value();
            },
            kCountAfter - Since(started) + kSlack, "the leaping sheep over the count caption"));
        EXPECT_GE(Since(started), kCountAfter);
    }

    // After the input that ends the activation: every module ended on SIGTERM
    // with 0, none started again, and the run was counted once.
    void ExpectEveryModuleEndedWithZero(size_t modules, const std::string& host)
    {
        ASSERT_TRUE(WaitUntil(
            [&] {
                const auto runs = Modules();
                return std::all_of(runs.begin(), runs.end(),
                                   [](const ModuleRun& run) { return run.status.has_value(); });
            },
            10000ms, "every module to end"));
        // A host that starts its module again does so at once.
        EXPECT_FALSE(PollUntil([&] { return Modules().size() > modules; }, 1500ms))
            << "the host started another module";
        const auto runs = Modules();
        ASSERT_EQ(runs.size(), modules);
        for (const auto& run : runs) {
            EXPECT_EQ(run.status, 0) << run;
            const auto termToExit = run.TermToExit();
            EXPECT_TRUE(termToExit) << "the host ends its module with SIGTERM: " << run;
            if (termToExit) {
                std::cout << "e2e: " << host << ": SIGTERM to exit " << termToExit->count()
                          << " ms (pid " << run.pid << ")\n";
            }
        }
        EXPECT_EQ(Settings().Bytes(), kCounted) << "the run is counted once";
    }

    SaverLook LookFor(Rect area) const
    {
        return {SaverLayout::For(area.width, area.height), kDarkBlue, kYellow, area.width,
                area.height};
    }
};

// ---------------------------------------------------------------------------
// XScreenSaver: run as an unprivileged user (as root it launches no module),
// configured by ~/.xscreensaver, activated with xscreensaver-command. It
// starts one module per monitor, with XSCREENSAVER_WINDOW in hexadecimal.

class XScreenSaverTest : public RealHostTest {
protected:
    Process& StartXScreenSaver()
    {
        const fs::path module = UserProfile().Root() / "bin" / "nocta";
        WriteModule(module, {});
        // One program, the saver, and nothing of the host's own in between:
        // no cycling to another program, no fading, no lock, no power saving.
        std::ofstream(UserProfile().Home() / ".xscreensaver") << "mode: one\n"
                                                                 "selected: 0\n"
                                                                 "programs: "
                                                              << module.string()
                                                              << " /s\n"
                                                                 "timeout: 1:00:00\n"
                                                                 "cycle: 0:00:00\n"
                                                                 "lock: False\n"
                                                                 "splash: False\n"
                                                                 "fade: False\n"
                                                                 "unfade: False\n"
                                                                 "dpmsEnabled: False\n"
                                                                 "grabDesktopImages: False\n";
        const passwd* nobody = ::getpwnam("nobody");
        const group* nogroup = ::getgrnam("nogroup");
        EXPECT_TRUE(nobody && nogroup) << "no user nobody or group nogroup to run XScreenSaver";
        if (nobody && nogroup) GiveTo(UserProfile().Root(), nobody->pw_uid, nogroup->gr_gid);
        const int reachable = Run("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                              "test", "-x", NoctaBinary()});
        EXPECT_EQ(reachable, 0) << "the unprivileged user that runs XScreenSaver cannot run "
                                << NoctaBinary();
        return StartHost({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                          "dbus-run-session", "--", "xscreensaver", "-no-splash", "-verbose"});
    }

    // Waits until the daemon answers, then blanks the screen; when it asked.
    std::optional<Clock::time_point> Activate(Process& host)
    {
        const bool ready = WaitUntil(
            [&] {
                if (!host.Running()) return true;
                Command command;
                command.program = "xscreensaver-command";
                command.args = {"-time"};
                command.environment = ProgramEnvironment();
                Process query(std::move(command));
                return query.WaitExit(5000ms) == 0;
            },
            10000ms, "XScreenSaver to answer");
        if (!host.Running()) {
            ADD_FAILURE() << "XScreenSaver ended: " << host.Stderr();
            return std::nullopt;
        }
        if (!ready) return std::nullopt;
        const auto activated = Clock::now();
        if (Run("xscreensaver-command", {"-activate"}) != 0) return std::nullopt;
        return activated;
    }
};

TEST_F(XScreenSaverTest, ShowsTheSaverInItsWindowAndEndsItOnInput)
{
    ASSERT_TRUE(Installed({"xscreensaver", "xscreensaver-command", "setpriv", "dbus-run-session"}));
    ASSERT_TRUE(StartX({1024, 768}));
    Settings().Write(kStored);
    const Rect screen{0, 0, 1024, 768};
    Process& host = StartXScreenSaver();
    const auto activated = Activate(host);
    ASSERT_TRUE(activated);

    ASSERT_TRUE(WaitForModules(1, 10000ms));
    const ModuleRun module = Modules().front();
    // The program line's own argument first; later versions may add -root.
    ASSERT_FALSE(module.args.empty()) << module;
    EXPECT_EQ(module.args.front(), "/s");
    EXPECT_TRUE(module.window.starts_with("0x")) << module;
    const auto firstFrame = WaitForFirstFrame(LookFor(screen), screen, *activated);
    ASSERT_TRUE(firstFrame);
    std::cout << "e2e: XScreenSaver: activation to first frame " << firstFrame->count()
              << " ms, module started after "
              << duration_cast<milliseconds>(module.started - *activated).count() << " ms\n";
    EXPECT_TRUE(DrawsInside(module.WindowId())) << X().DescribeWindows();
    EXPECT_EQ(Settings().Bytes(), kStored);

    ExpectTheIntroAndTheFirstCount(LookFor(screen), screen, module.started);
    EXPECT_EQ(Modules().size(), 1u) << "one module for the whole activation";

    ASSERT_TRUE(UserInput().MoveMouseBy(5, 5));
    ExpectEveryModuleEndedWithZero(1, "XScreenSaver");
    EXPECT_FALSE(HostWindowViewable(module.WindowId())) << "the screen is given back";
    EXPECT_TRUE(host.Running()) << "the daemon goes on watching";
}

// Two monitors: one module each, at once. The first counts; the other shows
// the plain screen colour, and the run is counted once.
TEST_F(XScreenSaverTest, TwoMonitorsGetOneCountingSaverAndOnePlainScreen)
{
    ASSERT_TRUE(Installed({"xscreensaver", "xscreensaver-command", "setpriv", "dbus-run-session"}));
    ASSERT_TRUE(StartX(PrimaryMonitorOnTheRight()));
    Settings().Write(kStored);
    Process& host = StartXScreenSaver();
    const auto activated = Activate(host);
    ASSERT_TRUE(activated);
    ASSERT_TRUE(WaitForModules(2, 10000ms));

    // Which module has which monitor: where its window lies.
    std::map<WindowId, Rect> bounds;
    for (const auto& window : X().Windows())
        bounds[window.id] = window.bounds;
    const auto runs = Modules();
    ASSERT_EQ(runs.size(), 2u);
    std::vector<Rect> monitors;
    for (const auto& run : runs) {
        ASSERT_TRUE(bounds.count(run.WindowId())) << run;
        monitors.push_back(bounds[run.WindowId()]);
    }
    ASSERT_TRUE((monitors == std::vector<Rect>{kLeftMonitor, kRightPrimaryMonitor} ||
                 monitors == std::vector<Rect>{kRightPrimaryMonitor, kLeftMonitor}))
        << monitors[0] << " and " << monitors[1];

    // One monitor shows the sheep, the other nothing but the screen colour.
    size_t counting = 0;
    ASSERT_TRUE(X().WaitForScreen(
        [&](const Screenshot& shot) {
            for (counting = 0; counting < 2; ++counting) {
                const Rect area = monitors[counting];
                if (LookFor(area).FrontViewAlone(shot.Crop(area))) return true;
            }
            return false;
        },
        15000ms, "the front-view sheep on one monitor"));
    std::cout << "e2e: XScreenSaver, two monitors: activation to first frame "
              << Since(*activated).count() << " ms\n";
    const Rect sheep = monitors[counting];
    const Rect plain = monitors[1 - counting];
    const auto allScreenColour = [&](const Screenshot& shot) {
        return shot.CountPixels(plain, kDarkBlue) == plain.width * plain.height;
    };
    ASSERT_TRUE(X().WaitForScreen(allScreenColour, 10000ms, "the screen colour on the other"));
    EXPECT_TRUE(DrawsInside(runs[0].WindowId()));
    EXPECT_TRUE(DrawsInside(runs[1].WindowId()));

    // The first count on the one; the other stays plain all along.
    int plainShots = 0;
    int shots = 0;
    ASSERT_TRUE(X().WaitForScreen(
        [&](const Screenshot& shot) {
            ++shots;
            plainShots += allScreenColour(shot);
            const Screenshot part = shot.Crop(sheep);
            return LookFor(sheep).Leaping(part) && LookFor(sheep).CountCaption(part).has_value();
        },
        kCountAfter - Since(runs[counting].started) + kSlack, "the first count"));
    EXPECT_EQ(plainShots, shots) << "the plain screen showed something else";
    EXPECT_EQ(Modules().size(), 2u);

    ASSERT_TRUE(UserInput().MoveMouseBy(5, 5));
    ExpectEveryModuleEndedWithZero(2, "XScreenSaver, two monitors");
}

// ---------------------------------------------------------------------------
// xsecurelock: runs as root; locks at once, runs XSECURELOCK_SAVER with
// -root and XSCREENSAVER_WINDOW in decimal from a working folder of its own,
// and on input runs XSECURELOCK_AUTH (here a program that grants it) and
// ends.

class XSecureLockTest : public RealHostTest {};

TEST_F(XSecureLockTest, ShowsTheSaverWhileLockedAndEndsItOnUnlock)
{
    ASSERT_TRUE(Installed({"xsecurelock", "dbus-run-session"}));
    ASSERT_TRUE(StartX({1024, 768}));
    Settings().Write(kStored);
    const Rect screen{0, 0, 1024, 768};
    const fs::path module = UserProfile().Root() / "bin" / "saver_nocta";
    WriteModule(module, {});
    // xsecurelock runs only an authenticator whose name starts with auth_.
    const fs::path auth = UserProfile().Root() / "bin" / "auth_granted";
    WriteExecutable(auth, "#!/bin/sh\nexit 0\n");

    const auto activated = Clock::now();
    Process& host =
        StartHost({"dbus-run-session", "--", "xsecurelock"},
                  {{"XSECURELOCK_SAVER", module.string()}, {"XSECURELOCK_AUTH", auth.string()}});
    ASSERT_TRUE(WaitForModules(1, 10000ms)) << host.Stderr();
    const ModuleRun run = Modules().front();
    EXPECT_EQ(run.args, std::vector<std::string>{"-root"});
    EXPECT_FALSE(run.window.starts_with("0x")) << run;
    EXPECT_NE(run.WindowId(), 0u) << run;
    const auto firstFrame = WaitForFirstFrame(LookFor(screen), screen, activated);
    ASSERT_TRUE(firstFrame);
    std::cout << "e2e: xsecurelock: activation to first frame " << firstFrame->count()
              << " ms, module started after "
              << duration_cast<milliseconds>(run.started - activated).count() << " ms\n";
    EXPECT_TRUE(DrawsInside(run.WindowId())) << X().DescribeWindows();

    ExpectTheIntroAndTheFirstCount(LookFor(screen), screen, run.started);
    EXPECT_EQ(Modules().size(), 1u) << "one module for the whole activation";

    ASSERT_TRUE(UserInput().MoveMouseBy(5, 5));
    ExpectEveryModuleEndedWithZero(1, "xsecurelock");
    EXPECT_EQ(host.WaitExit(10000ms), 0) << "xsecurelock unlocks and ends";
}

// ---------------------------------------------------------------------------
// mate-screensaver: runs as root on a session bus of its own, configured
// through GSettings, activated with mate-screensaver-command. It runs only
// themes whose program lies in one of its own folders (/usr/libexec/
// xscreensaver among them), here bound over by the test's in a mount
// namespace of the host's own, and gives the module only a few variables
// (DISPLAY, HOME, LANG, PATH, the bus, XSCREENSAVER_WINDOW): the module
// passes on the rest itself.

class MateScreensaverTest : public RealHostTest {
protected:
    fs::path BusAddressFile() { return UserProfile().Root() / "bus"; }
    std::string BusAddress()
    {
        std::string text = ReadFileBytes(BusAddressFile());
        return text.ends_with('\n') ? text.substr(0, text.size() - 1) : std::string();
    }

    Environment HostEnvironment()
    {
        const fs::path root = UserProfile().Root();
        return {{"XDG_DATA_DIRS", (root / "share").string() + ":/usr/local/share:/usr/share"},
                // The theme shows in MATE only.
                {"XDG_CURRENT_DESKTOP", "MATE"},
                // Settings in a file of the profile, without dconf's service.
                {"GSETTINGS_BACKEND", "keyfile"}};
    }
};

TEST_F(MateScreensaverTest, ShowsTheThemeInItsWindowAndEndsItOnInput)
{
    ASSERT_TRUE(Installed({"mate-screensaver", "mate-screensaver-command", "gsettings", "unshare",
                           "mount", "dbus-run-session"}));
    ASSERT_TRUE(fs::is_directory("/usr/libexec/xscreensaver"))
        << "the folder of mate-screensaver's themes that the test binds over is missing";
    ASSERT_TRUE(StartX({1024, 768}));
    Settings().Write(kStored);
    const Rect screen{0, 0, 1024, 768};
    const fs::path root = UserProfile().Root();

    Environment passed = ProgramEnvironment();
    for (const char* own : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "PATH", "HOME"})
        passed.erase(own);
    WriteModule(root / "libexec" / fs::path(NOCTA_E2E_THEME_MODULE).filename(), {}, passed);
    // The theme entry that installing writes, found as mate-screensaver's
    // preferences find it: "screensavers-nocta" from applications/screensavers/.
    const fs::path themes = root / "share" / "applications" / "screensavers";
    fs::create_directories(themes);
    fs::copy_file(NOCTA_E2E_THEME_ENTRY, themes / "nocta.desktop");
    ASSERT_EQ(fs::path(NOCTA_E2E_THEME_MODULE).parent_path(), "/usr/libexec/xscreensaver");
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"mode", "single"}, {"themes", "['screensavers-nocta']"}, {"lock-enabled", "false"}}) {
        ASSERT_EQ(Run("gsettings", {"set", "org.mate.screensaver", key, value}, HostEnvironment()),
                  0);
    }
    WriteExecutable(root / "mate-host",
                    "#!/bin/sh\nset -e\n"
                    "mount --bind " +
                        Quoted(root / "libexec") +
                        " /usr/libexec/xscreensaver\n"
                        "exec dbus-run-session -- sh -c 'echo \"$DBUS_SESSION_BUS_ADDRESS\" > "
                        "\"$1\" && exec mate-screensaver --no-daemon --debug' sh " +
                        Quoted(BusAddressFile()) + "\n");
    Process& host =
        StartHost({"unshare", "--mount", "--", (root / "mate-host").string()}, HostEnvironment());

    ASSERT_TRUE(WaitUntil([&] { return !BusAddress().empty() || !host.Running(); }, 10000ms,
                          "the host's session bus"));
    ASSERT_TRUE(host.Running()) << host.Stderr();
    Environment bus = HostEnvironment();
    bus["DBUS_SESSION_BUS_ADDRESS"] = BusAddress();
    ASSERT_TRUE(WaitUntil(
        [&] {
            Command query;
            query.program = "mate-screensaver-command";
            query.args = {"--query"};
            query.environment = ProgramEnvironment();
            for (const auto& [name, value] : bus)
                query.environment[name] = value;
            Process process(std::move(query));
            return process.WaitExit(5000ms) == 0 || !host.Running();
        },
        10000ms, "mate-screensaver on its bus"));
    ASSERT_TRUE(host.Running()) << host.Stderr();
    const auto activated = Clock::now();
    ASSERT_EQ(Run("mate-screensaver-command", {"--activate"}, bus), 0);

    ASSERT_TRUE(WaitForModules(1, 10000ms)) << host.Stderr();
    const ModuleRun run = Modules().front();
    EXPECT_EQ(run.args, std::vector<std::string>{"-root"});
    const auto firstFrame = WaitForFirstFrame(LookFor(screen), screen, activated);
    ASSERT_TRUE(firstFrame);
    std::cout << "e2e: mate-screensaver: activation to first frame " << firstFrame->count()
              << " ms, module started after "
              << duration_cast<milliseconds>(run.started - activated).count() << " ms\n";
    EXPECT_TRUE(DrawsInside(run.WindowId())) << X().DescribeWindows();

    ExpectTheIntroAndTheFirstCount(LookFor(screen), screen, run.started);
    EXPECT_EQ(Modules().size(), 1u) << "one module for the whole activation";

    ASSERT_TRUE(UserInput().Key("a"));
    ExpectEveryModuleEndedWithZero(1, "mate-screensaver");
    EXPECT_FALSE(HostWindowViewable(run.WindowId())) << "the screen is given back";
    EXPECT_TRUE(host.Running()) << "the daemon goes on watching";
}

}  // namespace
}  // namespace e2e
