// On a screen smaller than the dialog the centring goes negative, the
// division truncated toward zero.
#include "ConfigTestSupport.h"

namespace nocta::test {
namespace {

TEST_F(ConfigTest, OnAScreenSmallerThanTheDialogTopAndLeftGoNegative)
{
    ASSERT_EQ(Screen->Width(), 290);
    ASSERT_EQ(Screen->Height(), 164);
    TForm2& form = CreateDialog();
    EXPECT_EQ(form.Top(), -10);   // (164 - 185) / 2
    EXPECT_EQ(form.Left(), -10);  // (290 - 311) / 2
}

}  // namespace
}  // namespace nocta::test
