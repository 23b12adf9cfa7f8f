// Bitmaps and the graphics they draw: a bitmap's pixels, in its palette or in
// direct colour, and a graphic rendered a row at a time.
#include "Graphics.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "GraphicsPixels.h"

using platform::graphics::ArgbOf;
using platform::graphics::LookUp;
using platform::graphics::StandardPaletteCells;

// --- TBitmap -----------------------------------------------------------------

TBitmap::TBitmap() = default;

// The canvas is left out because a canvas is bound to the bitmap it was made for, so the copy
// makes its own on the first call of Canvas(). The memo of reduced colours is left out too and
// fills again as colours are looked up.
TBitmap::TBitmap(const TBitmap& other)
    : TGraphic(other), width_(other.width_), height_(other.height_),
      pixelFormat_(other.pixelFormat_), palette_(other.palette_), entries_(other.entries_),
      colors_(other.colors_), cells_(other.cells_)
{
}

TBitmap::~TBitmap() = default;

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    // Only one of the two vectors holds pixels at a time, so the sum of their sizes is the pixel
    // count. The colours must be read before the palette changes, since ColorAt goes through it.
    std::vector<TColor> colors(entries_.size() + colors_.size());
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = ColorAt(i);
    pixelFormat_ = format;
    // Remembered entries are indices into the old palette and would name wrong colours in the new
    // one.
    reduced_ = {};
    cells_ = nullptr;
    switch (format) {
    case pf1bit:
        palette_ = {clBlack, clWhite};
        break;
    case pf4bit:
        palette_.assign(StandardPalette16().begin(), StandardPalette16().end());
        cells_ = &StandardPaletteCells();
        break;
    default:
        palette_.clear();
        break;
    }
    // Comes last, as NearestEntry searches the palette and cells set above.
    StoreAll(colors);
}

// An empty palette means direct colour: the pixels then live in colors_, otherwise in entries_ as
// palette indices.
void TBitmap::StoreAll(const std::vector<TColor>& colors)
{
    entries_.clear();
    colors_.clear();
    if (palette_.empty()) {
        colors_ = colors;
        return;
    }
    entries_.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        entries_[i] = NearestEntry(colors[i]);
}

void TBitmap::SetWidth(int32_t width)
{
    Resize(width, height_);
}

void TBitmap::SetHeight(int32_t height)
{
    Resize(width_, height);
}

void TBitmap::Resize(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // New pixels are white, as a fresh bitmap is; old ones keep their place.
    const auto resized = [&](const auto& pixels, auto white) {
        std::remove_cvref_t<decltype(pixels)> result(size_t(width) * size_t(height), white);
        // Rows are copied one by one because the pitch changes: going from 4 x 2 to 3 x 3 keeps
        // three pixels of rows 0 and 1 and leaves row 2 white.
        for (int32_t y = 0; y < std::min(height, height_); ++y)
            std::copy_n(pixels.begin() + ptrdiff_t(y) * width_, std::min(width, width_),
                        result.begin() + ptrdiff_t(y) * width);
        return result;
    };
    // White is stored as the format has it: entry 1 in a pf1bit bitmap, for instance.
    if (palette_.empty())
        colors_ = resized(colors_, clWhite);
    else
        entries_ = resized(entries_, NearestEntry(clWhite));
    // Set only now, because the copy above still needs the old size.
    width_ = width;
    height_ = height;
}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(*this);
    return canvas_.get();
}
TColor TBitmap::ColorAt(size_t i) const
{
    return palette_.empty() ? colors_[i] : palette_[entries_[i]];
}

TColor TBitmap::Pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return ColorAt(size_t(y) * size_t(width_) + size_t(x));
}

void TBitmap::SetPixel(int32_t x, int32_t y, TColor color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = size_t(y) * size_t(width_) + size_t(x);
    // System colours are resolved first, so clWindow is stored as clWhite.
    color = ColorToRGB(color);
    if (palette_.empty())
        colors_[i] = color;
    else
        entries_[i] = NearestEntry(color);
}

// The bottom left pixel decides, so adding rows makes white the transparent colour. An empty
// bitmap gives -1.
TColor TBitmap::TransparentColor() const
{
    return Pixel(0, height_ - 1);
}

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    return std::make_unique<TBitmap>(*this);
}

void TBitmap::RenderRow(int32_t y, uint32_t* out) const
{
    const int32_t width = width_;
    const size_t first = size_t(y) * size_t(width);
    const bool masked = Transparent();
    const TColor transparentColor = masked ? TransparentColor() : 0;
    if (palette_.empty()) {
        const TColor* from = colors_.data() + first;
        if (!masked) {
            for (int32_t x = 0; x < width; ++x)
                out[x] = ArgbOf(from[x]);
            return;
        }
        // A masked pixel becomes 0, whose alpha of 0 tells DrawRows to skip it; drawn black stays
        // distinct as 0xFF000000.
        for (int32_t x = 0; x < width; ++x)
            out[x] = from[x] == transparentColor ? 0 : ArgbOf(from[x]);
        return;
    }
    // Each entry as it is drawn, then one look-up a pixel (no pixel names an
    // entry past the palette's end).
    std::array<uint32_t, 256> drawn;
    for (size_t i = 0; i < palette_.size(); ++i)
        drawn[i] = masked && palette_[i] == transparentColor ? 0 : ArgbOf(palette_[i]);
    LookUp(entries_.data() + first, width, drawn.data(), out);
}

// --- TGraphic ----------------------------------------------------------------

ArgbImage TGraphic::Render() const
{
    return platform::RenderRows(Width(), Height(),
                                [this](int32_t y, uint32_t* out) { RenderRow(y, out); });
}

ArgbImage platform::RenderRows(int32_t width, int32_t height,
                               const std::function<void(int32_t y, uint32_t* out)>& renderRow)
{
    ArgbImage image{width, height, {}};
    // Sized before the loop, since each row is written straight into this storage: at width 5, row
    // 2 starts at pixel 10.
    image.pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        renderRow(y, image.pixels.data() + size_t(y) * size_t(width));
    return image;
}
