// The intro captions: title, credits, then the cleared screen, as they are
// shown and as they are drawn.
#include "SaverTestSupport.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nocta::test {
namespace {

// The title and the credits as the intro shows them. The credited persons'
// names are each a family name, an ideographic space and a given name.
const std::string kTitle = "不眠解消スクリーンセーバー\n\tミルカノン";
const std::string kCreditsFirstLine = "           ミルカノン";
const std::string kVoiceLineHead = "  Voice ＆ Sounds by ";
const std::string kDesignLineHead = "Charactor Design by ";
const std::string kCreditsLastLine = " Software Design by Kelvane";
const std::string kIdeographicSpace = "\xE3\x80\x80";

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

void ExpectCredits(const std::string& shown)
{
    const std::vector<std::string> lines = LinesOf(shown);
    ASSERT_EQ(lines.size(), 4u) << shown;
    EXPECT_EQ(lines[0], kCreditsFirstLine);
    for (const auto& [line, head] :
         {std::pair{lines[1], kVoiceLineHead}, {lines[2], kDesignLineHead}}) {
        ASSERT_TRUE(line.starts_with(head)) << line;
        const std::string name = line.substr(head.size());
        const size_t space = name.find(kIdeographicSpace);
        ASSERT_NE(space, std::string::npos) << line;
        EXPECT_GT(space, 0u) << "a family name first: " << line;
        EXPECT_LT(space + kIdeographicSpace.size(), name.size()) << "a given name last: " << line;
        EXPECT_EQ(name.find_first_of(" \t"), std::string::npos) << line;
    }
    EXPECT_EQ(lines[3], kCreditsLastLine);
}

// The captions are drawn in yellow (the FontColor stored), which nothing else
// on the screen is: the sheep is white and grey on black.
const std::map<std::string, std::string> kYellowCaptions = {{"FontColor", "65535"}};
constexpr uint32_t kYellow = 0xFFFFFF00u;

// The smallest rectangle holding every pixel of `colour` in the rows from
// `top` down `height`, or of every pixel but black with no colour given.
std::optional<TRect> InkIn(const ArgbImage& shot, int top, int height,
                           std::optional<uint32_t> colour = std::nullopt)
{
    std::optional<TRect> ink;
    for (int32_t y = std::max(top, 0); y < std::min(top + height, shot.height); ++y)
        for (int32_t x = 0; x < shot.width; ++x) {
            const uint32_t pixel = shot.At(x, y) | 0xFF000000u;
            if (colour ? pixel != *colour : pixel == 0xFF000000u) continue;
            if (!ink) ink = Rect(x, y, x + 1, y + 1);
            ink->Left = std::min(ink->Left, x);
            ink->Right = std::max(ink->Right, x + 1);
            ink->Bottom = y + 1;
        }
    return ink;
}

TEST_F(SaverTest, IntroShowsTitleThenCreditsThenClears)
{
    TForm1& form = CreateSaver(kYellowCaptions);
    ShowSaver();
    const int imageTop = form.Image1->Top();
    const int label1TopBefore = form.Label1->Top();
    EXPECT_FALSE(form.Label2->Visible());

    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        form.Timer2Timer(form.Timer2);
        const std::string shown = form.Label2->Caption();
        if (step == 0)
            EXPECT_EQ(shown, kTitle);
        else if (step < 5)
            ExpectCredits(shown);
        else
            EXPECT_EQ(shown, "");
        EXPECT_TRUE(form.Label2->Visible());
        EXPECT_EQ(form.Label2->Left(), (Screen->Width() - form.Label2->Width()) / 2);
        EXPECT_EQ(Unit1::IntroStep, step + 1);
        EXPECT_EQ(ShownSprite(form), step < 5 ? "front" : "none");
        EXPECT_EQ(form.Label1->Top(),
                  step < 5 ? label1TopBefore : imageTop + (Screen->Height() > 599 ? 400 : 350));

        // What the screen shows: the title's two lines, the second a tab
        // in; the credits' four; then nothing at all, where the captions
        // are on the screen.
        const ArgbImage shot = platform::testing::Grab(form);
        const int top = form.Label2->Top();
        const int lines = step == 0 ? 2 : 4;
        const int lineHeight = form.Label2->Height() / (step < 5 ? lines : 1);
        if (step == 5) {
            EXPECT_FALSE(InkIn(shot, 0, shot.height)) << "the screen is cleared";
        } else if (top + form.Label2->Height() <= shot.height) {
            const std::optional<TRect> ink = InkIn(shot, top, form.Label2->Height(), kYellow);
            ASSERT_TRUE(ink);
            EXPECT_GT(ink->Bottom - top, (lines - 1) * lineHeight) << lines << " lines";
            EXPECT_GE(ink->Left, std::max(form.Label2->Left(), 0));
            EXPECT_LE(ink->Right, form.Label2->Left() + form.Label2->Width());
            if (step == 0) {
                const auto first = InkIn(shot, top, lineHeight, kYellow);
                const auto second = InkIn(shot, top + lineHeight, lineHeight, kYellow);
                ASSERT_TRUE(first && second);
                EXPECT_GT(second->Left, first->Left + 2 * lineHeight) << "the tab";
            }
        }
    }
    EXPECT_EQ(form.Label1->Top() - label1TopBefore, 50);
    EXPECT_FALSE(form.Timer2->Enabled());

    // Once over, further ticks change no text.
    form.Timer2Timer(form.Timer2);
    EXPECT_EQ(form.Label2->Caption(), "");
    EXPECT_TRUE(form.Label2->Visible());
}

// The title's first line is thirteen full-width characters of a 32-pixel
// font, 416 pixels or more: wider than a screen under 400 pixels, where the
// title is cut at both edges; on every wider screen it is whole, and centred.
// On a screen under 600 pixels high its place lies 300 pixels down, below a
// screen 240 pixels high.
struct TitleCase {
    int screenWidth, screenHeight;
    bool cut;
    bool onScreen;
};

constexpr TitleCase kTitleCases[] = {
    {1024, 768, false, true},  {800, 600, false, true},  {640, 480, false, true},
    {1920, 1080, false, true}, {1365, 768, false, true}, {399, 600, true, true},
    {397, 600, true, true},    {320, 240, true, false},  {1024, 599, false, true},
};

TEST_F(SaverTest, ATitleWiderThanTheScreenIsCutAtBothEdgesAndOneThatFitsIsCentred)
{
    const TitleCase* expected = nullptr;
    for (const TitleCase& row : kTitleCases)
        if (row.screenWidth == Screen->Width() && row.screenHeight == Screen->Height())
            expected = &row;
    ASSERT_NE(expected, nullptr) << "no row for " << Screen->Width() << "x" << Screen->Height();

    TForm1& form = CreateSaver(kYellowCaptions);
    ShowSaver();
    form.Timer2Timer(form.Timer2);
    ASSERT_EQ(form.Label2->Caption(), kTitle);
    const int screen = Screen->Width();
    const int left = form.Label2->Left();
    const int right = left + form.Label2->Width();
    const ArgbImage shot = platform::testing::Grab(form);
    const std::optional<TRect> ink = InkIn(shot, 0, shot.height, kYellow);
    if (!expected->onScreen) {
        EXPECT_FALSE(ink) << "drawn below the screen's bottom";
    } else {
        ASSERT_TRUE(ink);
    }
    if (expected->cut) {
        EXPECT_LT(left, 0);
        EXPECT_GT(right, screen);
        if (ink) {
            // Ink up to both edges: the first and the last character shown are cut.
            EXPECT_LT(ink->Left, 16);
            EXPECT_GT(ink->Right, screen - 16);
        }
    } else {
        EXPECT_GE(left, 0);
        EXPECT_LE(right, screen);
        if (ink) {
            // As much room left of the ink as right of it, give or take a side bearing.
            EXPECT_NEAR(ink->Left, screen - ink->Right, 8);
        }
    }
}

}  // namespace
}  // namespace nocta::test
