// The controls' canvas on Windows: each call one or a few of GDI's own; the
// fonts' metrics; the images' pixels as GDI's bitmaps.
#include <algorithm>

#include "Text.h"
#include "Window.h"

namespace platform::win32 {

namespace {

RECT RectOf(const TRect& rect)
{
    return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

}  // namespace

// FillRect leaves out the right column and the bottom row, so {0, 0, 10, 1} paints ten pixels. The
// one-pixel lines of Edge3D count on that.
void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// The width is the text's, but the height is replaced by the font's line height, so that an empty
// text has one too and all texts of a font centre alike. The DC gets its earlier font back.
SIZE TextSize(HDC dc, const TFont& font, const String& text)
{
    HGDIOBJ previous = SelectObject(dc, FontOf(font));
    const std::wstring wide = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    size.cy = metrics.tmHeight;
    SelectObject(dc, previous);
    return size;
}

// Only the font is put back; background mode, colour and alignment stay on the DC, and each call
// sets them before it writes. `align` decides what x and y mean: with TA_CENTER, x is the middle
// of the text.
void DrawText(HDC dc, const TFont& font, COLORREF color, int x, int y, const String& text,
              UINT align)
{
    HGDIOBJ previous = SelectObject(dc, FontOf(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    SetTextAlign(dc, align);
    const std::wstring wide = Wide(text);
    TextOutW(dc, x, y, wide.c_str(), int(wide.size()));
    SelectObject(dc, previous);
}

void DcCanvas::Fill(const TRect& rect, TColor color)
{
    win32::Fill(dc_, RectOf(rect), ColorRefOf(color));
}

void DcCanvas::Frame(const TRect& rect, TColor color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, ColorRefOf(color));
    HGDIOBJ previousPen = SelectObject(dc_, pen);
    // Rectangle fills with the selected brush; the null brush leaves the inside as it was.
    HGDIOBJ previousBrush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
    Rectangle(dc_, rect.Left, rect.Top, rect.Right, rect.Bottom);
    // The pen must leave the DC first: DeleteObject fails on a pen that is still selected.
    SelectObject(dc_, previousPen);
    SelectObject(dc_, previousBrush);
    DeleteObject(pen);
}

// The second colour is painted last and takes both shared corners: in {0, 0, 10, 5} the pixels (9,
// 0) and (0, 4) get `bottomRight`.
void DcCanvas::Edge3D(const TRect& rect, TColor topLeft, TColor bottomRight)
{
    const COLORREF first = ColorRefOf(topLeft);
    const COLORREF second = ColorRefOf(bottomRight);
    win32::Fill(dc_, RECT{rect.Left, rect.Top, rect.Right, rect.Top + 1}, first);
    win32::Fill(dc_, RECT{rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, first);
    win32::Fill(dc_, RECT{rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom}, second);
    win32::Fill(dc_, RECT{rect.Right - 1, rect.Top, rect.Right, rect.Bottom}, second);
}

TPoint DcCanvas::TextExtent(const TFont& font, const String& text)
{
    const SIZE size = TextSize(dc_, font, text);
    return TPoint{size.cx, size.cy};
}

void DcCanvas::Text(const TRect& rect, const TFont& font, TColor color, const String& text,
                    Align align)
{
    // Between 10 and 30, a text 16 high starts at (10 + 30 - 16) / 2 = 12 and ends at 28.
    const int top = (rect.Top + rect.Bottom - TextSize(dc_, font, text).cy) / 2;
    if (align == Align::Center)
        DrawText(dc_, font, ColorRefOf(color), (rect.Left + rect.Right) / 2, top, text,
                 TA_CENTER | TA_TOP);
    else
        DrawText(dc_, font, ColorRefOf(color), rect.Left, top, text, TA_LEFT | TA_TOP);
}

TColor DcCanvas::GrayText() const
{
    return TColor(GetSysColor(COLOR_GRAYTEXT));
}

namespace {

// Straight ARGB pixels as AlphaBlend takes them, in place.
void Premultiply(uint32_t* row, int width)
{
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = row[x];
        const uint32_t alpha = pixel >> 24;
        const auto channel = [&](int shift) {
            // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha 255
            // changes nothing, alpha 0 gives 0, and no channel comes out above alpha, as
            // premultiplied pixels require.
            return (((pixel >> shift) & 0xFF) * alpha + 127) / 255 << shift;
        };
        row[x] = (alpha << 24) | channel(16) | channel(8) | channel(0);
    }
}

// The most pixels of one strip of DrawRows: 64 KiB of bitmap.
constexpr int kStripPixels = 1 << 14;

}  // namespace

// The memory behind `pixels` belongs to the bitmap and goes with it; the caller deletes the
// bitmap. The result is null on failure, so test it before using `pixels`.
HBITMAP ArgbBitmap(int width, int height, uint32_t*& pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory. Rows of 32-bit pixels have no padding,
    // so row y starts at pixels + y * width.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<uint32_t*>(bits);
    return bitmap;
}

// Straight ARGB pixels as AlphaBlend takes them: a DIB section of `width` x
// `height`, each row rendered into it and premultiplied where it lies, so that
// no other copy of the picture is made. Null for an empty image.
HBITMAP PremultipliedBitmap(int width, int height, const RowRenderer& renderRow)
{
    if (width <= 0 || height <= 0) return nullptr;
    uint32_t* pixels = nullptr;
    HBITMAP bitmap = ArgbBitmap(width, height, pixels);
    if (!bitmap) return nullptr;
    for (int y = 0; y < height; ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(width);
        renderRow(y, row);
        Premultiply(row, width);
    }
    return bitmap;
}

// A premultiplied bitmap of `width` x `height` blended over what lies
// beneath, nearest pixel when stretched.
void DrawBitmap(HDC dc, HBITMAP bitmap, int width, int height, const RECT& target)
{
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, bitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, target.left, target.top, target.right - target.left,
                  target.bottom - target.top, source, 0, 0, width, height, blend);
    // The bitmap is the caller's: it is taken out of the memory DC before that goes, and not
    // deleted here.
    SelectObject(source, previous);
    DeleteDC(source);
}

// Fills and blends one small strip again and again instead of holding the whole picture. renderRow
// is given the row's y on the DC, not its place in the strip.
void DrawRows(HDC dc, int width, int top, int bottom, const RowRenderer& renderRow)
{
    if (width <= 0 || top >= bottom) return;
    // A width of 1000 gives strips of 16 rows; at 20000 the division gives 0 and the clamp makes
    // it 1. The test above rules out a zero width and an upper bound below 1.
    const int stripHeight = std::clamp(kStripPixels / width, 1, bottom - top);
    uint32_t* pixels = nullptr;
    HBITMAP strip = ArgbBitmap(width, stripHeight, pixels);
    if (!strip) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, strip);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    for (int y = top; y < bottom; y += stripHeight) {
        const int rows = std::min(stripHeight, bottom - y);
        // The last strip's blend is done before its pixels are written over.
        GdiFlush();
        for (int row = 0; row < rows; ++row) {
            uint32_t* out = pixels + size_t(row) * size_t(width);
            renderRow(y + row, out);
            Premultiply(out, width);
        }
        GdiAlphaBlend(dc, 0, y, width, rows, source, 0, 0, width, rows, blend);
    }
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(strip);
}

}  // namespace platform::win32

namespace platform::backend {

using namespace platform::win32;

FontMetrics MetricsOf(const TFont& font)
{
    Start();
    // A memory DC of the screen's, kept for the program's life.
    static HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, FontOf(font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    HFONT chosen = FontOf(font);
    return FontMetrics{double(metrics.tmAscent), double(metrics.tmDescent), metrics.tmAveCharWidth,
                       [chosen](const String& text) {
                           // The DC is shared, and a later MetricsOf or another font's function
                           // may have left its own font selected. The handle must stay valid as
                           // long as this function is used.
                           SelectObject(dc, chosen);
                           const std::wstring wide = Wide(text);
                           SIZE size{};
                           GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
                           return int32_t(size.cx);
                       }};
}

}  // namespace platform::backend
