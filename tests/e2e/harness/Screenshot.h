// A picture of the screen as plain 8-bit RGB, read back by pixels.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;

    // From a Windows colour value 0x00BBGGRR, as the settings store them.
    static constexpr Rgb FromColorRef(uint32_t value)
    {
        return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                static_cast<uint8_t>((value >> 16) & 0xFF)};
    }
    constexpr uint32_t ToColorRef() const
    {
        return r | (g << 8) | (static_cast<uint32_t>(b) << 16);
    }
    std::string ToString() const;  // "#rrggbb"
    friend constexpr bool operator==(Rgb, Rgb) = default;
};
std::ostream& operator<<(std::ostream& out, Rgb colour);  // so that gtest prints it

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};

struct Point {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(Point, Point) = default;
};
std::ostream& operator<<(std::ostream& out, Point point);

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr int Right() const { return x + width; }    // one past the last column
    constexpr int Bottom() const { return y + height; }  // one past the last row
    constexpr bool Contains(int px, int py) const
    {
        return px >= x && py >= y && px < Right() && py < Bottom();
    }
    friend constexpr bool operator==(Rect, Rect) = default;
};
std::ostream& operator<<(std::ostream& out, Rect rect);

using PixelPredicate = std::function<bool(Rgb)>;

class Screenshot {
public:
    Screenshot() = default;
    Screenshot(int width, int height, std::vector<Rgb> pixels);  // row by row from the top left

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return pixels_.empty(); }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // A pixel outside the picture fails the running test and reads black.
    Rgb Pixel(int x, int y) const;

    // Counts within `area` clipped to the picture.
    int CountPixels(Rect area, Rgb colour) const;
    int CountPixels(Rect area, const PixelPredicate& matches) const;
    // The smallest rectangle that holds every matching pixel of `area`.
    std::optional<Rect> BoundingBox(Rect area, const PixelPredicate& matches) const;
    // The colour most pixels of `area` have, and how many.
    std::pair<Rgb, int> MostCommonColour(Rect area) const;
    // The part of the picture in `area` (clipped to it), as a picture of its own.
    Screenshot Crop(Rect area) const;

    // Binary PPM (P6), which any viewer and ImageMagick read.
    bool SavePpm(const std::filesystem::path& file) const;
    // PNG when the harness was built with libpng (kCanSavePng); false otherwise.
    bool SavePng(const std::filesystem::path& file) const;
    static const bool kCanSavePng;
    // Saves as `stem`.png, or `stem`.ppm without libpng; returns the file written or empty.
    std::filesystem::path Save(const std::filesystem::path& stem) const;

private:
    Rect Clip(Rect area) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

}  // namespace e2e
