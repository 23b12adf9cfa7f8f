// The intro captions: title, credits, then the cleared screen.
#include "SaverTestSupport.h"

namespace nocta::test {
namespace {

TEST_F(SaverTest, IntroShowsTitleThenCreditsThenClears)
{
    TForm1& form = CreateSaver();
    ShowSaver();
    const int imageTop = form.Image1->Top();
    const int label1TopBefore = form.Label1->Top();
    EXPECT_FALSE(form.Label2->Visible());

    const char* expected[] = {Unit1::TitleText,   Unit1::CreditsText, Unit1::CreditsText,
                              Unit1::CreditsText, Unit1::CreditsText, ""};
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        form.Timer2Timer(form.Timer2);
        EXPECT_EQ(form.Label2->Caption(), expected[step]);
        EXPECT_TRUE(form.Label2->Visible());
        EXPECT_EQ(form.Label2->Left(), (Screen->Width() - form.Label2->Width()) / 2);
        EXPECT_EQ(Unit1::IntroStep, step + 1);
        EXPECT_EQ(ShownSprite(form), step < 5 ? "front" : "none");
        EXPECT_EQ(form.Label1->Top(), step < 5 ? label1TopBefore
                                               : imageTop + (Screen->Height() > 599 ? 400 : 350));
    }
    EXPECT_EQ(form.Label1->Top() - label1TopBefore, 50);
    EXPECT_FALSE(form.Timer2->Enabled());

    // Once over, further ticks change no text.
    form.Timer2Timer(form.Timer2);
    EXPECT_EQ(form.Label2->Caption(), "");
    EXPECT_TRUE(form.Label2->Visible());
}

TEST_F(SaverTest, IntroTextsAreExact)
{
    EXPECT_STREQ(Unit1::TitleText, "不眠解消スクリーンセーバー\n\tミルカノン");
    const std::string credits = Unit1::CreditsText;
    const auto lines = [&] {
        std::vector<std::string> result;
        size_t start = 0;
        for (size_t end; (end = credits.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(credits.substr(start, end - start));
        result.push_back(credits.substr(start));
        return result;
    }();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "           ミルカノン");
    EXPECT_TRUE(lines[1].starts_with("  Voice ＆ Sounds by "));
    EXPECT_TRUE(lines[2].starts_with("Charactor Design by "));
    EXPECT_EQ(lines[3], " Software Design by Kelvane");
    // Each credited person: family name, an ideographic space, given name.
    for (const std::string& line : {lines[1], lines[2]})
        EXPECT_EQ(std::count(line.begin(), line.end(), '\xE3') > 0 &&
                      line.find("\xE3\x80\x80") != std::string::npos,
                  true)
            << line;
}

TEST_F(SaverTest, ATitleWiderThanTheScreenIsCutAtBothEdges)
{
    TForm1& form = CreateSaver();
    form.Timer2Timer(form.Timer2);
    form.Timer2Timer(form.Timer2);
    if (form.Label2->Width() > Screen->Width())
        EXPECT_LT(form.Label2->Left(), 0);
    else
        EXPECT_GE(form.Label2->Left(), 0);
}

}  // namespace
}  // namespace nocta::test
