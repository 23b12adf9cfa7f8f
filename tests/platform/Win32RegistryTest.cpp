// The registry class over the real registry of Windows, below a key of the
// test's own that stands in for HKEY_CURRENT_USER.
#include <gtest/gtest.h>

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "Registry.h"
#include "ScratchRegistry.h"

// The registry's reads pass through here first (the test program is linked
// with --wrap for it): a test may make a value grow between the read that asks
// for its size and the read that fetches it.
using QueryValueFunction = LONG(WINAPI*)(HKEY, LPCWSTR, LPDWORD, LPDWORD, LPBYTE, LPDWORD);
extern "C" QueryValueFunction __real___imp_RegQueryValueExW;

namespace {

class RealRegistry : public testing::Test {
protected:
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

    // The stand-in root's key, below the real HKEY_CURRENT_USER, removed with the test.
    platform::testing::ScratchRegistry scratch_;
    const std::string root_ = scratch_.Root();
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
    ASSERT_EQ(
        RegGetValueW(
            HKEY_CURRENT_USER,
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
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << "'" << c.name << "'";
}

class RealRegistryReadString : public RealRegistry, public testing::WithParamInterface<ReadCase> {};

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

// What the wrapped read does: counts the reads, and once armed, lets the value
// grow right after a read that asked only for its size.
struct GrowingValue {
    std::string key;  // below HKEY_CURRENT_USER
    std::wstring name;
    std::wstring grownTo;
    int growthsLeft = 0;
    int reads = 0;
} growing;

LONG WINAPI QueryValueThatMayGrow(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type,
                                  LPBYTE data, LPDWORD size)
{
    const LONG result = __real___imp_RegQueryValueExW(key, name, reserved, type, data, size);
    ++growing.reads;
    if (!data && growing.growthsLeft > 0 && name && growing.name == name) {
        --growing.growthsLeft;
        growing.grownTo += L"ひつじ";
        HKEY writable = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, growing.key.c_str(), 0, KEY_SET_VALUE, &writable) ==
            ERROR_SUCCESS) {
            RegSetValueExW(writable, name, 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(growing.grownTo.c_str()),
                           DWORD((growing.grownTo.size() + 1) * sizeof(wchar_t)));
            RegCloseKey(writable);
        }
    }
    return result;
}

// A value that grows between the read of its size and the read of its data
// (another program writing it meanwhile) is read again, whole.
TEST_F(RealRegistry, AValueThatGrowsWhileItIsReadIsReadAgainWhole)
{
    Store("\\Software\\Kelvane\\Nocta", L"Caption", REG_SZ, Utf16(L"ひつじが"));
    growing.key = root_ + "\\Software\\Kelvane\\Nocta";
    growing.name = L"Caption";
    growing.grownTo = L"ひつじが";
    growing.growthsLeft = 2;
    growing.reads = 0;
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Kelvane\\Nocta", false));
    const String text = registry.ReadString("Caption");
    EXPECT_EQ(growing.growthsLeft, 0) << "the value never grew";
    EXPECT_EQ(text, "ひつじがひつじひつじ");
    // Twice the size and a read too small for it, then the size and the read.
    EXPECT_EQ(growing.reads, 6);
    growing = {};
}

// A key that its security descriptor lets everyone read and no one change:
// its values read as stored, and a write fails and changes nothing.
TEST_F(RealRegistry, AKeyMadeReadOnlyIsReadAndRefusesWrites)
{
    const std::string path = root_ + "\\Software\\Kelvane\\Nocta";
    Store("\\Software\\Kelvane\\Nocta", L"Times", REG_SZ, Utf16(L"5"));
    scratch_.RefuseWrites("\\Software\\Kelvane\\Nocta");
    HKEY probe = nullptr;
    const LONG writable = RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &probe);
    if (probe) RegCloseKey(probe);
    EXPECT_EQ(writable, ERROR_ACCESS_DENIED) << "the system lets the key be changed";

    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\Software\\Kelvane\\Nocta", false));
        EXPECT_EQ(registry.ReadString("Times"), "5");
    }
    {
        TRegistry registry;
        try {
            if (registry.OpenKey("\\Software\\Kelvane\\Nocta", true))
                registry.WriteString("Times", "6");
            ADD_FAILURE() << "written";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), "値 'Times' を書き込めませんでした");
        }
    }
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Kelvane\\Nocta", false));
    EXPECT_EQ(registry.ReadString("Times"), "5");
}

}  // namespace

extern "C" QueryValueFunction __wrap___imp_RegQueryValueExW = QueryValueThatMayGrow;
