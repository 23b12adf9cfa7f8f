// The widgets of shapes, panels and images: each one widget, that the
// control paints on its canvas or that shows the image's picture.
#include <memory>
#include <optional>

#include <QImage>
#include <QPainter>

#include "ExtCtrls.h"
#include "Peer.h"

namespace platform {

namespace {

// What an image shows, rendered into `into`; a null image when it shows
// nothing.
void RenderPicture(const TImage& image, QImage& into)
{
    const TGraphic* graphic = image.Picture()->Graphic();
    if (!graphic || graphic->Empty()) {
        into = QImage();
        return;
    }
    RenderPremultiplied(into, graphic->Width(), graphic->Height(), graphic->PartlyTransparent(),
                        [&image](int32_t y, uint32_t* out) { image.RenderPictureRow(y, out); });
}

}  // namespace

}  // namespace platform

// --- the widgets of shapes, panels and images ---------------------------------

namespace platform::backend {

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeShapePeer(TShape& shape)
{
    auto* widget = new ControlWidget(shape);
    widget->paint = [&shape](QPainter& painter) {
        PainterCanvas canvas(painter);
        shape.Paint(canvas);
    };
    return MakePeer(widget);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakePanelPeer(TPanel& panel)
{
    auto* widget = new ControlWidget(panel);
    widget->setFocusPolicy(Qt::NoFocus);
    widget->paint = [&panel](QPainter& painter) {
        PainterCanvas canvas(painter);
        panel.Paint(canvas);
    };
    return MakePeer(widget);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeImagePeer(TImage& image)
{
    auto* widget = new ControlWidget(image);
    // The rendered picture is kept until the picture or the transparency
    // changes: repaints then cost one blit.
    struct Cache {
        QImage image;
        std::optional<uint32_t> changes;
    };
    widget->paint = [&image, cache = std::make_shared<Cache>()](QPainter& painter) {
        if (cache->changes != image.PictureChanges()) {
            RenderPicture(image, cache->image);
            cache->changes = image.PictureChanges();
        }
        if (cache->image.isNull()) return;
        if (image.Stretch())
            painter.drawImage(QRect(0, 0, image.Width(), image.Height()), cache->image);
        else
            painter.drawImage(0, 0, cache->image);
    };
    return MakePeer(widget);
}

}  // namespace platform::backend
