// The saver window's layout on each screen size; the suite runs once per size.
#include "SaverTestSupport.h"

namespace nocta::test {
namespace {

struct LayoutCase {
    int screenWidth, screenHeight;
    int imageLeft, imageTop, label1Top;
};

// Registered once per screen size; each run checks its own row.
constexpr LayoutCase kLayouts[] = {
    {800, 600, 200, 66, 416},    {640, 480, 120, 0, 300},    {1024, 768, 312, 122, 472},
    {1920, 1080, 760, 226, 576}, {1365, 768, 482, 122, 472}, {399, 600, 0, 66, 416},
    {397, 600, -1, 66, 416},     {320, 240, -40, 0, 300},    {1024, 599, 312, 0, 300},
};

TEST_F(SaverTest, LaysOutTheSheepAndCaptionsForTheScreen)
{
    const LayoutCase* expected = nullptr;
    for (const LayoutCase& row : kLayouts)
        if (row.screenWidth == Screen->Width() && row.screenHeight == Screen->Height())
            expected = &row;
    ASSERT_NE(expected, nullptr) << "no layout row for " << Screen->Width() << "x"
                                 << Screen->Height();

    TForm1& form = CreateSaver();

    EXPECT_EQ(form.Left(), 0);
    EXPECT_EQ(form.Top(), 0);
    EXPECT_EQ(form.Width(), expected->screenWidth);
    EXPECT_EQ(form.Height(), expected->screenHeight);
    EXPECT_EQ(form.Image1->Left(), expected->imageLeft);
    EXPECT_EQ(form.Image1->Top(), expected->imageTop);
    EXPECT_EQ(form.Image1->Width(), 400);
    EXPECT_EQ(form.Image1->Height(), 400);
    EXPECT_EQ(form.Label1->Top(), expected->label1Top);
    EXPECT_EQ(form.Label2->Top(), expected->label1Top);
}

}  // namespace
}  // namespace nocta::test
