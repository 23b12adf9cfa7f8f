// What the graphics units share of pixels and colours: a colour's channels,
// its ARGB form, the look-up of a row of bytes, and the nearest entries of the
// 16-colour palette. Not part of the layer's interface.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Graphics.h"

namespace platform {

class PaletteCells;

namespace graphics {

inline uint8_t RedOf(TColor c)
{
    return uint8_t(c & 0xFF);
}
inline uint8_t GreenOf(TColor c)
{
    return uint8_t((c >> 8) & 0xFF);
}
inline uint8_t BlueOf(TColor c)
{
    return uint8_t((c >> 16) & 0xFF);
}

// Whether the eight bytes at `bytes` are one value, which `value` then holds:
// a sprite's frame is mostly such runs.
inline bool EightOfOne(const uint8_t* bytes, uint8_t& value)
{
    uint64_t eight;
    std::memcpy(&eight, bytes, sizeof eight);
    value = uint8_t(eight);
    return eight == value * 0x0101010101010101u;
}

// `out[i] = table[in[i]]` for `count` bytes; eight of one value in a row (a
// sprite's frame is mostly such runs) take one look-up and one fill.
template <typename T>
void LookUp(const uint8_t* in, int32_t count, const T* table, T* out)
{
    int32_t i = 0;
    for (uint8_t one; i + 8 <= count; i += 8) {
        if (EightOfOne(in + i, one))
            std::fill_n(out + i, 8, table[one]);
        else
            for (int32_t k = i; k < i + 8; ++k)
                out[k] = table[in[k]];
    }
    for (; i < count; ++i)
        out[i] = table[in[i]];
}

inline uint32_t ArgbOf(TColor rgb, uint8_t alpha = 0xFF)
{
    return uint32_t(alpha) << 24 | uint32_t(RedOf(rgb)) << 16 | uint32_t(GreenOf(rgb)) << 8 |
           BlueOf(rgb);
}

inline TColor ColorOfArgb(uint32_t argb)
{
    return TColor((argb >> 16) & 0xFF) | TColor((argb >> 8) & 0xFF) << 8 |
           TColor(argb & 0xFF) << 16;
}

// The nearest entries of TBitmap::StandardPalette16(), shared by every
// bitmap of that palette.
const PaletteCells& StandardPaletteCells();

}  // namespace graphics
}  // namespace platform
