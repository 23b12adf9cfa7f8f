// What a form makes of the user's keys and clicks: the virtual keys its
// handlers get, the dialog keys that press buttons and where the keys go, what
// makes a click, and clicks on a radio group.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Testing.h"
#include "WinApi.h"

namespace {

class FormInputTest : public ::testing::Test {
protected:
    void TearDown() override { platform::testing::ResetApplication(); }

    TForm& MakeForm()
    {
        auto* form = new TForm(Application);
        form->SetBorderStyle(bsSingle);
        form->SetBounds(10, 10, 300, 200);
        return *form;
    }
};

// The toolkit's keys are Qt's here; the Windows system's keys are the virtual
// keys themselves, so there is no mapping to test on that backend.
#ifndef _WIN32
TEST_F(FormInputTest, KeysReachTheHandlersAsTheirVirtualKeysAndOthersAsNone)
{
    struct Case {
        const char* what;
        int qtKey;
        WORD key;
    };
    const Case cases[] = {
        {"A", 0x41, 0x41},
        {"7", 0x37, 0x37},
        {"F1", 0x01000030, 0x70},
        {"Return", 0x01000004, 0x0D},
        {"Page Down", 0x01000017, 0x22},
        {"Left", 0x01000012, 0x25},
        {"Meta", 0x01000022, 0x5B},
        {"Num Lock", 0x01000025, 0x90},
        {"Print", 0x01000009, 0x2C},
        {"','", 0x2C, 0xBC},
        {"'.'", 0x2E, 0xBE},
        {"'!', which has no key of its own", 0x21, 0},
        {"'%'", 0x25, 0},
        {"a media key", 0x01000080, 0},
    };
    TForm& form = MakeForm();
    std::vector<WORD> down;
    std::vector<WORD> up;
    form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { down.push_back(key); };
    form.OnKeyUp = [&](TObject*, WORD& key, TShiftState) { up.push_back(key); };
    form.Show();
    for (const bool preview : {false, true}) {
        form.SetKeyPreview(preview);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (preview ? ", key preview" : ""));
            down.clear();
            up.clear();
            platform::testing::ToolkitKeyPress(form, c.qtKey);
            platform::testing::ToolkitKeyRelease(form, c.qtKey);
            EXPECT_EQ(down, std::vector<WORD>{c.key});
            EXPECT_EQ(up, std::vector<WORD>{c.key});
        }
    }
}
#endif

TEST_F(FormInputTest, TheKeypadsEnterPressesTheDefaultButtonAsEnterDoes)
{
    TForm& form = MakeForm();
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 80, 24);
    button->SetDefault(true);
    button->SetTabStop(false);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    int keys = 0;
    form.OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++keys; };
    form.Show();
    platform::testing::KeyPress(form, platform::testing::kKeyReturn);
    EXPECT_EQ(clicks, 1);
    platform::testing::KeypadKeyPress(form, platform::testing::kKeyReturn);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(keys, 0) << "a key that pressed a button is not the form's";
}

TEST_F(FormInputTest, TabAndTheDialogKeysActOnThePressAndTheirReleaseIsNoOnesElse)
{
    TForm& form = MakeForm();
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 80, 24);
    button->SetDefault(true);
    button->SetTabStop(false);
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    std::vector<WORD> down;
    std::vector<WORD> up;
    form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { down.push_back(key); };
    form.OnKeyUp = [&](TObject*, WORD& key, TShiftState) { up.push_back(key); };
    form.Show();
    using platform::testing::kKeyA;
    using platform::testing::kKeyReturn;
    using platform::testing::kKeyTab;
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "key preview" : "no key preview");
        form.SetKeyPreview(preview);
        down.clear();
        up.clear();
        clicks = 0;
        for (const WORD key : {kKeyReturn, kKeyTab, kKeyA}) {
            platform::testing::KeyPress(form, key);
            platform::testing::KeyRelease(form, key);
        }
        EXPECT_EQ(clicks, 1) << "Enter presses the default button once, on the press";
        // The form sees every key first with KeyPreview, and otherwise only
        // those that neither move the focus nor press a button.
        const std::vector<WORD> seen =
            preview ? std::vector<WORD>{kKeyReturn, kKeyTab, kKeyA} : std::vector<WORD>{kKeyA};
        EXPECT_EQ(down, seen);
        EXPECT_EQ(up, seen);
    }
}

TEST_F(FormInputTest, AClickIsALeftPressAndItsReleaseInsideTheControl)
{
    struct Case {
        const char* what;
        int pressX, pressY;
        TMouseButton button;
        int releaseX, releaseY;
        int panelClicks;
        int formClicks;
    };
    // The panel covers (20, 20) to (120, 70) of the client area.
    const Case cases[] = {
        {"a left press and its release on the control", 30, 30, TMouseButton::mbLeft, 110, 60, 1,
         0},
        {"released beside it", 30, 30, TMouseButton::mbLeft, 200, 120, 0, 0},
        {"released just past its corner", 30, 30, TMouseButton::mbLeft, 120, 70, 0, 0},
        {"the right button", 30, 30, TMouseButton::mbRight, 30, 30, 0, 0},
        {"the middle button", 30, 30, TMouseButton::mbMiddle, 30, 30, 0, 0},
        {"pressed beside it, released on it: the form's", 200, 120, TMouseButton::mbLeft, 30, 30, 0,
         1},
    };
    TForm& form = MakeForm();
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(20, 20, 100, 50);
    int panelClicks = 0;
    int formClicks = 0;
    panel->OnClick = [&](TObject*) { ++panelClicks; };
    form.OnClick = [&](TObject*) { ++formClicks; };
    form.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panelClicks = formClicks = 0;
        platform::testing::MousePress(form, c.pressX, c.pressY, c.button);
        platform::testing::MouseRelease(form, c.releaseX, c.releaseY, c.button);
        EXPECT_EQ(panelClicks, c.panelClicks);
        EXPECT_EQ(formClicks, c.formClicks);
    }
    // A left press whose release is another button's makes no click either,
    // nor does that release once the left one comes without a press.
    panelClicks = 0;
    platform::testing::MousePress(form, 30, 30, TMouseButton::mbLeft);
    platform::testing::MousePress(form, 30, 30, TMouseButton::mbRight);
    platform::testing::MouseRelease(form, 30, 30, TMouseButton::mbRight);
    EXPECT_EQ(panelClicks, 0);
    platform::testing::MouseRelease(form, 30, 30, TMouseButton::mbLeft);
    EXPECT_EQ(panelClicks, 1) << "the left release ends the left press's click";
    platform::testing::MouseRelease(form, 30, 30, TMouseButton::mbLeft);
    EXPECT_EQ(panelClicks, 1) << "a release without a press is no click";
}

TEST_F(FormInputTest, ARadioGroupRaisesOnClickForItsItemsNotForItsCaption)
{
    TForm& form = MakeForm();
    auto* group = new TRadioGroup(&form);
    group->SetParent(&form);
    group->SetBounds(10, 20, 200, 100);
    group->SetCaption("グループ");
    group->SetItems({"one", "two", "three"});
    int clicks = 0;
    group->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    // The items share what the caption leaves: 16 pixels down, 4 at the bottom.
    const int itemHeight = (100 - 16 - 4) / 3;
    struct Case {
        const char* what;
        int y;  // in the group
        int clicks;
        int itemIndex;
    };
    const Case cases[] = {
        {"the caption", 5, 0, -1},
        {"the second item", 16 + itemHeight + itemHeight / 2, 1, 1},
        {"the caption again", 2, 1, 1},
        {"below the last item", 16 + 3 * itemHeight + 1, 1, 1},
        {"the first item", 16 + itemHeight / 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::testing::Click(form, 10 + 100, 20 + c.y, TMouseButton::mbLeft);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(group->ItemIndex(), c.itemIndex);
    }
    group->Click();
    EXPECT_EQ(clicks, 3) << "the program's own Click raises OnClick";
}

// The toolkit's windows each ask the window manager to stay out of the taskbar,
// standing in for the hidden application window; on Windows the forms are owned
// by the application's window, which alone the system shows in the taskbar.
#ifndef _WIN32
TEST_F(FormInputTest, WindowsStayOutOfTheTaskbarWhileTheApplicationsWindowIsHidden)
{
    struct Case {
        const char* what;
        std::function<void(TForm&)> show;
    };
    const Case cases[] = {
        {"Show", [](TForm& form) { form.Show(); }},
        {"Visible", [](TForm& form) { form.SetVisible(true); }},
        {"ShowModal",
         [](TForm& form) {
             TTimer close(nullptr);
             close.SetInterval(1);
             bool skipped = false;
             close.SetOnTimer([&](TObject*) {
                 close.SetEnabled(false);
                 skipped = platform::testing::SkipsTaskbar(form);
                 form.SetModalResult(mrOk);
             });
             EXPECT_EQ(form.ShowModal(), mrOk);
             EXPECT_EQ(skipped, !Application->ShowInTaskbar()) << "while it was up";
         }},
        {"SetWindowPos",
         [](TForm& form) {
             SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 100, 100, SWP_SHOWWINDOW);
         }},
    };
    for (const bool inTaskbar : {true, false}) {
        ShowWindow(Application->Handle(), inTaskbar ? SW_SHOW : SW_HIDE);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inTaskbar ? ", in the taskbar" : ", hidden"));
            TForm& form = MakeForm();
            c.show(form);
            EXPECT_EQ(platform::testing::SkipsTaskbar(form), !inTaskbar);
            delete &form;
        }
    }
}

TEST_F(FormInputTest, AHiddenLabelDrawsNothingAndLetsClicksThroughToTheForm)
{
    TForm& form = MakeForm();
    form.SetColor(clWhite);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetAutoSize(false);
    label->SetBounds(20, 20, 100, 40);
    label->SetColor(clRed);
    int formClicks = 0;
    int labelClicks = 0;
    form.OnClick = [&](TObject*) { ++formClicks; };
    label->OnClick = [&](TObject*) { ++labelClicks; };
    form.Show();
    // Hidden, shown again and hidden again, as the saver does with its caption.
    for (const bool visible : {false, true, false}) {
        SCOPED_TRACE(visible ? "shown" : "hidden");
        label->SetVisible(visible);
        Application->ProcessMessages();
        const ArgbImage shot = platform::testing::Grab(form);
        EXPECT_EQ(shot.At(50, 40) & 0xFFFFFFu, visible ? 0xFF0000u : 0xFFFFFFu);
        formClicks = labelClicks = 0;
        platform::testing::Click(form, 50, 40, TMouseButton::mbLeft);
        EXPECT_EQ(formClicks, visible ? 0 : 1);
        EXPECT_EQ(labelClicks, visible ? 1 : 0);
    }
}
#endif

// A label whose caption shows nothing (blanks on the form's own colour, with
// nothing beneath it) is painted without being measured, as the saver's
// caption is before its first count; the pointer finds it where its measure
// puts it, and a caption that shows is measured before it is painted.
TEST_F(FormInputTest, ALabelThatShowsNothingIsMeasuredOnlyOnceThePointerOrAPaintNeedsIt)
{
    TForm& form = MakeForm();
    form.SetColor(clWhite);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(20, 20, 100, 40);
    label->SetCaption(" ");  // a blank's width, a line's height
    label->Font()->SetColor(clBlack);
    int formClicks = 0;
    int labelClicks = 0;
    form.OnClick = [&](TObject*) { ++formClicks; };
    label->OnClick = [&](TObject*) { ++labelClicks; };
    form.Show();
    Application->ProcessMessages();
    EXPECT_TRUE(label->SizeDeferred());

    // Inside the bounds it had, outside those of its caption.
    platform::testing::Click(form, 20 + 80, 20 + 30, TMouseButton::mbLeft);
    EXPECT_FALSE(label->SizeDeferred());
    EXPECT_LT(label->Width(), 80);
    EXPECT_EQ(formClicks, 1);
    EXPECT_EQ(labelClicks, 0);
    platform::testing::Click(form, 21, 21, TMouseButton::mbLeft);
    EXPECT_EQ(labelClicks, 1);

    label->SetCaption("羊羊羊羊羊羊");
    Application->ProcessMessages();
    EXPECT_FALSE(label->SizeDeferred());
    const ArgbImage shot = platform::testing::Grab(form);
    int drawn = 0;
    for (int32_t y = 20; y < 20 + label->Height(); ++y)
        for (int32_t x = 20; x < 20 + label->Width(); ++x)
            drawn += (shot.At(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
    EXPECT_GT(drawn, 20) << "its text";
}

// A click and a move that come in one batch both ask the main form to close;
// the first close ends the application and the second runs no handler again
// (the saver would count its run twice). Another form closes each time.
TEST_F(FormInputTest, TheMainFormsCloseHandlersRunOnceWhenAskedAgainBeforeTheEnd)
{
    TForm* main = nullptr;
    Application->CreateForm(main);
    TForm& other = MakeForm();
    int mainCloses = 0;
    int otherCloses = 0;
    main->OnClose = [&](TObject*, TCloseAction&) { ++mainCloses; };
    other.OnClose = [&](TObject*, TCloseAction&) { ++otherCloses; };
    main->Show();
    other.Show();
    other.Close();
    other.Close();
    EXPECT_EQ(otherCloses, 2);
    EXPECT_FALSE(Application->Terminated());
    main->Close();
    main->Close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(mainCloses, 1);
}

}  // namespace
