#include <algorithm>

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
        for (int32_t x = 0; x < image.width; ++x)
            to[x] = qPremultiply(from[x]);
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

using platform::QImageOf;

TImage::TImage(TComponent* Owner)
    : TGraphicControl(Owner, platform::MakePeer(new platform::ControlWidget(*this)))
{
    auto* widget = static_cast<platform::ControlWidget*>(platform::WidgetOf(this));
    // The rendered picture is kept until the picture or the transparency changes:
    // repaints then cost one blit.
    auto cache = std::make_shared<QImage>();
    picture_.OnChange = [this, cache] {
        *cache = QImage();
        PictureChanged();
    };
    widget->paint = [this, cache](QPainter& painter) {
        const TGraphic* graphic = picture_.Graphic();
        if (!graphic || graphic->Empty())
            return;
        if (cache->isNull()) {
            ArgbImage image = graphic->Render();
            if (!transparent_ && !dynamic_cast<const TIcon*>(graphic))
                for (uint32_t& pixel : image.pixels)
                    pixel |= 0xFF000000u;
            *cache = QImageOf(image);
        }
        if (stretch_)
            painter.drawImage(QRect(0, 0, Width(), Height()), *cache);
        else
            painter.drawImage(0, 0, *cache);
    };
}

void TImage::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    PictureChanged();
}

void TImage::SetTransparent(bool transparent)
{
    if (transparent == transparent_)
        return;
    transparent_ = transparent;
    if (TGraphic* graphic = picture_.Graphic())
        graphic->SetTransparent(transparent);
    picture_.OnChange();
}

void TImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    Invalidate();
}

void TImage::PictureChanged()
{
    // A bitmap takes the image's transparency when it is assigned.
    if (TGraphic* graphic = picture_.Graphic(); graphic && dynamic_cast<TBitmap*>(graphic))
        graphic->SetTransparent(transparent_);
    if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}
