// The About button: the about box and the system's about dialog in turn,
// both modal over the settings dialog, and every about box kept until exit.
#include <array>
#include <cstdint>

#include "ConfigTestSupport.h"
#include "WinApi.h"

namespace nocta::test {
namespace {

// Each test starts from the toggle that ConfigTest clears, so the first click on Button3 opens the
// about box. That click returns once the box is closed, so whatever is done to the box must be
// queued in a WhileModal beforehand.
class AboutTest : public ConfigTest {
protected:
    // Shows the dialog without a modal loop and lets its messages run, so that it is on screen
    // when the first click is sent.
    TForm2& Dialog(const std::map<std::string, std::string>& stored = {})
    {
        TForm2& form = CreateSettingsDialog(stored);
        ShowDialog();
        return form;
    }
};

// Five clicks give the about box on 1, 3 and 5 and the system's dialog on 2 and 4, hence three
// boxes at the end.
TEST_F(AboutTest, ClicksAlternateBetweenTheAboutBoxAndTheSystemDialog)
{
    TForm2& form = Dialog();
    std::vector<TAboutBox*> boxes;
    for (int click = 1; click <= 5; ++click) {
        SCOPED_TRACE(click);
        const size_t systemDialogsBefore = dialogs.shown.size();
        bool aboutBoxWasUp = false;
        // Made before the click, because its timer has to fire inside the modal loop which that
        // click starts. On even clicks the action does nothing.
        WhileModal user([&] {
            if (click % 2 == 1) {
                ASSERT_NE(AboutBox, nullptr);
                aboutBoxWasUp = AboutBox->Visible();
                // The settings dialog takes no input meanwhile.
                ClickOn(form.Button3);
                // Without this the about box would stay up and the outer click would not return.
                platform::testing::KeyPress(*AboutBox, platform::testing::kKeyReturn);
            }
        });
        ClickOn(form.Button3);
        if (click % 2 == 1) {
            EXPECT_TRUE(aboutBoxWasUp);
            EXPECT_EQ(user.runs, 1);
            boxes.push_back(AboutBox);
            EXPECT_FALSE(AboutBox->Visible()) << "hidden, not destroyed";
            EXPECT_EQ(dialogs.shown.size(), systemDialogsBefore);
        } else {
            ASSERT_EQ(dialogs.shown.size(), systemDialogsBefore + 1);
            EXPECT_EQ(dialogs.shown.back().kind, platform::DialogKind::About);
        }
        // The toggle names what the next click opens: true after an odd click, so the system's
        // dialog follows.
        EXPECT_EQ(Unit2::AboutToggle, click % 2 == 1);
    }
    // Also shows that the click sent to the dialog beneath a box opened none of its own: that
    // would make more than three.
    EXPECT_EQ(AboutBoxesAlive(), 3);
    EXPECT_EQ(AboutBox, boxes.back());
    EXPECT_NE(boxes[0], boxes[1]);
}

TEST_F(AboutTest, TheSystemDialogShowsTheTitleTheSystemAndTheOtherText)
{
    TForm2& form = Dialog();
    // Skips the about box, so that the first click goes straight to the system's dialog. No answer
    // is scripted, so the dialog is cancelled, and the toggle still flips back.
    Unit2::AboutToggle = true;
    ClickOn(form.Button3);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const platform::DialogRequest& shown = dialogs.shown[0];
    EXPECT_EQ(shown.caption, "ミルカノンのバージョン情報");
    const std::string firstLine = shown.text.substr(0, shown.text.find('\n'));
    EXPECT_TRUE(firstLine.ends_with(" ミルカノン [For Windows]")) << firstLine;
    EXPECT_GT(firstLine.size(), std::string(" ミルカノン [For Windows]").size())
        << "the system's name comes first";
#ifndef _WIN32
    // The toolkit's own line, on the toolkit's backend.
    EXPECT_NE(shown.text.find("\nQt "), std::string::npos);
#endif
    EXPECT_TRUE(shown.text.ends_with(Unit2::SystemAboutText));
    EXPECT_TRUE(shown.hasIcon) << "a null icon shows the system's";
    EXPECT_TRUE(shown.ownerDisabled);
    EXPECT_FALSE(Unit2::AboutToggle);
}

// An icon is shown in all four cases, so hasIcon cannot tell them apart. The lookups at the end
// do: the live handle gives back the form's own icon object, the other two give null.
TEST_F(AboutTest, TheSystemDialogTakesAnIconByItsHandleAndAnyOtherValueAsNone)
{
    TForm2& form = Dialog();
    ASSERT_FALSE(form.Icon()->Empty());
    // Real memory that is no icon, so the handle is a readable address with the wrong content.
    std::array<uint32_t, 32> notAnIcon;
    notAnIcon.fill(0x7FFF7FFF);
    HICON gone = nullptr;
    {
        // The copy has a handle of its own, which outlives it in `gone` once this block ends.
        const TIcon icon(*form.Icon());
        gone = icon.Handle();
    }
    struct Case {
        const char* what;
        HICON icon;
    };
    const Case cases[] = {
        {"the form's icon", form.Icon()->Handle()},
        {"none: the system's", nullptr},
        {"a handle that names no icon", reinterpret_cast<HICON>(notAnIcon.data())},
        {"the handle of an icon that is gone", gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count of one and the index 0 speak of this call.
        dialogs.shown.clear();
        ShellAboutA(form.Handle(), "題#名", "", c.icon);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_TRUE(dialogs.shown[0].hasIcon);
    }
    EXPECT_EQ(platform::IconOfHandle(form.Icon()->Handle()), form.Icon());
    EXPECT_EQ(platform::IconOfHandle(reinterpret_cast<HICON>(notAnIcon.data())), nullptr);
    EXPECT_EQ(platform::IconOfHandle(gone), nullptr);
}

TEST_F(AboutTest, TheAboutBoxShowsTheRunCounterTheSettingsDialogLoaded)
{
    for (const char* times : {"0", "32000", "-5"}) {
        SCOPED_TRACE(times);
        TForm2& form = Dialog({{"Times", times}});
        std::string comments;
        std::string product;
        std::string copyright;
        // The captions are copied out while the box is up and compared after the click has
        // returned.
        WhileModal user([&] {
            comments = AboutBox->Comments->Caption();
            product = AboutBox->ProductName->Caption();
            copyright = AboutBox->Copyright->Caption();
            AboutBox->CloseRequested();
        });
        ClickOn(form.Button3);
        EXPECT_EQ(user.runs, 1);
        EXPECT_EQ(product, "ミルカノン  Ver. 0.25");
        EXPECT_EQ(std::count(copyright.begin(), copyright.end(), '\n'), 1) << "two lines";
        // Four line ends: one after the heading, one before Character Design, and two before
        // Option Status, which leave an empty line.
        EXPECT_EQ(std::count(comments.begin(), comments.end(), '\n'), 4) << "five lines";
        EXPECT_TRUE(comments.starts_with("[Special Thanks]\n  Voice ＆ Sounds  : "));
        EXPECT_NE(comments.find("\n  Character Design : "), std::string::npos);
        EXPECT_TRUE(comments.ends_with("\n\nOption Status : " + std::string(times)));
        // Takes down this round's dialog, so `form` must not be used after it. The next round
        // creates a new one that loads its own Times.
        platform::testing::ResetApplication();
        // The click left the toggle true; unless it is cleared, the next round would open the
        // system's dialog and the action would find no new about box.
        Unit2::AboutToggle = false;
    }
}

TEST_F(AboutTest, EnterAndTheCloseBoxCloseTheAboutBoxButEscDoesNot)
{
    struct Case {
        const char* what;
        // Each closer reads the global AboutBox when it is called, not when the table is built,
        // since each round has a new box.
        std::function<void()> close;
        TModalResult result;
    };
    const Case cases[] = {
        {"Enter", [] { platform::testing::KeyPress(*AboutBox, platform::testing::kKeyReturn); },
         mrOk},
        {"close box", [] { AboutBox->CloseRequested(); }, mrCancel},
        {"OK button",
         [] {
             TButton* ok = AboutBox->OKButton;
             const int x = ok->Left() + ok->Width() / 2;
             const int y = ok->Top() + ok->Height() / 2;
             platform::testing::Click(*AboutBox, x, y, TMouseButton::mbLeft);
         },
         mrOk},
    };
    TForm2& form = Dialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool stillUpAfterEsc = false;
        WhileModal user([&] {
            platform::testing::KeyPress(*AboutBox, platform::testing::kKeyEscape);
            // A result of mrNone means that Esc has not ended the modal loop. It is noted before
            // c.close() sets a result of its own.
            stillUpAfterEsc = AboutBox->ModalResult() == mrNone && AboutBox->Visible();
            c.close();
        });
        ClickOn(form.Button3);
        EXPECT_TRUE(stillUpAfterEsc);
        // Can still be read here because closing hides the box and does not destroy it.
        EXPECT_EQ(AboutBox->ModalResult(), c.result);
        EXPECT_FALSE(AboutBox->Visible());
        Unit2::AboutToggle = false;
    }
}

TEST_F(AboutTest, TheAboutBoxCarriesItsPicturesAndIsCentred)
{
    TForm2& form = Dialog();
    WhileModal user([] { AboutBox->CloseRequested(); });
    ClickOn(form.Button3);
    const TAboutBox& box = *AboutBox;
    // The cast gives null for a picture of another kind, so it checks the type as well as the
    // presence.
    const auto* icon = dynamic_cast<const TIcon*>(box.ProgramIcon->Picture()->Graphic());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Width(), 32);
    const auto* bitmap = dynamic_cast<const TBitmap*>(box.Image1->Picture()->Graphic());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->PixelFormat(), pf1bit);
    EXPECT_EQ(box.Panel1->BevelOuter(), bvLowered);
    EXPECT_EQ(box.Panel1->BevelInner(), bvRaised);
    // The same whole-number halving on both sides: a box 300 wide on a screen of 1024 stands at
    // 362.
    EXPECT_EQ(box.Left(), (Screen->Width() - box.Width()) / 2);
    EXPECT_EQ(box.Top(), (Screen->Height() - box.Height()) / 2);
}

}  // namespace
}  // namespace nocta::test
