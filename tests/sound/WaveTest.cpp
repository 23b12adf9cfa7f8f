// Reading RIFF WAVE clips: the program's own layout, the variants a WAVE writer
// may produce, and damaged clips that must be refused without reading past
// their end.
#include "Wave.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using platform::WaveProblem;
using Bytes = std::vector<uint8_t>;

// Little-endian, as RIFF wants it: 11025 is 0x2B11 and goes out as 11 2B. Bits above the low
// sixteen are dropped, so a larger value is cut, not refused.
void PutU16(Bytes& out, uint32_t value)
{
    out.push_back(uint8_t(value & 0xFF));
    out.push_back(uint8_t((value >> 8) & 0xFF));
}

// The low half goes first, which together with PutU16 gives all four bytes in little-endian order.
void PutU32(Bytes& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// Writes the characters as they are, with no length or padding, so a tag must bring its own four,
// like the blank that ends "fmt ".
void PutTag(Bytes& out, const std::string& tag)
{
    out.insert(out.end(), tag.begin(), tag.end());
}

struct Chunk {
    std::string tag;
    Bytes body;
    // Signed and 64 bits wide, so that every 32-bit size, 0xFFFFFFFF included, can be told from
    // the -1 that means "use the real size".
    int64_t declaredSize = -1;  // when set, the size field lies about the body
};

// Builds the fields in the order a WAVE header has them, then cuts or extends them to `size`: 16
// drops the extra size, 14 drops the bits per sample too, and 40 fills up with zeros.
Chunk Format(uint32_t formatTag, uint32_t channels, uint32_t rate, uint32_t bits, size_t size = 18)
{
    // Bytes in one frame: stereo 16-bit gives 2 * (16 / 8) = 4. With no channels it is 0, and so
    // is the byte rate below.
    const uint32_t align = channels * (bits / 8);
    Bytes body;
    PutU16(body, formatTag);
    PutU16(body, channels);
    PutU32(body, rate);
    PutU32(body, rate * align);
    PutU16(body, align);
    PutU16(body, bits);
    PutU16(body, 0);  // extra size of the 18-byte form
    body.resize(size);
    return {"fmt ", body};
}

Chunk Fact(uint32_t samples)
{
    Bytes body;
    PutU32(body, samples);
    return {"fact", body};
}

Chunk Data(size_t bytes)
{
    // The fill is not zero, so the samples differ from the padding Riff adds.
    return {"data", Bytes(bytes, 0x5A)};
}

// A RIFF file from its chunks, each padded to an even length; `riffSizeDelta`
// makes the RIFF size field claim more (or fewer) bytes than it holds.
Bytes Riff(std::initializer_list<Chunk> chunks, const std::string& form = "WAVE",
           int64_t riffSizeDelta = 0)
{
    // The chunks are gathered first because the RIFF size, which stands before them, counts them
    // all along with the form type.
    Bytes body;
    PutTag(body, form);
    for (const Chunk& chunk : chunks) {
        PutTag(body, chunk.tag);
        // Only the size field takes the declared value; the bytes written after it are always the
        // real body.
        PutU32(body, chunk.declaredSize >= 0 ? uint32_t(chunk.declaredSize)
                                             : uint32_t(chunk.body.size()));
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        // The pad byte is left out of the chunk's own size but counts in the RIFF size: a LIST of
        // 5 bytes says 5 and takes up 6.
        if (chunk.body.size() % 2 == 1) body.push_back(0);
    }
    Bytes file;
    PutTag(file, "RIFF");
    // With an 18-byte format and 4 data bytes the body is 4 + 26 + 12 = 42 bytes; a delta of 2
    // makes the field say 44.
    PutU32(file, uint32_t(int64_t(body.size()) + riffSizeDelta));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes Concat(Bytes head, const Bytes& tail)
{
    // The RIFF size in `head` stays as it was, so the tail lies outside the RIFF chunk.
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

Bytes Truncate(Bytes bytes, size_t size)
{
    // The size fields are not adjusted, so they claim more than is left. `size` must not exceed
    // the length, or zeros would be added instead.
    bytes.resize(size);
    return bytes;
}

// The program's clip layout: 18-byte "fmt ", "fact" with the sample count, "data".
Bytes ProgramLayout(uint32_t samples)
{
    // The samples start at byte 58 (12 + 26 + 12 + 8), so the whole is 58 + 2 * samples bytes
    // long.
    return Riff({Format(1, 1, 11025, 16), Fact(samples), Data(samples * 2)});
}

// The fields after `problem` are compared only where a clip is expected to be read; their defaults
// are the program's own format.
struct Case {
    const char* what;
    Bytes bytes;
    WaveProblem problem;
    size_t dataBytes = 0;
    uint16_t channels = 1;
    uint32_t rate = 11025;
    uint16_t bits = 16;
};

TEST(Wave, ReadsOrRefusesEachLayout)
{
    const Chunk lyingData{"data", Bytes(100, 0), 1000};
    // Adding the 8 header bytes to this size in 32 bits would wrap round to 7, and a reader would
    // take the chunk for a small one.
    const Chunk hugeChunk{"LIST", Bytes(4, 0), 0xFFFFFFFF};
    const Case cases[] = {
        {"the program's layout", ProgramLayout(14848), WaveProblem::None, 29696},
        {"the program's odd sample count", ProgramLayout(13181), WaveProblem::None, 26362},
        {"16-byte fmt, no fact", Riff({Format(1, 1, 11025, 16, 16), Data(20)}), WaveProblem::None,
         20},
        {"data first, an odd LIST with its pad byte",
         Riff({Data(8), {"LIST", Bytes(5, 'x')}, Format(1, 1, 11025, 16)}), WaveProblem::None, 8},
        {"8-bit stereo at 22050", Riff({Format(1, 2, 22050, 8), Data(10)}), WaveProblem::None, 10,
         2, 22050, 8},
        {"bytes after the RIFF chunk", Concat(ProgramLayout(4), Bytes(7, 0xEE)), WaveProblem::None,
         8},
        {"an empty data chunk", Riff({Format(1, 1, 11025, 16), Data(0)}), WaveProblem::None, 0},
        {"no bytes", Bytes{}, WaveProblem::NotRiff},
        {"shorter than a RIFF header", Truncate(ProgramLayout(4), 11), WaveProblem::NotRiff},
        {"big-endian RIFX",
         [] {
             Bytes file = ProgramLayout(4);
             file[3] = 'X';
             return file;
         }(),
         WaveProblem::NotRiff},
        {"another form type", Riff({Format(1, 1, 11025, 16), Data(4)}, "AVI "),
         WaveProblem::NotWave},
        {"cut inside the data", Truncate(ProgramLayout(100), 120), WaveProblem::Truncated},
        {"cut inside a chunk header", Truncate(ProgramLayout(100), 54), WaveProblem::Truncated},
        {"RIFF size beyond the bytes", Riff({Format(1, 1, 11025, 16), Data(4)}, "WAVE", 2),
         WaveProblem::Truncated},
        {"data size beyond the RIFF chunk", Riff({Format(1, 1, 11025, 16), lyingData}),
         WaveProblem::Truncated},
        {"a chunk size near 4 GiB", Riff({Format(1, 1, 11025, 16), hugeChunk, Data(4)}),
         WaveProblem::Truncated},
        {"no fmt", Riff({Fact(2), Data(4)}), WaveProblem::MissingFormat},
        {"fmt of 14 bytes", Riff({Format(1, 1, 11025, 16, 14), Data(4)}),
         WaveProblem::FormatTooShort},
        {"IEEE float", Riff({Format(3, 1, 11025, 32), Data(8)}), WaveProblem::NotPcm},
        {"extensible", Riff({Format(0xFFFE, 1, 11025, 16, 40), Data(4)}), WaveProblem::NotPcm},
        {"24-bit", Riff({Format(1, 1, 11025, 24), Data(6)}), WaveProblem::UnsupportedFormat},
        {"no channels", Riff({Format(1, 0, 11025, 16), Data(4)}), WaveProblem::UnsupportedFormat},
        {"a rate of 0", Riff({Format(1, 1, 0, 16), Data(4)}), WaveProblem::UnsupportedFormat},
        {"a block align that disagrees",
         [] {
             Chunk format = Format(1, 2, 11025, 16);
             // Byte 12 is the low byte of the block align, after the tag (2), channels (2), rate
             // (4) and byte rate (4).
             format.body[12] = 2;  // stereo 16-bit frames are 4 bytes
             return Riff({format, Data(8)});
         }(),
         WaveProblem::UnsupportedFormat},
        {"no data", Riff({Format(1, 1, 11025, 16), Fact(0)}), WaveProblem::MissingData},
        {"16-bit data of odd length", Riff({Format(1, 1, 11025, 16), Data(7)}),
         WaveProblem::PartialFrame},
        {"stereo data ending inside a frame", Riff({Format(1, 2, 11025, 16), Data(6)}),
         WaveProblem::PartialFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::ParsedWave parsed = platform::ParseWave(c.bytes, "CLIP");
        EXPECT_EQ(parsed.problem, c.problem) << platform::Describe(parsed.problem);
        EXPECT_EQ(parsed.clip.name, "CLIP");
        // A refused clip keeps its name but hands out no samples, and its format is left
        // unchecked.
        if (c.problem != WaveProblem::None) {
            EXPECT_TRUE(parsed.clip.data.empty());
            continue;
        }
        EXPECT_EQ(parsed.clip.channels, c.channels);
        EXPECT_EQ(parsed.clip.samplesPerSecond, c.rate);
        EXPECT_EQ(parsed.clip.bitsPerSample, c.bits);
        ASSERT_EQ(parsed.clip.data.size(), c.dataBytes);
        // The samples are handed out in place, not copied.
        if (c.dataBytes > 0) {
            // Skipped for an empty clip, whose data pointer need not point into the file.
            EXPECT_GE(parsed.clip.data.data(), c.bytes.data());
            EXPECT_LE(parsed.clip.data.data() + c.dataBytes, c.bytes.data() + c.bytes.size());
        }
    }
}

TEST(Wave, EveryPrefixOfAClipIsRefusedOrWhole)
{
    // Under the sanitizers this also shows that no prefix is read beyond its end.
    const Bytes whole = ProgramLayout(16);
    // The whole is 58 + 32 = 90 bytes, so this runs from 0 to 89, including the 58 bytes that hold
    // every header but no sample.
    for (size_t size = 0; size < whole.size(); ++size) {
        // A copy of just this length, so that a read past the prefix leaves the allocation instead
        // of finding the rest of the clip.
        const Bytes prefix(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        EXPECT_FALSE(platform::ParseWave(prefix, "CUT").ok()) << size << " bytes";
    }
    EXPECT_TRUE(platform::ParseWave(whole, "WHOLE").ok());
}

TEST(Wave, DefaultSoundIsAShortQuietChime)
{
    const platform::WaveClip chime = platform::DefaultSound("V32K");
    EXPECT_EQ(chime.name, "V32K");
    EXPECT_EQ(chime.channels, 1);
    EXPECT_EQ(chime.samplesPerSecond, 11025u);
    EXPECT_EQ(chime.bitsPerSample, 16);
    EXPECT_EQ(chime.DurationMs(), 300u);
    // The loop below reads bytes in pairs, and an odd length would take it one past the end.
    ASSERT_EQ(chime.data.size() % 2, 0u);
    std::vector<int> samples;
    // The low byte comes first, and the cast to int16_t brings back the sign: 38 FF is 0xFF38,
    // which is -200.
    for (size_t i = 0; i < chime.data.size(); i += 2)
        samples.push_back(int16_t(uint16_t(chime.data[i] | (chime.data[i + 1] << 8))));
    int peak = 0;
    for (int s : samples)
        peak = std::max(peak, std::abs(s));
    // Audible, yet a fifth of full scale at most.
    EXPECT_GT(peak, 3000);
    // The division is in whole numbers, so the limit is 6553.
    EXPECT_LE(peak, 32767 / 5);
    // Faded in and out: no click at either end.
    EXPECT_LT(std::abs(samples.front()), 200);
    EXPECT_LT(std::abs(samples.back()), 200);
    // The same samples every time, living as long as the program.
    EXPECT_EQ(platform::DefaultSound("X").data.data(), chime.data.data());
}

}  // namespace
