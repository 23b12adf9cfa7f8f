// PlaySoundA through the real ALSA output, with ALSA configured by the test:
// the file sink of tests/support/alsa captures what is played, and a missing
// card stands for a machine without sound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "Resources.h"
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
        {"MEE", ClipSamples("MEE"), 1347},   // 14848 samples at 11025 Hz
        {"V32K", ChimeSamples(), 300},       // not carried: the default chime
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
void PrintTo(const NoDevice& c, std::ostream* os) { *os << c.name; }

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

INSTANTIATE_TEST_SUITE_P(
    Machine, AlsaNoDevice,
    testing::Values(NoDevice{"MissingCard", (kAlsaSupport / "asound-nocard.conf").string()},
                    NoDevice{"OwnConfiguration", ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
