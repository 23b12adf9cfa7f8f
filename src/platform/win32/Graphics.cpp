// The controls' canvas on Windows: each call one or a few of GDI's own; the
// fonts' metrics; the images' pixels as GDI's bitmaps.
#include "Text.h"
#include "Window.h"

namespace platform::win32 {

namespace {

RECT RectOf(const TRect& rect)
{
    return RECT{rect.Left, rect.Top, rect.Right, rect.Bottom};
}

}  // namespace

void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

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
    HGDIOBJ previousBrush = SelectObject(dc_, GetStockObject(NULL_BRUSH));
    Rectangle(dc_, rect.Left, rect.Top, rect.Right, rect.Bottom);
    SelectObject(dc_, previousPen);
    SelectObject(dc_, previousBrush);
    DeleteObject(pen);
}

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

// Straight ARGB pixels as AlphaBlend takes them: a DIB section of the same
// size, premultiplied. Null for an empty image.
HBITMAP PremultipliedBitmap(const ArgbImage& image)
{
    if (image.width <= 0 || image.height <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    auto* out = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t pixel = image.pixels[i];
        const uint32_t alpha = pixel >> 24;
        const auto channel = [&](int shift) {
            return (((pixel >> shift) & 0xFF) * alpha + 127) / 255 << shift;
        };
        out[i] = (alpha << 24) | channel(16) | channel(8) | channel(0);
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
    SelectObject(source, previous);
    DeleteDC(source);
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
                           SelectObject(dc, chosen);
                           const std::wstring wide = Wide(text);
                           SIZE size{};
                           GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
                           return int32_t(size.cx);
                       }};
}

}  // namespace platform::backend
