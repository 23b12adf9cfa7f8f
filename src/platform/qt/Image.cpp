#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <QImage>
#include <QPainter>

#include "ExtCtrls.h"
#include "Peer.h"

namespace platform {

namespace {

// Straight ARGB to premultiplied in place.
void PremultiplyRow(uint32_t* pixels, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        if (const uint32_t alpha = pixels[x] >> 24; alpha != 0xFF)
            pixels[x] = alpha == 0 ? 0 : qPremultiply(pixels[x]);
}

// Fills `image` with rows rendered straight into it, made anew only when its
// size changes: premultiplied, the form the window's backing store draws
// without a conversion (Qt would hand a conversion of this size to worker
// threads). Pixels known to be opaque or undrawn (0) are the same either way.
void RenderPremultiplied(QImage& image, int32_t width, int32_t height, bool partlyTransparent,
                         const std::function<void(int32_t y, uint32_t* out)>& renderRow)
{
    if (image.width() != width || image.height() != height || !image.isDetached() ||
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        renderRow(y, row);
        if (partlyTransparent)
            PremultiplyRow(row, width);
    }
}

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

QImage QImageOf(const ArgbImage& image)
{
    QImage result;
    RenderPremultiplied(result, image.width, image.height, true, [&image](int32_t y, uint32_t* out) {
        std::copy_n(image.pixels.data() + size_t(y) * size_t(image.width), image.width, out);
    });
    return result;
}

ArgbImage ArgbOf(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    ArgbImage result{image.width(), image.height(), {}};
    result.pixels.resize(size_t(image.width()) * size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(image.constScanLine(y)), image.width(),
                    result.pixels.data() + size_t(y) * size_t(image.width()));
    return result;
}

}  // namespace platform

namespace platform::backend {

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
        if (cache->image.isNull())
            return;
        if (image.Stretch())
            painter.drawImage(QRect(0, 0, image.Width(), image.Height()), cache->image);
        else
            painter.drawImage(0, 0, cache->image);
    };
    return MakePeer(widget);
}

}  // namespace platform::backend
