// Screen coordinates on a desktop whose primary screen is not at its origin:
// positions 0, 0 and Screen's size are still the primary screen's, for the
// forms' places, SetWindowPos, GetCursorPos and the pointer's moves.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Testing.h"
#include "WinApi.h"

namespace {

struct Box {
    int left, top, width, height;
    friend bool operator==(const Box&, const Box&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Box& box)
    {
        return out << box.width << "x" << box.height << "+" << box.left << "+" << box.top;
    }
};

Box BoxOf(const TRect& rect)
{
    return {rect.Left, rect.Top, rect.Width(), rect.Height()};
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen = BoxOf(platform::testing::PrimaryScreenOnDesktop());
        ASSERT_EQ(screen.width, Screen->Width());
        ASSERT_EQ(screen.height, Screen->Height());
    }

    void TearDown() override { platform::testing::ResetApplication(); }

    TForm& MakeForm(TFormBorderStyle border = bsNone)
    {
        auto* form = new TForm(Application);
        form->SetBorderStyle(border);
        return *form;
    }

    // Where something at (x, y) on the primary screen lies on the desktop.
    Box OnDesktop(int x, int y, int width, int height) const
    {
        return {screen.left + x, screen.top + y, width, height};
    }

    Box screen;  // the primary screen on the desktop
};

TEST_F(DesktopTest, TheTestDesktopHasThePrimaryScreenAwayFromItsOrigin)
{
    // Else every test here would pass without any mapping at all.
    EXPECT_TRUE(screen.left != 0 || screen.top != 0) << screen;
}

TEST_F(DesktopTest, FormsArePlacedOnThePrimaryScreen)
{
    struct Case {
        int left, top, width, height;
    };
    for (const Case& c : {Case{0, 0, 300, 200}, Case{40, 30, 120, 90}, Case{-50, -20, 100, 100}}) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top);
        TForm& form = MakeForm();
        form.SetBounds(c.left, c.top, c.width, c.height);
        form.Show();
        EXPECT_EQ(BoxOf(platform::testing::ClientOnDesktop(form)),
                  OnDesktop(c.left, c.top, c.width, c.height));
        EXPECT_EQ(form.Left(), c.left);
        EXPECT_EQ(form.Top(), c.top);
        form.SetBounds(c.left + 5, c.top + 7, c.width, c.height);
        EXPECT_EQ(BoxOf(platform::testing::ClientOnDesktop(form)),
                  OnDesktop(c.left + 5, c.top + 7, c.width, c.height))
            << "moved while shown";
    }
}

TEST_F(DesktopTest, ACentredFormIsCentredOnThePrimaryScreen)
{
    TForm& form = MakeForm(bsDialog);
    form.SetBounds(0, 0, 200, 100);
    form.SetPosition(poScreenCenter);
    form.Show();
    EXPECT_EQ(BoxOf(platform::testing::ClientOnDesktop(form)),
              OnDesktop((screen.width - 200) / 2, (screen.height - 100) / 2, 200, 100));
}

// A form shown modally becomes a child of the main form's window, but stays
// a window of its own, where its position puts it.
TEST_F(DesktopTest, AModalFormOverTheMainFormIsCentredOnThePrimaryScreen)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBorderStyle(bsDialog);
    main->SetBounds(100, 80, 320, 200);
    main->Show();
    TForm& modal = MakeForm(bsDialog);
    modal.SetBounds(0, 0, 200, 100);
    modal.SetPosition(poScreenCenter);
    Box shown{};
    TTimer timer(&modal);
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) {
        timer.SetEnabled(false);
        shown = BoxOf(platform::testing::ClientOnDesktop(modal));
        modal.SetModalResult(mrOk);
    });
    timer.SetEnabled(true);
    EXPECT_EQ(modal.ShowModal(), mrOk);
    EXPECT_EQ(shown, OnDesktop((screen.width - 200) / 2, (screen.height - 100) / 2, 200, 100));
}

TEST_F(DesktopTest, AWindowPositionedOverTheScreenCoversThePrimaryScreen)
{
    TForm& form = MakeForm();
    form.SetBounds(394, 122, 300, 200);
    SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, Screen->Width(), Screen->Height(),
                 SWP_SHOWWINDOW);
    Application->ProcessMessages();
    EXPECT_EQ(BoxOf(platform::testing::ClientOnDesktop(form)), screen);
    EXPECT_TRUE(platform::testing::IsShownFullScreen(form));
}

TEST_F(DesktopTest, AMaximizedFramelessFormCoversThePrimaryScreen)
{
    TForm& form = MakeForm();
    form.SetWindowState(wsMaximized);
    form.Show();
    Application->ProcessMessages();
    EXPECT_EQ(BoxOf(platform::testing::ClientOnDesktop(form)), screen);
}

TEST_F(DesktopTest, CursorPositionsCountFromThePrimaryScreensCorner)
{
    for (const TPoint at : {TPoint{0, 0}, TPoint{5, 7}, TPoint{-3, 2}}) {
        SCOPED_TRACE(testing::Message() << at.X << ", " << at.Y);
        platform::testing::SetPointer(at.X, at.Y);
        const TPoint desktop = platform::testing::PointerOnDesktop();
        EXPECT_EQ(desktop.X, screen.left + at.X);
        EXPECT_EQ(desktop.Y, screen.top + at.Y);
        POINT position{};
        ASSERT_TRUE(GetCursorPos(&position));
        EXPECT_EQ(position.x, at.X);
        EXPECT_EQ(position.y, at.Y);
    }
}

// The saver's rule: a move reported at the place GetCursorPos gave when the
// window was made is the pointer resting. The handler gets client
// coordinates, which match screen positions for a window at 0, 0.
TEST_F(DesktopTest, AMoveOverAWindowAtTheCornerMatchesTheCursorPosition)
{
    platform::testing::SetPointer(12, 34);
    POINT origin{};
    ASSERT_TRUE(GetCursorPos(&origin));
    TForm& form = MakeForm();
    form.SetBounds(0, 0, Screen->Width(), Screen->Height());
    int movedX = -1;
    int movedY = -1;
    form.OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        movedX = x;
        movedY = y;
    };
    form.Show();
    const TRect client = platform::testing::ClientOnDesktop(form);
    const TPoint pointer = platform::testing::PointerOnDesktop();
    platform::testing::MouseMove(form, pointer.X - client.Left, pointer.Y - client.Top);
    EXPECT_EQ(movedX, origin.x);
    EXPECT_EQ(movedY, origin.y);
}

}  // namespace
