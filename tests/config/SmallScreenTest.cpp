// On a screen smaller than the dialog the centring goes negative, the
// division truncated toward zero.
#include "ConfigTestSupport.h"

namespace nocta::test {
namespace {

TEST_F(ConfigTest, OnAScreenSmallerThanTheDialogTopAndLeftGoNegative)
{
    ASSERT_EQ(Screen->Width(), 290);
    ASSERT_EQ(Screen->Height(), 164);
    TForm2& form = CreateSettingsDialog();
    // By the outer size: with no frame (the offscreen platform) the client's,
    // (164 - 185) / 2 = -10 and (290 - 311) / 2 = -10; Windows adds its frame.
    const int frameWidth = form.Width() - form.ClientWidth();
    const int frameHeight = form.Height() - form.ClientHeight();
    EXPECT_EQ(form.Top(), (164 - 185 - frameHeight) / 2);
    EXPECT_EQ(form.Left(), (290 - 311 - frameWidth) / 2);
    if (frameWidth == 0 && frameHeight == 0) {
        EXPECT_EQ(form.Top(), -10);
        EXPECT_EQ(form.Left(), -10);
    }
}

}  // namespace
}  // namespace nocta::test
