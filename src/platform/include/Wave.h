// RIFF WAVE clips as PlaySoundA reads them from the program's resources, and
// the platform's default sound.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Seams.h"

namespace platform {

// Why a clip cannot be played. Every check is made against the bytes at hand,
// so a damaged clip is refused before anything is read beyond its end.
enum class WaveProblem {
    None,
    NotRiff,            // no "RIFF" tag, or fewer than 12 bytes
    NotWave,            // a RIFF file of another form type
    Truncated,          // the RIFF size or a chunk's size runs past the bytes at hand
    MissingFormat,      // no "fmt " chunk
    FormatTooShort,     // a "fmt " chunk of fewer than 16 bytes
    NotPcm,             // a format tag other than 1 (integer PCM)
    UnsupportedFormat,  // PCM the output cannot take: not 8 or 16 bits, no channels,
                        // a rate of 0, or a block align that disagrees
    MissingData,        // no "data" chunk
    PartialFrame,       // a "data" chunk that ends inside a frame
};

// A short English phrase naming the problem, for error texts.
std::string_view Describe(WaveProblem problem);

struct ParsedWave {
    WaveClip clip;  // its data points into the bytes that were parsed
    WaveProblem problem = WaveProblem::None;
    bool ok() const { return problem == WaveProblem::None; }
};

// Reads a RIFF WAVE file held in memory: the "fmt " chunk (16 bytes or longer,
// such as the 18-byte form with its extra-size field) and the "data" chunk, in
// any order, skipping every other chunk ("fact", "LIST", ...) with RIFF's pad
// byte after odd sizes. Bytes after the RIFF chunk are ignored.
ParsedWave ParseWave(std::span<const uint8_t> bytes, std::string name);

// The sound played for a clip the program does not carry: a soft chime of
// 0.3 s, a sine with gentle fades, 16-bit mono at 11025 Hz, well below full
// scale. The samples live as long as the program.
WaveClip DefaultSound(std::string name);

}  // namespace platform
