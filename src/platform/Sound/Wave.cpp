/*
 * Turns the bytes of a RIFF/WAVE file into a PCM clip, and synthesizes a short chime as the
 * default sound. ParseWave first walks the chunks and remembers where the format and the samples
 * lie, then checks the format, and only then the sample data, whose frame size depends on it. The
 * first check that fails decides the reported problem, which Describe puts into words.
 */
#include "Wave.h"

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "SysUtils.h"

namespace platform {
namespace {

constexpr uint16_t kFormatPcm = 1;

// Little-endian, as RIFF stores its numbers: the bytes 34 12 give 0x1234. The caller must have
// checked that both bytes exist.
uint16_t ReadU16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

uint32_t ReadU32(std::span<const uint8_t> bytes, size_t at)
{
    // Each byte is widened before its shift; as a signed int, a high byte of 0x80 or more would
    // reach the sign bit.
    return uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
           (uint32_t{bytes[at + 3]} << 24);
}

// Compares exactly four bytes, so a shorter tag must be padded with spaces, as "fmt " is.
bool TagIs(std::span<const uint8_t> bytes, size_t at, std::string_view tag)
{
    for (size_t i = 0; i < 4; ++i)
        if (bytes[at + i] != static_cast<uint8_t>(tag[i])) return false;
    return true;
}

}  // namespace

std::string_view Describe(WaveProblem problem)
{
    switch (problem) {
    case WaveProblem::None:
        return "a valid clip";
    case WaveProblem::NotRiff:
        return "not a RIFF file";
    case WaveProblem::NotWave:
        return "a RIFF file that is not WAVE";
    case WaveProblem::Truncated:
        return "a truncated clip";
    case WaveProblem::MissingFormat:
        return "no \"fmt \" chunk";
    case WaveProblem::FormatTooShort:
        return "a \"fmt \" chunk too short";
    case WaveProblem::NotPcm:
        return "not PCM";
    case WaveProblem::UnsupportedFormat:
        return "an unsupported PCM format";
    case WaveProblem::MissingData:
        return "no \"data\" chunk";
    case WaveProblem::PartialFrame:
        return "a \"data\" chunk ending inside a frame";
    }
    // Reached only by a value that is none of the cases above.
    return "an unknown problem";
}

ParsedWave ParseWave(std::span<const uint8_t> bytes, std::string name)
{
    ParsedWave result;
    result.clip.name = std::move(name);
    // The clip's name, and any format fields already read, stay in a failed result; its data is
    // empty.
    const auto fail = [&result](WaveProblem problem) {
        result.problem = problem;
        result.clip.data = {};
        return result;
    };

    if (bytes.size() < 12 || !TagIs(bytes, 0, "RIFF")) return fail(WaveProblem::NotRiff);
    if (!TagIs(bytes, 8, "WAVE")) return fail(WaveProblem::NotWave);
    // The RIFF size counts from the form type on; it is compared in 64 bits so
    // that a size near 4 GiB cannot wrap.
    const uint64_t riffEnd = uint64_t{ReadU32(bytes, 4)} + 8;
    if (riffEnd > bytes.size()) return fail(WaveProblem::Truncated);

    std::optional<std::span<const uint8_t>> format;
    std::optional<std::span<const uint8_t>> data;
    uint64_t at = 12;
    // Fewer than eight bytes before the RIFF end cannot hold a chunk header and are ignored, as is
    // anything after that end.
    while (at + 8 <= riffEnd) {
        const uint64_t size = ReadU32(bytes, size_t(at + 4));
        const uint64_t body = at + 8;
        if (body + size > riffEnd) return fail(WaveProblem::Truncated);
        const auto chunk = bytes.subspan(size_t(body), size_t(size));
        // The first chunk of each kind counts and later duplicates are skipped. Both are only
        // noted here, so they may come in either order.
        if (!format && TagIs(bytes, size_t(at), "fmt ")) format = chunk;
        if (!data && TagIs(bytes, size_t(at), "data")) data = chunk;
        // Chunks start on even offsets; the pad byte may be missing at the very end.
        at = body + size + (size & 1);
    }

    if (!format) return fail(WaveProblem::MissingFormat);
    // The fields read below take up the first 16 bytes; a longer chunk is accepted and its extra
    // bytes are not looked at.
    if (format->size() < 16) return fail(WaveProblem::FormatTooShort);
    if (ReadU16(*format, 0) != kFormatPcm) return fail(WaveProblem::NotPcm);
    WaveClip& clip = result.clip;
    clip.channels = ReadU16(*format, 2);
    clip.samplesPerSecond = ReadU32(*format, 4);
    const uint16_t blockAlign = ReadU16(*format, 12);
    clip.bitsPerSample = ReadU16(*format, 14);
    const bool supportedBits = clip.bitsPerSample == 8 || clip.bitsPerSample == 16;
    // 16-bit stereo needs a block of 2 * (16 / 8) = 4 bytes. Passing this test also means that
    // blockAlign is not zero, which the division below relies on.
    if (!supportedBits || clip.channels == 0 || clip.samplesPerSecond == 0 ||
        blockAlign != clip.channels * (clip.bitsPerSample / 8))
        return fail(WaveProblem::UnsupportedFormat);
    if (!data) return fail(WaveProblem::MissingData);
    if (data->size() % blockAlign != 0) return fail(WaveProblem::PartialFrame);
    clip.data = *data;
    return result;
}

WaveClip DefaultSound(std::string name)
{
    constexpr uint32_t kRate = 11025;
    constexpr double kSeconds = 0.3;
    constexpr double kPitch = 880.0;   // A5: bright enough to notice, not shrill
    constexpr double kPeak = 0.2;      // of full scale: a chime, not an alarm
    constexpr double kFadeIn = 0.015;  // seconds; avoids the click of a hard start
    // Built on the first call and kept for the rest of the run, so later calls differ only in the
    // clip's name.
    static const std::vector<uint8_t> samples = [] {
        // 0.3 * 11025 = 3307.5, cut to 3307 samples or 6614 bytes.
        const auto count = static_cast<size_t>(Trunc(kSeconds * kRate));
        std::vector<uint8_t> bytes;
        bytes.reserve(count * 2);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / kRate;
            // A quarter of a sine wave, climbing from 0 to 1 over the fade-in, which is about 165
            // samples.
            const double rise = t < kFadeIn ? std::sin(0.5 * std::numbers::pi * t / kFadeIn) : 1.0;
            // A bell-like decay that reaches silence exactly at the last sample.
            const double fall = std::pow(1.0 - double(i) / double(count - 1), 2.0);
            const double value = kPeak * rise * fall * std::sin(2 * std::numbers::pi * kPitch * t);
            // The peak keeps values within about 6553 either way, well inside 16 bits. The
            // unsigned copy holds the two's complement pattern, so -2 becomes 0xFFFE and is stored
            // as FE FF, low byte first like WAVE data.
            const auto sample = static_cast<uint16_t>(static_cast<int16_t>(Trunc(value * 32767)));
            bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
            bytes.push_back(static_cast<uint8_t>(sample >> 8));
        }
        return bytes;
    }();
    WaveClip clip;
    clip.name = std::move(name);
    clip.channels = 1;
    clip.samplesPerSecond = kRate;
    clip.bitsPerSample = 16;
    clip.data = samples;
    return clip;
}

}  // namespace platform
