// The colour search: a system colour's value, and the palette entry nearest
// to a colour, which drawing into a palette bitmap asks for every new colour.
#include <atomic>
#include <limits>

#include "GraphicsPixels.h"

using platform::graphics::BlueOf;
using platform::graphics::GreenOf;
using platform::graphics::RedOf;

namespace platform {

// The colour cube in cells of 8 x 8 x 8 values, each holding the palette
// entry nearest to every colour in it, when one entry is. The colours strictly
// nearer to one entry than to any other form a convex set, so an entry that
// is strictly nearest to the eight corners of a cell is strictly nearest to
// every colour inside it. A cell is settled when a colour first falls in it;
// a cell that straddles two entries leaves its colours to the exact search.
class PaletteCells {
public:
    explicit PaletteCells(std::span<const TColor> palette) : palette_(palette) {}

    // The index of the entry nearest to `rgb`, or -1 when the exact search
    // must say.
    int Nearest(TColor rgb) const
    {
        const int32_t r = RedOf(rgb) >> 3, g = GreenOf(rgb) >> 3, b = BlueOf(rgb) >> 3;
        std::atomic<uint8_t>& cell = cells_[size_t(r << 10 | g << 5 | b)];
        uint8_t entry = cell.load(std::memory_order_relaxed);
        if (entry == kUnsettled) {
            entry = Settle(r, g, b);
            cell.store(entry, std::memory_order_relaxed);
        }
        return entry == kStraddles ? -1 : entry - 1;
    }

private:
    // A cell holds its entry's index plus one.
    static constexpr uint8_t kUnsettled = 0;
    static constexpr uint8_t kStraddles = 0xFF;

    // The entry strictly nearest to the point, or -1 on a tie.
    int StrictlyNearest(int32_t r, int32_t g, int32_t b) const
    {
        int best = -1;
        int32_t bestDistance = std::numeric_limits<int32_t>::max();
        bool tie = false;
        for (size_t i = 0; i < palette_.size(); ++i) {
            const int32_t dr = RedOf(palette_[i]) - r;
            const int32_t dg = GreenOf(palette_[i]) - g;
            const int32_t db = BlueOf(palette_[i]) - b;
            const int32_t distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = int(i);
                tie = false;
            } else if (distance == bestDistance) {
                tie = true;
            }
        }
        return tie ? -1 : best;
    }

    uint8_t Settle(int32_t r, int32_t g, int32_t b) const
    {
        // The corners are the cell's bounds, 8 apart: the upper one of the
        // last cell (256) lies just beyond the cube, which the rule allows.
        int entry = -1;
        for (int corner = 0; corner < 8; ++corner) {
            const int nearest = StrictlyNearest((r + (corner & 1)) * 8, (g + (corner >> 1 & 1)) * 8,
                                                (b + (corner >> 2)) * 8);
            if (nearest < 0 || (entry >= 0 && nearest != entry)) return kStraddles;
            entry = nearest;
        }
        return uint8_t(entry + 1);
    }

    std::span<const TColor> palette_;
    mutable std::array<std::atomic<uint8_t>, 32 * 32 * 32> cells_{};
};

}  // namespace platform

const platform::PaletteCells& platform::graphics::StandardPaletteCells()
{
    static const platform::PaletteCells cells(TBitmap::StandardPalette16());
    return cells;
}

TColor ColorToRGB(TColor color)
{
    if ((color & clSystemColor) != clSystemColor) return color & 0xFFFFFF;
    switch (color) {
    case clWindowText:
        return clBlack;
    case clWindow:
        return clWhite;
    case clBtnFace:
    default:
        return 0xF0F0F0;
    }
}

const std::array<TColor, 16>& TBitmap::StandardPalette16()
{
    static const std::array<TColor, 16> palette = {
        clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
        clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};
    return palette;
}

uint8_t TBitmap::NearestEntry(TColor rgb) const
{
    if (cells_)
        if (const int nearest = cells_->Nearest(rgb); nearest >= 0) return uint8_t(nearest);
    ReducedColor& memo = reduced_[size_t((RedOf(rgb) ^ GreenOf(rgb) * 3 ^ BlueOf(rgb) * 5) & 0xFF)];
    if (memo.from == rgb) return memo.entry;
    size_t best = 0;
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    for (size_t i = 0; i < palette_.size(); ++i) {
        const int32_t dr = RedOf(palette_[i]) - RedOf(rgb);
        const int32_t dg = GreenOf(palette_[i]) - GreenOf(rgb);
        const int32_t db = BlueOf(palette_[i]) - BlueOf(rgb);
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    memo = {rgb, uint8_t(best)};
    return uint8_t(best);
}
