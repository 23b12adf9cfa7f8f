// Colours, fonts, pens, and the graphics a picture can hold: bitmaps (with
// their canvas), JPEG images (Jpeg.h) and icons.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Classes.h"
#include "WinApi.h"

// A colour value 0x00BBGGRR, or a system colour (high byte 0xFF) that
// ColorToRGB resolves.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystemColor = TColor(0xFF000000u);
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clWindow = clSystemColor | 5;

// A system colour's RGB value on this platform; other colours unchanged.
TColor ColorToRGB(TColor color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;
using TFontCharset = uint8_t;

#if !defined(_WIN32)  // the system's own on Windows
// round(number * numerator / denominator), halves away from zero, without
// intermediate overflow; -1 when the denominator is 0.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
#endif

// A font as the controls use it. Height is the truth: negative for a
// character height in pixels, as the form designer stores it; Size in points
// converts through PixelsPerInch (the screen's logical resolution).
class TFont {
public:
    TFont();
    TFont(const TFont& other);
    TFont& operator=(const TFont&) = delete;

    const String& Name() const { return name_; }
    void SetName(const String& name);
    int32_t Height() const { return height_; }
    void SetHeight(int32_t height);
    int32_t Size() const;
    void SetSize(int32_t points);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset charset);
    int32_t PixelsPerInch() const { return pixelsPerInch_; }

    // Takes every attribute of `other` (name, height, colour, style, charset).
    void Assign(const TFont& other);
    // Reads "Font.Name", "Font.Height", ... (the part after "Font.").
    bool SetLayoutProperty(const String& name, const platform::FormValue& value);

    // Called after every change; the owning control re-measures and repaints.
    std::function<void()> OnChange;

private:
    void Changed();

    String name_;
    int32_t height_;
    TColor color_ = clWindowText;
    TFontStyles style_ = 0;
    TFontCharset charset_ = DEFAULT_CHARSET;
    int32_t pixelsPerInch_;
};

class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int32_t Width() const { return width_; }
    void SetWidth(int32_t width);
    bool SetLayoutProperty(const String& name, const platform::FormValue& value);
    std::function<void()> OnChange;

private:
    TColor color_ = clBlack;
    int32_t width_ = 1;
};

class TCanvas;

// Straight (unpremultiplied) ARGB pixels, row by row: what a graphic looks
// like when drawn. Alpha 0 is a pixel that is not drawn; the platform's own
// graphics give such a pixel no colour either (0x00000000).
struct ArgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t x, int32_t y) const
    {
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
};

class TGraphic : public TObject {
public:
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    bool Empty() const { return Width() == 0 || Height() == 0; }
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool transparent) { transparent_ = transparent; }
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // The graphic as it is drawn: transparent pixels carry alpha 0.
    virtual ArgbImage Render() const;
    // Row `y` (0 <= y < Height()) of what Render() gives, into `out`, which
    // holds Width() pixels: drawing a graphic a row at a time needs no copy
    // of all of it.
    virtual void RenderRow(int32_t y, uint32_t* out) const = 0;
    // Whether a rendered pixel may be partly transparent (alpha neither 0
    // nor 255): bitmaps and JPEG images draw a pixel or leave it.
    virtual bool PartlyTransparent() const { return false; }
    // Row `y` as gray levels, a byte a pixel, when the graphic is an opaque
    // gray one; null otherwise.
    virtual const uint8_t* GrayRow(int32_t) const { return nullptr; }
    // Reads the graphic from its file's bytes (a layout stores them after the
    // class name and a byte count).
    virtual void LoadFromData(std::span<const uint8_t> data) = 0;

protected:
    TGraphic() = default;
    TGraphic(const TGraphic&) = default;

private:
    bool transparent_ = false;
};

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };
using enum TPixelFormat;

namespace platform {
class PaletteCells;
}

// A bitmap. Palette formats keep their pixels within their palette: what is
// drawn is reduced to the nearest palette colour. pf4bit has the 16-colour
// palette of black, the dark and light primaries, grays and white.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(const TBitmap& other);
    ~TBitmap() override;

    int32_t Width() const override { return width_; }
    int32_t Height() const override { return height_; }
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);
    TPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TPixelFormat format);
    TCanvas* Canvas();

    TColor Pixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, TColor color);
    // The colour left undrawn when the bitmap is transparent: the pixel at its
    // bottom-left corner.
    TColor TransparentColor() const;
    const std::vector<TColor>& Palette() const { return palette_; }

    std::unique_ptr<TGraphic> Clone() const override;
    void RenderRow(int32_t y, uint32_t* out) const override;
    // An uncompressed BMP file of 1, 4, 8, 24 or 32 bits per pixel; raises
    // Exception for anything else, and the bitmap stays as it was.
    void LoadFromData(std::span<const uint8_t> data) override;

    static const std::array<TColor, 16>& StandardPalette16();

private:
    void Resize(int32_t width, int32_t height);
    // The palette entry nearest to an RGB value (a palette format's).
    uint8_t NearestEntry(TColor rgb) const;
    TColor ColorAt(size_t index) const;
    // Stores every pixel anew, row by row, as this format keeps them.
    void StoreAll(const std::vector<TColor>& colors);

    int32_t width_ = 0;
    int32_t height_ = 0;
    TPixelFormat pixelFormat_ = pfDevice;
    std::vector<TColor> palette_;  // empty: direct colour
    // A palette format keeps each pixel's palette entry (a palette has at
    // most 256), a direct one its RGB value; the other is empty.
    std::vector<uint8_t> entries_;
    std::vector<TColor> colors_;
    // The search for the nearest palette colour is most of what drawing a
    // sprite costs, and a sprite has few distinct colours: remember the
    // latest answers.
    struct ReducedColor {
        TColor from = -1;
        uint8_t entry = 0;
    };
    mutable std::array<ReducedColor, 256> reduced_{};
    // The nearest entries of the 16-colour palette by cells of colour space,
    // shared by every bitmap that has that palette; null for other palettes.
    const platform::PaletteCells* cells_ = nullptr;
    std::unique_ptr<TCanvas> canvas_;

    friend class TCanvas;  // draws a graphic's rows straight into the pixels
};

// The drawing surface of a bitmap.
class TCanvas {
public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}
    // Draws `graphic` scaled into `rect` (nearest pixel); pixels the graphic
    // leaves transparent keep what was there.
    void StretchDraw(const TRect& rect, const TGraphic* graphic);
    void Draw(int32_t x, int32_t y, const TGraphic* graphic);
    TColor Pixel(int32_t x, int32_t y) const { return bitmap_.Pixel(x, y); }

private:
    TBitmap& bitmap_;
};

// An icon file's image at the system's icon size, 32 x 32 (or the size
// nearest to it), of the greatest colour depth there, with its mask as alpha.
class TIcon : public TGraphic {
public:
    TIcon();
    TIcon(const TIcon& other);
    TIcon& operator=(const TIcon& other) = default;
    ~TIcon() override;
    // What the system's calls take for the icon (ShellAboutA); it names the
    // icon while the icon lives (platform::IconOfHandle).
    HICON Handle() const;
    int32_t Width() const override { return image_.width; }
    int32_t Height() const override { return image_.height; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TIcon>(*this); }
    ArgbImage Render() const override { return image_; }
    void RenderRow(int32_t y, uint32_t* out) const override;
    bool PartlyTransparent() const override { return true; }
    // An icon file of uncompressed images; raises Exception for a file that
    // cannot be read, or whose chosen image is PNG-compressed, and the icon
    // stays as it was.
    void LoadFromData(std::span<const uint8_t> data) override;
    // The image closest to `size` x `size`, of the greatest colour depth.
    ArgbImage ImageForSize(int32_t size) const;
    const std::vector<uint8_t>& Data() const { return data_; }

private:
    std::vector<uint8_t> data_;
    ArgbImage image_;
};

// Holds one graphic of any class, its own copy.
class TPicture {
public:
    TGraphic* Graphic() const { return graphic_.get(); }
    // Takes a copy of `graphic`; null empties the picture.
    void SetGraphic(const TGraphic* graphic);
    void Assign(const TPicture* picture) { SetGraphic(picture ? picture->Graphic() : nullptr); }
    int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
    int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }
    // "Picture.Data" of a layout: the graphic's class name, then its data.
    void LoadFromLayoutData(std::span<const uint8_t> data);
    std::function<void()> OnChange;

private:
    std::unique_ptr<TGraphic> graphic_;
};

namespace platform {
// The graphic in a layout's `Picture.Data` value: a short string class name (a
// length byte, then the characters), then for TJPEGImage, TBitmap and TIcon a
// 32-bit little-endian byte count and the file's bytes. Raises Exception
// naming the property when the class is unknown or the bytes do not add up.
struct PictureData {
    String className;                                     // as the layout names it
    std::unique_ptr<TGraphic> (*newGraphic)() = nullptr;  // an empty one of that class
    std::vector<uint8_t> bytes;
};
// A form's `Icon.Data` holds the ICO file's bytes alone: read it with AsBytes().
PictureData DecodePictureData(const FormValue& value);

// An image of `width` x `height` filled a row at a time by `renderRow`.
ArgbImage RenderRows(int32_t width, int32_t height,
                     const std::function<void(int32_t y, uint32_t* out)>& renderRow);
// The live icon whose Handle() `icon` is, or null for any other value.
const TIcon* IconOfHandle(HICON icon);
}  // namespace platform
