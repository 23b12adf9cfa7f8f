// The settings tests' fixture: a registry of each test's own, and the boxes
// the store shows recorded instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Registry.h"
#include "ScratchRegistry.h"
#include "Seams.h"
#include "Settings.h"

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
    void SetUp() override { platform::SetMessageSink(&messages_); }
    void TearDown() override { platform::SetMessageSink(nullptr); }

    // The registry holding `values` ("\"Name\"=..." lines) under our key.
    void StoreValues(const std::string& values)
    {
        registry_.Store("\\Software\\Kelvane\\Nocta", values);
    }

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

    RecordingSink messages_;
    platform::testing::ScratchRegistry registry_;
};

struct UnitRules {
    const char* unit;
    settings::RuleSet rules;
    int32_t fontSize;  // when missing
    int32_t soundSw;   // when missing
};
inline void PrintTo(const UnitRules& c, std::ostream* os)
{
    *os << c.unit;
}

inline const UnitRules kSaver{"Saver", settings::SaverRules, 24, 1};
inline const UnitRules kDialog{"Dialog", settings::DialogRules, 72, 0};

class EachUnit : public SettingsStore, public testing::WithParamInterface<UnitRules> {};
