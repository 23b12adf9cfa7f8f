/*
 * Runs the sheep-counting saver from start-up to close. The constructor reads the layout through
 * the Class table, then FormCreate loads the settings, places the controls and draws the first
 * sheep. From there Timer2Timer steps through the intro captions until it turns its own timer off,
 * while Timer1Timer makes the sheep jump, counts it and plays the clips. Moving the pointer,
 * clicking or releasing a key closes the form, and FormClose stores the number of runs. The
 * handlers share the settings record, the start tick, the cue flag and the intro step kept in
 * namespace Unit1.
 */
#include "Unit1.h"

#include <memory>

#include "WinApi.h"

TForm1* Form1 = nullptr;

namespace Unit1 {

TSettings Settings;
DWORD StartTick = 0;
uint8_t HalfMinuteCue = 0;
int32_t IntroStep = 0;
bool TimesLoaded = false;

void ReadSetting(const String& name)
{
    settings::ReadSetting(Settings, settings::SaverRules, name);
    // A key that cannot be opened returns without raising, so it too counts as loaded, with Times
    // still 0.
    if (name == "Times") TimesLoaded = true;  // reached only when the read did not raise
}

bool WriteSetting(const String& name, const String& text)
{
    return settings::WriteSetting(name, text);
}

const char* const TitleText = "不眠解消スクリーンセーバー\n\tミルカノン";
// The leading spaces belong to the layout: Timer2Timer centres the label as a whole, not its
// separate lines.
const char* const CreditsText =
    "           ミルカノン\n"
    "  Voice ＆ Sounds by 眠野　ゆめ\n"
    "Charactor Design by 綿貫　もこ\n"
    " Software Design by Kelvane";

}  // namespace Unit1

using namespace Unit1;

namespace {

constexpr int32_t kSpriteSize = 400;

// The 400 x 400, 16-colour bitmap a handler draws its frames in.
std::unique_ptr<TBitmap> CreateFrameBitmap()
{
    auto frameBitmap = std::make_unique<TBitmap>();
    frameBitmap->SetPixelFormat(pf4bit);
    frameBitmap->SetWidth(kSpriteSize);
    frameBitmap->SetHeight(kSpriteSize);
    return frameBitmap;
}

TRect FrameRectOf(const TBitmap& frameBitmap)
{
    return Rect(0, 0, frameBitmap.Width(), frameBitmap.Height());
}

// Without SND_ASYNC the call returns only when the clip has ended, and the thread handles no
// messages meanwhile. A frame meant to be seen during a clip must therefore be painted before this
// call.
void PlayClip(const char* name)
{
    PlaySoundA(name, GetModuleHandleA(nullptr), SND_RESOURCE);
}

}  // namespace

const platform::FormClass<TForm1> TForm1::Class =
    platform::FormClass<TForm1>("TFORM1")
        .Field("Label1", &TForm1::Label1)
        .Field("Timer1", &TForm1::Timer1)
        .Field("Label2", &TForm1::Label2)
        .Field("Timer2", &TForm1::Timer2)
        .Field("Image1", &TForm1::Image1)
        .Field("Image2", &TForm1::Image2)
        .Field("Image3", &TForm1::Image3)
        .Field("Image4", &TForm1::Image4)
        .Field("Image5", &TForm1::Image5)
        .Field("Image6", &TForm1::Image6)
        .Handler("FormClick", &TForm1::FormClick)
        .Handler("FormCreate", &TForm1::FormCreate)
        .Handler("FormClose", &TForm1::FormClose)
        .Handler("Timer1Timer", &TForm1::Timer1Timer)
        .Handler("FormDestroy", &TForm1::FormDestroy)
        .Handler("FormMouseMove", &TForm1::FormMouseMove)
        .Handler("FormKeyUp", &TForm1::FormKeyUp)
        .Handler("FormShow", &TForm1::FormShow)
        .Handler("Timer2Timer", &TForm1::Timer2Timer);

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    ReadLayout(Class);
    POINT position;
    GetCursorPos(&position);
    CursorOrigin = TPoint{position.x, position.y};
}

void TForm1::DrawSheepFrame(TBitmap& frameBitmap, const TRect& frameRect, TImage* sprite)
{
    frameBitmap.Canvas()->StretchDraw(frameRect, sprite->Picture()->Graphic());
}

void TForm1::AssignSheepFrame(TBitmap& frameBitmap)
{
    Image1->SetTransparent(true);
    Image1->Picture()->SetGraphic(&frameBitmap);
}

void TForm1::ShowSheepFrame(TBitmap& frameBitmap, const TRect& frameRect, TImage* sprite)
{
    DrawSheepFrame(frameBitmap, frameRect, sprite);
    AssignSheepFrame(frameBitmap);
}

void TForm1::FormCreate(TObject*)
{
    SetTop(0);
    SetLeft(0);
    SetWidth(Screen->Width());
    SetHeight(Screen->Height());
    SetBorderStyle(bsNone);

    // Times comes first because a missing count, or "32000", also resets both colours in the
    // record; read later, it would overwrite the stored colours.
    ReadSetting("Times");
    // Writing at once creates the key on a first run. Without it the reads below would find no key
    // and leave FontSize at 0 instead of the default 24.
    WriteSetting("Times", IntToStr(Settings.Times));
    ReadSetting("FontSize");
    ReadSetting("FontColor");
    ReadSetting("ScreenColor");
    ReadSetting("SoundSw");

    Label1->SetCaption(" ");
    Label1->Font()->SetSize(Settings.FontSize);
    // The colour is held as a float, which is exact for whole numbers up to 2^24, so white
    // (16777215) comes through unchanged.
    Label1->Font()->SetColor(Trunc(Settings.FontColor));
    Label2->Font()->SetColor(Label1->Font()->Color());
    SetColor(Trunc(Settings.ScreenColor));
    SheepCount = 1;
    StartTick = GetTickCount();
    ShowCursor(FALSE);

    // On a 1920 x 1080 screen the sheep's top is (1080 - 400) / 3 = 226, its left edge 760 and the
    // caption's top 576. The caption overlaps the frame's lowest 50 rows until the intro ends.
    if (Screen->Height() > 599) {
        Image1->SetTop((Screen->Height() - kSpriteSize) / 3);
        Label1->SetTop(Image1->Top() + 350);
    } else {
        Image1->SetTop(0);
        Label1->SetTop(Image1->Top() + 300);
    }
    Image1->SetLeft((Screen->Width() - kSpriteSize) / 2);
    Label2->SetTop(Label1->Top());

    const auto FrameBitmap = CreateFrameBitmap();
    ShowSheepFrame(*FrameBitmap, FrameRectOf(*FrameBitmap), Image5);
}

void TForm1::FormShow(TObject*)
{
    ShowWindow(Application->Handle(), SW_HIDE);
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, Screen->Width(), Screen->Height(), SWP_SHOWWINDOW);
}

void TForm1::FormMouseMove(TObject*, TShiftState, int X, int Y)
{
    // Client coordinates against a screen position: they agree because the
    // window starts at the screen's corner, so the move the system reports
    // under a resting pointer when the window appears does not close it.
    if (X != CursorOrigin.X || Y != CursorOrigin.Y) Close();
}

void TForm1::FormClick(TObject*)
{
    Close();
}

void TForm1::FormKeyUp(TObject*, WORD&, TShiftState)
{
    Close();
}

void TForm1::FormClose(TObject*, TCloseAction&)
{
    if (TimesLoaded) {
        // A run that loaded 31999 stores 32000; the next start reads that as 0, and its close
        // stores 1.
        if (Settings.Times == 32000) Settings.Times = 0;
        Settings.Times = settings::AddWrapping(Settings.Times, 1);
        WriteSetting("Times", IntToStr(Settings.Times));
    }
    // ShowCursor keeps a count, not a flag; this call balances the hide in FormCreate.
    ShowCursor(TRUE);
}

void TForm1::FormDestroy(TObject*)
{
    ShowCursor(TRUE);
}

void TForm1::Timer1Timer(TObject*)
{
    const auto FrameBitmap = CreateFrameBitmap();
    const TRect frameRect = FrameRectOf(*FrameBitmap);

    // The jump: standing, then half a second later leaping, with the caption
    // replaced while it is out of sight.
    ShowSheepFrame(*FrameBitmap, frameRect, Image2);
    // Sleep blocks the message loop, so the standing frame has to be painted first.
    Application->ProcessMessages();
    Sleep(500);
    DrawSheepFrame(*FrameBitmap, frameRect, Image6);
    const String caption = "ひつじが " + IntToStr(SheepCount) + " 匹";
    Label1->SetVisible(false);
    Label1->SetCaption(caption);
    AssignSheepFrame(*FrameBitmap);
    Application->ProcessMessages();

    // Shrink the caption until it is narrower than the window. The smaller
    // size stays for the ticks that follow. One point is the floor: below it
    // nothing gets narrower, and a window too narrow for any caption would
    // otherwise loop for ever.
    while (Label1->Width() >= Width() && Label1->Font()->Size() > 1)
        Label1->Font()->SetSize(Label1->Font()->Size() - 1);
    // Centring waits for the final font size, since the left edge depends on the label's width.
    Label1->SetLeft((Screen->Width() - Label1->Width()) / 2);
    Label1->SetVisible(true);
    Application->ProcessMessages();

    if (Settings.SoundSw == 1) PlayClip("MEE");

    // The voice cues follow the time since the window was made; the counter
    // wraps, and the difference is right across the wrap.
    const int32_t elapsed = static_cast<int32_t>(GetTickCount() - StartTick);
    const int32_t seconds = elapsed / 1000;
    const int32_t minutes = seconds / 60;
    const int32_t secondOfMinute = seconds % 60;

    if (Settings.SoundSw == 1) {
        // The flag allows one cue per half minute although several ticks fall in it. At 65 s
        // (minute 1, second 5) this branch plays and sets it; at 95 s (second 35) the other plays
        // and clears it. The minutes test keeps the first half minute silent.
        if (secondOfMinute < 30 && HalfMinuteCue == 0 && minutes > 0) {
            ShowSheepFrame(*FrameBitmap, frameRect, Image5);
            Application->ProcessMessages();
            PlayClip("V30");
            HalfMinuteCue = 1;
            ShowSheepFrame(*FrameBitmap, frameRect, Image3);
            Application->ProcessMessages();
        } else if (secondOfMinute >= 30 && HalfMinuteCue == 1) {
            ShowSheepFrame(*FrameBitmap, frameRect, Image4);
            Application->ProcessMessages();
            PlayClip("V60");
            HalfMinuteCue = 0;
        }
        if (SheepCount == 32000) PlayClip("V32K");
    }

    // Follows the 32000 test above, so that count is shown and cued before the next tick starts
    // again at 1.
    if (SheepCount >= 32000) SheepCount = 0;
    SheepCount = SheepCount + 1;
}

void TForm1::Timer2Timer(TObject*)
{
    switch (IntroStep) {
    case 0:
        Label2->SetCaption(TitleText);
        break;
    case 1:
    case 2:
    case 3:
    case 4:
        Label2->SetCaption(CreditsText);
        break;
    case 5:
        // Empties the picture until the next counting tick draws a sheep.
        Image1->Picture()->SetGraphic(nullptr);
        Label2->SetCaption("");
        if (Screen->Height() > 599)
            Label1->SetTop(Image1->Top() + 400);
        else
            Label1->SetTop(Image1->Top() + 350);
        // Ends the intro: steps 1 to 4 held the credits for four ticks, and this sixth tick is the
        // last.
        Timer2->SetEnabled(false);
        break;
    default:
        break;
    }
    Label2->SetLeft((Screen->Width() - Label2->Width()) / 2);
    Label2->SetVisible(true);
    Application->ProcessMessages();
    IntroStep = IntroStep + 1;
}
