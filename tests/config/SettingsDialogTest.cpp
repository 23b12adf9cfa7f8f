// The settings dialog: what it loads and shows, what the swatches, the font
// button and the check box change, what Save and a close store, and how the
// keyboard reaches controls that lie out of sight.
#include <signal.h>

#include <filesystem>

#include "ConfigTestSupport.h"
#include "backend/Termination.h"

namespace nocta::test {
namespace {

using Values = std::map<std::string, std::string>;

// On an empty store, creating the dialog writes Times alone, while the other four defaults sit in
// the controls and settings until the close writes them. The colours are stored as decimal
// numbers, so clWhite, 0xFFFFFF, comes back as 16777215 and clBlack as 0.
TEST_F(ConfigTest, FirstRunShowsTheDialogDefaultsAndClosingStoresThem)
{
    TForm2& form = CreateSettingsDialog();

    EXPECT_EQ(form.Caption(), "ミルカノン設定");
    EXPECT_EQ(registry.NoctaValues(), (Values{{"Times", "0"}}));
    EXPECT_EQ(form.Label2->Caption(), "72");
    EXPECT_EQ(form.Shape1->Pen()->Color(), clWhite);
    EXPECT_EQ(form.Shape2->Pen()->Color(), clBlack);
    EXPECT_EQ(form.Shape3->Pen()->Color(), clBlack);
    EXPECT_EQ(form.Label5->Font()->Color(), clWhite);
    EXPECT_FALSE(form.CheckBox1->Checked());

    form.Close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(registry.NoctaValues(), (Values{{"Times", "0"},
                                              {"FontSize", "72"},
                                              {"FontColor", "16777215"},
                                              {"ScreenColor", "0"},
                                              {"SoundSw", "0"}}));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ConfigTest, IsCentredByItsOuterSizeWithTheDesignedClientArea)
{
    TForm2& form = CreateSettingsDialog();
    ShowDialog();
    EXPECT_EQ(form.ClientWidth(), 311);
    EXPECT_EQ(form.ClientHeight(), 185);
    // The offscreen platform draws no frame: the outer size is the client's.
    EXPECT_EQ(form.Top(), (Screen->Height() - form.Height()) / 2);
    // The difference is halved as an integer, so an odd remainder loses its half pixel, and the
    // expected value has to be computed the same way.
    EXPECT_EQ(form.Left(), (Screen->Width() - form.Width()) / 2);
    EXPECT_EQ(form.BorderStyle(), bsDialog);
    EXPECT_EQ(form.Icon()->Width(), 32);
}

TEST_F(ConfigTest, StoredValuesReachTheControls)
{
    // Each text differs from the first-run default, so a control that missed its value would show.
    // FontColor carries a fraction to pin the conversion: 255.9 becomes 255, not 256. ScreenColor
    // 8388608 is 0x800000.
    TForm2& form = CreateSettingsDialog({{"Times", "32000"},
                                         {"FontSize", "30"},
                                         {"FontColor", "255.9"},
                                         {"ScreenColor", "8388608"},
                                         {"SoundSw", "1"}});
    EXPECT_EQ(registry.NoctaValues().at("Times"), "32000") << "written back unchanged";
    EXPECT_EQ(Unit2::Settings.Times, 32000);
    EXPECT_EQ(form.Label2->Caption(), "30");
    EXPECT_EQ(form.Shape1->Pen()->Color(), 255);  // truncated
    EXPECT_EQ(form.Label5->Font()->Color(), 255);
    EXPECT_EQ(form.Shape2->Pen()->Color(), 0x800000);
    EXPECT_EQ(form.Shape3->Pen()->Color(), 0x800000);
    EXPECT_TRUE(form.CheckBox1->Checked());
    // Loading colours Label5 only. Label1 follows the caption colour once a colour has been
    // accepted in the dialog, which the swatch test checks.
    EXPECT_EQ(form.Label1->Font()->Color(), clWindowText) << "FormCreate leaves Label1 alone";
    EXPECT_EQ(form.Label5->Font()->Size(), 9);
}

// SoundSw is a number, not a flag: only 1 ticks the box, and a 2 shows as unticked but stays 2 in
// the settings. The box's click event is what replaces it with 1 or 0.
TEST_F(ConfigTest, TheSoundBoxKeepsAnUnknownSwitchUntilClicked)
{
    TForm2& form = CreateSettingsDialog({{"Times", "1"}, {"SoundSw", "2"}});
    ShowDialog();
    EXPECT_FALSE(form.CheckBox1->Checked());
    EXPECT_EQ(Unit2::Settings.SoundSw, 2);

    // Save writes the settings field, not the state of the box. Taking it from the unticked box
    // would turn the stored 2 into 0 here.
    form.Button2->Click();
    EXPECT_EQ(registry.NoctaValues().at("SoundSw"), "2");

    ClickOn(form.CheckBox1);
    EXPECT_TRUE(form.CheckBox1->Checked());
    EXPECT_EQ(Unit2::Settings.SoundSw, 1);
    ClickOn(form.CheckBox1);
    EXPECT_EQ(Unit2::Settings.SoundSw, 0);
    form.CheckBox1->SetChecked(true);  // by code: the click event runs as well
    EXPECT_EQ(Unit2::Settings.SoundSw, 1);
    form.Close();
    EXPECT_EQ(registry.NoctaValues().at("SoundSw"), "1");
}

TEST_F(ConfigTest, TheSwatchesShareOneColourDialogThatOpensOnTheLastAcceptedColour)
{
    TForm2& form = CreateSettingsDialog();
    ShowDialog();

    // The answer is prepared before the click, because the colour dialog has already been shown
    // and answered when ClickOn returns.
    dialogs.AcceptColor(0x0000FF);
    ClickOn(form.Shape1);
    // An ASSERT, since the lines below index shown[0] and would read past the end if no dialog had
    // come up.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, platform::DialogKind::Color);
    EXPECT_EQ(dialogs.shown[0].color, 0u) << "black the first time, not the swatch's white";
    EXPECT_TRUE(dialogs.shown[0].ownerDisabled);
    EXPECT_EQ(form.Shape1->Pen()->Color(), 0x0000FF);
    EXPECT_EQ(Unit2::Settings.FontColor, 255.0f);
    EXPECT_EQ(form.Label1->Font()->Color(), 0x0000FF);
    EXPECT_EQ(form.Label5->Font()->Color(), 0x0000FF);

    // Any button's release opens it, and the screen swatch opens on the red.
    dialogs.AcceptColor(0x804000);
    ClickOn(form.Shape2, TMouseButton::mbRight);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].color, 0x0000FFu);
    EXPECT_EQ(form.Shape2->Pen()->Color(), 0x804000);
    EXPECT_EQ(form.Shape3->Pen()->Color(), 0x804000);
    // The colours are held as floats. A 24-bit colour fits a float exactly, so 0x804000 is 8404992
    // with no rounding and an exact comparison is sound.
    EXPECT_EQ(Unit2::Settings.ScreenColor, float(0x804000));

    // Cancelling changes nothing, not even what the dialog opens on next.
    dialogs.Cancel();
    // Two cancels in a row, one on each swatch: the fourth dialog shows that the third, cancelled
    // one did not disturb the remembered colour either.
    ClickOn(form.Shape1, TMouseButton::mbMiddle);
    dialogs.Cancel();
    ClickOn(form.Shape2);
    ASSERT_EQ(dialogs.shown.size(), 4u);
    EXPECT_EQ(dialogs.shown[2].color, 0x804000u);
    EXPECT_EQ(dialogs.shown[3].color, 0x804000u);
    EXPECT_EQ(form.Shape1->Pen()->Color(), 0x0000FF);
    EXPECT_EQ(Unit2::Settings.FontColor, 255.0f);

    form.Close();
    // The float 255.0f is written without a fraction, as the text 255.
    EXPECT_EQ(registry.NoctaValues().at("FontColor"), "255");
    EXPECT_EQ(registry.NoctaValues().at("ScreenColor"), IntToStr(0x804000));
}

TEST_F(ConfigTest, TheFontDialogGivesItsOwnSizeAndOpensOnTheLastAcceptedFont)
{
    TForm2& form = CreateSettingsDialog({{"Times", "1"}, {"FontSize", "40"}});
    ShowDialog();

    // Accepting without touching anything still counts as a choice: the dialog opens on size 9, so
    // the stored 40 is replaced by 9.
    dialogs.AcceptAsShown();
    ClickOn(form.Button1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, platform::DialogKind::Font);
    EXPECT_EQ(dialogs.shown[0].font.size, 9) << "the form's font, not the stored size";
    EXPECT_EQ(Unit2::Settings.FontSize, 9);
    EXPECT_EQ(form.Label2->Caption(), "9");

    dialogs.AcceptFontSize(200);  // no size limit of ours
    ClickOn(form.Button1);
    EXPECT_EQ(Unit2::Settings.FontSize, 200);
    EXPECT_EQ(form.Label2->Caption(), "200");
    // The chosen size goes into the setting and into Label2's caption as a number. The labels
    // themselves are not resized, so 200 cannot upset the layout.
    EXPECT_EQ(form.Label1->Font()->Size(), 9);
    EXPECT_EQ(form.Label5->Font()->Size(), 9);

    dialogs.Cancel();
    ClickOn(form.Button1);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].font.size, 200);
    EXPECT_EQ(Unit2::Settings.FontSize, 200);

    form.Button2->Click();
    EXPECT_EQ(registry.NoctaValues().at("FontSize"), "200");
    EXPECT_EQ(messages.messages, std::vector<std::string>{"info: 設定を保存しました"});
}

TEST_F(ConfigTest, SaveWithAFailingStoreReportsEachValueAndNoSuccess)
{
    // The dialog is created while writes still work, so the first run's own write of Times is not
    // among the failures counted below.
    TForm2& form = CreateSettingsDialog();
    // The store can be read but no longer written.
    registry.RefuseWrites();

    // Save tries each of its four values even after one has failed, hence four identical messages,
    // and the confirmation is left out.
    form.Button2->Click();
    EXPECT_EQ(messages.messages,
              std::vector<std::string>(4, "info: レジストリーに書き込めませんわ"));

    messages.messages.clear();
    form.Close();
    EXPECT_EQ(messages.messages.size(), 4u) << "the close writes again, also without success";
    EXPECT_TRUE(Application->Terminated()) << "the close is not refused";
}

// A stored text that cannot be read ends the load there; the dialog opens in
// its design state and only what was loaded, or is changed, is written back.
TEST_F(ConfigTest, ABadStoredValueLeavesTheDesignStateAndKeepsTheUnreadTexts)
{
    // The values load in this order. Times and FontSize are read, FontColor fails, and ScreenColor
    // and SoundSw are never reached.
    TForm2& form = CreateSettingsDialog({{"Times", "3"},
                                         {"FontSize", "30"},
                                         {"FontColor", "red"},
                                         {"ScreenColor", "255"},
                                         {"SoundSw", "1"}});
    EXPECT_EQ(messages.messages,
              std::vector<std::string>{"error: 'red' は浮動小数点数ではありません"});
    EXPECT_FALSE(form.CheckBox1->Checked());
    // FontSize 30 was loaded, yet the label keeps its design text 9: the controls are filled only
    // after a complete load.
    EXPECT_EQ(form.Label2->Caption(), "9");
    EXPECT_EQ(form.Shape1->Pen()->Color(), clWhite);
    EXPECT_EQ(form.Shape2->Pen()->Color(), clBlack);
    EXPECT_EQ(form.Shape3->Pen()->Color(), clBlack);
    EXPECT_EQ(form.Label5->Font()->Color(), clWhite);

    ShowDialog();
    // ScreenColor was never read, but choosing a colour makes it a value to write: 0x00FF00 is
    // 65280 and replaces 255. SoundSw stays 1 in the store although its box is unticked.
    dialogs.AcceptColor(0x00FF00);
    ClickOn(form.Shape2);
    messages.messages.clear();
    form.Close();
    EXPECT_EQ(registry.NoctaValues(), (Values{{"Times", "3"},
                                              {"FontSize", "30"},
                                              {"FontColor", "red"},
                                              {"ScreenColor", "65280"},
                                              {"SoundSw", "1"}}));
    EXPECT_TRUE(messages.messages.empty());
}

// Times is read first, so its failure leaves nothing loaded. With no value loaded or changed, Save
// has nothing to write, and FontSize 30 survives unread.
TEST_F(ConfigTest, AnUnreadableTimesKeepsEveryStoredValue)
{
    TForm2& form = CreateSettingsDialog({{"Times", "x"}, {"FontSize", "30"}});
    EXPECT_EQ(messages.messages, std::vector<std::string>{"error: 'x' は整数ではありません"});
    messages.messages.clear();
    form.Button2->Click();
    EXPECT_EQ(registry.NoctaValues(), (Values{{"Times", "x"}, {"FontSize", "30"}}));
    EXPECT_EQ(messages.messages,
              std::vector<std::string>{"info: 保存できる設定がないので、何も保存しませんでしたわ"})
        << "Save stored nothing, so it says so rather than confirming";
}

TEST_F(ConfigTest, TheSaveButtonLiesBeyondTheClientWidthBehindScrollBars)
{
    TForm2& form = CreateSettingsDialog();
    ShowDialog();
    const TScrollBarState horizontal = form.HorzScrollBar();
    const TScrollBarState vertical = form.VertScrollBar();
    EXPECT_TRUE(horizontal.Visible);
    // The range reaches the far edge of the content, 328 + 49 = 377, well past the client width of
    // 311.
    EXPECT_EQ(horizontal.Range, 328 + 49);
    EXPECT_EQ(horizontal.Position, 0);
    EXPECT_TRUE(vertical.Visible) << "the horizontal bar leaves too little room for GroupBox3";
    // The content ends at 136 + 41 = 177, which would fit the client height of 185. The horizontal
    // bar takes more than the 8 pixels to spare, so a vertical bar appears too.
    EXPECT_EQ(vertical.Range, 136 + 41);
    EXPECT_GE(form.Button2->Left(), form.VisibleClientWidth());
    EXPECT_TRUE(form.Button2->Enabled());
    EXPECT_FALSE(form.RadioGroup1->Visible());
    EXPECT_FALSE(form.RadioGroup1->Enabled());
}

TEST_F(ConfigTest, TabGoesThroughEachParentInOrderAndScrollsTheSaveButtonIntoView)
{
    TForm2& form = CreateSettingsDialog();
    ShowDialog();
    form.Button1->SetFocus();
    Application->ProcessMessages();
    // The recorded order depends on starting from Button1. Without the focus there, each later
    // entry would be shifted.
    ASSERT_TRUE(form.Button1->Focused());

    std::vector<String> order;
    // There are five tab stops, so the sixth press shows that the order wraps round to Button2.
    for (int press = 0; press < 6; ++press) {
        platform::testing::KeyPress(form, platform::testing::kKeyTab);
        // A press that focuses none of these controls records nothing, so a stray stop shows up as
        // a shorter list.
        for (TWinControl* control : std::initializer_list<TWinControl*>{
                 form.Button1, form.Button2, form.CheckBox1, form.RadioButton1, form.RadioButton2,
                 form.Button3})
            if (control->Focused()) order.push_back(control->Name());
        if (form.Button2->Focused()) {
            // Left is counted in the scrolled content and does not change with scrolling, so the
            // bar's position is subtracted to get where the button appears.
            const int left = form.Button2->Left() - form.HorzScrollBar().Position;
            EXPECT_GE(left, 0);
            EXPECT_LE(left + form.Button2->Width(), form.VisibleClientWidth());
        }
    }
    // The clipped radio button takes the focus unseen; its unchecked sibling
    // is no tab stop; the hidden radio group is passed over.
    EXPECT_EQ(order, (std::vector<String>{"Button2", "CheckBox1", "RadioButton1", "Button3",
                                          "Button1", "Button2"}));
}

}  // namespace
}  // namespace nocta::test

namespace nocta::test {
namespace {

// SIGTERM and its kin close the dialog as its close box does, also while the
// about box is up over it: the four values are stored and the program ends.
TEST_F(ConfigTest, ATerminationSignalClosesTheDialogAsItsCloseBoxDoes)
{
    // Only two values are stored. The close fills in the dialog defaults for the other three, as
    // on a first run, and leaves Times at 2.
    TForm2& form = CreateSettingsDialog({{"Times", "2"}, {"FontSize", "30"}});
    ShowDialog();
    bool aboutBoxWasUp = false;
    // The action is set up before the click on Button3, because that click does not return while
    // the about box is up.
    WhileModal user([&] {
        aboutBoxWasUp = AboutBox && AboutBox->Visible();
#ifdef _WIN32
        // What the end of the session does on Windows.
        platform::RequestTermination();
#else
        ::raise(SIGTERM);
#endif
    });
    ClickOn(form.Button3);  // returns once the about box's loop has ended
    // Termination is state of the whole process, so it is reset here before a later test can meet
    // it.
    platform::ResetTerminationForTesting();
    EXPECT_TRUE(aboutBoxWasUp);
    // One run means that the single signal ended both the about box and the dialog beneath it.
    EXPECT_EQ(user.runs, 1);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(registry.NoctaValues(), (Values{{"Times", "2"},
                                              {"FontSize", "30"},
                                              {"FontColor", "16777215"},
                                              {"ScreenColor", "0"},
                                              {"SoundSw", "0"}}));
}

}  // namespace
}  // namespace nocta::test
