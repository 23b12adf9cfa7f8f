// The settings dialog: the caption's font size, the caption and screen
// colours with a small preview, and the sound switch, stored on Save and
// whenever the dialog closes. Its About button alternates between the about
// box and the system's about dialog.
#pragma once

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Settings.h"
#include "StdCtrls.h"

class TForm2 : public TForm {
public:
    TGroupBox* GroupBox1 = nullptr;        // "文字設定"
    TGroupBox* GroupBox2 = nullptr;        // "画面設定"
    TLabel* Label3 = nullptr;              // "文字色"
    TLabel* Label4 = nullptr;              // "スクリーン色"
    TShape* Shape1 = nullptr;              // caption colour swatch
    TShape* Shape2 = nullptr;              // screen colour swatch
    TColorDialog* ColorDialog1 = nullptr;  // shared by both swatches
    TShape* Shape3 = nullptr;              // preview background
    TLabel* Label5 = nullptr;              // preview caption
    TLabel* Label1 = nullptr;              // "フォントサイズ　："
    TButton* Button1 = nullptr;            // "変更": the font dialog
    TFontDialog* FontDialog1 = nullptr;
    TLabel* Label2 = nullptr;        // the font size
    TButton* Button2 = nullptr;      // "保存"
    TGroupBox* GroupBox3 = nullptr;  // "効果"
    TCheckBox* CheckBox1 = nullptr;  // "サウンド"
    TButton* Button3 = nullptr;      // "About"
    TRadioGroup* RadioGroup1 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;

    explicit TForm2(TComponent* Owner);

    void FormCreate(TObject* Sender);
    void Shape1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label5MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void Button3Click(TObject* Sender);

    static const platform::FormClass<TForm2> Class;

private:
    // The four writes of Save and of a close, of the values there are to keep.
    struct WriteOutcome {
        int written = 0;      // values stored
        bool failed = false;  // a write failed, and has said so
    };
    WriteOutcome WriteSettings();
};

extern TForm2* Form2;

// The dialog unit's own state, one copy per process.
namespace Unit2 {

extern TSettings Settings;
// False: the next About click shows the about box; true: the system's dialog.
extern bool AboutToggle;

// Which of the four values the dialog writes back hold something to keep:
// loaded from the store, or changed by the user since. After a load that
// failed part-way the others are not written, so that a stored text that
// could not be read stays for the user to see rather than becoming a zero.
struct KnownValues {
    bool FontSize = false;
    bool FontColor = false;
    bool ScreenColor = false;
    bool SoundSw = false;
};
extern KnownValues Known;

// The dialog's rules for the settings (see Settings.h).
void ReadSetting(const String& name);
bool WriteSetting(const String& name, const String& text);

// What Save confirms: that the values were stored, or that there was
// nothing to store (a load that failed, and nothing changed since).
extern const char* const SavedMessage;
extern const char* const NothingToSaveMessage;

// What the system's about dialog shows.
extern const char* const SystemAboutTitle;
extern const char* const SystemAboutText;

}  // namespace Unit2
