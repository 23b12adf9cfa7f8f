// The peers of shapes, panels and images, painted with GDI from the state each
// control keeps: shapes and panels by their own Paint on a DcCanvas, images by
// the platform.
#include <algorithm>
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
    // A picture shown at its own size is rendered at each repaint, only the
    // rows the repaint shows, and nothing of it is kept. A stretched one is
    // kept as the bitmap it is blended from until the picture or the
    // transparency changes, since GDI stretches it whole.
    struct Stretched {
        HBITMAP bitmap = nullptr;
        int width = 0, height = 0;
        std::optional<uint32_t> changes;
        Stretched() = default;
        Stretched(const Stretched&) = delete;
        Stretched& operator=(const Stretched&) = delete;
        ~Stretched() { Release(); }
        void Release()
        {
            if (bitmap) DeleteObject(bitmap);
            bitmap = nullptr;
            changes.reset();
        }
    };
    peer->paint = [&image, stretched = std::make_shared<Stretched>()](HDC dc) {
        const TGraphic* graphic = image.Picture()->Graphic();
        if (!graphic || graphic->Empty()) {
            stretched->Release();
            return;
        }
        const RowRenderer render = [&image](int32_t y, uint32_t* out) {
            image.RenderPictureRow(y, out);
        };
        if (!image.Stretch()) {
            stretched->Release();
            RECT shown{};
            if (GetClipBox(dc, &shown) <= NULLREGION) return;
            DrawRows(dc, graphic->Width(), std::max<LONG>(0, shown.top),
                     std::min<LONG>(graphic->Height(), shown.bottom), render);
            return;
        }
        if (stretched->changes != image.PictureChanges()) {
            stretched->Release();
            stretched->width = graphic->Width();
            stretched->height = graphic->Height();
            stretched->bitmap = PremultipliedBitmap(stretched->width, stretched->height, render);
            stretched->changes = image.PictureChanges();
        }
        if (stretched->bitmap)
            DrawBitmap(dc, stretched->bitmap, stretched->width, stretched->height,
                       ClientRect(image));
    };
    return Own(peer);
}

}  // namespace platform::backend
