// BMP and icon files as the platform decodes them: the layouts of rows and
// masks, and files that lie about themselves, which must raise rather than
// read past their bytes or allocate what they claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low `bytes` bytes of `value`, lowest first, the byte order of BMP and icon files:
// 2835 (0x0B13) in four bytes becomes 13 0B 00 00. `bytes` must not exceed 4, since shifting a
// 32-bit value by 32 or more is undefined.
void Put(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Overwrites a field in place, lowest byte first, so the file keeps its length. `at` throws
// std::out_of_range for an offset outside the file, so a wrong offset in a case cannot write past
// the vector.
void Set32(Bytes& file, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file.at(at + size_t(i)) = uint8_t(value >> (8 * i));
}

// Stores only the low 16 bits of `value`; the casts drop the rest.
void Set16(Bytes& file, size_t at, uint32_t value)
{
    file.at(at) = uint8_t(value);
    file.at(at + 1) = uint8_t(value >> 8);
}

// A device-independent bitmap header of `headerSize` bytes (40, 108, 124).
void PutDibHeader(Bytes& out, uint32_t headerSize, int32_t width, int32_t height, int bits,
                  uint32_t colours)
{
    Put(out, headerSize, 4);
    Put(out, uint32_t(width), 4);
    // A negative height goes out as two's complement: -2 becomes FE FF FF FF, which marks the rows
    // as top-down.
    Put(out, uint32_t(height), 4);
    Put(out, 1, 2);
    Put(out, uint32_t(bits), 2);
    Put(out, 0, 4);  // uncompressed
    // The size of the pixel data, which may be zero when it is uncompressed.
    Put(out, 0, 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, colours, 4);
    Put(out, 0, 4);
    // The fields above make exactly 40 bytes, so a 40-byte header gains nothing here and a
    // 124-byte one gains 84 zeros. A `headerSize` below 40 would cut off bytes already written.
    out.resize(out.size() + headerSize - 40, 0);
}

// A BMP file whose `rows` (each padded to 4 bytes by the caller) are stored
// in the order given: top row first when `height` is negative.
Bytes BmpFile(uint32_t headerSize, int32_t width, int32_t height, int bits,
              const std::vector<uint32_t>& palette, const Bytes& rows)
{
    Bytes file;
    // The pixels follow the 14-byte file header, the bitmap header and four bytes for each palette
    // entry: 14 + 40 + 4 * 2 = 62 with two colours.
    const uint32_t offset = 14 + headerSize + 4 * uint32_t(palette.size());
    // The shift binds before the OR, so 'B' is the low byte and comes first in the file.
    Put(file, 'B' | 'M' << 8, 2);
    Put(file, offset + uint32_t(rows.size()), 4);
    Put(file, 0, 4);
    Put(file, offset, 4);
    PutDibHeader(file, headerSize, width, height, bits, uint32_t(palette.size()));
    // Entries are given as 0xRRGGBB and land as blue, green, red, zero, the order a BMP palette
    // has.
    for (uint32_t entry : palette)
        Put(file, entry, 4);
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

// A one-image icon file: header, palette, colour rows (bottom row first) and
// mask rows (bottom row first; a set bit is not drawn).
Bytes IconFile(int32_t size, int bits, const std::vector<uint32_t>& palette, const Bytes& colour,
               const Bytes& mask)
{
    Bytes image;
    // An icon's bitmap header counts the colour rows and the mask rows together, hence twice the
    // height.
    PutDibHeader(image, 40, size, 2 * size, bits, uint32_t(palette.size()));
    for (uint32_t entry : palette)
        Put(image, entry, 4);
    image.insert(image.end(), colour.begin(), colour.end());
    image.insert(image.end(), mask.begin(), mask.end());
    Bytes file;
    Put(file, 0, 2);
    Put(file, 1, 2);
    Put(file, 1, 2);
    // Width and height take one byte each in the directory entry, so `size` must stay below 256 to
    // be stored as given.
    file.push_back(uint8_t(size));
    file.push_back(uint8_t(size));
    file.push_back(0);
    file.push_back(0);
    Put(file, 1, 2);
    Put(file, uint32_t(bits), 2);
    // The size covers the bitmap header, palette, colour rows and mask, so `image` has to be
    // complete before the directory entry is written.
    Put(file, uint32_t(image.size()), 4);
    // The image starts after the 6-byte file header and its single 16-byte directory entry.
    Put(file, 22, 4);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

TEST(BmpFile, RowsComeBottomUpOrTopDownWithTheirPaddingSkipped)
{
    // 3 x 2 at 24 bits: 9 bytes of pixels and 3 of padding a row.
    const Bytes top = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xEE, 0xEE, 0xEE};
    // Pixels are stored blue, green, red, and TColor holds blue in its high byte, so 10 20 30
    // reads back as 0x102030. The 0xEE padding would show up as colour if a row were taken to be 9
    // bytes long.
    const Bytes bottom = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xEE, 0xEE, 0xEE};
    Bytes bottomUp = bottom;
    bottomUp.insert(bottomUp.end(), top.begin(), top.end());
    Bytes topDown = top;
    topDown.insert(topDown.end(), bottom.begin(), bottom.end());
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"bottom-up", BmpFile(40, 3, 2, 24, {}, bottomUp)},
        {"top-down", BmpFile(40, 3, -2, 24, {}, topDown)},
        {"version 5 header", BmpFile(124, 3, 2, 24, {}, bottomUp)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBitmap bitmap;
        bitmap.LoadFromData(c.file);
        ASSERT_EQ(bitmap.Width(), 3);
        ASSERT_EQ(bitmap.Height(), 2);
        EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
        EXPECT_EQ(bitmap.Pixel(0, 0), clRed);
        EXPECT_EQ(bitmap.Pixel(1, 0), clLime);
        EXPECT_EQ(bitmap.Pixel(2, 0), clBlue);
        EXPECT_EQ(bitmap.Pixel(0, 1), 0x102030);
        EXPECT_EQ(bitmap.Pixel(2, 1), 0x708090);
    }
}

TEST(BmpFile, ThirtyTwoBitsKeepTheirColoursAndDropTheFourthByte)
{
    // The fourth bytes differ, 0x00 and 0x80, yet neither reaches the colours; the first pixel
    // still renders opaque, as 0xFF112233.
    const Bytes rows = {0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0x80};
    TBitmap bitmap;
    bitmap.LoadFromData(BmpFile(40, 2, 1, 32, {}, rows));
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0x332211);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0x665544);
    EXPECT_EQ(bitmap.Render().At(0, 0), 0xFF112233u);
}

TEST(BmpFile, OneBitRowsReadTheHighBitFirst)
{
    // 10 pixels: 1011000001, padded to 4 bytes.
    TBitmap bitmap;
    // 0xB0 is 1011 0000 and the top two bits of 0x40 are 01, which gives the ten pixels; the low
    // six bits of 0x40 belong to no pixel.
    bitmap.LoadFromData(BmpFile(40, 10, 1, 1, {0x000000, 0xFFFFFF}, {0xB0, 0x40, 0x00, 0x00}));
    EXPECT_EQ(bitmap.PixelFormat(), pf1bit);
    const TColor expected[] = {clWhite, clBlack, clWhite, clWhite, clBlack,
                               clBlack, clBlack, clBlack, clBlack, clWhite};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(bitmap.Pixel(x, 0), expected[x]) << x;
}

TEST(IconFile, TheMaskTakesOutPixelsOfPaletteAndDirectColourImages)
{
    // 2 x 2: the top-left pixel is masked out. Mask rows: bottom row first,
    // each padded to 4 bytes.
    const Bytes mask = {0x00, 0, 0, 0, 0x80, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes file;
    };
    // Both files are green all over, so only the mask can make a pixel differ. A 4-bit row is one
    // byte, 0x11 for two pixels of index 1, and 3 of padding; a 24-bit row is 6 bytes and 2 of
    // padding. Reading the mask from the top row down would clear (0, 1) in place of (0, 0).
    const Case cases[] = {
        {"4 bits", IconFile(2, 4, {0x000000, 0x00FF00}, {0x11, 0, 0, 0, 0x11, 0, 0, 0}, mask)},
        {"24 bits",
         IconFile(2, 24, {}, {0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}, mask)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIcon icon;
        icon.LoadFromData(c.file);
        const ArgbImage image = icon.Render();
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.height, 2);
        EXPECT_EQ(image.At(0, 0), 0u) << "masked out";
        EXPECT_EQ(image.At(1, 0), 0xFF00FF00u);
        EXPECT_EQ(image.At(0, 1), 0xFF00FF00u);
        EXPECT_EQ(image.At(1, 1), 0xFF00FF00u);
    }
}

TEST(IconFile, ThirtyTwoBitsKeepTheirAlphaAndFallBackToTheMaskWithoutAny)
{
    const Bytes mask = {0x00, 0, 0, 0, 0x80, 0, 0, 0};  // top-left masked out
    // Four equal pixels, blue first; at four bytes a pixel the rows need no padding.
    const auto pixels = [](uint8_t alpha) {
        Bytes colour;
        for (int i = 0; i < 4; ++i)
            colour.insert(colour.end(), {0x30, 0x20, 0x10, alpha});
        return colour;
    };
    TIcon icon;
    icon.LoadFromData(IconFile(2, 32, {}, pixels(0x80), mask));
    // The colour bytes come back as stored, not multiplied by the alpha.
    EXPECT_EQ(icon.Render().At(0, 0), 0x80102030u) << "alpha, not the mask";
    EXPECT_EQ(icon.Render().At(1, 1), 0x80102030u);
    // With zero alpha in all four pixels the mask decides: the masked pixel is cleared and the
    // others become opaque.
    icon.LoadFromData(IconFile(2, 32, {}, pixels(0), mask));
    EXPECT_EQ(icon.Render().At(0, 0), 0u);
    EXPECT_EQ(icon.Render().At(1, 1), 0xFF102030u);
}

// Files that claim more than they hold, or what is not read here: each raises
// with the kind of graphic and the reason, and leaves the graphic as it was.
TEST(ImageFiles, MalformedFilesRaiseAndLeaveTheGraphicAsItWas)
{
    // The bottom row is stored first, so the top row is 1, 0 and the top-left pixel has palette
    // entry 1, which is lime. The checks after each case rely on that.
    const Bytes bmp = BmpFile(40, 2, 2, 8, {0x0000FF, 0x00FF00}, {0, 1, 0, 0, 1, 0, 0, 0});
    const Bytes ico = IconFile(2, 4, {0x000000, 0x00FF00}, {0x11, 0, 0, 0, 0x11, 0, 0, 0},
                               {0, 0, 0, 0, 0, 0, 0, 0});
    constexpr size_t kDib = 14;    // where a BMP file's bitmap header starts
    constexpr size_t kImage = 22;  // where the icon's one image starts
    struct Case {
        const char* what;
        // Chooses both the intact file to spoil and the class that loads it.
        bool icon;
        std::function<void(Bytes&)> spoil;
        const char* reason;
    };
    // The BMP offsets count from kDib: 4 is the width, 8 the height, 14 the bits per pixel, 16 the
    // compression and 32 the number of palette colours. The last row cut short loses just a byte
    // of padding, and even that must raise.
    const Case cases[] = {
        {"empty", false, [](Bytes& f) { f.clear(); }, "途中で切れています"},
        {"not a BMP file", false, [](Bytes& f) { f[0] = 'P'; }, "BMP ファイルではありません"},
        {"last row cut short", false, [](Bytes& f) { f.pop_back(); }, "途中で切れています"},
        {"header cut short", false, [](Bytes& f) { f.resize(kDib + 20); }, "途中で切れています"},
        {"pixels placed past the end", false, [](Bytes& f) { Set32(f, 10, 0xFFFFFFF0u); },
         "途中で切れています"},
        {"absurd size", false,
         [](Bytes& f) {
             // Multiplied in 32 bits, these two sides would wrap round to 1, a size that looks
             // harmless.
             Set32(f, kDib + 4, 0x7FFFFFFF);
             Set32(f, kDib + 8, 0x7FFFFFFF);
         },
         "大きさが不正です"},
        {"the most negative height", false, [](Bytes& f) { Set32(f, kDib + 8, 0x80000000u); },
         "大きさが不正です"},
        {"zero width", false, [](Bytes& f) { Set32(f, kDib + 4, 0); }, "大きさが不正です"},
        {"run-length compressed", false, [](Bytes& f) { Set32(f, kDib + 16, 1); }, "圧縮"},
        {"16 bits per pixel", false, [](Bytes& f) { Set16(f, kDib + 14, 16); }, "色の深さ"},
        {"unknown header size", false, [](Bytes& f) { Set32(f, kDib, 41); }, "ヘッダー"},
        {"palette larger than 8 bits can name", false,
         [](Bytes& f) { Set32(f, kDib + 32, 0xFFFFFFFFu); }, "パレット"},
        {"icon cut inside its directory", true, [](Bytes& f) { f.resize(12); },
         "途中で切れています"},
        {"a cursor", true, [](Bytes& f) { Set16(f, 2, 2); }, "アイコンファイルではありません"},
        {"no images", true, [](Bytes& f) { Set16(f, 4, 0); }, "画像がありません"},
        {"more images than the directory holds", true, [](Bytes& f) { Set16(f, 4, 0xFFFF); },
         "途中で切れています"},
        {"image placed where offset and size overflow 32 bits", true,
         [](Bytes& f) {
             // The directory entry starts at 6, with the image's size at 8 and its offset at 12
             // within it. The sum here is 0x1000000F0, which 32 bits would cut to 0xF0.
             Set32(f, 6 + 8, 0x100);
             Set32(f, 6 + 12, 0xFFFFFFF0u);
         },
         "途中で切れています"},
        {"image size past the end", true, [](Bytes& f) { Set32(f, 6 + 8, 0x7FFFFFFF); },
         "途中で切れています"},
        {"colour rows cut short", true,
         [](Bytes& f) {
             // Takes away the 8 mask bytes and one 4-byte colour row. The directory's size is then
             // corrected to the 52 bytes left, so that the shortage lies in the rows and not in
             // the directory's claim.
             f.resize(f.size() - 12);
             Set32(f, 6 + 8, uint32_t(f.size() - kImage));
         },
         "途中で切れています"},
        {"absurd image size", true,
         [](Bytes& f) {
             Set32(f, kImage + 4, 0x40000000);
             // This height counts the mask rows too, so it stands for 0x3FFFFFFF rows of picture.
             Set32(f, kImage + 8, 0x7FFFFFFE);
         },
         "大きさが不正です"},
        {"a PNG image", true,
         [](Bytes& f) {
             const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13,
                                    'I',  'H', 'D', 'R', 0,    0,    0,    32,   0, 0, 0, 32};
             // The 24 bytes replace the start of the bitmap header and leave the file's length and
             // directory valid, so the signature is what gives the image away.
             std::copy(std::begin(png), std::end(png), f.begin() + kImage);
         },
         "PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that no damage carries over to the next.
        Bytes file = c.icon ? ico : bmp;
        c.spoil(file);
        TBitmap bitmap;
        TIcon icon;
        // Both graphics hold a good picture first, which gives the checks after the failed load
        // something to compare with.
        bitmap.LoadFromData(bmp);
        icon.LoadFromData(ico);
        try {
            if (c.icon)
                icon.LoadFromData(file);
            else
                bitmap.LoadFromData(file);
            // Records the failure without leaving the loop, so the checks below and the remaining
            // cases still run.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            const std::string prefix =
                c.icon ? "アイコンを読み込めません: " : "ビットマップを読み込めません: ";
            // `rfind` from position 0 can match only at the start, so this asks whether the
            // message begins with the prefix.
            EXPECT_EQ(e.Message().rfind(prefix, 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(c.reason), std::string::npos) << e.Message();
        }
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
        EXPECT_EQ(bitmap.Pixel(0, 0), clLime);
        EXPECT_EQ(icon.Width(), 2);
        EXPECT_EQ(icon.Render().At(0, 0), 0xFF00FF00u);
        // The stored file must be the earlier one byte for byte, not just render the same.
        EXPECT_EQ(icon.Data(), ico);
    }
}

}  // namespace
