/*
 * Runs the settings dialog: creation loads the stored values into the shared Settings record, the
 * swatches, font button and sound box change that record and the preview, and Save or closing
 * writes it back. Each of the four values the user can edit has a flag in Known, which turns true
 * on a successful read or a user's change. WriteSettings skips a value whose flag is still false,
 * so the reads have to come before the writes. Reads may raise, while writes answer true or false.
 */
#include "Unit2.h"

#include "Unit3.h"
#include "WinApi.h"

TForm2* Form2 = nullptr;

namespace Unit2 {

TSettings Settings;
bool AboutToggle = false;
KnownValues Known;

// An exception from the read passes straight to the caller with the flag still false. Times
// matches no branch, since WriteSettings does not store it.
void ReadSetting(const String& name)
{
    settings::ReadSetting(Settings, settings::DialogRules, name);
    // Reached only when the read did not raise.
    if (name == "FontSize")
        Known.FontSize = true;
    else if (name == "FontColor")
        Known.FontColor = true;
    else if (name == "ScreenColor")
        Known.ScreenColor = true;
    else if (name == "SoundSw")
        Known.SoundSw = true;
}

bool WriteSetting(const String& name, const String& text)
{
    return settings::WriteSetting(name, text);
}

const char* const SavedMessage = "設定を保存しました";
const char* const NothingToSaveMessage = "保存できる設定がないので、何も保存しませんでしたわ";

// By ShellAbout's convention the '#' splits this text: the first part goes in the title bar, the
// second in the dialog's first line.
const char* const SystemAboutTitle = "ミルカノンのバージョン情報#ミルカノン [For Windows]";
const char* const SystemAboutText =
    "不眠解消スクリーンセーバー  Ver. 0.25\n"
    "Copyright (C) 2004 Kelvane 開発チーム";

}  // namespace Unit2

using namespace Unit2;

// The names are plain strings, so the compiler does not notice when one no longer matches the
// layout.
const platform::FormClass<TForm2> TForm2::Class =
    platform::FormClass<TForm2>("TFORM2")
        .Field("GroupBox1", &TForm2::GroupBox1)
        .Field("GroupBox2", &TForm2::GroupBox2)
        .Field("Label3", &TForm2::Label3)
        .Field("Label4", &TForm2::Label4)
        .Field("Shape1", &TForm2::Shape1)
        .Field("Shape2", &TForm2::Shape2)
        .Field("ColorDialog1", &TForm2::ColorDialog1)
        .Field("Shape3", &TForm2::Shape3)
        .Field("Label5", &TForm2::Label5)
        .Field("Label1", &TForm2::Label1)
        .Field("Button1", &TForm2::Button1)
        .Field("FontDialog1", &TForm2::FontDialog1)
        .Field("Label2", &TForm2::Label2)
        .Field("Button2", &TForm2::Button2)
        .Field("GroupBox3", &TForm2::GroupBox3)
        .Field("CheckBox1", &TForm2::CheckBox1)
        .Field("Button3", &TForm2::Button3)
        .Field("RadioGroup1", &TForm2::RadioGroup1)
        .Field("RadioButton1", &TForm2::RadioButton1)
        .Field("RadioButton2", &TForm2::RadioButton2)
        .Handler("FormCreate", &TForm2::FormCreate)
        .Handler("Shape1MouseUp", &TForm2::Shape1MouseUp)
        .Handler("Shape2MouseUp", &TForm2::Shape2MouseUp)
        .Handler("Label1MouseUp", &TForm2::Label1MouseUp)
        .Handler("Label5MouseUp", &TForm2::Label5MouseUp)
        .Handler("Button1Click", &TForm2::Button1Click)
        .Handler("Button2Click", &TForm2::Button2Click)
        .Handler("CheckBox1Click", &TForm2::CheckBox1Click)
        .Handler("FormCloseQuery", &TForm2::FormCloseQuery)
        .Handler("Button3Click", &TForm2::Button3Click);

TForm2::TForm2(TComponent* Owner) : TForm(Owner)
{
    ReadLayout(Class);
}

void TForm2::FormCreate(TObject*)
{
    SetCaption("ミルカノン設定");
    SetTop((Screen->Height() - Height()) / 2);
    SetLeft((Screen->Width() - Width()) / 2);

    ReadSetting("Times");
    WriteSetting("Times", IntToStr(Settings.Times));
    // A read that raises ends the handler. If FontColor cannot be read, only FontSize is marked
    // known, and the later reads and the display updates below are skipped.
    ReadSetting("FontSize");
    ReadSetting("FontColor");
    ReadSetting("ScreenColor");
    ReadSetting("SoundSw");

    // Ticking raises the box's click, which sets SoundSw to the 1 it holds.
    CheckBox1->SetChecked(Settings.SoundSw == 1);
    Label2->SetCaption(IntToStr(Settings.FontSize));
    Shape1->Pen()->SetColor(Trunc(Settings.FontColor));
    Shape2->Pen()->SetColor(Trunc(Settings.ScreenColor));
    Label5->Font()->SetColor(Trunc(Settings.FontColor));
    Shape3->Pen()->SetColor(Trunc(Settings.ScreenColor));
}

void TForm2::Shape1MouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!ColorDialog1->Execute()) return;
    Shape1->Pen()->SetColor(ColorDialog1->Color());
    // A float holds whole numbers exactly up to 16777216, so a colour up to 0xFFFFFF (16777215)
    // comes back unchanged from Trunc.
    Settings.FontColor = float(Shape1->Pen()->Color());
    Known.FontColor = true;
    Label1->Font()->SetColor(Trunc(Settings.FontColor));
    Label5->Font()->SetColor(Trunc(Settings.FontColor));
}

void TForm2::Shape2MouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (!ColorDialog1->Execute()) return;
    Shape2->Pen()->SetColor(ColorDialog1->Color());
    Settings.ScreenColor = float(Shape2->Pen()->Color());
    Known.ScreenColor = true;
    Shape3->Pen()->SetColor(Trunc(Settings.ScreenColor));
}

void TForm2::Label1MouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

void TForm2::Label5MouseUp(TObject*, TMouseButton, TShiftState, int, int) {}

void TForm2::Button1Click(TObject*)
{
    if (!FontDialog1->Execute()) return;
    Label1->Font()->Assign(*FontDialog1->Font());
    Settings.FontSize = FontDialog1->Font()->Size();
    Known.FontSize = true;
    // The label takes on the chosen font but goes back to size 9, so a chosen size of 40 shows
    // only as the number in Label2.
    Label1->Font()->SetSize(9);
    Label2->SetCaption(IntToStr(Settings.FontSize));
    Label5->Font()->SetColor(Trunc(Settings.FontColor));
    Label5->Font()->SetSize(9);
}

// A failed write does not stop the ones after it: three stored and one refused gives written = 3
// and failed = true, and Save then shows no confirmation.
TForm2::WriteOutcome TForm2::WriteSettings()
{
    WriteOutcome outcome;
    const auto write = [&](bool known, const char* name, const String& text) {
        // An unknown value counts as neither written nor failed.
        if (!known) return;
        if (WriteSetting(name, text))
            ++outcome.written;
        else
            outcome.failed = true;
    };
    write(Known.FontSize, "FontSize", IntToStr(Settings.FontSize));
    write(Known.FontColor, "FontColor", settings::ColourText(Settings.FontColor));
    write(Known.ScreenColor, "ScreenColor", settings::ColourText(Settings.ScreenColor));
    write(Known.SoundSw, "SoundSw", IntToStr(Settings.SoundSw));
    return outcome;
}

void TForm2::Button2Click(TObject*)
{
    const WriteOutcome outcome = WriteSettings();
    // A failed write has said so itself; confirming then would be untrue.
    if (outcome.failed) return;
    ShowMessage(outcome.written > 0 ? SavedMessage : NothingToSaveMessage);
}

void TForm2::CheckBox1Click(TObject*)
{
    Settings.SoundSw = CheckBox1->Checked() ? 1 : 0;
    Known.SoundSw = true;
}

void TForm2::FormCloseQuery(TObject*, bool&)
{
    // The outcome is dropped and CanClose is left alone, so a failed write does not keep the
    // dialog open.
    WriteSettings();
}

void TForm2::Button3Click(TObject*)
{
    if (!AboutToggle) {
        Application->CreateForm(AboutBox);
        // Flipped only after CreateForm has returned, which is after the modal about box has
        // closed; if CreateForm raises, the next click tries the about box again.
        AboutToggle = true;
    } else {
        ShellAboutA(Handle(), SystemAboutTitle, SystemAboutText, nullptr);
        AboutToggle = false;
    }
}
