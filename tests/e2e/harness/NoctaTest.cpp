#include "NoctaTest.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <sstream>

namespace e2e {

std::filesystem::path NoctaTest::NoctaBinary()
{
#ifdef NOCTA_E2E_BINARY
    return NOCTA_E2E_BINARY;
#else
    return {};
#endif
}

std::filesystem::path NoctaTest::WindowsProgram()
{
#ifdef NOCTA_E2E_WIN32_PROGRAM
    return NOCTA_E2E_WIN32_PROGRAM;
#else
    return {};
#endif
}

std::filesystem::path NoctaTest::WinePrefix()
{
#ifdef NOCTA_E2E_WINEPREFIX
    return NOCTA_E2E_WINEPREFIX;
#else
    return {};
#endif
}

std::filesystem::path NoctaTest::ArtifactsFolder()
{
    return NOCTA_E2E_ARTIFACTS;
}
std::filesystem::path NoctaTest::AlsaFileSink()
{
    return NOCTA_E2E_ALSA_CONFIGS "/asound-file.conf";
}
std::filesystem::path NoctaTest::AlsaNoCard()
{
    return NOCTA_E2E_ALSA_CONFIGS "/asound-nocard.conf";
}

namespace {

// The sink names the first clip as given and every later one with a
// four-digit suffix: "capture.raw", "capture.raw.0001", ...
constexpr const char* kCaptureName = "capture.raw";

}  // namespace

std::vector<std::filesystem::path> NoctaTest::SoundCaptures() const
{
    std::vector<std::filesystem::path> clips;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(profile_.Sound(), error)) {
        if (entry.path().filename().string().starts_with(kCaptureName))
            clips.push_back(entry.path());
    }
    // The plain name sorts before its suffixed followers, and the suffixes count up.
    std::sort(clips.begin(), clips.end());
    return clips;
}

NoctaTest::NoctaTest()
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
}

NoctaTest::~NoctaTest()
{
    // What has ended is reaped here: a detached daemon that ended at the
    // teardown (wineserver on -k) has come to the test as its subreaper.
    const auto running = [] {
        std::vector<pid_t> left;
        for (const pid_t pid : ChildrenOf(::getpid())) {
            if (::waitpid(pid, nullptr, WNOHANG) == 0) left.push_back(pid);
        }
        return left;
    };
    // A process killed by the teardown takes a moment to go: the wait is for
    // that, not for a program to end by itself.
    std::vector<pid_t> left;
    if (PollUntil([&] { return (left = running()).empty(); }, 5000ms)) return;
    for (const pid_t pid : left) {
        const std::string command = ReadFileBytes("/proc/" + std::to_string(pid) + "/cmdline");
        std::string shown;
        for (const char c : command)
            shown += c ? c : ' ';
        ADD_FAILURE() << "the test left pid " << pid << " behind: " << shown;
        ::kill(pid, SIGKILL);
    }
    PollUntil([&] { return running().empty(); }, 5000ms);
}

bool NoctaTest::StartX(ServerOptions options)
{
    if (options.logFolder.empty()) options.logFolder = profile_.Logs();
    server_ = std::make_unique<XServer>(std::move(options));
    if (!server_->Started()) return false;
    client_ = std::make_unique<XClient>(*server_);
    input_ = std::make_unique<Input>(*server_);
    return client_->Connected();
}

Environment NoctaTest::ProgramEnvironment() const
{
    Environment environment = BaseEnvironment();
    profile_.ApplyTo(environment);
    if (server_) environment["DISPLAY"] = server_->DisplayName();
    environment["QT_QPA_PLATFORM"] = "xcb";
    if (!alsaConfig_.empty()) environment["ALSA_CONFIG_PATH"] = alsaConfig_.string();
    environment["NOCTA_ALSA_CAPTURE"] = (profile_.Sound() / kCaptureName).string();
    // A session bus that is not there: without any, D-Bus starts one of its
    // own for the program (dbus-launch, with dbus-x11 installed) that
    // outlives the test. Tests that need a bus run under dbus-run-session.
    environment["DBUS_SESSION_BUS_ADDRESS"] =
        "unix:path=" + (profile_.RuntimeDir() / "no-bus").string();
    return environment;
}

Process& NoctaTest::Start(const std::filesystem::path& program, std::vector<std::string> args,
                          const Environment& extra)
{
    Command command;
    command.program = program;
    command.args = std::move(args);
    command.environment = ProgramEnvironment();
    for (const auto& [name, value] : extra)
        command.environment[name] = value;
    command.logFolder = profile_.Logs();
    processes_.push_back(std::make_unique<Process>(std::move(command)));
    return *processes_.back();
}

Process& NoctaTest::StartNocta(std::vector<std::string> args, const Environment& extra)
{
    const auto binary = NoctaBinary();
    if (binary.empty()) ADD_FAILURE() << "this build has no nocta program to test";
    return Start(binary.empty() ? std::filesystem::path("/nonexistent/nocta") : binary,
                 std::move(args), extra);
}

Environment NoctaTest::WineEnvironment() const
{
    Environment environment = ProgramEnvironment();
    environment["WINEPREFIX"] = WinePrefix().string();
    environment["NOCTA_WINEPREFIX"] = WinePrefix().string();
    environment["WINEDEBUG"] = "-all";
    // ANSI code page 932 and a Japanese user locale, as on the machines the
    // program was made for.
    environment["LANG"] = "ja_JP.UTF-8";
    environment["LC_ALL"] = "ja_JP.UTF-8";
    return environment;
}

Process& NoctaTest::StartNoctaUnderWine(std::vector<std::string> args, const Environment& extra)
{
    auto program = WindowsProgram();
    if (program.empty() || WinePrefix().empty()) {
        ADD_FAILURE() << "this build has no Windows program to test";
        program = "/nonexistent/nocta.scr";
    }
    return StartUnderWine(program, std::move(args), extra);
}

Process& NoctaTest::StartUnderWine(const std::filesystem::path& program,
                                   std::vector<std::string> args, const Environment& extra)
{
    Environment environment = WineEnvironment();
    for (const auto& [name, value] : extra)
        environment[name] = value;
    args.insert(args.begin(), program.string());
    wineStarted_ = true;
    return Start(NOCTA_E2E_WINE_RUN, std::move(args), environment);
}

int NoctaTest::RunWineTool(const std::filesystem::path& program, std::vector<std::string> args,
                           milliseconds timeout)
{
    wineStarted_ = true;
    Process& tool = Start(program, std::move(args), WineEnvironment());
    return tool.WaitExit(timeout);
}

int NoctaTest::EndWineSession(milliseconds timeout)
{
    return RunWineTool(NOCTA_E2E_WINE_RUN, {"wineboot", "--end-session"}, timeout);
}

void NoctaTest::WriteWineSettings(const std::string& regedit4)
{
    // The key goes first, so that only the values given stay. A REGEDIT4
    // file is read in the ANSI code page: the values are ASCII.
    std::string text = "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\r\n";
    if (const auto body = regedit4.find('['); body != std::string::npos)
        text += "\r\n" + regedit4.substr(body);
    const auto file = profile_.Root() / "settings.reg";
    SettingsFile(file).Write(text);
    EXPECT_EQ(RunWineTool(NOCTA_E2E_WINE_RUN, {"regedit", "/S", "Z:" + file.string()}, 60000ms), 0)
        << "regedit could not import " << file;
}

bool NoctaTest::EndWine(milliseconds timeout)
{
    if (!wineStarted_) return true;
    Process& wait = Start("wineserver", {"-w"}, WineEnvironment());
    const bool ended = wait.TryWaitExit(timeout).has_value();
    if (!ended) {
        RunWineTool("wineserver", {"-k"}, 10000ms);
        wait.WaitExit(10000ms);
    }
    return ended;
}

SettingsFile NoctaTest::WineSettings() const
{
    return SettingsFile::InWineRegistry(WinePrefix() / "user.reg");
}

std::optional<WindowInfo> NoctaTest::WaitForWindowOf(Process& process, milliseconds timeout)
{
    WindowMatch match;
    match.pid = process.Pid();
    return X().WaitForWindow(match, timeout);
}

void NoctaTest::TearDown()
{
    if (HasFailure()) KeepArtifacts();
    // Programs first, then the test's own connection, then the server, so
    // that nobody loses a server it still talks to.
    processes_.clear();
    // Nothing of Wine outlives the test: its programs talk to this test's
    // server, and the next test's would to another.
    if (wineStarted_) {
        RunWineTool("wineserver", {"-k"}, 10000ms);
        RunWineTool("wineserver", {"-w"}, 10000ms);
        processes_.clear();
        wineStarted_ = false;
    }
    input_.reset();
    client_.reset();
    server_.reset();
}

void NoctaTest::KeepArtifacts()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const auto folder =
        ArtifactsFolder() / (std::string(info->test_suite_name()) + "." + info->name());
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder, error);
    std::ostringstream kept;
    if (client_ && client_->Connected() && server_ && server_->ServerRunning()) {
        const auto file = client_->Capture().Save(folder / "screen");
        if (!file.empty()) kept << "\n  " << file.string();
        kept << "\nwindows:" << client_->DescribeWindows() << "\nprocesses:";
    }
    for (const auto& process : processes_)
        kept << "\n  " << process->Describe() << (process->Running() ? " still runs" : " ended");
    std::filesystem::copy(profile_.Logs(), folder / "logs",
                          std::filesystem::copy_options::recursive, error);
    if (profile_.SettingsFile().has_filename() &&
        std::filesystem::exists(profile_.SettingsFile())) {
        std::filesystem::copy_file(profile_.SettingsFile(), folder / "registry.reg", error);
    }
    if (wineStarted_ && std::filesystem::exists(WinePrefix() / "user.reg"))
        std::filesystem::copy_file(WinePrefix() / "user.reg", folder / "wine-user.reg", error);
    std::cerr << "e2e: kept the failed test's screen and logs in " << folder.string() << kept.str()
              << "\n";
}

}  // namespace e2e
