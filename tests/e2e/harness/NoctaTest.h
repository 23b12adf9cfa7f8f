// The fixture of every end-to-end test: a profile of private folders, an X
// server of the test's own, and the programs it starts, all cleaned up with
// the test. On a failure it keeps a screenshot and every log.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Input.h"
#include "Process.h"
#include "Profile.h"
#include "Screenshot.h"
#include "SettingsFile.h"
#include "Wait.h"
#include "XClient.h"
#include "XServer.h"

namespace e2e {

class NoctaTest : public testing::Test {
protected:
    // Makes the test process the subreaper of all it starts, so that a
    // program that leaves a process behind (a daemon that detaches, a child
    // its parent did not end) leaves it to the test, which sees it.
    NoctaTest();
    // Once TearDown and the derived fixtures have ended everything they
    // started: fails the test for each process of its own that still runs,
    // and ends those.
    ~NoctaTest() override;

    // The built program; empty when this build has none.
    static std::filesystem::path NoctaBinary();
    // Where a failed test leaves its screenshot and logs: <artifacts>/<suite>.<test>/.
    static std::filesystem::path ArtifactsFolder();

    // Starts the X server (and the window manager, if asked), and connects
    // the test to it. Use as ASSERT_TRUE(StartX(...)).
    bool StartX(ServerOptions options = {});
    XServer& Server() { return *server_; }
    XClient& X() { return *client_; }
    Input& UserInput() { return *input_; }

    Profile& UserProfile() { return profile_; }
    SettingsFile Settings() const { return SettingsFile(profile_.SettingsFile()); }
    // The ALSA configuration the programs get (ALSA_CONFIG_PATH). By default
    // the file sink, which keeps every clip played in SoundCaptures(); empty:
    // none, so ALSA's own configuration applies.
    void SetAlsaConfig(std::filesystem::path file) { alsaConfig_ = std::move(file); }
    static std::filesystem::path AlsaFileSink();  // tests/support/alsa/asound-file.conf
    static std::filesystem::path AlsaNoCard();    // a default device that fails to open
    // The clips the file sink has captured so far, in the order they were
    // played: raw samples in the player's own format, one file per play.
    std::vector<std::filesystem::path> SoundCaptures() const;

    // What a program started by the test sees: the base environment, the
    // profile's HOME and XDG folders, DISPLAY, QT_QPA_PLATFORM=xcb, the ALSA
    // configuration and NOCTA_ALSA_CAPTURE for the file sink, and a session
    // bus address that leads nowhere.
    Environment ProgramEnvironment() const;

    // Starts a program with ProgramEnvironment() and its output in the
    // profile's logs. The fixture owns it and stops it after the test.
    Process& Start(const std::filesystem::path& program, std::vector<std::string> args,
                   const Environment& extra = {});
    // The same for the built program; fails the test when there is none.
    Process& StartNocta(std::vector<std::string> args, const Environment& extra = {});

    // The Windows program under test (nocta.scr of a cross build) and the
    // Wine prefix its tests share, set up once per run (tests/e2e/wine-prefix);
    // empty when this build has none.
    static std::filesystem::path WindowsProgram();
    static std::filesystem::path WinePrefix();
    // Starts the Windows program with `wine` in that prefix
    // (scripts/lib/wine-run), with ProgramEnvironment() in the Japanese
    // locale, so that Wine runs it with the Japanese code page. Its process is
    // the program's own: its pid is the _NET_WM_PID of its windows and its
    // exit status the program's exit code. Fails the test when there is none.
    Process& StartNoctaUnderWine(std::vector<std::string> args, const Environment& extra = {});
    // The same for another Windows program (a path of this system, or a
    // program of Wine's own such as "regedit").
    Process& StartUnderWine(const std::filesystem::path& program, std::vector<std::string> args,
                            const Environment& extra = {});
    // The stored settings in the prefix's registry: replaced by the values of
    // a REGEDIT4 text (SettingsFile::Compose), or removed for an empty one.
    void WriteWineSettings(const std::string& regedit4);
    // Waits until every Windows program of the prefix and its wineserver
    // have ended, when the server has written the registry to disk, and
    // answers whether they did; ends them at once after `timeout`. Every test
    // that starts Wine ends it so on teardown.
    bool EndWine(milliseconds timeout = milliseconds(30000));
    // The settings as the prefix's registry holds them on disk (see EndWine).
    SettingsFile WineSettings() const;
    // Ends the Wine session as the system's shutdown does (wineboot
    // --end-session: every window gets WM_QUERYENDSESSION, then
    // WM_ENDSESSION); wineboot's exit status.
    int EndWineSession(milliseconds timeout = milliseconds(30000));

    // A viewable window of that process (by its _NET_WM_PID).
    std::optional<WindowInfo> WaitForWindowOf(Process& process, milliseconds timeout);

    void TearDown() override;

private:
    void KeepArtifacts();
    // What wine and wineserver are run with.
    Environment WineEnvironment() const;
    int RunWineTool(const std::filesystem::path& program, std::vector<std::string> args,
                    milliseconds timeout);

    Profile profile_;
    std::filesystem::path alsaConfig_ = AlsaFileSink();
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> client_;
    std::unique_ptr<Input> input_;
    std::vector<std::unique_ptr<Process>> processes_;
    bool wineStarted_ = false;
};

}  // namespace e2e
