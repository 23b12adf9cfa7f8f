// JPEG pictures, decoded with libjpeg when their pixels are first needed and
// kept from then on.
#pragma once

#include <memory>

#include "Graphics.h"

class TJPEGImage : public TGraphic {
public:
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }
    void RenderRow(int32_t y, uint32_t* out) const override;
    const uint8_t* GrayRow(int32_t y) const override
    {
        return components_ == 1 ? Samples().data() + size_t(y) * size_t(width_) : nullptr;
    }
    // A JFIF file; a layout stores it after the class name and a byte count.
    // Its header is read here, and a file whose header is damaged or claims
    // more pixels than a picture may have is refused at once. The picture
    // data is decoded when the pixels are first asked for; damage found
    // there raises the same Exception then, and again at every later ask.
    void LoadFromData(std::span<const uint8_t> jfif) override;

    // Components of a pixel: one gray byte, or three (RGB).
    int32_t Components() const { return components_; }
    // The decoded samples, Components() bytes a pixel, row by row.
    const std::vector<uint8_t>& Samples() const;

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t components_ = 0;
    // The file until its samples are decoded; shared by copies.
    mutable std::shared_ptr<const std::vector<uint8_t>> file_;
    mutable std::vector<uint8_t> samples_;
};
