// The saver window: a full-screen, topmost window in the screen colour with a
// white line drawing of a sheep and a caption under it. The counting tick
// (every ten seconds) and the intro captions (the first six seconds) run on
// its two timers.
#pragma once

#include <cstdint>

#include "ExtCtrls.h"
#include "Forms.h"
#include "Settings.h"
#include "StdCtrls.h"

class TForm1 : public TForm {
public:
    TLabel* Label1 = nullptr;  // the count caption
    TTimer* Timer1 = nullptr;  // the counting tick, every 10 s
    TLabel* Label2 = nullptr;  // the intro caption
    TTimer* Timer2 = nullptr;  // the intro steps, every second
    TImage* Image1 = nullptr;  // the visible sheep
    TImage* Image2 = nullptr;  // sprite: side view, standing
    TImage* Image3 = nullptr;  // sprite: from the front and above, head tilted
    TImage* Image4 = nullptr;  // sprite: rear view, looking back
    TImage* Image5 = nullptr;  // sprite: front view
    TImage* Image6 = nullptr;  // sprite: side view, mid-leap
    TPoint CursorOrigin;       // where the pointer was when the window was made
    int32_t SheepCount = 0;    // the count the next tick shows

    explicit TForm1(TComponent* Owner);

    void FormClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Timer1Timer(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void FormKeyUp(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormShow(TObject* Sender);
    void Timer2Timer(TObject* Sender);

    // A frame is drawn in two halves: the sprite into the frame bitmap, then
    // the bitmap into Image1, so that the tick can prepare the next frame
    // while the current one is on screen.
    void DrawSheepFrame(TBitmap& frameBitmap, const TRect& frameRect, TImage* sprite);
    void AssignSheepFrame(TBitmap& frameBitmap);
    void ShowSheepFrame(TBitmap& frameBitmap, const TRect& frameRect, TImage* sprite);

    static const platform::FormClass<TForm1> Class;
};

extern TForm1* Form1;

// The saver unit's own state, one copy per process.
namespace Unit1 {

extern TSettings Settings;
extern DWORD StartTick;        // GetTickCount when the window was created
extern uint8_t HalfMinuteCue;  // 1 from the start-of-minute cue to the half-minute one
extern int32_t IntroStep;      // intro steps done so far
// Whether Times was read: a stored count that could not be read is kept for
// the user rather than replaced by a count that started from nothing.
extern bool TimesLoaded;

// The saver's rules for the settings (see Settings.h).
void ReadSetting(const String& name);
bool WriteSetting(const String& name, const String& text);

// The captions the intro shows.
extern const char* const TitleText;
extern const char* const CreditsText;

}  // namespace Unit1
