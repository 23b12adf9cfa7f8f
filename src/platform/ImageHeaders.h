// What the headers of BMP and icon files say about the colour depth of their
// images. The toolkit's readers hand every image over in a format of their
// own (a 4-bit bitmap as an 8-bit one, every icon image as 32-bit ARGB), so
// only the file tells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

namespace image_headers {

inline uint32_t Word(std::span<const uint8_t> data, size_t at)
{
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8;
}

inline uint32_t DoubleWord(std::span<const uint8_t> data, size_t at)
{
    return Word(data, at) | Word(data, at + 2) << 16;
}

}  // namespace image_headers

// The bits per pixel of a device-independent bitmap's header (what follows a
// BMP file's header, and what an icon image starts with); 0 when too short.
inline int DibBitsPerPixel(std::span<const uint8_t> dib)
{
    using namespace image_headers;
    if (dib.size() < 4)
        return 0;
    // The oldest header (12 bytes) has 16-bit sizes, the later ones 32-bit.
    const size_t bitCount = DoubleWord(dib, 0) == 12 ? 10 : 14;
    return dib.size() < bitCount + 2 ? 0 : int(Word(dib, bitCount));
}

// The bits per pixel of a BMP file; 0 when its header is cut short.
inline int BmpBitsPerPixel(std::span<const uint8_t> file)
{
    constexpr size_t kFileHeader = 14;
    return file.size() < kFileHeader ? 0 : DibBitsPerPixel(file.subspan(kFileHeader));
}

// The bits per pixel of each image of an icon file, in the order of its
// directory: a PNG image counts as 32; 0 where the file does not say.
inline std::vector<int> IconBitsPerPixel(std::span<const uint8_t> file)
{
    using namespace image_headers;
    std::vector<int> bits;
    if (file.size() < 6)
        return bits;
    const size_t count = Word(file, 4);
    for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= file.size(); ++i) {
        const size_t entry = 6 + 16 * i;
        const size_t offset = DoubleWord(file, entry + 12);
        const int directoryBits = int(Word(file, entry + 6));
        int imageBits = 0;
        if (offset + 8 <= file.size() && file[offset] == 0x89 && file[offset + 1] == 'P' &&
            file[offset + 2] == 'N' && file[offset + 3] == 'G')
            imageBits = 32;
        else if (offset < file.size())
            imageBits = DibBitsPerPixel(file.subspan(offset));
        bits.push_back(imageBits ? imageBits : directoryBits);
    }
    return bits;
}

}  // namespace platform
