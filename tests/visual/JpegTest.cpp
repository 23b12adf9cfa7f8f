// The JPEG picture class on damaged sprites: whatever is wrong with the file,
// the platform's Exception is raised. Damage to the header is found as the
// file is loaded, and the picture stays as it was; damage to the picture data
// is found when its pixels are first asked for, and raises at every ask.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics.h"
#include "Jpeg.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Sprite()
{
    std::ifstream in(NOCTA_SPRITE_DIR "/sheep4_front.jpg", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offset of the first `marker` (0xFF, marker) in the file.
size_t MarkerAt(const Bytes& file, uint8_t marker)
{
    for (size_t at = 0; at + 1 < file.size(); ++at)
        if (file[at] == 0xFF && file[at + 1] == marker) return at;
    ADD_FAILURE() << "no marker " << int(marker);
    return 0;
}

// The frame header with another width and height: the scan data that
// follows holds far fewer pixels than it claims.
Bytes WithSize(Bytes file, uint16_t width, uint16_t height)
{
    const size_t frame = MarkerAt(file, 0xC0);
    file.at(frame + 5) = uint8_t(height >> 8);
    file.at(frame + 6) = uint8_t(height);
    file.at(frame + 7) = uint8_t(width >> 8);
    file.at(frame + 8) = uint8_t(width);
    return file;
}

TEST(Jpeg, TheSpriteDecodesWhole)
{
    TJPEGImage image;
    image.LoadFromData(Sprite());
    EXPECT_EQ(image.Width(), 400);
    EXPECT_EQ(image.Height(), 400);
    EXPECT_EQ(image.Components(), 1);
}

TEST(Jpeg, DamagedSpritesRaiseWhenLoadedOrWhenFirstDrawn)
{
    const Bytes sprite = Sprite();
    ASSERT_GT(sprite.size(), 1000u);
    const size_t scan = MarkerAt(sprite, 0xDA);
    Bytes cutShort(sprite.begin(), sprite.begin() + std::ptrdiff_t(sprite.size() / 2));
    Bytes badCodes = sprite;
    for (size_t at = scan + 200; at < scan + 260; ++at)
        badCodes.at(at) = 0xFF;  // a run of bytes no Huffman code has
    Bytes strayMarker = sprite;
    strayMarker.at(scan + 300) = 0xFF;
    strayMarker.at(scan + 301) = 0xD4;  // a restart marker where none belongs
    enum class Found { Loading, Drawing };
    struct Case {
        const char* name;
        Bytes file;
        Found found;
        const char* message;  // the start of the error's text
    };
    const Case cases[] = {
        {"empty", {}, Found::Loading, "JPEG 画像を読み込めません: Empty input file"},
        {"not a JPEG",
         {'B', 'M', 0, 0, 0, 0},
         Found::Loading,
         "JPEG 画像を読み込めません: Not a JPEG file"},
        {"cut in its header", Bytes(sprite.begin(), sprite.begin() + std::ptrdiff_t(scan)),
         Found::Loading, "JPEG 画像を読み込めません: Premature end of JPEG file"},
        {"wider than a picture can be", WithSize(sprite, 16385, 1), Found::Loading,
         "JPEG 画像を読み込めません: 画像の大きさが不正です (16385 x 1)"},
        {"more pixels than a picture can have", WithSize(sprite, 4097, 4096), Found::Loading,
         "JPEG 画像を読み込めません: 画像の大きさが不正です (4097 x 4096)"},
        {"a sprite claiming the largest size", WithSize(sprite, 65500, 65500), Found::Loading,
         "JPEG 画像を読み込めません: 画像の大きさが不正です (65500 x 65500)"},
        {"cut short", cutShort, Found::Drawing,
         "JPEG 画像を読み込めません: Premature end of JPEG file"},
        {"bad codes", badCodes, Found::Drawing, "JPEG 画像を読み込めません: Corrupt JPEG data"},
        {"a stray marker", strayMarker, Found::Drawing,
         "JPEG 画像を読み込めません: Corrupt JPEG data"},
        {"claiming more rows than it has", WithSize(sprite, 400, 4000), Found::Drawing,
         "JPEG 画像を読み込めません: Corrupt JPEG data"},
    };
    const auto raises = [](const char* message, auto&& action) {
        try {
            action();
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.Message().starts_with(message)) << error.Message();
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJPEGImage image;
        image.LoadFromData(Sprite());
        if (c.found == Found::Loading) {
            raises(c.message, [&] { image.LoadFromData(c.file); });
            EXPECT_EQ(image.Width(), 400);
            EXPECT_EQ(image.Height(), 400);
            EXPECT_EQ(image.Samples().size(), 400u * 400u);
            continue;
        }
        image.LoadFromData(c.file);
        raises(c.message, [&] { image.Samples(); });
        // Drawn as the saver draws a sprite, and asked again: the same error,
        // and nothing drawn.
        TBitmap frame;
        frame.SetPixelFormat(pf4bit);
        frame.SetWidth(image.Width());
        frame.SetHeight(image.Height());
        for (int32_t y = 0; y < frame.Height(); ++y)
            for (int32_t x = 0; x < frame.Width(); ++x)
                frame.SetPixel(x, y, clWhite);
        raises(c.message, [&] { frame.Canvas()->StretchDraw(Rect(0, 0, 400, 400), &image); });
        EXPECT_EQ(frame.Pixel(0, 0), clWhite);
        EXPECT_EQ(frame.Pixel(399, 399), clWhite);
        raises(c.message, [&] { image.Samples(); });
    }
}

// A copy of a picture not yet decoded decodes by itself; a copy of a decoded
// one keeps its pixels.
TEST(Jpeg, CopiesDecodeOnTheirOwn)
{
    TJPEGImage original;
    original.LoadFromData(Sprite());
    const std::unique_ptr<TGraphic> before = original.Clone();
    const std::vector<uint8_t> samples = original.Samples();
    const std::unique_ptr<TGraphic> after = original.Clone();
    EXPECT_EQ(static_cast<const TJPEGImage&>(*before).Samples(), samples);
    EXPECT_EQ(static_cast<const TJPEGImage&>(*after).Samples(), samples);
}

}  // namespace
