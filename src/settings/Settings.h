// The settings store: five values under HKCU\software\Kelvane\Nocta, loaded
// into a unit's own record by that unit's rule set.
//
// A unit holds its own record and reads and writes through this one set of
// mechanics with its own rules:
//
//   static TSettings Settings;
//   settings::ReadSetting(Settings, settings::SaverRules, "Times");
//   settings::WriteSetting("Times", IntToStr(Settings.Times));
//   settings::WriteSetting("FontColor", settings::ColourText(Settings.FontColor));
//   Pen->Color = Trunc(Settings.FontColor);
//   Settings.Times = settings::AddWrapping(Settings.Times, 1);
#pragma once

#include <cstdint>

#include "SysUtils.h"

// The persisted values, in their declared order.
struct TSettings {
    int32_t FontSize = 0;   // caption font size in points
    int32_t Times = 0;      // completed saver runs
    float FontColor = 0;    // caption colour number, 0x00BBGGRR
    float ScreenColor = 0;  // screen colour number
    int32_t SoundSw = 0;    // 1 = sound on, anything else off
};

namespace settings {

inline constexpr const char* KeyPath = "\\software\\Kelvane\\Nocta";
inline constexpr const char* WriteFailedMessage = "レジストリーに書き込めませんわ";

// Where the saver's reader and the dialog's reader differ.
struct RuleSet {
    int32_t missingFontSize;
    int32_t missingSoundSw;
    bool times32000IsMissing;            // "32000" exactly reads as no runs yet
    bool missingTimesResetsScreenColor;  // no runs yet also means a black screen
};
inline constexpr RuleSet SaverRules{24, 1, true, true};
inline constexpr RuleSet DialogRules{72, 0, false, false};

// Loads the value `name` (exact, case-sensitive; other names change nothing)
// into `record` by `rules`. Raises EConvertError for a text that is not a
// number and ERegistryException for a value that is not text; the field then
// keeps what it held. A key that cannot be opened changes nothing.
void ReadSetting(TSettings& record, const RuleSet& rules, const String& name);

// Writes `text` as the REG_SZ value `name`. When the key cannot be opened or
// created, or the write fails, shows "レジストリーに書き込めませんわ" and
// returns false; true when the value was written.
bool WriteSetting(const String& name, const String& text);

// The text a colour number is stored as: FloatToStr of the value widened to
// double, plain digits for a whole number (16777215, 0).
String ColourText(float colour);

// The single-precision value nearest to `value`. Beyond the single range it
// gives the infinity of that sign, as the hardware conversion does.
float ToSingle(double value) noexcept;

// a + b in 32-bit two's complement: INT32_MAX + 1 gives INT32_MIN, as the
// 32-bit addition of the running system does, without undefined behaviour.
constexpr int32_t AddWrapping(int32_t a, int32_t b) noexcept
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace settings
