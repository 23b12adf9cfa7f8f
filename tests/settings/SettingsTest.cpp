/*
 * Checks how stored texts become a settings record and how they are written back, under the rules
 * of both the saver and the dialog. Tests that read plant text with StoreValues where they need
 * any, take it in through Load or a single ReadSetting, then compare the record, the stored text
 * or the error raised. The store has to be filled before the read, and a fresh record for each
 * read keeps old fields from passing as results. The arithmetic tests at the end call the helpers
 * directly and use no store.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "SettingsTestSupport.h"

namespace {

// Runs each EachUnit test once per unit. The generated names must be unique and made of characters
// that a test name allows.
INSTANTIATE_TEST_SUITE_P(Units, EachUnit, testing::Values(kSaver, kDialog),
                         [](const auto& testInfo) { return std::string(testInfo.param.unit); });

TEST_P(EachUnit, AUserWithNoKeyGetsTheDefaultsAndTheKey)
{
    TSettings record;
    // Nothing is stored beforehand, so the "0" found under Times below was written by Load itself.
    Load(record, GetParam().rules);
    EXPECT_EQ(record.Times, 0);
    EXPECT_EQ(record.FontSize, GetParam().fontSize);
    EXPECT_EQ(record.FontColor, 16777215.0f);
    EXPECT_EQ(record.ScreenColor, 0.0f);
    EXPECT_EQ(record.SoundSw, GetParam().soundSw);
    EXPECT_EQ(Stored("Times"), "0");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_P(EachUnit, EmptyTextReadsLikeAMissingValue)
{
    StoreValues(
        "\"Times\"=\"\"\n\"FontSize\"=\"\"\n\"FontColor\"=\"\"\n\"ScreenColor\"=\"\"\n"
        "\"SoundSw\"=\"\"\n");
    TSettings fromEmpty;
    Load(fromEmpty, GetParam().rules);
    // No values this time, against five empty ones above; both loads use the same rules.
    StoreValues("");
    TSettings fromMissing;
    Load(fromMissing, GetParam().rules);
    EXPECT_EQ(std::tie(fromEmpty.FontSize, fromEmpty.Times, fromEmpty.FontColor,
                       fromEmpty.ScreenColor, fromEmpty.SoundSw),
              std::tie(fromMissing.FontSize, fromMissing.Times, fromMissing.FontColor,
                       fromMissing.ScreenColor, fromMissing.SoundSw));
    // Pins the shared result to the unit's default, since two loads that both left zeros would
    // also compare equal.
    EXPECT_EQ(fromEmpty.FontSize, GetParam().fontSize);
}

TEST_P(EachUnit, ValueNamesMatchExactly)
{
    StoreValues("\"FontSize\"=\"30\"\n");
    TSettings record;
    // A name in another case and an unknown name are both passed over without an error, and the
    // field keeps its initial 0. Key paths differ: they match whatever their case.
    settings::ReadSetting(record, GetParam().rules, "fontsize");
    settings::ReadSetting(record, GetParam().rules, "Colour");
    EXPECT_EQ(record.FontSize, 0);
    settings::ReadSetting(record, GetParam().rules, "FontSize");
    EXPECT_EQ(record.FontSize, 30);
}

TEST_P(EachUnit, ARegDwordValueIsATypeError)
{
    // The dword is hexadecimal 18, or 24, so a value wrongly taken would show against the 11 set
    // below.
    StoreValues("\"FontSize\"=dword:00000018\n");
    TSettings record;
    record.FontSize = 11;
    try {
        settings::ReadSetting(record, GetParam().rules, "FontSize");
        FAIL() << "read a REG_DWORD as text";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "'FontSize' のデータ型が不正です");
    }
    EXPECT_EQ(record.FontSize, 11);
}

// A text the unit cannot take raises the conversion's error, which names it,
// and leaves the whole record as it was: the integers take decimal numbers
// only, the colours numbers that a single can hold. (Held as infinity, a colour
// would be written back as a text that no later load accepts.)
TEST_P(EachUnit, ATextThatIsNotAValueOfItsKindRaisesAndKeepsTheRecord)
{
    struct Case {
        const char* name;
        const char* stored;
        const char* message;
    };
    // "24.0" is refused although it is a whole number. "1e308" still fits a double, so only the
    // range of a single rules it out.
    const Case cases[] = {
        {"SoundSw", "on", "'on' は整数ではありません"},
        {"FontSize", "big", "'big' は整数ではありません"},
        {"FontSize", "24.0", "'24.0' は整数ではありません"},
        {"ScreenColor", "black", "'black' は浮動小数点数ではありません"},
        {"FontColor", "0xFF", "'0xFF' は浮動小数点数ではありません"},
        {"FontColor", "1e39", "'1e39' は単精度浮動小数点数の範囲外です"},
        {"FontColor", "-1e39", "'-1e39' は単精度浮動小数点数の範囲外です"},
        {"ScreenColor", "1e308", "'1e308' は単精度浮動小数点数の範囲外です"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.stored);
        StoreValues("\"" + std::string(c.name) + "\"=\"" + c.stored + "\"\n");
        TSettings record;
        // Every field starts nonzero, so a failed read that cleared or reset one of them would
        // show.
        record.Times = 7;
        record.FontSize = 11;
        record.FontColor = 255.0f;
        record.ScreenColor = 5.0f;
        record.SoundSw = 1;
        try {
            settings::ReadSetting(record, GetParam().rules, c.name);
            // Unlike FAIL, this does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << "it was taken";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        EXPECT_EQ(std::tie(record.Times, record.FontSize, record.FontColor, record.ScreenColor,
                           record.SoundSw),
                  std::make_tuple(7, 11, 255.0f, 5.0f, 1));
    }
}

TEST_P(EachUnit, SoundSwTwoIsKeptAndIsNotOn)
{
    StoreValues("\"SoundSw\"=\"2\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "SoundSw");
    // The 2 is not normalised to 1 on reading, and it goes back as "2".
    EXPECT_EQ(record.SoundSw, 2);
    EXPECT_TRUE(settings::WriteSetting("SoundSw", IntToStr(record.SoundSw)));
    EXPECT_EQ(Stored("SoundSw"), "2");
}

// A colour loads as the single nearest its text, and truncates as that single
// does: beyond 2^24 singles are two apart (16777219 lies halfway between
// 16777218 and 16777220 and rounds to the even one), beyond the integers the
// truncation is the indefinite value, and just past the largest single still
// rounds to it, as every nearer value does. What is written back is the
// single, so the next load reads the same.
TEST_P(EachUnit, AColourLoadsAsTheNearestSingleAndIsWrittenBackAsLoaded)
{
    struct Case {
        const char* name;
        const char* stored;
        float loaded;
        int32_t truncated;
    };
    constexpr float largest = std::numeric_limits<float>::max();
    // Truncation goes toward zero: 255.9 gives 255 and -0.5 gives 0, not -1. 1e10 is past
    // 2147483647, so it gives the lowest 32-bit integer. The largest single is about
    // 3.40282347e38, and texts round down to it until about 3.40282357e38.
    const Case cases[] = {
        {"FontColor", "255.9", 255.9f, 255},
        {"ScreenColor", "16777219", 16777220.0f, 16777220},
        {"FontColor", "1e10", 1e10f, std::numeric_limits<int32_t>::min()},
        {"ScreenColor", "3.40282356e38", largest, std::numeric_limits<int32_t>::min()},
        {"FontColor", "-0.5", -0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.stored);
        StoreValues("\"" + std::string(c.name) + "\"=\"" + c.stored + "\"\n");
        TSettings record;
        settings::ReadSetting(record, GetParam().rules, c.name);
        // Any name but FontColor is taken as ScreenColor, so a new case must use one of these two.
        const float loaded =
            std::string(c.name) == "FontColor" ? record.FontColor : record.ScreenColor;
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(Trunc(loaded), c.truncated);

        EXPECT_TRUE(settings::WriteSetting(c.name, settings::ColourText(loaded)));
        TSettings again;
        settings::ReadSetting(again, GetParam().rules, c.name);
        EXPECT_EQ(std::string(c.name) == "FontColor" ? again.FontColor : again.ScreenColor,
                  c.loaded)
            << "written back as " << Stored(c.name);
    }
    // The loop compares numbers only; this pins the text itself, which is the rounded value and
    // not the one first stored.
    StoreValues("\"ScreenColor\"=\"16777219\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "ScreenColor");
    EXPECT_TRUE(settings::WriteSetting("ScreenColor", settings::ColourText(record.ScreenColor)));
    EXPECT_EQ(Stored("ScreenColor"), "16777220");
}

struct TimesCase {
    const char* name;
    UnitRules unit;
    const char* stored;
    int32_t times;
    const char* writtenBack;
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const TimesCase& c, std::ostream* os)
{
    *os << c.name;
}

class TimesRule : public SettingsStore, public testing::WithParamInterface<TimesCase> {};

TEST_P(TimesRule, ReadsAndWritesBack)
{
    StoreValues("\"Times\"=\"" + std::string(GetParam().stored) + "\"\n");
    TSettings record;
    // Load also stores Times again, so the test needs no write of its own: "$10" is read as 16 and
    // comes back as "16".
    Load(record, GetParam().unit.rules);
    EXPECT_EQ(record.Times, GetParam().times);
    EXPECT_EQ(Stored("Times"), GetParam().writtenBack);
}

// The saver turns "32000" into 0 but keeps "032000" as 32000, so its reset goes by the text and
// not by the number. The dialog has no such reset.
INSTANTIATE_TEST_SUITE_P(Texts, TimesRule,
                         testing::Values(TimesCase{"Saver32000", kSaver, "32000", 0, "0"},
                                         TimesCase{"Dialog32000", kDialog, "32000", 32000, "32000"},
                                         TimesCase{"Saver032000", kSaver, "032000", 32000, "32000"},
                                         TimesCase{"Dialog032000", kDialog, "032000", 32000,
                                                   "32000"},
                                         TimesCase{"SaverNegative", kSaver, "-5", -5, "-5"},
                                         TimesCase{"SaverHex", kSaver, "$10", 16, "16"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// No runs yet resets the colours: both units whiten the caption, only the
// saver blackens the screen. A later colour read replaces either.
TEST_F(SettingsStore, NoRunsYetResetsTheColoursByTheUnitsRules)
{
    StoreValues("");
    // The second field is Times: starting at 9, it shows that the missing value was read as 0. The
    // colours 1 and 2 differ from each other and from the reset values.
    TSettings saver{0, 9, 1.0f, 2.0f, 0};
    TSettings dialog = saver;
    settings::ReadSetting(saver, settings::SaverRules, "Times");
    settings::ReadSetting(dialog, settings::DialogRules, "Times");
    EXPECT_EQ(std::tie(saver.Times, saver.FontColor, saver.ScreenColor),
              std::make_tuple(0, 16777215.0f, 0.0f));
    EXPECT_EQ(std::tie(dialog.Times, dialog.FontColor, dialog.ScreenColor),
              std::make_tuple(0, 16777215.0f, 2.0f));

    // With a count other than 0, both colours stay as they were.
    StoreValues("\"Times\"=\"12\"\n");
    TSettings counted{0, 0, 1.0f, 2.0f, 0};
    settings::ReadSetting(counted, settings::SaverRules, "Times");
    EXPECT_EQ(std::tie(counted.Times, counted.FontColor, counted.ScreenColor),
              std::make_tuple(12, 1.0f, 2.0f));
}

TEST_F(SettingsStore, AWriteThatWorksSaysSoQuietly)
{
    EXPECT_TRUE(settings::WriteSetting("FontColor", settings::ColourText(16777215.0f)));
    EXPECT_TRUE(settings::WriteSetting("ScreenColor", settings::ColourText(0.0f)));
    // Colours are stored as plain whole numbers, without a decimal point or an exponent.
    EXPECT_EQ(Stored("FontColor"), "16777215");
    EXPECT_EQ(Stored("ScreenColor"), "0");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST(SettingsArithmetic, TimesWrapsAsThe32BitAdditionDoes)
{
    EXPECT_EQ(settings::AddWrapping(0, 1), 1);
    EXPECT_EQ(settings::AddWrapping(-1, 1), 0);
    // A plain signed addition would overflow here, which C++ leaves undefined; the helper must
    // give -2147483648.
    EXPECT_EQ(settings::AddWrapping(std::numeric_limits<int32_t>::max(), 1),
              std::numeric_limits<int32_t>::min());
}

TEST(SettingsArithmetic, ToSingleRoundsToNearestAndOverflowsToInfinity)
{
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    // 16777217 lies halfway between the singles 16777216 and 16777218 and goes to the one with the
    // even significand.
    EXPECT_EQ(settings::ToSingle(16777217.0), 16777216.0f);
    EXPECT_EQ(settings::ToSingle(double{largest}), largest);
    // The excess of one part in 10^9 is well below half the spacing of singles there, about 3
    // parts in 10^8, so it rounds back to the largest.
    EXPECT_EQ(settings::ToSingle(double{largest} * (1 + 1e-9)), largest);
    EXPECT_EQ(settings::ToSingle(1e39), infinity);
    EXPECT_EQ(settings::ToSingle(-1e39), -infinity);
    // Far below the smallest single above zero, about 1.4e-45, so it becomes 0.
    EXPECT_EQ(settings::ToSingle(1e-50), 0.0f);
    // NaN never equals itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(settings::ToSingle(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
