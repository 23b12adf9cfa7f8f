// The JPEG picture class on damaged sprites: whatever is wrong with the file,
// loading raises the platform's Exception and the picture stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

TEST(Jpeg, DamagedSpritesRaiseAndLeaveThePictureAsItWas)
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
    struct Case {
        const char* name;
        Bytes file;
        const char* message;  // the start of the error's text
    };
    const Case cases[] = {
        {"empty", {}, "JPEG 画像を読み込めません: Empty input file"},
        {"not a JPEG", {'B', 'M', 0, 0, 0, 0}, "JPEG 画像を読み込めません: Not a JPEG file"},
        {"cut short", cutShort, "JPEG 画像を読み込めません: Premature end of JPEG file"},
        {"bad codes", badCodes, "JPEG 画像を読み込めません: Corrupt JPEG data"},
        {"a stray marker", strayMarker, "JPEG 画像を読み込めません: Corrupt JPEG data"},
        {"wider than a picture can be", WithSize(sprite, 16385, 1),
         "JPEG 画像を読み込めません: 画像の大きさが不正です (16385 x 1)"},
        {"more pixels than a picture can have", WithSize(sprite, 4097, 4096),
         "JPEG 画像を読み込めません: 画像の大きさが不正です (4097 x 4096)"},
        {"a sprite claiming the largest size", WithSize(sprite, 65500, 65500),
         "JPEG 画像を読み込めません: 画像の大きさが不正です (65500 x 65500)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TJPEGImage image;
        image.LoadFromData(Sprite());
        try {
            image.LoadFromData(c.file);
            ADD_FAILURE() << "loaded";
        } catch (const Exception& error) {
            EXPECT_TRUE(error.Message().starts_with(c.message)) << error.Message();
        }
        EXPECT_EQ(image.Width(), 400);
        EXPECT_EQ(image.Height(), 400);
    }
}

}  // namespace
