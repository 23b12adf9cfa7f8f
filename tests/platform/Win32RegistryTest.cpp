// The registry class over the real registry of Windows, below a key of the
// test's own that stands in for HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "Registry.h"
#include "Seams.h"

namespace {

class RealRegistry : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = "Software\\NoctaTest\\" + std::to_string(GetCurrentProcessId()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name();
        platform::SetRegistryRoot(root_);
    }
    void TearDown() override
    {
        platform::SetRegistryRoot({});
        RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    }

    // Stores a value of any type straight into the stand-in root's key.
    void Store(const std::string& key, const std::wstring& name, DWORD type,
               const std::vector<uint8_t>& data) const
    {
        HKEY opened = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (root_ + key).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &opened, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(opened, name.c_str(), 0, type, data.data(), DWORD(data.size())),
                  ERROR_SUCCESS);
        RegCloseKey(opened);
    }
    static std::vector<uint8_t> Utf16(const std::wstring& text)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.c_str());
        return std::vector<uint8_t>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
    }

    std::string root_;
};

TEST_F(RealRegistry, AJapaneseTextIsStoredAsUtf16AndReadBackAsWritten)
{
    const String text = "眠れない夜に ひつじが1匹";
    {
        TRegistry registry;
        ASSERT_FALSE(registry.OpenKey("\\Software\\Kelvane\\Nocta", false));
        ASSERT_TRUE(registry.OpenKey("\\Software\\Kelvane\\Nocta", true));
        registry.WriteString("Caption", text);
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\software\\kelvane\\NOCTA", false));
    EXPECT_EQ(registry.ReadString("caption"), text);

    // What a program of the system's own code page would store there.
    wchar_t stored[64] = {};
    DWORD size = sizeof stored;
    DWORD type = 0;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER,
                           std::wstring(root_.begin(), root_.end()).append(L"\\Software\\Kelvane\\Nocta").c_str(),
                           L"Caption", RRF_RT_ANY, &type, stored, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(std::wstring(stored), L"眠れない夜に ひつじが1匹");
}

struct ReadCase {
    const char* name;
    DWORD type;
    std::vector<uint8_t> data;
    const char* text;  // null: raises the type error
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << "'" << c.name << "'"; }

class RealRegistryReadString : public RealRegistry, public testing::WithParamInterface<ReadCase> {
};

TEST_P(RealRegistryReadString, ByType)
{
    const ReadCase& c = GetParam();
    const std::string name = c.name;
    Store("\\Software\\Kelvane\\Nocta", std::wstring(name.begin(), name.end()), c.type, c.data);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Kelvane\\Nocta", false));
    if (c.text) {
        EXPECT_EQ(registry.ReadString(name), c.text);
        return;
    }
    try {
        registry.ReadString(name);
        FAIL() << name << " read as text";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "'" + name + "' のデータ型が不正です");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, RealRegistryReadString,
    testing::Values(ReadCase{"Text", REG_SZ, {'3', 0, '0', 0, 0, 0}, "30"},
                    ReadCase{"Empty", REG_SZ, {}, ""},
                    ReadCase{"Cut", REG_SZ, {'A', 0, 0, 0, 'B', 0, 0, 0}, "A"},
                    ReadCase{"Expand", REG_EXPAND_SZ, {'%', 0, 'X', 0, '%', 0, 0, 0}, "%X%"},
                    ReadCase{"EmptyBinary", REG_BINARY, {}, ""},
                    ReadCase{"Dword", REG_DWORD, {0x1f, 0, 0, 0}, nullptr},
                    ReadCase{"Binary", REG_BINARY, {1, 2}, nullptr}));

TEST_F(RealRegistry, AMissingValueOrKeyReadsEmpty)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Kelvane\\Nocta", true));
    EXPECT_EQ(registry.ReadString("Missing"), "");
    EXPECT_FALSE(registry.OpenKey("\\Software\\Kelvane\\Other", false));
    EXPECT_FALSE(registry.OpenKey("\\Software\\\\Nocta", true));
}

}  // namespace
