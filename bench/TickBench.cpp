// CPU time of one counting tick with its waits taken out. The saver window is
// made as the program makes it, on Qt's offscreen platform at 1024 x 768, with
// the component tests' hand-moved clock and recorded sound: the half-second
// pause and the clips then take no time, and what is left is the drawing, the
// caption's layout and the pumps that paint them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "Fixtures.h"
#include "Forms.h"
#include "Jpeg.h"
#include "Testing.h"
#include "Unit1.h"

namespace {

std::filesystem::path ScreenConfigFile()
{
    return std::filesystem::temp_directory_path() /
           ("nocta-bench-screen-" + std::to_string(::getpid()) + ".json");
}

// The same screen as the component tests': one 1024 x 768 screen at 96 dpi.
std::string OffscreenPlatform()
{
    const auto config = ScreenConfigFile();
    std::ofstream(config) << R"({"screens":[{"name":"primary","x":0,"y":0,"width":1024,)"
                          << R"("height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
    return "offscreen:configfile=" + config.string();
}

// A running saver: a private profile with these values, the window created and
// shown, its timers stopped so that the benchmark calls the tick itself, and
// the intro's six steps done so that each tick meets the state it meets in a
// real run.
class RunningSaver {
public:
    explicit RunningSaver(const char* soundSw)
    {
        registry_.WriteNoctaValues({{"Times", "1"}, {"SoundSw", soundSw}});
        Unit1::Settings = {};
        Unit1::StartTick = 0;
        Unit1::HalfMinuteCue = 0;
        Unit1::IntroStep = 0;
        platform::testing::SetPointer(2, 2);
        Application->CreateForm(Form1);
        Form1->Timer1->SetEnabled(false);
        Form1->Timer2->SetEnabled(false);
        Form1->Show();
        Application->ProcessMessages();
        for (int step = 0; step < 6; ++step) {
            clock_.now = Unit1::StartTick + 1000u * static_cast<uint32_t>(step + 1);
            Form1->Timer2Timer(Form1->Timer2);
        }
    }

    ~RunningSaver()
    {
        platform::testing::ResetApplication();
        Form1 = nullptr;
    }

    RunningSaver(const RunningSaver&) = delete;
    RunningSaver& operator=(const RunningSaver&) = delete;

    // The next tick, ten seconds after the last, so that the voice cues come
    // at their real times (with sound on, two ticks in six).
    void Tick()
    {
        ++ticks_;
        clock_.now = Unit1::StartTick + 10000u * ticks_;
        Form1->Timer1Timer(Form1->Timer1);
        clock_.sleeps.clear();
        sound_.played.clear();
    }

private:
    nocta::test::PrivateRegistry registry_;
    nocta::test::MessageRecorder messages_;
    nocta::test::ManualClock clock_;
    nocta::test::SoundRecorder sound_{&clock_};
    uint32_t ticks_ = 0;
};

void CountingTick(benchmark::State& state, const char* soundSw)
{
    RunningSaver saver(soundSw);
    for (auto _ : state)
        saver.Tick();
}

// One frame of the sheep put on screen and painted: the unit a tick is made
// of (three of them in a plain tick, five in a tick with a voice cue).
void SheepFrame(benchmark::State& state)
{
    RunningSaver saver("0");
    TBitmap frameBitmap;
    frameBitmap.SetPixelFormat(pf4bit);
    frameBitmap.SetWidth(400);
    frameBitmap.SetHeight(400);
    const TRect frameRect = Rect(0, 0, 400, 400);
    TImage* sprites[] = {Form1->Image2, Form1->Image6};
    size_t next = 0;
    for (auto _ : state) {
        Form1->ShowSheepFrame(frameBitmap, frameRect, sprites[next]);
        Application->ProcessMessages();
        next = 1 - next;
    }
}

// One sprite decoded with libjpeg, as the layout's pictures are when the
// window is made: the yardstick a tick's drawing is set beside.
void SpriteDecode(benchmark::State& state)
{
    std::ifstream file(NOCTA_BENCH_SPRITE, std::ios::binary);
    const std::vector<uint8_t> jfif((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    if (jfif.empty()) {
        state.SkipWithError("the sprite could not be read");
        return;
    }
    for (auto _ : state) {
        TJPEGImage sprite;
        sprite.LoadFromData(jfif);
        benchmark::DoNotOptimize(sprite.Samples().data());
    }
}

double Smallest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

double Largest(const std::vector<double>& values)
{
    return *std::max_element(values.begin(), values.end());
}

void Register(benchmark::internal::Benchmark* benchmark)
{
    // Qt may hand work to its own threads: count every thread's time.
    benchmark->MeasureProcessCPUTime()
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", Smallest)
        ->ComputeStatistics("max", Largest);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", OffscreenPlatform().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Application->Initialize();
    Screen->Width();  // starts the toolkit on the offscreen screen
    std::error_code ignored;
    std::filesystem::remove(ScreenConfigFile(), ignored);  // read once, at the start

    Register(benchmark::RegisterBenchmark("tick/sound_off", CountingTick, "0"));
    Register(benchmark::RegisterBenchmark("tick/sound_on", CountingTick, "1"));
    Register(benchmark::RegisterBenchmark("frame", SheepFrame));
    Register(benchmark::RegisterBenchmark("sprite_decode", SpriteDecode));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Application->DestroyForms();
    return 0;
}
