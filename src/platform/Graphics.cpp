#include "Graphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <set>

namespace {

constexpr int32_t kDefaultFontHeight = -12;  // 9 points at 96 pixels per inch

uint8_t RedOf(TColor c) { return uint8_t(c & 0xFF); }
uint8_t GreenOf(TColor c) { return uint8_t((c >> 8) & 0xFF); }
uint8_t BlueOf(TColor c) { return uint8_t((c >> 16) & 0xFF); }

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
      pixelFormat_(other.pixelFormat_), palette_(other.palette_), pixels_(other.pixels_),
      cells_(other.cells_)
{
}

TBitmap::~TBitmap() = default;

void TBitmap::SetPixelFormat(TPixelFormat format)
{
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
    for (TColor& pixel : pixels_)
        pixel = Reduce(pixel);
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
    std::vector<TColor> pixels(size_t(width) * size_t(height), Reduce(clWhite));
    for (int32_t y = 0; y < std::min(height, height_); ++y)
        for (int32_t x = 0; x < std::min(width, width_); ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] =
                pixels_[size_t(y) * size_t(width_) + size_t(x)];
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
}

TCanvas* TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(*this);
    return canvas_.get();
}

TColor TBitmap::Reduce(TColor color) const
{
    color = ColorToRGB(color);
    if (palette_.empty())
        return color;
    if (cells_)
        if (const int nearest = cells_->Nearest(color); nearest >= 0)
            return palette_[size_t(nearest)];
    ReducedColor& memo = reduced_[size_t((RedOf(color) ^ GreenOf(color) * 3 ^ BlueOf(color) * 5) & 0xFF)];
    if (memo.from == color)
        return memo.to;
    TColor best = palette_.front();
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    for (TColor entry : palette_) {
        const int32_t dr = RedOf(entry) - RedOf(color);
        const int32_t dg = GreenOf(entry) - GreenOf(color);
        const int32_t db = BlueOf(entry) - BlueOf(color);
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = entry;
        }
    }
    memo = {color, best};
    return best;
}

TColor TBitmap::Pixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return -1;
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void TBitmap::SetPixel(int32_t x, int32_t y, TColor color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[size_t(y) * size_t(width_) + size_t(x)] = Reduce(color);
}

TColor TBitmap::TransparentColor() const
{
    return Pixel(0, height_ - 1);
}

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    return std::make_unique<TBitmap>(*this);
}

ArgbImage TBitmap::Render() const
{
    ArgbImage image{width_, height_, {}};
    image.pixels.resize(pixels_.size());
    const bool masked = Transparent() && !Empty();
    const TColor transparentColor = TransparentColor();
    uint32_t* to = image.pixels.data();
    for (const TColor pixel : pixels_)
        *to++ = ArgbOf(pixel, masked && pixel == transparentColor ? 0 : 0xFF);
    return image;
}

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
    const ArgbImage source = graphic->Render();
    // Each column's source column, worked out once for all the rows.
    std::vector<int32_t> columns(size_t(right - left));
    for (int32_t x = left; x < right; ++x)
        columns[size_t(x - left)] = int32_t(int64_t(x - rect.Left) * source.width / rect.Width());
    // A run of one colour, most of a sprite, is reduced once. No drawn pixel
    // has alpha 0, so the first one always looks its colour up.
    uint32_t lastArgb = 0;
    TColor lastReduced = 0;
    for (int32_t y = top; y < bottom; ++y) {
        const int64_t sy = int64_t(y - rect.Top) * source.height / rect.Height();
        const uint32_t* from = source.pixels.data() + size_t(sy) * size_t(source.width);
        TColor* to = bitmap_.pixels_.data() + size_t(y) * size_t(bitmap_.width_);
        for (int32_t x = left; x < right; ++x) {
            const uint32_t argb = from[columns[size_t(x - left)]];
            if ((argb >> 24) == 0)
                continue;
            if (argb != lastArgb) {
                lastArgb = argb;
                lastReduced = bitmap_.Reduce(ColorOfArgb(argb));
            }
            to[x] = lastReduced;
        }
    }
}

void TCanvas::Draw(int32_t x, int32_t y, const TGraphic* graphic)
{
    if (graphic)
        StretchDraw(Rect(x, y, x + graphic->Width(), y + graphic->Height()), graphic);
}

// --- TPicture ----------------------------------------------------------------

void TPicture::SetGraphic(const TGraphic* graphic)
{
    graphic_ = graphic ? graphic->Clone() : nullptr;
    if (OnChange)
        OnChange();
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
