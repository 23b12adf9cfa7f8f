#include "PlainScreen.h"

#include "Entry.h"
#include "Settings.h"

TPlainScreen* PlainScreen = nullptr;

namespace {

// The stored screen colour, read by the saver's rules; black when it cannot
// be read (the saver that counts has already said why).
TColor StoredScreenColour()
{
    TSettings stored;
    try {
        settings::ReadSetting(stored, settings::SaverRules, "ScreenColor");
    } catch (const Exception&) {
        stored.ScreenColor = 0;
    }
    return Trunc(stored.ScreenColor);
}

}  // namespace

TPlainScreen::TPlainScreen(TComponent* Owner) : TForm(Owner)
{
    SetBorderStyle(bsNone);
    SetBounds(0, 0, Screen->Width(), Screen->Height());
    SetColor(StoredScreenColour());
}

int RunPlainScreen(HWND window)
{
    Application->Initialize();
    try {
        if (!Application->SetHostWindow(window)) return ReportNoHostWindow(window);
        Application->CreateForm(PlainScreen);
        Application->Run();
    } catch (const Exception&) {
        // Nothing to tell: the host's screen is locked, and the module that
        // counts shows what there is to show.
    }
    return 0;
}
