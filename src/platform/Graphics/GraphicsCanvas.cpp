// The canvas: drawing a graphic into a bitmap, scaled to a rectangle.
#include <algorithm>
#include <array>
#include <vector>

#include "GraphicsPixels.h"

using platform::graphics::ColorOfArgb;
using platform::graphics::LookUp;

namespace {

// The rows top .. bottom of a bitmap's `pixels` (its palette entries or its
// colours, `pitch` a row) drawn from `graphic` scaled into `rect`, each of
// the columns given by its source column; `reduce` turns an RGB value into a
// pixel. Everything the loops use is a local of their own: a pixel stored as
// a byte may alias any other memory, which the compiler would otherwise load
// again after every store.
template <typename Pixel, typename Reduce>
void DrawRows(const TRect& rect, const TGraphic& graphic, const std::vector<int32_t>& columns,
              int32_t left, int32_t top, int32_t bottom, int32_t pitch, Pixel* pixels,
              Reduce reduce)
{
    const int32_t sourceHeight = graphic.Height();
    const int32_t height = rect.Height();
    const int32_t count = int32_t(columns.size());
    const int32_t* const column = columns.data();
    // Drawn at its own width, a row's columns follow one another.
    const bool unscaled = rect.Width() == graphic.Width();
    std::vector<uint32_t> sourceRow(size_t(graphic.Width()));
    const uint32_t* const from = sourceRow.data();
    // A gray sprite's levels are reduced once each, before the first row.
    std::array<Pixel, 256> byLevel{};
    if (graphic.GrayRow(0))
        for (size_t level = 0; level < byLevel.size(); ++level)
            byLevel[level] = reduce(TColor(level * 0x010101u));
    // Another sprite has few distinct colours too: each is reduced once, and
    // remembered by the mix of its channels; most of a sprite is runs of one
    // colour. An undrawn pixel's alpha is 0, so no drawn one matches an empty
    // slot or the first run.
    std::array<uint32_t, 256> memoArgb{};
    std::array<Pixel, 256> memoReduced{};
    uint32_t runArgb = 0;
    Pixel runReduced{};
    int64_t renderedRow = -1;
    for (int32_t y = top; y < bottom; ++y) {
        const int32_t sy = int32_t(int64_t(y - rect.Top) * sourceHeight / height);
        Pixel* const to = pixels + size_t(y) * size_t(pitch) + size_t(left);
        if (const uint8_t* const levels = graphic.GrayRow(sy)) {
            if (unscaled) {
                LookUp(levels + column[0], count, byLevel.data(), to);
            } else {
                for (int32_t i = 0; i < count; ++i)
                    to[i] = byLevel[levels[column[i]]];
            }
            continue;
        }
        if (sy != renderedRow) {
            graphic.RenderRow(sy, sourceRow.data());
            renderedRow = sy;
        }
        for (int32_t i = 0; i < count; ++i) {
            const uint32_t argb = from[column[i]];
            if ((argb >> 24) == 0) continue;
            if (argb != runArgb) {
                const size_t slot = (argb ^ argb >> 8 ^ argb >> 16) & 0xFF;
                if (memoArgb[slot] != argb) {
                    memoArgb[slot] = argb;
                    memoReduced[slot] = reduce(ColorOfArgb(argb));
                }
                runArgb = argb;
                runReduced = memoReduced[slot];
            }
            to[i] = runReduced;
        }
    }
}

}  // namespace

// --- TCanvas -----------------------------------------------------------------

void TCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic)
{
    if (!graphic || graphic->Empty() || rect.Width() <= 0 || rect.Height() <= 0) return;
    // Only the part of the rectangle on the bitmap is drawn.
    const int32_t left = std::max(rect.Left, 0);
    const int32_t right = std::min(rect.Right, bitmap_.width_);
    const int32_t top = std::max(rect.Top, 0);
    const int32_t bottom = std::min(rect.Bottom, bitmap_.height_);
    if (left >= right || top >= bottom) return;
    const int32_t sourceWidth = graphic->Width();
    // Each column's source column, worked out once for all the rows; each
    // source row is rendered once, when the first row that shows it is drawn.
    std::vector<int32_t> columns(size_t(right - left));
    for (int32_t x = left; x < right; ++x)
        columns[size_t(x - left)] = int32_t(int64_t(x - rect.Left) * sourceWidth / rect.Width());
    if (bitmap_.palette_.empty())
        DrawRows(rect, *graphic, columns, left, top, bottom, bitmap_.width_, bitmap_.colors_.data(),
                 [](TColor rgb) { return rgb; });
    else
        DrawRows(rect, *graphic, columns, left, top, bottom, bitmap_.width_,
                 bitmap_.entries_.data(), [this](TColor rgb) { return bitmap_.NearestEntry(rgb); });
}

void TCanvas::Draw(int32_t x, int32_t y, const TGraphic* graphic)
{
    if (graphic) StretchDraw(Rect(x, y, x + graphic->Width(), y + graphic->Height()), graphic);
}
