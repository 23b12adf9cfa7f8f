// The stand-in controls and graphics: what labels measure, how bitmaps keep
// to their palette, and which fonts stand in for the Japanese Windows ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "Forms.h"
#include "Jpeg.h"
#include "StdCtrls.h"
#include "Testing.h"

namespace {

TEST(Font, SizeAndHeightConvertAtTheScreensResolution)
{
    ASSERT_EQ(Screen->PixelsPerInch(), 96);
    TFont font;
    EXPECT_EQ(font.Height(), -12);
    EXPECT_EQ(font.Size(), 9);
    for (const auto& [points, height] :
         {std::pair{9, -12}, {24, -32}, {23, -31}, {1, -1}, {72, -96}}) {
        font.SetSize(points);
        EXPECT_EQ(font.Height(), height) << points;
        EXPECT_EQ(font.Size(), points) << points;
    }
}

// The IPA fonts stand in for the Japanese Windows fonts on Linux: on Windows the
// system has its own, and under Wine its font replacements stand in for them.
#ifndef _WIN32
TEST(Font, JapaneseWindowsFontsResolveToTheIpaFonts)
{
    TFont font;
    font.SetName("ＭＳ Ｐゴシック");
    EXPECT_EQ(platform::testing::ResolvedFontFamily(font), "IPAPGothic");
    font.SetName("ＭＳ 明朝");
    EXPECT_EQ(platform::testing::ResolvedFontFamily(font), "IPAMincho");
}
#endif

TEST(MulDiv, RoundsHalvesAwayFromZeroWithoutOverflow)
{
    EXPECT_EQ(MulDiv(9, 96, 72), 12);
    EXPECT_EQ(MulDiv(23, 96, 72), 31);  // 30.67
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(INT32_MAX, 2, 2), INT32_MAX);
    EXPECT_EQ(MulDiv(INT32_MAX, 96, 72), -1);  // the result does not fit
    EXPECT_EQ(MulDiv(5, 1, 0), -1);
}

// The labels measure in IPAGothic, the stand-in for "ＭＳ ゴシック": a fixed font
// whose full-width characters advance one em and whose half-width ones half
// of it, so that what a caption measures is known without asking the toolkit.
class LabelTest : public ::testing::Test {
protected:
    static constexpr int kEm = 16;
    void SetUp() override
    {
        label.Font()->SetName("ＭＳ ゴシック");
        label.Font()->SetHeight(-kEm);
    }
    void TearDown() override { platform::testing::ResetApplication(); }

    // The width of `full` full-width and `half` half-width characters at `em` pixels.
    static int Fixed(int full, int half, int em = kEm) { return full * em + half * em / 2; }

    // The rightmost column where a label with this caption and font, in
    // black on a white form, drawn at the form's left, puts ink: -1 for none.
    static int InkRightOf(const TLabel& like)
    {
        auto* form = new TForm(Application);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 700, 200);
        form->SetColor(clWhite);
        auto* shown = new TLabel(form);
        shown->SetParent(form);
        shown->Font()->SetName(like.Font()->Name());
        shown->Font()->SetHeight(like.Font()->Height());
        shown->Font()->SetColor(clBlack);
        shown->SetCaption(like.Caption());
        shown->SetLeft(0);
        shown->SetTop(0);
        form->Show();
        Application->ProcessMessages();
        const ArgbImage shot = platform::testing::Grab(*form);
        int right = -1;
        for (int32_t y = 0; y < std::min(shown->Height(), shot.height); ++y)
            for (int32_t x = 0; x < shot.width; ++x)
                if ((shot.At(x, y) & 0xFFFFFFu) != 0xFFFFFFu) right = std::max(right, x);
        delete form;
        return right;
    }

    TLabel label{nullptr};
};

TEST_F(LabelTest, SizeFollowsCaptionAndFontAtOnceAlsoWhileHidden)
{
    label.SetVisible(false);
    label.SetCaption("ひつじが 1 匹");
    EXPECT_EQ(label.Width(), Fixed(5, 3));
    label.Font()->SetSize(24);  // 32 pixels at 96 pixels per inch
    EXPECT_EQ(label.Width(), Fixed(5, 3, 32));
    // Drawn, the last character's ink lies in the last em of that width.
    const int inkRight = InkRightOf(label);
    EXPECT_GE(inkRight, Fixed(4, 3, 32));
    EXPECT_LT(inkRight, Fixed(5, 3, 32));
    label.SetCaption("");
    EXPECT_EQ(label.Width(), Fixed(0, 1, 32)) << "empty keeps a blank";
    EXPECT_GT(label.Height(), 0);
}

// A label measures its caption only once its size is needed (the first
// measure of a font loads it): the size it then has is the one it would have
// had, measured at every change. Bounds set meanwhile win where they give a
// width or a height, as they win over a measured size.
TEST(Label, ASizeMeasuredWhenFirstNeededIsTheOneMeasuredAtEveryChange)
{
    using Step = std::function<void(TLabel&)>;
    const Step caption = [](TLabel& l) { l.SetCaption("ひつじが 12 匹"); };
    const Step otherCaption = [](TLabel& l) { l.SetCaption("x"); };
    const Step biggerFont = [](TLabel& l) { l.Font()->SetSize(30); };
    const Step moved = [](TLabel& l) {
        l.SetTop(40);
        l.SetLeft(7);
    };
    const Step width = [](TLabel& l) { l.SetWidth(300); };
    const Step height = [](TLabel& l) { l.SetHeight(3); };
    const Step bounds = [](TLabel& l) { l.SetBounds(1, 2, 3, 4); };
    const Step fixedSize = [](TLabel& l) { l.SetAutoSize(false); };
    TLabel label(nullptr);
    caption(label);
    EXPECT_TRUE(label.SizeDeferred());
    EXPECT_GT(label.Width(), 0);
    EXPECT_FALSE(label.SizeDeferred());

    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    for (const Case& c :
         {Case{"caption, moved", {caption, moved}}, Case{"caption, width", {caption, width}},
          Case{"caption, height", {caption, height}},
          Case{"caption, width, height", {caption, width, height}},
          Case{"width, then caption", {width, caption}},
          Case{"caption, height, font", {caption, height, biggerFont}},
          Case{"caption, bounds", {caption, bounds}},
          Case{"caption, fixed, another caption", {caption, fixedSize, otherCaption}},
          Case{"caption, width, fixed, another caption, moved",
               {caption, width, fixedSize, otherCaption, moved}}}) {
        SCOPED_TRACE(c.name);
        TLabel atOnce(nullptr);
        TLabel later(nullptr);
        for (const Step& step : c.steps) {
            step(atOnce);
            EXPECT_GT(atOnce.Width() + atOnce.Height(), 0);  // measured now
            step(later);
        }
        EXPECT_EQ(later.Height(), atOnce.Height());
        EXPECT_EQ(later.Width(), atOnce.Width());
        EXPECT_EQ(later.Left(), atOnce.Left());
        EXPECT_EQ(later.Top(), atOnce.Top());
    }
}

TEST_F(LabelTest, LinesBreakAtLineFeedsAndTabsReachTheNextStop)
{
    label.SetCaption("one");
    const int lineHeight = label.Height();
    label.SetCaption("one\ntwo\nthree");
    EXPECT_EQ(label.Height(), 3 * lineHeight);
    EXPECT_EQ(label.Width(), Fixed(0, 5)) << "the widest line";

    label.SetCaption("\tx");
    const int tab = label.Width() - Fixed(0, 1);
    EXPECT_GE(tab, Fixed(0, 2));
    label.SetCaption("ab\tx");
    EXPECT_EQ(label.Width(), tab + Fixed(0, 1))
        << "a tab goes to the next stop, not a fixed width on";
    label.SetCaption("abcdefghijklmnopqrstuvwxyz\tx");
    EXPECT_EQ(label.Width() % tab, Fixed(0, 1)) << "every stop is a multiple of the first";
}

TEST_F(LabelTest, CaptionsArePlainTextNeverMarkup)
{
    label.SetCaption("<b>bold</b> &amp;");
    EXPECT_EQ(label.Width(), Fixed(0, 17));
    // Drawn as markup, "bold &" would end after six characters.
    const int inkRight = InkRightOf(label);
    EXPECT_GE(inkRight, Fixed(0, 16));
    EXPECT_LT(inkRight, Fixed(0, 17));
}

TEST(Bitmap, SixteenColourBitmapsKeepToTheirPalette)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf4bit);
    bitmap.SetWidth(4);
    bitmap.SetHeight(2);
    EXPECT_EQ(bitmap.Palette(), std::vector<TColor>(TBitmap::StandardPalette16().begin(),
                                                    TBitmap::StandardPalette16().end()));
    struct Case {
        TColor drawn, kept;
    };
    for (const Case& c :
         {Case{0x000000, 0x000000}, Case{0x303030, 0x000000}, Case{0x7F7F7F, 0x808080},
          Case{0xB0B0B0, 0xC0C0C0}, Case{0xF0F0F0, 0xFFFFFF}, Case{0x0000F0, 0x0000FF}}) {
        bitmap.SetPixel(1, 0, c.drawn);
        EXPECT_EQ(bitmap.Pixel(1, 0), c.kept) << std::hex << c.drawn;
    }
}

TEST(Bitmap, TransparentBitmapLeavesItsBottomLeftColourUndrawn)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf4bit);
    bitmap.SetWidth(2);
    bitmap.SetHeight(2);
    bitmap.SetPixel(0, 0, clBlack);
    bitmap.SetPixel(1, 0, clWhite);
    bitmap.SetPixel(0, 1, clBlack);
    bitmap.SetPixel(1, 1, clGray);
    bitmap.SetTransparent(true);
    EXPECT_EQ(bitmap.TransparentColor(), clBlack);
    const ArgbImage image = bitmap.Render();
    EXPECT_EQ(image.At(0, 0) >> 24, 0u);
    EXPECT_EQ(image.At(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.At(1, 1), 0xFF808080u);
    bitmap.SetTransparent(false);
    EXPECT_EQ(bitmap.Render().At(0, 0), 0xFF000000u);
}

// Rendered, every pixel is its colour, opaque, or nothing (0) where a
// transparent bitmap has its bottom-left colour: in rows of one colour and in
// rows of many, at any width.
TEST(Bitmap, RendersEachPixelAsItsColourOrAsNothing)
{
    std::mt19937 random(3);
    for (const int32_t width : {1, 7, 8, 37, 400}) {
        for (const bool transparent : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (transparent ? " transparent" : " opaque"));
            TBitmap bitmap;
            bitmap.SetPixelFormat(pf4bit);
            bitmap.SetWidth(width);
            bitmap.SetHeight(4);
            const auto& palette = TBitmap::StandardPalette16();
            for (int32_t x = 0; x < width; ++x) {
                bitmap.SetPixel(x, 0, palette[size_t(random() % 16)]);     // many colours
                bitmap.SetPixel(x, 1, x < width / 2 ? clNavy : clYellow);  // two runs
                bitmap.SetPixel(x, 2, (x / 3) % 2 ? clBlack : clWhite);    // short runs
            }
            bitmap.SetTransparent(transparent);
            const ArgbImage image = bitmap.Render();
            const TColor undrawn = bitmap.TransparentColor();
            int32_t wrong = 0;
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    const TColor c = bitmap.Pixel(x, y);
                    const uint32_t expected = transparent && c == undrawn
                                                  ? 0u
                                                  : 0xFF000000u | uint32_t(c & 0xFF) << 16 |
                                                        uint32_t(c & 0xFF00) |
                                                        uint32_t(c >> 16 & 0xFF);
                    wrong += image.At(x, y) != expected;
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}

// A BMP file of `bits` per pixel, `width` x `height`: with `palette`
// (0x00RRGGBB entries) `pixels` are indices into it, without one colours.
std::vector<uint8_t> BmpFile(int bits, int width, int height, const std::vector<uint32_t>& palette,
                             const std::vector<uint32_t>& pixels)
{
    std::vector<uint8_t> file;
    const auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.push_back(uint8_t(value >> (8 * i)));
    };
    const int rowBytes = (width * bits + 31) / 32 * 4;
    const uint32_t offset = 14 + 40 + 4 * uint32_t(palette.size());
    put('B' | 'M' << 8, 2);
    put(offset + uint32_t(rowBytes * height), 4);
    put(0, 4);
    put(offset, 4);
    for (const auto& [value, bytes] : {std::pair{40u, 4},
                                       {uint32_t(width), 4},
                                       {uint32_t(height), 4},
                                       {1u, 2},
                                       {uint32_t(bits), 2},
                                       {0u, 4},
                                       {uint32_t(rowBytes * height), 4},
                                       {2835u, 4},
                                       {2835u, 4},
                                       {uint32_t(palette.size()), 4},
                                       {0u, 4}})
        put(value, bytes);
    for (uint32_t entry : palette)
        put(entry, 4);                       // blue, green, red, 0
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        std::vector<uint8_t> row(size_t(rowBytes), 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t pixel = pixels[size_t(y * width + x)];
            if (bits == 24) {
                row[size_t(3 * x)] = uint8_t(pixel);
                row[size_t(3 * x + 1)] = uint8_t(pixel >> 8);
                row[size_t(3 * x + 2)] = uint8_t(pixel >> 16);
            } else {
                const int bit = x * bits;
                row[size_t(bit / 8)] |= uint8_t(pixel << (8 - bits - bit % 8));
            }
        }
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

TColor ColorOfRgb(uint32_t rgb)
{
    return TColor((rgb >> 16) & 0xFF) | TColor(rgb & 0xFF00) | TColor(rgb & 0xFF) << 16;
}

TEST(Bitmap, BmpFilesKeepTheirBitsPerPixelAndTheirOwnPalette)
{
    struct Case {
        int bits;
        TPixelFormat format;
        size_t colours;  // in the palette
    };
    // What a 2 x 2 bitmap read from a file holds: the format, the file's
    // palette in any order (a two-colour palette may come out with its
    // entries swapped), and each pixel's colour.
    const auto ExpectPicture = [](const TBitmap& bitmap, TPixelFormat format,
                                  const std::vector<uint32_t>& palette, auto colourAt) {
        EXPECT_EQ(bitmap.PixelFormat(), format);
        std::vector<TColor> expectedPalette;
        for (uint32_t entry : palette)
            expectedPalette.push_back(ColorOfRgb(entry));
        std::vector<TColor> kept = bitmap.Palette();
        std::sort(kept.begin(), kept.end());
        std::sort(expectedPalette.begin(), expectedPalette.end());
        EXPECT_EQ(kept, expectedPalette);
        ASSERT_EQ(bitmap.Width(), 2);
        ASSERT_EQ(bitmap.Height(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(bitmap.Pixel(x, y), colourAt(x, y)) << x << ", " << y;
    };
    TBitmap used;
    used.SetPixelFormat(pf24bit);
    used.SetWidth(3);
    used.SetHeight(5);
    for (const Case& c : {Case{8, pf8bit, 20}, Case{1, pf1bit, 2}, Case{4, pf4bit, 16},
                          Case{24, pf24bit, 0}, Case{8, pf8bit, 7}, Case{1, pf1bit, 2}}) {
        SCOPED_TRACE(c.bits);
        std::vector<uint32_t> palette;
        for (size_t i = 0; i < c.colours; ++i)
            palette.push_back(uint32_t(0x102030 + 0x0B0501 * i));
        // Four pixels: palette indices, or for 24 bits colours of their own.
        std::vector<uint32_t> pixels = {0, 1, 1, 0};
        if (c.colours > 2) pixels = {3, uint32_t(c.colours - 1), 0, 5};
        if (c.bits == 24) pixels = {0x112233, 0xA0B0C0, 0x000000, 0xFFFFFF};
        const std::vector<uint8_t> file = BmpFile(c.bits, 2, 2, palette, pixels);
        // The file read into a new bitmap, and into one that held the
        // case before it, another format with another palette: the same.
        TBitmap fresh;
        for (TBitmap* bitmap : {&fresh, &used}) {
            SCOPED_TRACE(bitmap == &used ? "reused" : "new");
            bitmap->LoadFromData(file);
            ExpectPicture(*bitmap, c.format, palette, [&](int x, int y) {
                const uint32_t pixel = pixels[size_t(y * 2 + x)];
                return ColorOfRgb(c.bits == 24 ? pixel : palette[pixel]);
            });
        }
    }
}

struct IconImage {
    int size;      // width and height
    int bits;      // per pixel
    uint32_t rgb;  // every pixel's colour, 0x00RRGGBB
};

// An icon file of opaque single-colour images, in the order given.
std::vector<uint8_t> IconFile(const std::vector<IconImage>& images)
{
    std::vector<uint8_t> file;
    const auto put = [](std::vector<uint8_t>& out, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(value >> (8 * i)));
    };
    std::vector<std::vector<uint8_t>> data;
    for (const IconImage& image : images) {
        std::vector<uint8_t>& out = data.emplace_back();
        const uint32_t colours = image.bits <= 8 ? 1u << image.bits : 0;
        for (const auto& [value, bytes] : {std::pair{40u, 4},
                                           {uint32_t(image.size), 4},
                                           {uint32_t(2 * image.size), 4},
                                           {1u, 2},
                                           {uint32_t(image.bits), 2},
                                           {0u, 4},
                                           {0u, 4},
                                           {0u, 4},
                                           {0u, 4},
                                           {colours, 4},
                                           {0u, 4}})
            put(out, value, bytes);
        for (uint32_t i = 0; i < colours; ++i)
            put(out, i == 0 ? image.rgb : 0, 4);  // every pixel is entry 0
        const int rowBytes = (image.size * image.bits + 31) / 32 * 4;
        for (int y = 0; y < image.size; ++y) {
            std::vector<uint8_t> row(size_t(rowBytes), 0);
            for (int x = 0; image.bits >= 24 && x < image.size; ++x) {
                const size_t at = size_t(x * image.bits / 8);
                row[at] = uint8_t(image.rgb);
                row[at + 1] = uint8_t(image.rgb >> 8);
                row[at + 2] = uint8_t(image.rgb >> 16);
                if (image.bits == 32) row[at + 3] = 0xFF;
            }
            out.insert(out.end(), row.begin(), row.end());
        }
        const int maskBytes = (image.size + 31) / 32 * 4;
        out.insert(out.end(), size_t(maskBytes * image.size), 0);  // all drawn
    }
    put(file, 0, 2);
    put(file, 1, 2);
    put(file, uint32_t(images.size()), 2);
    uint32_t offset = 6 + 16 * uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const IconImage& image = images[i];
        file.push_back(uint8_t(image.size));
        file.push_back(uint8_t(image.size));
        file.push_back(uint8_t(image.bits <= 4 ? 1 << image.bits : 0));
        file.push_back(0);
        put(file, 1, 2);
        put(file, uint32_t(image.bits), 2);
        put(file, uint32_t(data[i].size()), 4);
        put(file, offset, 4);
        offset += uint32_t(data[i].size());
    }
    for (const std::vector<uint8_t>& image : data)
        file.insert(file.end(), image.begin(), image.end());
    return file;
}

TEST(Icon, HoldsTheImageNearest32PixelsOfTheGreatestDepthThere)
{
    struct Case {
        const char* what;
        std::vector<IconImage> images;
        int size;
        uint32_t rgb;
    };
    const Case cases[] = {
        {"32 between smaller and larger ones",
         {{16, 8, 0x101010}, {32, 4, 0x800000}, {48, 32, 0x202020}},
         32,
         0x800000},
        {"the deeper of two at 32, the shallower first",
         {{32, 4, 0x000080}, {32, 8, 0x008000}, {32, 32, 0x00C0C0}, {32, 24, 0x808000}},
         32,
         0x00C0C0},
        {"the one nearer 32 when none is 32",
         {{48, 32, 0x303030}, {24, 8, 0x008080}},
         24,
         0x008080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TIcon icon;
        icon.LoadFromData(IconFile(c.images));
        EXPECT_EQ(icon.Width(), c.size);
        EXPECT_EQ(icon.Height(), c.size);
        const ArgbImage image = icon.Render();
        ASSERT_EQ(image.width, c.size);
        EXPECT_EQ(image.At(c.size / 2, c.size / 2), 0xFF000000u | c.rgb);
    }
}

TEST(Canvas, StretchDrawScalesByNearestPixelAndKeepsWhatIsTransparent)
{
    TBitmap source;
    source.SetWidth(2);
    source.SetHeight(1);
    source.SetPixel(0, 0, clRed);
    source.SetPixel(1, 0, clBlue);
    TBitmap target;
    target.SetWidth(4);
    target.SetHeight(2);
    target.Canvas()->StretchDraw(Rect(0, 0, 4, 2), &source);
    EXPECT_EQ(target.Pixel(0, 0), clRed);
    EXPECT_EQ(target.Pixel(1, 1), clRed);
    EXPECT_EQ(target.Pixel(2, 0), clBlue);
    EXPECT_EQ(target.Pixel(3, 1), clBlue);
}

// What StretchDraw must leave, pixel by pixel: the source pixel nearest to
// each target pixel of the rectangle that lies on the bitmap, reduced as
// SetPixel reduces it; the rest as it was, and so are the source's undrawn
// pixels.
TBitmap DrawnPixelByPixel(const TBitmap& target, const TRect& rect, const TGraphic& source)
{
    TBitmap expected(target);
    const ArgbImage pixels = source.Render();
    for (int32_t y = std::max(rect.Top, 0); y < std::min(rect.Bottom, target.Height()); ++y)
        for (int32_t x = std::max(rect.Left, 0); x < std::min(rect.Right, target.Width()); ++x) {
            const uint32_t argb = pixels.At((x - rect.Left) * pixels.width / rect.Width(),
                                            (y - rect.Top) * pixels.height / rect.Height());
            if (argb >> 24)
                expected.SetPixel(x, y,
                                  TColor((argb >> 16) & 0xFF) | TColor(argb & 0xFF00) |
                                      TColor(argb & 0xFF) << 16);
        }
    return expected;
}

TEST(Canvas, StretchDrawKeepsToTheTargetsPaletteForGrayAndColouredSources)
{
    std::ifstream file(NOCTA_SPRITE_DIR "/sheep5_leap.jpg", std::ios::binary);
    TJPEGImage sprite;  // gray, 400 x 400
    sprite.LoadFromData(std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                             std::istreambuf_iterator<char>()));
    ASSERT_EQ(sprite.Components(), 1);
    // Colours of every kind, a third of them the bottom-left one, which a
    // transparent source leaves undrawn.
    TBitmap coloured;
    coloured.SetPixelFormat(pf24bit);
    coloured.SetWidth(37);
    coloured.SetHeight(23);
    std::mt19937 random(7);
    for (int32_t y = 0; y < coloured.Height(); ++y)
        for (int32_t x = 0; x < coloured.Width(); ++x)
            coloured.SetPixel(x, y, random() % 3 ? TColor(random() & 0xFFFFFF) : 0x123456);
    coloured.SetPixel(0, coloured.Height() - 1, 0x123456);
    TBitmap transparent(coloured);
    transparent.SetTransparent(true);

    struct Case {
        const char* name;
        const TGraphic* source;
        TRect rect;
    };
    for (const Case& c : {Case{"sprite at its size", &sprite, Rect(0, 0, 400, 400)},
                          Case{"sprite shrunk, partly off", &sprite, Rect(-30, 50, 170, 330)},
                          Case{"sprite at its size, partly off", &sprite, Rect(-30, 20, 370, 420)},
                          Case{"sprite grown", &sprite, Rect(10, 0, 410, 630)},
                          Case{"colours grown", &coloured, Rect(5, 7, 300, 250)},
                          Case{"colours at their size", &coloured, Rect(0, 0, 37, 23)},
                          Case{"transparent colours", &transparent, Rect(-3, -2, 390, 410)}}) {
        for (const TPixelFormat format : {pf4bit, pf1bit, pf24bit}) {
            SCOPED_TRACE(std::string(c.name) + ", format " + std::to_string(int(format)));
            TBitmap target;
            target.SetPixelFormat(format);
            target.SetWidth(400);
            target.SetHeight(400);
            for (int32_t y = 0; y < 400; ++y)
                target.SetPixel(y, y, clRed);  // something a drawing must keep or cover
            const TBitmap expected = DrawnPixelByPixel(target, c.rect, *c.source);
            target.Canvas()->StretchDraw(c.rect, c.source);
            int32_t differences = 0;
            for (int32_t y = 0; y < 400; ++y)
                for (int32_t x = 0; x < 400; ++x)
                    differences += target.Pixel(x, y) != expected.Pixel(x, y);
            EXPECT_EQ(differences, 0);
        }
    }
}

}  // namespace
