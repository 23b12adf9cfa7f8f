// The stand-in controls and graphics: what labels measure, how bitmaps keep
// to their palette, and which fonts stand in for the Japanese Windows ones.
#include <gtest/gtest.h>

#include "Forms.h"
#include "StdCtrls.h"
#include "Testing.h"

namespace {

TEST(Font, SizeAndHeightConvertAtTheScreensResolution)
{
    ASSERT_EQ(Screen->PixelsPerInch(), 96);
    TFont font;
    EXPECT_EQ(font.Height(), -12);
    EXPECT_EQ(font.Size(), 9);
    for (const auto& [points, height] : {std::pair{9, -12}, {24, -32}, {23, -31}, {1, -1}, {72, -96}}) {
        font.SetSize(points);
        EXPECT_EQ(font.Height(), height) << points;
        EXPECT_EQ(font.Size(), points) << points;
    }
}

TEST(Font, JapaneseWindowsFontsResolveToTheIpaFonts)
{
    TFont font;
    font.SetName("ＭＳ Ｐゴシック");
    EXPECT_EQ(platform::testing::ResolvedFontFamily(font), "IPAPGothic");
    font.SetName("ＭＳ 明朝");
    EXPECT_EQ(platform::testing::ResolvedFontFamily(font), "IPAMincho");
}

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

class LabelTest : public ::testing::Test {
protected:
    TLabel label{nullptr};
    const TFont& font() { return *label.Font(); }
};

TEST_F(LabelTest, SizeFollowsCaptionAndFontAtOnceAlsoWhileHidden)
{
    label.SetVisible(false);
    label.SetCaption("ひつじが 1 匹");
    const int width = label.Width();
    EXPECT_EQ(width, platform::testing::TextWidth(font(), "ひつじが 1 匹"));
    label.Font()->SetSize(24);
    EXPECT_GT(label.Width(), width);
    EXPECT_EQ(label.Width(), platform::testing::TextWidth(font(), "ひつじが 1 匹"));
    label.SetCaption("");
    EXPECT_EQ(label.Width(), platform::testing::TextWidth(font(), " ")) << "empty keeps a blank";
    EXPECT_GT(label.Height(), 0);
}

TEST_F(LabelTest, LinesBreakAtLineFeedsAndTabsReachTheNextStop)
{
    label.SetCaption("one");
    const int lineHeight = label.Height();
    label.SetCaption("one\ntwo\nthree");
    EXPECT_EQ(label.Height(), 3 * lineHeight);
    EXPECT_EQ(label.Width(), platform::testing::TextWidth(font(), "three"));

    label.SetCaption("x");
    const int x = label.Width();
    label.SetCaption("\tx");
    const int tab = label.Width() - x;
    EXPECT_GT(tab, 0);
    label.SetCaption("ab\tx");
    EXPECT_EQ(label.Width(), tab + x) << "a tab goes to the next stop, not a fixed width on";
}

TEST_F(LabelTest, CaptionsArePlainTextNeverMarkup)
{
    label.SetCaption("<b>bold</b> &amp;");
    EXPECT_EQ(label.Width(), platform::testing::TextWidth(font(), "<b>bold</b> &amp;"));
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
    for (const Case& c : {Case{0x000000, 0x000000}, Case{0x303030, 0x000000},
                          Case{0x7F7F7F, 0x808080}, Case{0xB0B0B0, 0xC0C0C0},
                          Case{0xF0F0F0, 0xFFFFFF}, Case{0x0000F0, 0x0000FF}}) {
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

}  // namespace
