// PlaySoundA through the sound seam: which clip is handed to the output, in
// which format, and that the call waits for it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "backend/Resources.h"
#include "Seams.h"
#include "Wave.h"
#include "WinApi.h"

namespace {

// Each test calls PlaySoundA while a recording output stands in for the sound device, then
// compares what was recorded with the fixture's samples or the default chime. The fixture installs
// the recorder before a test and puts the previous output back afterwards. The recorder's delay
// and result are set by the test, which is how waiting and device failure are provoked without
// sound hardware.
struct PlayedClip {
    std::string name;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint16_t bitsPerSample;
    std::vector<uint8_t> data;
    std::thread::id thread;
};

class RecordingOutput final : public platform::SoundOutput {
public:
    // The clip is recorded even when deviceWorks is false, so a test can count attempts that
    // failed. The samples are copied, so a record doesn't depend on the clip's data outliving the
    // call.
    bool Play(const platform::WaveClip& clip) override
    {
        std::this_thread::sleep_for(playTime);
        played.push_back({clip.name,
                          clip.channels,
                          clip.samplesPerSecond,
                          clip.bitsPerSample,
                          {clip.data.begin(), clip.data.end()},
                          std::this_thread::get_id()});
        return deviceWorks;
    }
    std::vector<PlayedClip> played;
    bool deviceWorks = true;
    std::chrono::milliseconds playTime{0};
};

class PlaySound : public testing::Test {
protected:
    void SetUp() override { previous_ = platform::SetSoundOutput(&output); }
    // The output is a member of the fixture and is destroyed with it, so it must not stay
    // installed after the test.
    void TearDown() override { platform::SetSoundOutput(previous_); }
    RecordingOutput output;

private:
    platform::SoundOutput* previous_ = nullptr;
};

std::vector<uint8_t> FixtureSamples()
{
    // The fixture has the program's layout: its samples start after 58 bytes.
    const auto file = platform::ResourceBytes("WAVE", "MEE");
    // A missing or short file gives an empty vector; without this check, begin() + 58 could run
    // past the end.
    if (!file || file->size() < 58) return {};
    return {file->begin() + 58, file->end()};
}

TEST_F(PlaySound, HandsTheResourceToTheOutputAndWaitsForIt)
{
    // With the default of 0 ms the elapsed-time check would pass even if the call returned early.
    output.playTime = std::chrono::milliseconds(150);
    const struct {
        const char* what;
        const char* name;
        DWORD flags;
    } cases[] = {
        {"as the saver asks", "MEE", SND_RESOURCE},
        {"names in any case", "mee", SND_RESOURCE},
        {"SND_ASYNC plays synchronously too", "MEE", SND_RESOURCE | SND_ASYNC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one recorder, so the count of 1 below holds only if each starts empty.
        output.played.clear();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(PlaySoundA(c.name, GetModuleHandleA(nullptr), c.flags), TRUE);
        EXPECT_GE(std::chrono::steady_clock::now() - start, output.playTime);
        ASSERT_EQ(output.played.size(), 1u);
        const PlayedClip& clip = output.played[0];
        // The output gets the name as the caller spelled it: "mee" stays "mee".
        EXPECT_EQ(clip.name, c.name);
        EXPECT_EQ(clip.channels, 1);
        EXPECT_EQ(clip.samplesPerSecond, 11025u);
        EXPECT_EQ(clip.bitsPerSample, 16);
        // 14848 mono samples of 2 bytes each make 29696 bytes. This also fails if FixtureSamples
        // and the clip are both empty.
        EXPECT_EQ(clip.data.size(), 14848u * 2);
        EXPECT_EQ(clip.data, FixtureSamples());
        // Even with SND_ASYNC, the output runs on the caller's own thread.
        EXPECT_EQ(clip.thread, std::this_thread::get_id());
    }
}

TEST_F(PlaySound, ReportsAFailingDevice)
{
    output.deviceWorks = false;
    EXPECT_EQ(PlaySoundA("MEE", GetModuleHandleA(nullptr), SND_RESOURCE), FALSE);
    // One attempt only: a device failure brings neither a retry nor the default sound.
    EXPECT_EQ(output.played.size(), 1u);
}

TEST_F(PlaySound, AClipNotCarriedPlaysTheDefaultSoundUnlessNoDefault)
{
    const HMODULE module = GetModuleHandleA(nullptr);
    EXPECT_EQ(PlaySoundA("V32K", module, SND_RESOURCE | SND_NODEFAULT), FALSE);
    EXPECT_TRUE(output.played.empty());

    EXPECT_EQ(PlaySoundA("V32K", module, SND_RESOURCE), TRUE);
    ASSERT_EQ(output.played.size(), 1u);
    const platform::WaveClip chime = platform::DefaultSound("V32K");
    EXPECT_EQ(output.played[0].name, "V32K");
    EXPECT_EQ(output.played[0].samplesPerSecond, chime.samplesPerSecond);
    EXPECT_EQ(output.played[0].data, std::vector<uint8_t>(chime.data.begin(), chime.data.end()));

    output.deviceWorks = false;
    EXPECT_EQ(PlaySoundA("V32K", module, SND_RESOURCE), FALSE);
}

TEST_F(PlaySound, PlaysNothingForWhatItCannotPlay)
{
    const HMODULE module = GetModuleHandleA(nullptr);
    const struct {
        const char* what;
        const char* name;
        DWORD flags;
        BOOL result;
    } cases[] = {
        {"a carried clip that is damaged", "TRUNC", SND_RESOURCE, FALSE},
        {"a damaged clip gets no default sound", "TRUNC", SND_RESOURCE | SND_NODEFAULT, FALSE},
        {"a name that is not a resource name", "MEE", SND_SYNC, FALSE},
        {"a null name stops nothing", nullptr, SND_RESOURCE, TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlaySoundA(c.name, module, c.flags), c.result);
        EXPECT_TRUE(output.played.empty());
    }
}

}  // namespace
