// The peers of the controls, painted with GDI from the state each control
// keeps: shapes and panels by their own Paint on a DcCanvas, images by the
// platform (the standard controls' peers are StdCtrls.cpp's).
#include <windowsx.h>

#include <memory>
#include <optional>

#include "ExtCtrls.h"
#include "LabelText.h"
#include "StdCtrls.h"
#include "Text.h"
#include "Window.h"

namespace platform::win32 {
namespace {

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

}  // namespace

RECT ClientRect(const TControl& control)
{
    return RECT{0, 0, control.Width(), control.Height()};
}

WindowPeer* CustomWindow(TControl& control)
{
    return new WindowPeer(control, nullptr, WS_CHILD | WS_CLIPCHILDREN);
}

}  // namespace platform::win32

namespace platform::backend {

using namespace platform::win32;

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeShapePeer(TShape& shape)
{
    auto* peer = new GraphicPeer(shape);
    peer->paint = [&shape](HDC dc) {
        DcCanvas canvas(dc);
        shape.Paint(canvas);
    };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakePanelPeer(TPanel& panel)
{
    WindowPeer* peer = CustomWindow(panel);
    peer->paint = [&panel](HDC dc) {
        DcCanvas canvas(dc);
        panel.Paint(canvas);
    };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeImagePeer(TImage& image)
{
    auto* peer = new GraphicPeer(image);
    // The rendered picture is kept, as the bitmap it is blended from, until
    // the picture or the transparency changes: a repaint makes nothing anew.
    struct Cache {
        HBITMAP bitmap = nullptr;
        int width = 0, height = 0;
        std::optional<uint32_t> changes;
        Cache() = default;
        Cache(const Cache&) = delete;
        Cache& operator=(const Cache&) = delete;
        ~Cache() { Release(); }
        void Release()
        {
            if (bitmap) DeleteObject(bitmap);
            bitmap = nullptr;
        }
    };
    peer->paint = [&image, cache = std::make_shared<Cache>()](HDC dc) {
        if (cache->changes != image.PictureChanges()) {
            cache->Release();
            const ArgbImage picture = image.RenderPicture();
            cache->bitmap = PremultipliedBitmap(picture);
            cache->width = picture.width;
            cache->height = picture.height;
            cache->changes = image.PictureChanges();
        }
        if (!cache->bitmap) return;
        const RECT target = image.Stretch() ? ClientRect(image)
                                            : RECT{0, 0, cache->width, cache->height};
        DrawBitmap(dc, cache->bitmap, cache->width, cache->height, target);
    };
    return Own(peer);
}

}  // namespace platform::backend
