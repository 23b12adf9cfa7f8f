/*
 * Holds a picture as one row-major array of RGB values and answers questions about its colours.
 * The area queries first cut their rectangle down to the picture with Clip, so their loops index
 * the array without further checks; Pixel instead reports a coordinate outside as a test failure.
 * Saving tries PNG first and falls back to PPM, which needs no library.
 */
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

#ifdef NOCTA_E2E_HAVE_PNG
#include <png.h>
#endif

namespace e2e {

std::string Rgb::ToString() const
{
    // Seven characters and the terminator, as in "#ff8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

std::ostream& operator<<(std::ostream& out, Rgb colour)
{
    return out << colour.ToString();
}
std::ostream& operator<<(std::ostream& out, Point point)
{
    return out << "(" << point.x << ", " << point.y << ")";
}
std::ostream& operator<<(std::ostream& out, Rect rect)
{
    return out << rect.width << "x" << rect.height << " at (" << rect.x << ", " << rect.y << ")";
}

Screenshot::Screenshot(int width, int height, std::vector<Rgb> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels))
{
    // The signs are tested first, so the product is taken from sizes that are not negative. After
    // a mismatch the picture becomes 0x0, which keeps the array and the sizes in step.
    if (width_ < 0 || height_ < 0 || pixels_.size() != static_cast<size_t>(width_) * height_) {
        ADD_FAILURE() << "a screenshot of " << width_ << "x" << height_ << " got " << pixels_.size()
                      << " pixels";
        *this = Screenshot();
    }
}

Rgb Screenshot::Pixel(int x, int y) const
{
    if (!Bounds().Contains(x, y)) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") lies outside the " << width_ << "x"
                      << height_ << " screenshot";
        return kBlack;
    }
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

Rect Screenshot::Clip(Rect area) const
{
    // For a picture 100 wide, x = -5 with width 20 gives left 0 and right 15, so the width is 15.
    // An area wholly outside gives the zero rectangle, over which the callers' loops do not run.
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.Right(), width_);
    const int bottom = std::min(area.Bottom(), height_);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

Screenshot Screenshot::Crop(Rect area) const
{
    const Rect part = Clip(area);
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<size_t>(part.width) * part.height);
    for (int y = part.y; y < part.Bottom(); ++y)
        for (int x = part.x; x < part.Right(); ++x)
            pixels.push_back(pixels_[static_cast<size_t>(y) * width_ + x]);
    // Coordinates in the copy start again at 0: the pixel at (part.x, part.y) becomes (0, 0).
    return Screenshot(part.width, part.height, std::move(pixels));
}

int Screenshot::CountPixels(Rect area, Rgb colour) const
{
    return CountPixels(area, [colour](Rgb pixel) { return pixel == colour; });
}

int Screenshot::CountPixels(Rect area, const PixelPredicate& matches) const
{
    const Rect clipped = Clip(area);
    int count = 0;
    for (int y = clipped.y; y < clipped.Bottom(); ++y) {
        for (int x = clipped.x; x < clipped.Right(); ++x) {
            if (matches(pixels_[static_cast<size_t>(y) * width_ + x])) ++count;
        }
    }
    return count;
}

std::optional<Rect> Screenshot::BoundingBox(Rect area, const PixelPredicate& matches) const
{
    const Rect clipped = Clip(area);
    // The edges start inside out, so the first match sets all four. A single match at (3, 4) gives
    // left = right = 3 and a width of 3 - 3 + 1 = 1.
    int left = clipped.Right(), top = clipped.Bottom(), right = clipped.x - 1,
        bottom = clipped.y - 1;
    for (int y = clipped.y; y < clipped.Bottom(); ++y) {
        for (int x = clipped.x; x < clipped.Right(); ++x) {
            if (!matches(pixels_[static_cast<size_t>(y) * width_ + x])) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Still inside out: nothing matched, or the clipped area was empty.
    if (right < left) return std::nullopt;
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

std::pair<Rgb, int> Screenshot::MostCommonColour(Rect area) const
{
    const Rect clipped = Clip(area);
    std::map<uint32_t, int> counts;
    for (int y = clipped.y; y < clipped.Bottom(); ++y) {
        for (int x = clipped.x; x < clipped.Right(); ++x) {
            ++counts[pixels_[static_cast<size_t>(y) * width_ + x].ToColorRef()];
        }
    }
    std::pair<Rgb, int> best{kBlack, 0};
    for (const auto& [colour, count] : counts) {
        // The strict comparison keeps the first of equal counts, and the map runs in ascending
        // 0x00BBGGRR order. On a tie, red (0x0000FF) therefore wins over blue (0xFF0000). An empty
        // area leaves black with a count of 0.
        if (count > best.second) best = {Rgb::FromColorRef(colour), count};
    }
    return best;
}

bool Screenshot::SavePpm(const std::filesystem::path& file) const
{
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << width_ << " " << height_ << "\n255\n";
    for (const Rgb pixel : pixels_)
        out.put(static_cast<char>(pixel.r))
            .put(static_cast<char>(pixel.g))
            .put(static_cast<char>(pixel.b));
    // Flushing first brings write errors out of the buffer; a file that could not be opened also
    // ends here as false.
    return static_cast<bool>(out.flush());
}

#ifdef NOCTA_E2E_HAVE_PNG
const bool Screenshot::kCanSavePng = true;

bool Screenshot::SavePng(const std::filesystem::path& file) const
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGB;
    static_assert(sizeof(Rgb) == 3, "the PNG writer takes the pixels as they lie");
    // The row stride is width * 3 with no padding, and being positive it means the top row comes
    // first.
    const bool written =
        png_image_write_to_file(&image, file.c_str(), 0, pixels_.data(), width_ * 3, nullptr) != 0;
    png_image_free(&image);
    return written;
}
#else
const bool Screenshot::kCanSavePng = false;

bool Screenshot::SavePng(const std::filesystem::path&) const
{
    return false;
}
#endif

std::filesystem::path Screenshot::Save(const std::filesystem::path& stem) const
{
    std::filesystem::path file = stem;
    if (kCanSavePng) {
        file += ".png";
        if (SavePng(file)) return file;
    }
    // Starts from the stem again, so that a failed PNG does not lead to "name.png.ppm". Appending,
    // rather than replacing an extension, keeps dots in the stem.
    file = stem;
    file += ".ppm";
    return SavePpm(file) ? file : std::filesystem::path();
}

}  // namespace e2e
