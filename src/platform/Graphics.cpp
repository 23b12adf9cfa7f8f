#include "Graphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <type_traits>

namespace {

constexpr int32_t kDefaultFontHeight = -12;  // 9 points at 96 pixels per inch

uint8_t RedOf(TColor c) { return uint8_t(c & 0xFF); }
uint8_t GreenOf(TColor c) { return uint8_t((c >> 8) & 0xFF); }
uint8_t BlueOf(TColor c) { return uint8_t((c >> 16) & 0xFF); }

// Whether the eight bytes at `bytes` are one value, which `value` then holds:
// a sprite's frame is mostly such runs.
bool EightOfOne(const uint8_t* bytes, uint8_t& value)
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

uint32_t ArgbOf(TColor rgb, uint8_t alpha = 0xFF)
{
    return uint32_t(alpha) << 24 | uint32_t(RedOf(rgb)) << 16 | uint32_t(GreenOf(rgb)) << 8 |
           BlueOf(rgb);
}

TColor ColorOfArgb(uint32_t argb)
{
    return TColor((argb >> 16) & 0xFF) | TColor((argb >> 8) & 0xFF) << 8 | TColor(argb & 0xFF) << 16;
}

}  // namespace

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
            if (nearest < 0 || (entry >= 0 && nearest != entry))
                return kStraddles;
            entry = nearest;
        }
        return uint8_t(entry + 1);
    }

    std::span<const TColor> palette_;
    mutable std::array<std::atomic<uint8_t>, 32 * 32 * 32> cells_{};
};

}  // namespace platform

namespace {

const platform::PaletteCells& StandardPaletteCells()
{
    static const platform::PaletteCells cells(TBitmap::StandardPalette16());
    return cells;
}

}  // namespace

TColor ColorToRGB(TColor color)
{
    if ((color & clSystemColor) != clSystemColor)
        return color & 0xFFFFFF;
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

#if !defined(_WIN32)
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator)
{
    if (denominator == 0)
        return -1;
    const int64_t product = int64_t(number) * numerator;
    int64_t quotient = product / denominator;
    const int64_t remainder = product % denominator;
    // Round halves away from zero.
    if (2 * (remainder < 0 ? -remainder : remainder) >= (denominator < 0 ? -int64_t(denominator)
                                                                         : int64_t(denominator)))
        quotient += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int32_t>::max() ||
        quotient < std::numeric_limits<int32_t>::min())
        return -1;
    return int32_t(quotient);
}
#endif

// --- TFont -------------------------------------------------------------------

TFont::TFont()
    : name_("ＭＳ Ｐゴシック"), height_(kDefaultFontHeight),
      pixelsPerInch_(platform::ScreenPixelsPerInch())
{
}

TFont::TFont(const TFont& other)
    : name_(other.name_), height_(other.height_), color_(other.color_), style_(other.style_),
      charset_(other.charset_), pixelsPerInch_(other.pixelsPerInch_)
{
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

void TFont::SetName(const String& name)
{
    if (name != name_) {
        name_ = name;
        Changed();
    }
}

void TFont::SetHeight(int32_t height)
{
    if (height != height_) {
        height_ = height;
        Changed();
    }
}

int32_t TFont::Size() const
{
    return -MulDiv(height_, 72, pixelsPerInch_);
}

void TFont::SetSize(int32_t points)
{
    SetHeight(-MulDiv(points, pixelsPerInch_, 72));
}

void TFont::SetColor(TColor color)
{
    if (color != color_) {
        color_ = color;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles style)
{
    if (style != style_) {
        style_ = style;
        Changed();
    }
}

void TFont::SetCharset(TFontCharset charset)
{
    if (charset != charset_) {
        charset_ = charset;
        Changed();
    }
}

void TFont::Assign(const TFont& other)
{
    if (&other == this)
        return;
    name_ = other.name_;
    height_ = other.height_;
    color_ = other.color_;
    style_ = other.style_;
    charset_ = other.charset_;
    pixelsPerInch_ = other.pixelsPerInch_;
    Changed();
}

// --- TPen --------------------------------------------------------------------

void TPen::SetColor(TColor color)
{
    if (color != color_) {
        color_ = color;
        if (OnChange)
            OnChange();
    }
}

void TPen::SetWidth(int32_t width)
{
    if (width != width_) {
        width_ = width;
        if (OnChange)
            OnChange();
    }
}

// --- TBitmap -----------------------------------------------------------------

const std::array<TColor, 16>& TBitmap::StandardPalette16()
{
    static const std::array<TColor, 16> palette = {
        clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
        clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    return palette;
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(const TBitmap& other)
    : TGraphic(other), width_(other.width_), height_(other.height_),
      pixelFormat_(other.pixelFormat_), palette_(other.palette_), entries_(other.entries_),
      colors_(other.colors_), cells_(other.cells_)
{
}

TBitmap::~TBitmap() = default;

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    std::vector<TColor> colors(entries_.size() + colors_.size());
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = ColorAt(i);
    pixelFormat_ = format;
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
    StoreAll(colors);
}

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
        for (int32_t y = 0; y < std::min(height, height_); ++y)
            std::copy_n(pixels.begin() + ptrdiff_t(y) * width_, std::min(width, width_),
                        result.begin() + ptrdiff_t(y) * width);
        return result;
    };
    if (palette_.empty())
        colors_ = resized(colors_, clWhite);
    else
        entries_ = resized(entries_, NearestEntry(clWhite));
    width_ = width;
    height_ = height;
}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(*this);
    return canvas_.get();
}

uint8_t TBitmap::NearestEntry(TColor rgb) const
{
    if (cells_)
        if (const int nearest = cells_->Nearest(rgb); nearest >= 0)
            return uint8_t(nearest);
    ReducedColor& memo = reduced_[size_t((RedOf(rgb) ^ GreenOf(rgb) * 3 ^ BlueOf(rgb) * 5) & 0xFF)];
    if (memo.from == rgb)
        return memo.entry;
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

TColor TBitmap::ColorAt(size_t i) const
{
    return palette_.empty() ? colors_[i] : palette_[entries_[i]];
}

TColor TBitmap::Pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return -1;
    return ColorAt(size_t(y) * size_t(width_) + size_t(x));
}

void TBitmap::SetPixel(int32_t x, int32_t y, TColor color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    const size_t i = size_t(y) * size_t(width_) + size_t(x);
    color = ColorToRGB(color);
    if (palette_.empty())
        colors_[i] = color;
    else
        entries_[i] = NearestEntry(color);
}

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
            if ((argb >> 24) == 0)
                continue;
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
    if (!graphic || graphic->Empty() || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // Only the part of the rectangle on the bitmap is drawn.
    const int32_t left = std::max(rect.Left, 0);
    const int32_t right = std::min(rect.Right, bitmap_.width_);
    const int32_t top = std::max(rect.Top, 0);
    const int32_t bottom = std::min(rect.Bottom, bitmap_.height_);
    if (left >= right || top >= bottom)
        return;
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
    if (graphic)
        StretchDraw(Rect(x, y, x + graphic->Width(), y + graphic->Height()), graphic);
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
    image.pixels.resize(size_t(width) * size_t(height));
    for (int32_t y = 0; y < height; ++y)
        renderRow(y, image.pixels.data() + size_t(y) * size_t(width));
    return image;
}

// --- TIcon -------------------------------------------------------------------

namespace {

// Every icon alive, by its handle (its address), so that a handle that names
// none is told from one that does. Never destroyed: icons of static objects
// may outlive any static set.
std::set<const void*>& LiveIcons()
{
    static auto* icons = new std::set<const void*>;
    return *icons;
}

}  // namespace

TIcon::TIcon()
{
    SetTransparent(true);
    LiveIcons().insert(this);
}

TIcon::TIcon(const TIcon& other) : TGraphic(other), data_(other.data_), image_(other.image_)
{
    LiveIcons().insert(this);
}

TIcon::~TIcon()
{
    LiveIcons().erase(this);
}

void TIcon::RenderRow(int32_t y, uint32_t* out) const
{
    const auto row = image_.pixels.begin() + ptrdiff_t(y) * image_.width;
    std::copy(row, row + image_.width, out);
}

HICON TIcon::Handle() const
{
    return reinterpret_cast<HICON>(const_cast<TIcon*>(this));
}

const TIcon* platform::IconOfHandle(HICON icon)
{
    if (!icon || !LiveIcons().contains(static_cast<const void*>(icon)))
        return nullptr;
    return reinterpret_cast<const TIcon*>(icon);
}
