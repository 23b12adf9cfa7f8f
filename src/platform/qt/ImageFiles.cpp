// Icon and bitmap files, read with Qt's image readers.
#include <optional>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "Graphics.h"
#include "ImageHeaders.h"
#include "Peer.h"

namespace platform {

// The result holds straight ARGB with its rows packed, pixel (x, y) at y * width + x. A null image
// gives a 0 by 0 result.
ArgbImage ArgbOf(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    ArgbImage result{image.width(), image.height(), {}};
    result.pixels.resize(size_t(image.width()) * size_t(image.height()));
    // Copied by row because a QImage's scan lines may be longer than its pixels.
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(image.constScanLine(y)), image.width(),
                    result.pixels.data() + size_t(y) * size_t(image.width()));
    return result;
}

}  // namespace platform

using platform::ArgbOf;

namespace {

// Stops at the first image that fails to decode and keeps those before it, so an empty result
// means that not even the first could be read.
std::vector<QImage> ReadAll(std::span<const uint8_t> data, const char* format)
{
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    std::vector<QImage> images;
    // The reader already stands at the first image, so reading comes before jumping.
    do {
        QImage image = reader.read();
        if (image.isNull())
            break;
        images.push_back(std::move(image));
    } while (reader.jumpToNextImage());
    return images;
}

}  // namespace

// Throws before any member changes, so a failed load keeps the previous icon. data_ is set first
// because ImageForSize decodes from it.
void TIcon::LoadFromData(std::span<const uint8_t> data)
{
    if (ReadAll(data, "ICO").empty())
        throw Exception("アイコンを読み込めません");
    data_.assign(data.begin(), data.end());
    image_ = ImageForSize(32);
}

ArgbImage TIcon::ImageForSize(int32_t size) const
{
    const std::vector<QImage> images = ReadAll(data_, "ICO");
    // Qt reads every image as 32-bit ARGB: the depth is the file's.
    const std::vector<int> bits = platform::IconBitsPerPixel(data_);
    // The lowest pair wins: nearest width, then greatest depth, then file order. For size 32, a
    // 16-pixel 32-bit image scores (16, -32), a 32-pixel 8-bit one (0, -8) and a 32-pixel 32-bit
    // one (0, -32), which is chosen.
    const auto score = [&](size_t i) {
        // The header's depths pair with the images by index, which holds only when both counts
        // agree.
        const int depth = bits.size() == images.size() ? bits[i] : images[i].depth();
        return std::pair(std::abs(images[i].width() - size), -depth);
    };
    std::optional<size_t> best;
    for (size_t i = 0; i < images.size(); ++i)
        if (!best || score(i) < score(*best))
            best = i;
    return best ? ArgbOf(images[*best]) : ArgbImage{};
}

void TBitmap::LoadFromData(std::span<const uint8_t> data)
{
    const std::vector<QImage> images = ReadAll(data, "BMP");
    if (images.empty())
        throw Exception("ビットマップを読み込めません");
    const QImage& image = images.front();
    // Depths other than 1, 4 and 8 become 24 bits.
    switch (platform::BmpBitsPerPixel(data)) {
    case 1:
        SetPixelFormat(pf1bit);
        break;
    case 4:
        SetPixelFormat(pf4bit);
        break;
    case 8:
        SetPixelFormat(pf8bit);
        break;
    default:
        SetPixelFormat(pf24bit);
        break;
    }
    // A palette format keeps the file's own palette; 24 bits keep every colour.
    if (PixelFormat() != pf24bit && !image.colorTable().isEmpty()) {
        palette_.clear();
        reduced_ = {};
        for (QRgb entry : image.colorTable())
            palette_.push_back(TColor(qRed(entry)) | TColor(qGreen(entry)) << 8 |
                               TColor(qBlue(entry)) << 16);
    }
    Resize(image.width(), image.height());
    const ArgbImage argb = ArgbOf(image);
    for (int32_t y = 0; y < argb.height; ++y)
        for (int32_t x = 0; x < argb.width; ++x) {
            const uint32_t p = argb.At(x, y);
            // Red moves to the low byte and alpha is dropped: 0xFF102030 becomes 0x302010.
            SetPixel(x, y, TColor((p >> 16) & 0xFF) | TColor((p >> 8) & 0xFF) << 8 |
                               TColor(p & 0xFF) << 16);
        }
}
