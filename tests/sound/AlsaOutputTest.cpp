// PlaySoundA through the real ALSA output, with ALSA configured by the test:
// the file sink of tests/support/alsa captures what is played, and a missing
// card stands for a machine without sound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "backend/Resources.h"
#include "TempFolder.h"
#include "Wave.h"
#include "WinApi.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const fs::path kAlsaSupport = NOCTA_ALSA_SUPPORT_DIR;

std::string ClipSamples(const char* name)
{
    const auto file = platform::ResourceBytes("WAVE", name);
    const platform::ParsedWave parsed =
        file ? platform::ParseWave(*file, name) : platform::ParsedWave{};
    if (!parsed.ok()) return {};
    return {parsed.clip.data.begin(), parsed.clip.data.end()};
}

std::string ChimeSamples()
{
    const platform::WaveClip chime = platform::DefaultSound("");
    return {chime.data.begin(), chime.data.end()};
}

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
}

class AlsaFileSink : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("ALSA_CONFIG_PATH", (kAlsaSupport / "asound-file.conf").c_str(), 1);
        setenv("NOCTA_ALSA_CAPTURE", capture().c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("ALSA_CONFIG_PATH");
        unsetenv("NOCTA_ALSA_CAPTURE");
    }
    fs::path capture() const { return temp.path() / "capture.raw"; }
    TempFolder temp;
};

TEST_F(AlsaFileSink, CapturesTheClipAndTakesItsLength)
{
    const struct {
        const char* name;
        std::string samples;
        uint32_t lengthMs;
    } cases[] = {
        {"MEE", ClipSamples("MEE"), 1347},  // 14848 samples at 11025 Hz
        {"V32K", ChimeSamples(), 300},      // not carried: the default chime
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.samples.empty());
        fs::remove(capture());
        const auto start = Clock::now();
        EXPECT_EQ(PlaySoundA(c.name, GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
        const long long elapsed = MillisecondsSince(start);
        std::cout << c.name << ": clip " << c.lengthMs << " ms, call " << elapsed << " ms\n";
        EXPECT_GE(elapsed, c.lengthMs);
        EXPECT_EQ(ReadBytes(capture()), c.samples);
    }
}

TEST_F(AlsaFileSink, KeepsEachPlayInAFileOfItsOwn)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(PlaySoundA("V32K", GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
    const std::string chime = ChimeSamples();
    for (const char* suffix : {"", ".0001", ".0002"}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(ReadBytes(capture().string() + suffix), chime);
    }
}

struct ChildResult {
    int exitCode = -1;
    std::string stderrText;
};

// Runs `body` in a child process whose stderr goes to a file, so that whatever
// ALSA would print there is seen, and returns the child's exit code.
ChildResult RunInChild(const fs::path& stderrFile, const std::function<int()>& body)
{
    ChildResult result;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(100);
        const int code = body();
        std::fflush(nullptr);
        _exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.stderrText = ReadBytes(stderrFile);
    return result;
}

// A machine without sound: ALSA configured with a default PCM on a missing
// card, and the machine's own configuration where there is no sound hardware
// at all (CI's machine).
struct NoDevice {
    const char* name;
    std::string configPath;  // empty: the machine's own ALSA configuration
};
void PrintTo(const NoDevice& c, std::ostream* os)
{
    *os << c.name;
}

class AlsaNoDevice : public testing::TestWithParam<NoDevice> {};

TEST_P(AlsaNoDevice, FailsAtOnceAndSilently)
{
    const NoDevice& c = GetParam();
    // The machine's own configuration stands for "no sound" only where
    // there is no sound hardware at all.
    if (c.configPath.empty() && fs::exists("/dev/snd"))
        GTEST_SKIP() << "this machine has sound hardware (/dev/snd)";
    const TempFolder temp;
    const fs::path elapsedFile = temp.path() / "elapsed";
    const ChildResult result = RunInChild(temp.path() / "stderr.txt", [&] {
        if (c.configPath.empty()) {
            unsetenv("ALSA_CONFIG_PATH");
            // No ~/.asoundrc of the user's either.
            setenv("HOME", temp.path().c_str(), 1);
            setenv("XDG_CONFIG_HOME", temp.path().c_str(), 1);
        } else {
            setenv("ALSA_CONFIG_PATH", c.configPath.c_str(), 1);
        }
        const HMODULE module = GetModuleHandleA(nullptr);
        // The clip's call alone is timed, without the child's start and end.
        const auto start = Clock::now();
        const BOOL clip = PlaySoundA("MEE", module, SND_RESOURCE);
        WriteBytes(elapsedFile, std::to_string(MillisecondsSince(start)));
        const BOOL chime = PlaySoundA("V32K", module, SND_RESOURCE);
        return clip == FALSE && chime == FALSE ? 0 : 1;
    });
    const long long clipCall = std::atoll(ReadBytes(elapsedFile).c_str());
    std::cout << c.name << ": the failed clip took " << clipCall << " ms\n";
    EXPECT_EQ(result.exitCode, 0) << "a call did not return FALSE";
    EXPECT_EQ(result.stderrText, "");
    // Short of the clip's own 1347 ms: nothing was played or waited out.
    EXPECT_LT(clipCall, 1347);
}

INSTANTIATE_TEST_SUITE_P(Machine, AlsaNoDevice,
                         testing::Values(NoDevice{"MissingCard",
                                                  (kAlsaSupport / "asound-nocard.conf").string()},
                                         NoDevice{"OwnConfiguration", ""}),
                         [](const auto& param) { return std::string(param.param.name); });

// A sound card that underruns or is suspended while a clip plays: the stand-in
// device of FaultyPcm.cpp, loaded by ALSA from a configuration of the test's own.
class AlsaFaultyDevice : public testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(config()) << "pcm_type.nocta_faulty { lib \"" NOCTA_FAULTY_PCM "\" }\n"
                                << "pcm.!default { type nocta_faulty }\n";
        setenv("ALSA_CONFIG_PATH", config().c_str(), 1);
        setenv("NOCTA_FAULTY_LOG", (temp.path() / "device.log").c_str(), 1);
        setenv("NOCTA_FAULTY_CAPTURE", capture().c_str(), 1);
    }
    void TearDown() override
    {
        for (const char* name : {"ALSA_CONFIG_PATH", "NOCTA_FAULTY_LOG", "NOCTA_FAULTY_CAPTURE",
                                 "NOCTA_FAULTY_PLAN", "NOCTA_FAULTY_RESUME"})
            unsetenv(name);
    }
    fs::path config() const { return temp.path() / "asound.conf"; }
    fs::path capture() const { return temp.path() / "capture.raw"; }
    // What the device was asked, a line each ("take 1378", "underrun", ...).
    std::vector<std::string> DeviceLog() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadBytes(temp.path() / "device.log"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("take ", 0) != 0) lines.push_back(line);
        return lines;
    }
    int Count(const std::string& line) const
    {
        const auto lines = DeviceLog();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    TempFolder temp;
};

// An underrun and a suspend in the middle of a clip are recovered from: the
// device gets every sample once, in order, and the call takes the clip's length.
TEST_F(AlsaFaultyDevice, RecoversFromUnderrunsAndSuspends)
{
    const struct {
        const char* plan;
        std::vector<std::string> asked;  // what the device was asked, the writes left out
    } cases[] = {
        {"..u.u", {"open", "prepare", "underrun", "prepare", "underrun", "prepare", "drain"}},
        {"..s", {"open", "prepare", "suspend", "resume", "drain"}},
        {"s.u", {"open", "prepare", "suspend", "resume", "underrun", "prepare", "drain"}},
    };
    const std::string samples = ClipSamples("MEE");
    ASSERT_FALSE(samples.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        fs::remove(capture());
        fs::remove(temp.path() / "device.log");
        setenv("NOCTA_FAULTY_PLAN", c.plan, 1);
        const auto start = Clock::now();
        EXPECT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), TRUE);
        EXPECT_GE(MillisecondsSince(start), 1347);
        EXPECT_TRUE(ReadBytes(capture()) == samples) << "the device got other samples";
        auto asked = DeviceLog();
        asked.erase(std::remove_if(asked.begin(), asked.end(),
                                   [](const std::string& line) {
                                       return line == "start" || line == "stop" || line == "close";
                                   }),
                    asked.end());
        EXPECT_EQ(asked, c.asked);
    }
}

// A device that fails every write, or stays suspended, is given up on after
// its tries: the call fails at once, without the clip's length, and silently.
TEST_F(AlsaFaultyDevice, GivesUpOnADeviceThatKeepsFailing)
{
    const struct {
        const char* what;
        const char* plan;
        const char* resume;
    } cases[] = {
        {"an underrun at every write", "u*", ""},
        {"a device that stays suspended", "s", "never"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(temp.path() / "device.log");
        setenv("NOCTA_FAULTY_PLAN", c.plan, 1);
        setenv("NOCTA_FAULTY_RESUME", c.resume, 1);
        const auto start = Clock::now();
        EXPECT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), FALSE);
        const long long elapsed = MillisecondsSince(start);
        std::cout << c.what << ": given up after " << elapsed << " ms\n";
        EXPECT_LT(elapsed, 1347);
        // The first failure and eight tries to recover.
        if (c.plan == std::string("u*")) {
            EXPECT_EQ(Count("underrun"), 9);
            EXPECT_EQ(Count("prepare"), 9);
        } else {
            EXPECT_EQ(Count("suspend"), 1);
            EXPECT_EQ(Count("resume: still suspended"), 8);
        }
        EXPECT_EQ(Count("close"), 1);
        EXPECT_EQ(ReadBytes(capture()), "");
    }
}

}  // namespace
