// The controls' canvas on Qt: each call one or a few of the painter's own;
// the fonts' metrics; the images' pixels as Qt's images.
#include <algorithm>
#include <functional>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "Peer.h"

namespace platform {

namespace {

QRect QRectOf(const TRect& rect)
{
    return QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

}  // namespace

void PainterCanvas::Fill(const TRect& rect, TColor color)
{
    painter_.fillRect(QRectOf(rect), QColorOf(color));
}

void PainterCanvas::Frame(const TRect& rect, TColor color)
{
    // A one-pixel pen draws a rectangle's outline one pixel past its right and
    // bottom edges.
    painter_.setPen(QColorOf(color));
    painter_.drawRect(QRectOf(rect).adjusted(0, 0, -1, -1));
}

void PainterCanvas::Edge3D(const TRect& rect, TColor topLeft, TColor bottomRight)
{
    const QRect edge = QRectOf(rect);
    const QColor first = QColorOf(topLeft);
    const QColor second = QColorOf(bottomRight);
    painter_.fillRect(edge.left(), edge.top(), edge.width(), 1, first);
    painter_.fillRect(edge.left(), edge.top(), 1, edge.height(), first);
    painter_.fillRect(edge.left(), edge.bottom(), edge.width(), 1, second);
    painter_.fillRect(edge.right(), edge.top(), 1, edge.height(), second);
}

TPoint PainterCanvas::TextExtent(const TFont& font, const String& text)
{
    const QFontMetrics metrics(QFontOf(font));
    return TPoint{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

void PainterCanvas::Text(const TRect& rect, const TFont& font, TColor color, const String& text,
                         Align align)
{
    painter_.setFont(QFontOf(font));
    painter_.setPen(QColorOf(color));
    const Qt::Alignment flags =
        align == Align::Center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    painter_.drawText(QRectOf(rect), flags, QString::fromStdString(text));
}

TColor PainterCanvas::GrayText() const
{
    const QColor gray(Qt::gray);
    return TColor(gray.red() | gray.green() << 8 | gray.blue() << 16);
}

}  // namespace platform

namespace platform::backend {

FontMetrics MetricsOf(const TFont& font)
{
    const QFont qfont = QFontOf(font);
    const QFontMetricsF exact(qfont);
    const QFontMetrics metrics(qfont);
    return FontMetrics{exact.ascent(), exact.descent(), metrics.averageCharWidth(),
                       [metrics](const String& text) {
                           return int32_t(metrics.horizontalAdvance(QString::fromStdString(text)));
                       }};
}

}  // namespace platform::backend

namespace platform {

namespace {

// Straight ARGB to premultiplied in place.
void PremultiplyRow(uint32_t* pixels, int32_t width)
{
    for (int32_t x = 0; x < width; ++x)
        if (const uint32_t alpha = pixels[x] >> 24; alpha != 0xFF)
            pixels[x] = alpha == 0 ? 0 : qPremultiply(pixels[x]);
}

}  // namespace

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
        if (partlyTransparent) PremultiplyRow(row, width);
    }
}

QImage QImageOf(const ArgbImage& image)
{
    QImage result;
    RenderPremultiplied(
        result, image.width, image.height, true, [&image](int32_t y, uint32_t* out) {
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
