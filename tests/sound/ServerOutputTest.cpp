// PlaySoundA through a desktop's sound server: a PulseAudio server of the
// test's own, playing into a null sink in real time, reached as the program
// reaches a session's server. Skipped where pulseaudio is not installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backend/Resources.h"
#include "SoundOutputs.h"
#include "TempFolder.h"
#include "backend/Termination.h"
#include "Wave.h"
#include "WinApi.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

// The bleat: 14848 samples at 11025 Hz.
constexpr long long kClipMilliseconds = 1347;

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An environment variable set for a scope, and put back as it was.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const fs::path& value) : name_(name)
    {
        if (const char* was = std::getenv(name)) was_ = was;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (was_)
            setenv(name_, was_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> was_;
};

class SoundServer : public testing::Test {
protected:
    void SetUp() override
    {
        platform::WatchTerminationSignals();
        if (std::system("command -v pulseaudio >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "pulseaudio is not installed (scripts/setup installs it)";
        fs::create_directories(home());
        fs::permissions(temp.path(), fs::perms::owner_all);
        const std::string log = (temp.path() / "server.log").string();
        server_ = fork();
        if (server_ == 0) {
            setenv("HOME", home().c_str(), 1);
            setenv("XDG_RUNTIME_DIR", home().c_str(), 1);
            freopen(log.c_str(), "w", stderr);
            const std::string protocol =
                "module-native-protocol-unix socket=" + socket().string() + " auth-anonymous=1";
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                   "--disallow-exit", "--use-pid-file=no", "--log-level=info",
                   "--log-target=stderr", "--log-time=1", "-L", "module-null-sink", "-L",
                   protocol.c_str(), nullptr);
            _exit(127);
        }
        ASSERT_GT(server_, 0);
        const auto start = Clock::now();
        while (!fs::exists(socket()) && MillisecondsSince(start) < 10000)
            std::this_thread::sleep_for(milliseconds(20));
        ASSERT_TRUE(fs::exists(socket())) << ReadText(log);
        setenv("PULSE_SERVER", ("unix:" + socket().string()).c_str(), 1);
        unsetenv("ALSA_CONFIG_PATH");
    }
    void TearDown() override
    {
        unsetenv("PULSE_SERVER");
        if (server_ > 0) {
            kill(server_, SIGTERM);
            kill(server_, SIGCONT);  // a server a test stopped
            waitpid(server_, nullptr, 0);
            server_ = -1;
        }
        platform::ResetTerminationForTesting();
    }
    fs::path home() const { return temp.path() / "home"; }
    fs::path socket() const { return temp.path() / "native"; }
    std::string Log() const { return ReadText(temp.path() / "server.log"); }
    // When the server logged the first line holding `what`, in milliseconds of
    // its own clock; nothing before it has.
    std::optional<long long> LoggedAt(const std::string& what) const
    {
        const std::string log = Log();
        const size_t at = log.find(what);
        if (at == std::string::npos) return std::nullopt;
        // Each line starts "(seconds.milliseconds|since the line before) ".
        const size_t newline = log.rfind('\n', at);
        const size_t line = newline == std::string::npos ? 0 : newline + 1;
        long long seconds = 0;
        long long thousandths = 0;
        if (std::sscanf(log.c_str() + line, " (%lld.%lld|", &seconds, &thousandths) != 2)
            return std::nullopt;
        return seconds * 1000 + thousandths;
    }
    // The streams the server made, as its log names them.
    int StreamsPlayed() const
    {
        const std::string log = ReadText(temp.path() / "server.log");
        int count = 0;
        for (size_t at = log.find("Created input"); at != std::string::npos;
             at = log.find("Created input", at + 1))
            ++count;
        return count;
    }
    TempFolder temp;
    pid_t server_ = -1;
};

// What the null sink plays, recorded from its monitor by parec as it comes.
class SinkRecording {
public:
    SinkRecording()
    {
        int ends[2];
        if (::pipe(ends) != 0) return;
        recorder_ = fork();
        if (recorder_ == 0) {
            dup2(ends[1], STDOUT_FILENO);
            ::close(ends[0]);
            ::close(ends[1]);
            execlp("parec", "parec", "--raw", "--format=s16le", "--rate=11025", "--channels=1",
                   "--latency-msec=20", "-d", "null.monitor", nullptr);
            _exit(127);
        }
        ::close(ends[1]);
        reader_ = std::thread([this, from = ends[0]] {
            uint8_t chunk[4096];
            for (ssize_t got; (got = ::read(from, chunk, sizeof chunk)) > 0;) {
                const std::lock_guard lock(mutex_);
                bytes_.insert(bytes_.end(), chunk, chunk + got);
            }
            ::close(from);
        });
    }
    ~SinkRecording()
    {
        if (recorder_ > 0) {
            kill(recorder_, SIGTERM);
            waitpid(recorder_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
    }
    bool Recording() const
    {
        const std::lock_guard lock(mutex_);
        return !bytes_.empty();
    }
    // The samples recorded so far that are louder than the sink's silence.
    int LoudSamples() const
    {
        const std::lock_guard lock(mutex_);
        int loud = 0;
        for (size_t at = 0; at + 1 < bytes_.size(); at += 2) {
            int16_t sample = 0;
            std::memcpy(&sample, &bytes_[at], 2);
            if (sample > 1000 || sample < -1000) ++loud;
        }
        return loud;
    }

private:
    pid_t recorder_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<uint8_t> bytes_;
};

// Each clip is a stream of the server's that plays for the clip's length, on
// one connection kept from clip to clip.
TEST_F(SoundServer, PlaysEachClipAsAStreamForItsLength)
{
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto start = Clock::now();
        EXPECT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
        const long long elapsed = MillisecondsSince(start);
        EXPECT_GE(elapsed, kClipMilliseconds);
        // A clip of 1.35 s must not take ten, however loaded the machine.
        EXPECT_LT(elapsed, 10000);
    }
    EXPECT_EQ(StreamsPlayed(), 2);
    const std::string log = ReadText(temp.path() / "server.log");
    EXPECT_NE(log.find("Nocta"), std::string::npos) << log;
}

// The clip reaches the sink while it plays, not once its length is over.
TEST_F(SoundServer, TheClipIsHeardWhilePlaySoundWaits)
{
    SinkRecording sink;
    const auto start = Clock::now();
    while (!sink.Recording() && MillisecondsSince(start) < 5000)
        std::this_thread::sleep_for(milliseconds(10));
    ASSERT_TRUE(sink.Recording());
    ASSERT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
    // Held back until the call returns, none would be there yet; the rest
    // comes in as the recording catches up.
    EXPECT_GT(sink.LoudSamples(), 0) << "nothing was heard while PlaySoundA waited";
    // Most of the bleat's 14848 samples are loud.
    const auto heard = Clock::now();
    while (sink.LoudSamples() <= 14848 / 2 && MillisecondsSince(heard) < 10000)
        std::this_thread::sleep_for(milliseconds(10));
    EXPECT_GT(sink.LoudSamples(), 14848 / 2);
}

// A request to end the program cuts a clip short: the call returns, and the
// server stops the clip rather than playing the rest of it.
TEST_F(SoundServer, ARequestToEndCutsTheClipShort)
{
    // The request comes once the clip is heard: by then the server has
    // long told the program which of its streams plays it.
    SinkRecording sink;
    const auto recording = Clock::now();
    while (!sink.Recording() && MillisecondsSince(recording) < 5000)
        std::this_thread::sleep_for(milliseconds(10));
    ASSERT_TRUE(sink.Recording());
    std::thread requester([&sink] {
        const auto start = Clock::now();
        while (sink.LoudSamples() == 0 && MillisecondsSince(start) < 10000)
            std::this_thread::sleep_for(milliseconds(10));
        platform::RequestTermination();
    });
    const auto start = Clock::now();
    EXPECT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
    const long long elapsed = MillisecondsSince(start);
    requester.join();
    ASSERT_TRUE(LoggedAt("Created input")) << Log();
    EXPECT_LT(elapsed, kClipMilliseconds) << "the call waited the clip out";
    const auto cut = Clock::now();
    while (!LoggedAt("Freeing input") && MillisecondsSince(cut) < 10000)
        std::this_thread::sleep_for(milliseconds(10));
    // By the server's own clock, however late the test looks at its log.
    const auto created = LoggedAt("Created input");
    const auto freed = LoggedAt("Freeing input");
    ASSERT_TRUE(freed) << "the server never stopped the clip: " << Log();
    EXPECT_LT(*freed - *created, kClipMilliseconds)
        << "the server played the clip to its end: " << Log();
}

// A clip that someone took out of the server's cache fails once, silently,
// and is handed over again for the next play.
TEST_F(SoundServer, AClipTakenOutOfTheCacheIsHandedOverAgain)
{
    ASSERT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
    const std::string remove = "pactl remove-sample nocta.MEE." + std::to_string(getpid());
    ASSERT_EQ(std::system(remove.c_str()), 0);
    EXPECT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), FALSE);
    EXPECT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
    EXPECT_EQ(StreamsPlayed(), 2);
}

// A server that goes away between clips is found again when it is back.
TEST_F(SoundServer, ConnectsAgainToAServerThatWasRestarted)
{
    ASSERT_EQ(PlaySoundA("V32K", GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
    TearDown();
    fs::remove(socket());
    SetUp();
    EXPECT_EQ(PlaySoundA("V32K", GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
    EXPECT_EQ(StreamsPlayed(), 1);
}

// A server that stops answering in the middle of a run (here it is stopped,
// as a server that hangs is): the clips go to ALSA from then on. Its default
// device is the file sink of tests/support/alsa, in a configuration folder of
// the test's own (ALSA_CONFIG_DIR, which leaves the program looking for the
// server first, as ALSA_CONFIG_PATH would not), or, where the test asks for
// it, the machine's own configuration. No clip costs more than its length and
// the time the server is given to answer.
class ServerThatStopsAnswering : public SoundServer {
protected:
    void SetUp() override
    {
        SoundServer::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const fs::path alsaFolder = temp.path() / "alsa";
        fs::create_directories(alsaFolder);
        std::ofstream(alsaFolder / "alsa.conf")
            << "<" << (fs::path(NOCTA_ALSA_SUPPORT_DIR) / "asound-file.conf").string() << ">\n";
        setenv("ALSA_CONFIG_DIR", alsaFolder.c_str(), 1);
        setenv("NOCTA_ALSA_CAPTURE", capture().c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("ALSA_CONFIG_DIR");
        unsetenv("NOCTA_ALSA_CAPTURE");
        SoundServer::TearDown();
    }
    fs::path capture() const { return temp.path() / "alsa.raw"; }
    void StopTheServer() const { ASSERT_EQ(kill(server_, SIGSTOP), 0); }
    // Plays `name` and returns how long the call took.
    static long long Play(const char* name, BOOL expected)
    {
        const auto start = Clock::now();
        EXPECT_EQ(PlaySoundA(name, GetModuleHandleA(nullptr), SND_RESOURCE), expected) << name;
        return MillisecondsSince(start);
    }
    static std::string Samples(const platform::WaveClip& clip)
    {
        return {clip.data.begin(), clip.data.end()};
    }
    static std::string BleatSamples()
    {
        const auto file = platform::ResourceBytes("WAVE", "MEE");
        return file ? Samples(platform::ParseWave(*file, "MEE").clip) : std::string();
    }
};

// The server stops while a clip it has in its cache is asked for: that clip's
// length goes by unheard, and the next clips play through ALSA.
TEST_F(ServerThatStopsAnswering, WhileAClipPlays)
{
    Play("MEE", TRUE);
    ASSERT_EQ(StreamsPlayed(), 1);
    StopTheServer();
    const long long unheard = Play("MEE", FALSE);
    EXPECT_GE(unheard, 1347);
    EXPECT_LT(unheard, 1347 + 1000);
    EXPECT_FALSE(fs::exists(capture()));

    const long long bleat = Play("MEE", TRUE);
    EXPECT_GE(bleat, 1347);
    EXPECT_LT(bleat, 1347 + 1000);
    EXPECT_TRUE(ReadText(capture()) == BleatSamples()) << "the bleat did not reach ALSA";
    const long long chime = Play("V32K", TRUE);
    EXPECT_GE(chime, 300);
    EXPECT_LT(chime, 300 + 1000);
    EXPECT_TRUE(ReadText(capture().string() + ".0001") == Samples(platform::DefaultSound("V32K")));
}

// The server stops before a clip it has not yet been given: handing it over
// takes the time the server is given to answer, and then ALSA plays it, and
// the clips after it.
TEST_F(ServerThatStopsAnswering, BeforeAClipIsHandedOver)
{
    Play("V32K", TRUE);
    StopTheServer();
    const long long bleat = Play("MEE", TRUE);
    EXPECT_GE(bleat, 2000 + 1347);
    EXPECT_LT(bleat, 2000 + 1347 + 1000);
    EXPECT_TRUE(ReadText(capture()) == BleatSamples()) << "the bleat did not reach ALSA";
    const long long chime = Play("V32K", TRUE);
    EXPECT_LT(chime, 300 + 1000);
    EXPECT_TRUE(ReadText(capture().string() + ".0001") == Samples(platform::DefaultSound("V32K")));
}

// On a desktop, ALSA's default device is the sound server's own plugin while
// the server runs (the machine's configuration, with ALSA's pulse plugin
// installed): it reaches the same server, and would wait the plugin's half a
// minute for it at every clip. The clips after the server stopped answering
// are silent instead, each at once.
TEST_F(ServerThatStopsAnswering, WhereALSAsDefaultIsTheServersOwnPlugin)
{
    unsetenv("ALSA_CONFIG_DIR");
    const fs::path home = temp.path() / "alsa-home";
    fs::create_directories(home);
    // No ~/.asoundrc of the user's.
    const ScopedVariable homeVariable("HOME", home);
    const ScopedVariable configVariable("XDG_CONFIG_HOME", home);
    if (!platform::AlsaDefaultIsTheSoundServer())
        GTEST_SKIP() << "ALSA's default device here is not the sound server's plugin";
    Play("MEE", TRUE);
    StopTheServer();
    const long long unheard = Play("MEE", FALSE);
    EXPECT_LT(unheard, 1347 + 1000);
    for (const char* name : {"MEE", "V32K"}) {
        SCOPED_TRACE(name);
        EXPECT_LT(Play(name, FALSE), 1000);
    }
}

// A server that takes the connection and never answers costs a clip the time
// the program gives a server to answer, not the library's half a minute, and
// the clip is left for ALSA.
// A socket where a server would listen, that takes connections and never answers.
int ListenWithoutAnswering(const fs::path& path)
{
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 4) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}

TEST(SilentSoundServer, IsGivenUpOnInTwoSeconds)
{
    TempFolder temp;
    const fs::path path = temp.path() / "native";
    const int listener = ListenWithoutAnswering(path);
    ASSERT_GE(listener, 0);
    setenv("PULSE_SERVER", ("unix:" + path.string()).c_str(), 1);
    const std::vector<uint8_t> silence(11025 * 2);
    platform::WaveClip clip;
    clip.name = "SILENCE";
    clip.channels = 1;
    clip.samplesPerSecond = 11025;
    clip.bitsPerSample = 16;
    clip.data = silence;
    const auto start = Clock::now();
    EXPECT_EQ(platform::PlayThroughSoundServer(clip), platform::ServerPlay::Unreachable);
    const long long elapsed = MillisecondsSince(start);
    unsetenv("PULSE_SERVER");
    ::close(listener);
    // The program's two seconds (a timer may fire up to 5 % early), and far
    // from the library's half a minute however loaded the machine.
    EXPECT_GE(elapsed, 1900);
    EXPECT_LT(elapsed, 10000);
}

// Such a server, where ALSA's default device is the server's own plugin (the
// machine's configuration, which takes a server that takes connections for
// one that runs): the first clip costs the two seconds, and the clips are
// silent, without the plugin's half a minute each.
TEST(SilentSoundServer, WhereALSAsDefaultIsTheServersOwnPlugin)
{
    TempFolder temp;
    const fs::path path = temp.path() / "native";
    const int listener = ListenWithoutAnswering(path);
    ASSERT_GE(listener, 0);
    const ScopedVariable server("PULSE_SERVER", "unix:" + path.string());
    const ScopedVariable home("HOME", temp.path());  // no ~/.asoundrc
    const ScopedVariable config("XDG_CONFIG_HOME", temp.path());
    unsetenv("ALSA_CONFIG_PATH");
    if (!platform::AlsaDefaultIsTheSoundServer()) {
        ::close(listener);
        GTEST_SKIP() << "ALSA's default device here is not the sound server's plugin";
    }
    for (const char* name : {"MEE", "V32K", "MEE"}) {
        SCOPED_TRACE(name);
        const auto start = Clock::now();
        EXPECT_EQ(PlaySoundA(name, GetModuleHandleA(nullptr), SND_RESOURCE), FALSE);
        EXPECT_LT(MillisecondsSince(start), 2000 + 1000);
    }
    ::close(listener);
}

}  // namespace
