#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "Registry.h"
#include "Seams.h"
#include "Settings.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n";

class RecordingSink final : public platform::MessageSink {
public:
    std::vector<std::string> shown;
    void Show(platform::MessageKind kind, const std::string& text) override
    {
        EXPECT_EQ(kind, platform::MessageKind::Information);
        shown.push_back(text);
    }
};

class SettingsStore : public testing::Test {
protected:
    void SetUp() override
    {
        platform::SetRegistryRoot(file_);
        platform::SetMessageSink(&messages_);
    }
    void TearDown() override
    {
        platform::SetMessageSink(nullptr);
        platform::SetRegistryRoot({});
    }

    // The registry holding `values` ("\"Name\"=..." lines) under our key.
    void StoreValues(const std::string& values) { WriteBytes(file_, "REGEDIT4\n\n" + std::string(kKey) + values); }

    // What a unit's creation handler does: Times first, written straight
    // back, then the other four.
    static void Load(TSettings& record, const settings::RuleSet& rules)
    {
        settings::ReadSetting(record, rules, "Times");
        settings::WriteSetting("Times", IntToStr(record.Times));
        for (const char* name : {"FontSize", "FontColor", "ScreenColor", "SoundSw"}) {
            settings::ReadSetting(record, rules, name);
        }
    }

    static String Stored(const String& name)
    {
        TRegistry registry;
        if (!registry.OpenKey(settings::KeyPath, false)) return "<no key>";
        return registry.ReadString(name);
    }

    const fs::path& file() const { return file_; }
    RecordingSink messages_;

private:
    TempFolder folder_;
    fs::path file_ = folder_.path() / "nocta" / "registry.reg";
};

struct UnitRules {
    const char* unit;
    settings::RuleSet rules;
    int32_t fontSize;  // when missing
    int32_t soundSw;   // when missing
};
void PrintTo(const UnitRules& c, std::ostream* os) { *os << c.unit; }


const UnitRules kSaver{"Saver", settings::SaverRules, 24, 1};
const UnitRules kDialog{"Dialog", settings::DialogRules, 72, 0};

class EachUnit : public SettingsStore, public testing::WithParamInterface<UnitRules> {};

INSTANTIATE_TEST_SUITE_P(Units, EachUnit, testing::Values(kSaver, kDialog),
                         [](const auto& testInfo) { return std::string(testInfo.param.unit); });

TEST_P(EachUnit, AUserWithNoKeyGetsTheDefaultsAndTheKey)
{
    TSettings record;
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
    StoreValues("\"Times\"=\"\"\n\"FontSize\"=\"\"\n\"FontColor\"=\"\"\n\"ScreenColor\"=\"\"\n"
                "\"SoundSw\"=\"\"\n");
    TSettings fromEmpty;
    Load(fromEmpty, GetParam().rules);
    StoreValues("");
    TSettings fromMissing;
    Load(fromMissing, GetParam().rules);
    EXPECT_EQ(std::tie(fromEmpty.FontSize, fromEmpty.Times, fromEmpty.FontColor,
                       fromEmpty.ScreenColor, fromEmpty.SoundSw),
              std::tie(fromMissing.FontSize, fromMissing.Times, fromMissing.FontColor,
                       fromMissing.ScreenColor, fromMissing.SoundSw));
    EXPECT_EQ(fromEmpty.FontSize, GetParam().fontSize);
}

TEST_P(EachUnit, AStoreThatCannotBeOpenedChangesNothing)
{
    WriteBytes(file(), "this is not a registry file");
    TSettings record{11, 12, 13.0f, 14.0f, 15};
    for (const char* name : {"Times", "FontSize", "FontColor", "ScreenColor", "SoundSw"}) {
        settings::ReadSetting(record, GetParam().rules, name);
    }
    EXPECT_EQ(std::tie(record.FontSize, record.Times, record.SoundSw), std::make_tuple(11, 12, 15));
    EXPECT_EQ(record.FontColor, 13.0f);
    EXPECT_EQ(record.ScreenColor, 14.0f);
}

TEST_P(EachUnit, ValueNamesMatchExactly)
{
    StoreValues("\"FontSize\"=\"30\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "fontsize");
    settings::ReadSetting(record, GetParam().rules, "Colour");
    EXPECT_EQ(record.FontSize, 0);
    settings::ReadSetting(record, GetParam().rules, "FontSize");
    EXPECT_EQ(record.FontSize, 30);
}

TEST_P(EachUnit, ARegDwordValueIsATypeError)
{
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

TEST_P(EachUnit, ATextThatIsNotANumberKeepsTheField)
{
    StoreValues("\"SoundSw\"=\"on\"\n\"ScreenColor\"=\"black\"\n");
    TSettings record;
    record.SoundSw = 1;
    record.ScreenColor = 5.0f;
    EXPECT_THROW(
        {
            try {
                settings::ReadSetting(record, GetParam().rules, "SoundSw");
            } catch (const EConvertError& error) {
                EXPECT_EQ(error.Message(), "'on' は整数ではありません");
                throw;
            }
        },
        EConvertError);
    EXPECT_THROW(
        {
            try {
                settings::ReadSetting(record, GetParam().rules, "ScreenColor");
            } catch (const EConvertError& error) {
                EXPECT_EQ(error.Message(), "'black' は浮動小数点数ではありません");
                throw;
            }
        },
        EConvertError);
    EXPECT_EQ(record.SoundSw, 1);
    EXPECT_EQ(record.ScreenColor, 5.0f);
}

TEST_P(EachUnit, SoundSwTwoIsKeptAndIsNotOn)
{
    StoreValues("\"SoundSw\"=\"2\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "SoundSw");
    EXPECT_EQ(record.SoundSw, 2);
    EXPECT_TRUE(settings::WriteSetting("SoundSw", IntToStr(record.SoundSw)));
    EXPECT_EQ(Stored("SoundSw"), "2");
}

TEST_P(EachUnit, AColourWithAFractionLoadsAsTheNearestSingle)
{
    StoreValues("\"FontColor\"=\"255.9\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "FontColor");
    EXPECT_EQ(record.FontColor, 255.9f);
    EXPECT_EQ(Trunc(record.FontColor), 255);
}

// Beyond 2^24 singles are two apart: 16777219 lies halfway between 16777218
// and 16777220 and rounds to the even one.
TEST_P(EachUnit, AColourSinglesCannotHoldIsWrittenBackAsLoaded)
{
    StoreValues("\"ScreenColor\"=\"16777219\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "ScreenColor");
    EXPECT_EQ(record.ScreenColor, 16777220.0f);
    EXPECT_TRUE(settings::WriteSetting("ScreenColor", settings::ColourText(record.ScreenColor)));
    EXPECT_EQ(Stored("ScreenColor"), "16777220");
}

TEST_P(EachUnit, AColourBeyondTheIntegerRangeConvertsToTheIndefiniteValue)
{
    StoreValues("\"FontColor\"=\"1e10\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "FontColor");
    EXPECT_EQ(record.FontColor, 1e10f);
    EXPECT_EQ(Trunc(record.FontColor), std::numeric_limits<int32_t>::min());
}

// Held as infinity, such a colour would be written back as a text that no
// later load accepts. It fails to load instead, so the stored text stays.
TEST_P(EachUnit, AColourBeyondTheSingleRangeFailsToLoadAndKeepsTheField)
{
    for (const char* text : {"1e39", "-1e39", "1e308"}) {
        SCOPED_TRACE(text);
        StoreValues(std::string("\"FontColor\"=\"") + text + "\"\n");
        TSettings record;
        record.FontColor = 255.0f;
        try {
            settings::ReadSetting(record, GetParam().rules, "FontColor");
            ADD_FAILURE() << "loaded as " << record.FontColor;
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), "'" + std::string(text) + "' は単精度浮動小数点数の範囲外です");
        }
        EXPECT_EQ(record.FontColor, 255.0f);
    }
    // Just past the largest single still rounds to it, as every nearer value does.
    StoreValues("\"ScreenColor\"=\"3.40282356e38\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "ScreenColor");
    EXPECT_EQ(record.ScreenColor, std::numeric_limits<float>::max());
}

TEST_P(EachUnit, TheKeyPathMeetsAKeySpelledOtherwise)
{
    WriteBytes(file(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\kelvane\\NOCTA]\n\"FontSize\"=\"30\"\n");
    TSettings record;
    settings::ReadSetting(record, GetParam().rules, "FontSize");
    EXPECT_EQ(record.FontSize, 30);
    EXPECT_TRUE(settings::WriteSetting("FontSize", "31"));
    EXPECT_EQ(ReadBytes(file()),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\kelvane\\NOCTA]\n\"FontSize\"=\"31\"\n");
}

struct TimesCase {
    const char* name;
    UnitRules unit;
    const char* stored;
    int32_t times;
    const char* writtenBack;
};
void PrintTo(const TimesCase& c, std::ostream* os) { *os << c.name; }


class TimesRule : public SettingsStore, public testing::WithParamInterface<TimesCase> {};

TEST_P(TimesRule, ReadsAndWritesBack)
{
    StoreValues("\"Times\"=\"" + std::string(GetParam().stored) + "\"\n");
    TSettings record;
    Load(record, GetParam().unit.rules);
    EXPECT_EQ(record.Times, GetParam().times);
    EXPECT_EQ(Stored("Times"), GetParam().writtenBack);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TimesRule,
    testing::Values(TimesCase{"Saver32000", kSaver, "32000", 0, "0"},
                    TimesCase{"Dialog32000", kDialog, "32000", 32000, "32000"},
                    TimesCase{"Saver032000", kSaver, "032000", 32000, "32000"},
                    TimesCase{"Dialog032000", kDialog, "032000", 32000, "32000"},
                    TimesCase{"SaverNegative", kSaver, "-5", -5, "-5"},
                    TimesCase{"SaverHex", kSaver, "$10", 16, "16"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// No runs yet resets the colours: both units whiten the caption, only the
// saver blackens the screen. A later colour read replaces either.
TEST_F(SettingsStore, NoRunsYetResetsTheColoursByTheUnitsRules)
{
    StoreValues("");
    TSettings saver{0, 9, 1.0f, 2.0f, 0};
    TSettings dialog = saver;
    settings::ReadSetting(saver, settings::SaverRules, "Times");
    settings::ReadSetting(dialog, settings::DialogRules, "Times");
    EXPECT_EQ(std::tie(saver.Times, saver.FontColor, saver.ScreenColor), std::make_tuple(0, 16777215.0f, 0.0f));
    EXPECT_EQ(std::tie(dialog.Times, dialog.FontColor, dialog.ScreenColor),
              std::make_tuple(0, 16777215.0f, 2.0f));

    StoreValues("\"Times\"=\"12\"\n");
    TSettings counted{0, 0, 1.0f, 2.0f, 0};
    settings::ReadSetting(counted, settings::SaverRules, "Times");
    EXPECT_EQ(std::tie(counted.Times, counted.FontColor, counted.ScreenColor), std::make_tuple(12, 1.0f, 2.0f));
}

// Ways a write can fail even for root, who ignores permission bits.
struct WriteFailure {
    const char* name;
    void (*arrange)(const fs::path& file);
};
void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }


class FailedWrite : public SettingsStore, public testing::WithParamInterface<WriteFailure> {};

// Each of the four values a Save writes brings its own box, and the caller
// learns that nothing was written.
TEST_P(FailedWrite, ShowsOneMessagePerValue)
{
    GetParam().arrange(file());
    const std::string before = fs::exists(file()) ? ReadBytes(file()) : "";
    for (const char* name : {"FontSize", "FontColor", "ScreenColor", "SoundSw"}) {
        EXPECT_FALSE(settings::WriteSetting(name, "1")) << name;
    }
    EXPECT_EQ(messages_.shown, std::vector<std::string>(4, "レジストリーに書き込めませんわ"));
    if (fs::exists(file())) {
        EXPECT_EQ(ReadBytes(file()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedWrite,
    testing::Values(
        WriteFailure{"UnparseableFile",
                     [](const fs::path& file) { WriteBytes(file, "REGEDIT4\n[broken\n"); }},
        WriteFailure{"FolderIsAFile",
                     [](const fs::path& file) {
                         WriteBytes(file.parent_path().parent_path() / "plain", "x");
                         platform::SetRegistryRoot(file.parent_path().parent_path() / "plain" /
                                                   "registry.reg");
                     }},
        WriteFailure{"KeyOpensButWriteFails",
                     [](const fs::path& file) {
                         WriteBytes(file, std::string("REGEDIT4\n\n") + kKey);
                         fs::create_directory(file.string() + ".lock");
                     }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SettingsStore, AWriteThatWorksSaysSoQuietly)
{
    EXPECT_TRUE(settings::WriteSetting("FontColor", settings::ColourText(16777215.0f)));
    EXPECT_TRUE(settings::WriteSetting("ScreenColor", settings::ColourText(0.0f)));
    EXPECT_EQ(Stored("FontColor"), "16777215");
    EXPECT_EQ(Stored("ScreenColor"), "0");
    EXPECT_TRUE(messages_.shown.empty());
}

TEST(SettingsArithmetic, TimesWrapsAsThe32BitAdditionDoes)
{
    EXPECT_EQ(settings::AddWrapping(0, 1), 1);
    EXPECT_EQ(settings::AddWrapping(-1, 1), 0);
    EXPECT_EQ(settings::AddWrapping(std::numeric_limits<int32_t>::max(), 1),
              std::numeric_limits<int32_t>::min());
}

TEST(SettingsArithmetic, ToSingleRoundsToNearestAndOverflowsToInfinity)
{
    constexpr float largest = std::numeric_limits<float>::max();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ(settings::ToSingle(16777217.0), 16777216.0f);
    EXPECT_EQ(settings::ToSingle(double{largest}), largest);
    EXPECT_EQ(settings::ToSingle(double{largest} * (1 + 1e-9)), largest);
    EXPECT_EQ(settings::ToSingle(1e39), infinity);
    EXPECT_EQ(settings::ToSingle(-1e39), -infinity);
    EXPECT_EQ(settings::ToSingle(1e-50), 0.0f);
    EXPECT_TRUE(std::isnan(settings::ToSingle(std::numeric_limits<double>::quiet_NaN())));
}

}  // namespace
