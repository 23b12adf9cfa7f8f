// How a form paints its controls onto the screen, read back from the screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Testing.h"

namespace {

// A form over the whole screen paints every control whole and in its place
// from the first row to the last: a framed shape and a stretched picture
// that run from top to bottom, read back from the screen row by row.
TEST(Painting, AWholeScreenFormShowsTallControlsWholeInEveryRow)
{
    const int width = Screen->Width();
    const int height = Screen->Height();
    auto* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, width, height);
    form->SetColor(clWhite);
    auto* shape = new TShape(form);
    shape->SetParent(form);
    shape->SetBounds(40, 10, 30, height - 20);
    shape->Pen()->SetWidth(2);
    shape->SetBrushColor(clRed);
    TBitmap thirds;
    thirds.SetPixelFormat(pf24bit);
    thirds.SetWidth(1);
    thirds.SetHeight(3);
    thirds.SetPixel(0, 0, clBlue);
    thirds.SetPixel(0, 1, clLime);
    thirds.SetPixel(0, 2, clRed);
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetStretch(true);
    image->SetBounds(100, 10, 30, height - 20);
    image->Picture()->SetGraphic(&thirds);
    form->Show();
    Application->ProcessMessages();
    const ArgbImage shot = platform::testing::Grab(*form);
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);

    constexpr uint32_t white = 0xFFFFFFFF, black = 0xFF000000, red = 0xFFFF0000, green = 0xFF00FF00,
                       blue = 0xFF0000FF;
    const int imageHeight = height - 20;
    int wrongRows = 0;
    for (int y = 0; y < height && wrongRows < 5; ++y) {
        const bool inside = y >= 10 && y < height - 10;
        const bool onPen = inside && (y < 12 || y >= height - 12);
        const uint32_t shapeWant = !inside ? white : onPen ? black : red;
        const bool rowOk = shot.At(55, y) == shapeWant && shot.At(20, y) == white &&
                           shot.At(85, y) == white && shot.At(140, y) == white;
        bool imageOk = shot.At(115, y) == white;
        if (inside) {
            // Nearest pixel: a third of the height each; the rows next to a
            // change may go either way.
            const int third = (y - 10) * 3 / imageHeight;
            const int nextThird = (y - 10 + 1) * 3 / imageHeight;
            const int lastThird = (y - 10 - 1) * 3 / imageHeight;
            const uint32_t want = third == 0 ? blue : third == 1 ? green : red;
            imageOk = shot.At(115, y) == want || nextThird != third || lastThird != third;
        }
        if (!rowOk || !imageOk) {
            ++wrongRows;
            ADD_FAILURE() << "row " << y << ": shape " << std::hex << shot.At(55, y) << ", image "
                          << shot.At(115, y) << ", beside them " << shot.At(20, y) << " "
                          << shot.At(85, y) << " " << shot.At(140, y);
        }
    }
    delete form;
    platform::testing::ResetApplication();
}

}  // namespace
