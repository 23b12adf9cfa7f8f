// Fonts and pens: what a control draws its text and its lines with.
#include <limits>

#include "Graphics.h"
#include "backend/Backend.h"

namespace {

constexpr int32_t kDefaultFontHeight = -12;  // 9 points at 96 pixels per inch

}  // namespace

#if !defined(_WIN32)
// The product is taken in 64 bits, so it cannot overflow. A zero denominator, or a result that
// does not fit 32 bits, gives -1, which a caller cannot tell from a true quotient of -1.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator)
{
    if (denominator == 0) return -1;
    const int64_t product = int64_t(number) * numerator;
    int64_t quotient = product / denominator;
    // Division truncates toward zero and the remainder takes the product's sign, so the test below
    // compares magnitudes. The direction of rounding comes from the operands because the quotient
    // may be 0: -1 * 1 / 2 leaves quotient 0, remainder -1, and becomes -1.
    const int64_t remainder = product % denominator;
    // Round halves away from zero.
    if (2 * (remainder < 0 ? -remainder : remainder) >=
        (denominator < 0 ? -int64_t(denominator) : int64_t(denominator)))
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

// OnChange is not copied: changing the copy does not call the source's handler.
TFont::TFont(const TFont& other)
    : name_(other.name_), height_(other.height_), color_(other.color_), style_(other.style_),
      charset_(other.charset_), pixelsPerInch_(other.pixelsPerInch_)
{
}

void TFont::Changed()
{
    if (OnChange) OnChange();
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

// A negative height gives a positive size: -12 at 96 pixels per inch is MulDiv(-12, 72, 96) = -9,
// so 9 points.
int32_t TFont::Size() const
{
    return -MulDiv(height_, 72, pixelsPerInch_);
}

void TFont::SetSize(int32_t points)
{
    // Rounded to whole pixels: 10 points at 96 per inch is 13.33, stored as -13, which Size()
    // still reads back as 10.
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

// The fields are written directly, not through the setters, so OnChange runs once, and runs even
// when nothing differs. The pixels per inch must come along with the height, or Size() would
// change.
void TFont::Assign(const TFont& other)
{
    if (&other == this) return;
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
        if (OnChange) OnChange();
    }
}

void TPen::SetWidth(int32_t width)
{
    if (width != width_) {
        width_ = width;
        if (OnChange) OnChange();
    }
}
