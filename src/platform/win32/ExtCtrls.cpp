// The peers of shapes, panels and images, painted with GDI from the state each
// control keeps: shapes and panels by their own Paint on a DcCanvas, images by
// the platform.
#include <memory>
#include <optional>

#include "ExtCtrls.h"
#include "Window.h"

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
        const RECT target =
            image.Stretch() ? ClientRect(image) : RECT{0, 0, cache->width, cache->height};
        DrawBitmap(dc, cache->bitmap, cache->width, cache->height, target);
    };
    return Own(peer);
}

}  // namespace platform::backend
