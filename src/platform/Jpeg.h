// JPEG pictures, decoded once with libjpeg and kept.
#pragma once

#include "Graphics.h"

class TJPEGImage : public TGraphic {
public:
    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGImage>(*this); }
    void RenderRow(int32_t y, uint32_t* out) const override;
    const uint8_t* GrayRow(int32_t y) const override
    {
        return components_ == 1 ? samples_.data() + size_t(y) * size_t(width_) : nullptr;
    }
    // A JFIF file; a layout stores it after the class name and a byte count.
    void LoadFromData(std::span<const uint8_t> jfif) override;

    // Decoded samples: one gray byte per pixel, or three (RGB).
    int32_t Components() const { return components_; }
    const std::vector<uint8_t>& Samples() const { return samples_; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t components_ = 0;
    std::vector<uint8_t> samples_;
};
