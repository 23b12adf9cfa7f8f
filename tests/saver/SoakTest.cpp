// Nights and weeks of counting: the saver window, its sound on, driven
// through thousands of counting ticks by the tests' clock and sound, one tick
// every ten seconds as its timer has them. At the end the count and the frame
// are what that tick shows, and what the process holds has not grown since the
// first few hundred ticks: its resident memory, and on Windows the GDI and
// USER objects it made and gave back.
//
// A night (2 880 ticks) runs with the tests; NOCTA_SOAK_TICKS asks for more
// (scripts/soak runs a week, 60 480).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "SaverTestSupport.h"

namespace nocta::test {
namespace {

constexpr uint32_t kNight = 2880;
// Ticks before the first measure: the fonts, the caches and the heap's own
// arenas settle over the first minutes.
constexpr uint32_t kSettlingTicks = 300;
// What resident memory may move by from then on without a leak: the heap
// hands pages back and takes them again in steps, and under Wine the system's
// own libraries come and go by a few hundred kilobytes. Measured as the most
// it reaches over a tenth of the run, right after the settling ticks and at
// the end. A leak of a hundred bytes a tick is a quarter of a megabyte over a
// night, and six megabytes over a week.
constexpr uint64_t kResidentSlack = 256 * 1024;

uint32_t SoakTicks()
{
    const char* asked = std::getenv("NOCTA_SOAK_TICKS");
    if (asked == nullptr || *asked == '\0') return kNight;
    return static_cast<uint32_t>(std::strtoul(asked, nullptr, 10));
}

// Memory figures mean nothing where a sanitizer keeps freed blocks aside.
constexpr bool kMemoryMeasurable =
#if defined(__SANITIZE_ADDRESS__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

// What a count of ticks shows in the caption: the count wraps after 32000.
std::string CaptionAfter(uint32_t ticks)
{
    return "ひつじが " + std::to_string((ticks - 1) % 32000 + 1) + " 匹";
}

// The frame a tick leaves: the leaping sheep, but after the cue at the start
// of a minute the sheep with its head tilted, and after the one at its half
// the sheep from behind.
std::string FrameAfter(uint32_t tick)
{
    const uint32_t secondOfMinute = tick * 10 % 60;
    return secondOfMinute == 0 ? "above" : secondOfMinute == 30 ? "rear" : "leap";
}

struct Holdings {
    uint64_t resident = 0;
    platform::testing::GuiObjectCounts objects;
};

Holdings Measure()
{
    Holdings now;
    now.resident = platform::testing::ResidentBytes();
    platform::testing::CountGuiObjects(now.objects);
    return now;
}

double MiB(uint64_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

class SoakTest : public SaverTest {};

TEST_F(SoakTest, TicksThroughTheNightWithNothingGrowing)
{
    const uint32_t ticks = SoakTicks();
    ASSERT_GT(ticks, kSettlingTicks + 1) << "NOCTA_SOAK_TICKS asks for too few ticks";
    const bool countsObjects = [] {
        platform::testing::GuiObjectCounts counts;
        return platform::testing::CountGuiObjects(counts);
    }();

    TForm1& form = CreateSaver({{"Times", "1"}, {"SoundSw", "1"}});
    ShowSaver();
    std::map<std::string, uint32_t> clips;
    Holdings settled;
    const uint32_t window = std::max<uint32_t>(100, (ticks - kSettlingTicks) / 10);
    uint64_t mostSettled = 0;   // the most resident memory over the window after settling
    uint64_t mostAtTheEnd = 0;  // and over the last window
    std::string frameBeforeLast;
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t tick = 1; tick <= ticks; ++tick) {
        clock.now = Unit1::StartTick + tick * 10'000;
        form.Timer1Timer(form.Timer1);
        for (const std::string& clip : sound.played)
            ++clips[clip];
        sound.played.clear();
        clock.sleeps.clear();
        if (tick == kSettlingTicks) settled = Measure();
        if (tick >= kSettlingTicks && tick % 10 == 0) {
            const uint64_t resident = platform::testing::ResidentBytes();
            if (tick < kSettlingTicks + window) mostSettled = std::max(mostSettled, resident);
            if (tick > ticks - window) mostAtTheEnd = std::max(mostAtTheEnd, resident);
        }
        if (tick == ticks - 1) frameBeforeLast = ShownSprite(form);
        if (tick % (ticks / 10) == 0)
            std::cout << "soak: tick " << tick << ", resident "
                      << MiB(platform::testing::ResidentBytes()) << " MiB\n"
                      << std::flush;
    }
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Holdings end = Measure();

    std::cout << "soak: " << ticks << " ticks in " << seconds << " s (" << seconds * 1000.0 / ticks
              << " ms a tick)\n"
              << "soak: resident " << MiB(settled.resident) << " MiB after " << kSettlingTicks
              << " ticks, " << MiB(end.resident) << " MiB at the end; at most " << MiB(mostSettled)
              << " MiB over the " << window << " ticks after " << kSettlingTicks << ", "
              << MiB(mostAtTheEnd) << " MiB over the last " << window << "\n";
    if (countsObjects) {
        const auto& a = settled.objects;
        const auto& b = end.objects;
        std::cout << "soak: GDI objects made " << b.gdiMade - a.gdiMade << ", freed "
                  << b.gdiFreed - a.gdiFreed << " over the ticks after " << kSettlingTicks
                  << " (in all " << b.gdiMade << " made, " << b.gdiFreed << " freed)\n"
                  << "soak: USER objects made " << b.userMade - a.userMade << ", freed "
                  << b.userFreed - a.userFreed << " (in all " << b.userMade << " made, "
                  << b.userFreed << " freed)\n";
    }

    // The count and the frame of the last tick.
    EXPECT_EQ(form.Label1->Caption(), CaptionAfter(ticks));
    EXPECT_EQ(form.SheepCount, ticks % 32000 + 1);
    EXPECT_EQ(frameBeforeLast, FrameAfter(ticks - 1));
    EXPECT_EQ(ShownSprite(form), FrameAfter(ticks));
    // A bleat each tick; from the second minute on a cue at the start of each
    // minute and one at its half; the chime of the 32000th count.
    EXPECT_EQ(clips["MEE"], ticks);
    EXPECT_EQ(clips["V30"], ticks / 6);
    EXPECT_EQ(clips["V60"], (ticks - 3) / 6);
    EXPECT_EQ(clips["V32K"], ticks / 32000);
    EXPECT_TRUE(messages.messages.empty());

    if (countsObjects) {
        EXPECT_EQ(end.objects.gdiMade - settled.objects.gdiMade,
                  end.objects.gdiFreed - settled.objects.gdiFreed);
        EXPECT_EQ(end.objects.userMade - settled.objects.userMade,
                  end.objects.userFreed - settled.objects.userFreed);
        // Each tick draws: the count covers what it does, not nothing.
        EXPECT_GE(end.objects.gdiMade - settled.objects.gdiMade, ticks - kSettlingTicks);
    }
    if (kMemoryMeasurable) {
        EXPECT_LE(mostAtTheEnd, mostSettled + kResidentSlack)
            << "resident memory grew by "
            << (static_cast<int64_t>(mostAtTheEnd) - static_cast<int64_t>(mostSettled)) / 1024
            << " KiB after the first " << kSettlingTicks << " ticks";
    } else {
        std::cout << "soak: resident memory not compared (a sanitizer keeps freed memory)\n";
    }
}

}  // namespace
}  // namespace nocta::test
