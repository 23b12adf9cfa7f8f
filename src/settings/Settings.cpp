#include "Settings.h"

#include <cmath>
#include <limits>
#include <memory>

#include "Dialogs.h"
#include "Registry.h"

namespace settings {
namespace {

constexpr int32_t White = 16777215;
constexpr int32_t Black = 0;

// A stored colour text as the single-precision value the record holds. A
// number beyond the single range has no such value: holding it as infinity
// would be written back as a text that no later load accepts, so it fails
// to load like any other text that is not a colour.
float ColourFromText(const String& text)
{
    const float colour = ToSingle(StrToFloat(text));
    if (std::isinf(colour)) throw EConvertError("'" + text + "' は単精度浮動小数点数の範囲外です");
    return colour;
}

std::unique_ptr<TRegistry> NewRegistry()
{
    auto registry = std::make_unique<TRegistry>();
    registry->RootKey = HKEY_CURRENT_USER;
    return registry;
}

}  // namespace

void ReadSetting(TSettings& record, const RuleSet& rules, const String& name)
{
    const auto registry = NewRegistry();
    if (!registry->OpenKey(KeyPath, false)) return;
    // Read before the name is looked at, and parse before assigning, so that
    // a failed conversion leaves the field as it was.
    const String text = registry->ReadString(name);
    if (name == "FontSize") {
        record.FontSize = text.empty() ? rules.missingFontSize : StrToInt(text);
    } else if (name == "FontColor") {
        record.FontColor = text.empty() ? static_cast<float>(White) : ColourFromText(text);
    } else if (name == "ScreenColor") {
        record.ScreenColor = text.empty() ? static_cast<float>(Black) : ColourFromText(text);
    } else if (name == "Times") {
        if (text.empty() || (rules.times32000IsMissing && text == "32000")) {
            record.Times = 0;
            record.FontColor = static_cast<float>(White);
            if (rules.missingTimesResetsScreenColor) record.ScreenColor = static_cast<float>(Black);
        } else {
            record.Times = StrToInt(text);
        }
    } else if (name == "SoundSw") {
        record.SoundSw = text.empty() ? rules.missingSoundSw : StrToInt(text);
    }
    registry->CloseKey();
}

bool WriteSetting(const String& name, const String& text)
{
    const auto registry = NewRegistry();
    // A key that cannot be opened or created loses the value just as a failed
    // write does, so the user hears of it the same way.
    if (!registry->OpenKey(KeyPath, true)) {
        ShowMessage(WriteFailedMessage);
        return false;
    }
    bool written = true;
    try {
        registry->WriteString(name, text);
    } catch (const std::exception&) {
        ShowMessage(WriteFailedMessage);
        written = false;
    }
    registry->CloseKey();
    return written;
}

String ColourText(float colour)
{
    return FloatToStr(static_cast<double>(colour));
}

float ToSingle(double value) noexcept
{
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // Half a unit beyond the largest single: from here on, rounding to
    // nearest gives infinity.
    constexpr double overflow = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(value) <= double{largest}) return static_cast<float>(value);
    if (std::fabs(value) < overflow) return value > 0 ? largest : -largest;
    return value > 0 ? infinity : -infinity;
}

}  // namespace settings
