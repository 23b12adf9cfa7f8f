#include <algorithm>
#include <memory>
#include <optional>

#include <QImage>
#include <QPainter>

#include "ExtCtrls.h"
#include "Peer.h"

namespace platform {

// Premultiplied, the form the window's backing store draws without a
// conversion (Qt would hand a conversion of this size to worker threads).
QImage QImageOf(const ArgbImage& image)
{
    QImage result(image.width, image.height, QImage::Format_ARGB32_Premultiplied);
    for (int32_t y = 0; y < image.height; ++y) {
        const uint32_t* from = image.pixels.data() + size_t(y) * size_t(image.width);
        auto* to = reinterpret_cast<uint32_t*>(result.scanLine(y));
        for (int32_t x = 0; x < image.width; ++x) {
            // Bitmaps and sprites are all opaque or all transparent pixels.
            const uint32_t alpha = from[x] >> 24;
            to[x] = alpha == 0xFF ? from[x] : alpha == 0 ? 0 : qPremultiply(from[x]);
        }
    }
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
            const ArgbImage rendered = image.RenderPicture();
            cache->image = rendered.pixels.empty() ? QImage() : QImageOf(rendered);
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
