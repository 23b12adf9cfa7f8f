// The WAVE clip parser: any bytes as a clip the program carries. It names a
// problem or gives a clip whose samples lie inside the bytes, in whole frames
// of a format the output takes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "Wave.h"

namespace {

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "wave: %s\n", what);
    std::abort();
}

}  // namespace

// Where the samples' sum goes, so that reading them is not optimised away.
volatile uint32_t waveSink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    const platform::ParsedWave parsed = platform::ParseWave(bytes, "FUZZ");
    if (platform::Describe(parsed.problem).empty()) Broken("a problem without a description");
    if (!parsed.ok()) {
        if (!parsed.clip.data.empty()) Broken("a refused clip with samples");
        return 0;
    }
    const platform::WaveClip& clip = parsed.clip;
    if (clip.data.data() < data || clip.data.data() + clip.data.size() > data + size)
        Broken("samples outside the bytes");
    if (clip.channels == 0 || clip.samplesPerSecond == 0 ||
        (clip.bitsPerSample != 8 && clip.bitsPerSample != 16))
        Broken("a format the output cannot take");
    if (clip.data.size() % (size_t(clip.channels) * (clip.bitsPerSample / 8)) != 0)
        Broken("samples that end inside a frame");
    // Every sample is read, as the output reads them, and the clip's length
    // is asked for, as PlaySoundA asks it.
    uint32_t sum = clip.DurationMs();
    for (const uint8_t byte : clip.data)
        sum += byte;
    waveSink = sum;
    return 0;
}
