// What the built nocta.scr says of itself, read back from the file as Explorer
// and the screen-saver list read it: the version resource and string 1.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The program under test, as a path of this system.
std::wstring ProgramPath()
{
    std::wstring path = L"Z:" NOCTA_PROGRAM_W;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

// "0.2.5.0" as the four words of a fixed version.
std::wstring FixedVersion(const VS_FIXEDFILEINFO& info, bool product)
{
    const DWORD high = product ? info.dwProductVersionMS : info.dwFileVersionMS;
    const DWORD low = product ? info.dwProductVersionLS : info.dwFileVersionLS;
    return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
           std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
}

class ProgramResources : public testing::Test {
protected:
    void SetUp() override
    {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(ProgramPath().c_str(), &ignored);
        ASSERT_NE(size, 0u) << "nocta.scr has no version resource";
        block_.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(ProgramPath().c_str(), 0, size, block_.data()));
    }

    // A value of the version resource: nullptr where there is none.
    const void* Query(const std::wstring& path, UINT* length = nullptr)
    {
        void* value = nullptr;
        UINT size = 0;
        if (!VerQueryValueW(block_.data(), path.c_str(), &value, &size)) return nullptr;
        if (length) *length = size;
        return value;
    }

    std::wstring Text(const wchar_t* name)
    {
        UINT length = 0;
        const auto* value = static_cast<const wchar_t*>(
            Query(std::wstring(L"\\StringFileInfo\\041104B0\\") + name, &length));
        if (!value) return L"(none)";
        return std::wstring(value, length > 0 ? length - 1 : 0);
    }

    std::vector<BYTE> block_;
};

const std::wstring kVersion = NOCTA_VERSION_W;
// ミルカノン, spelt out so that no compiler's or editor's encoding stands between.
const std::wstring kName = L"\u30DF\u30EB\u30AB\u30CE\u30F3";

TEST_F(ProgramResources, VersionIsTheProjectsForFileAndProduct)
{
    ASSERT_EQ(kVersion, L"0.2.5.0");
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(FixedVersion(*fixed, false), kVersion);
    EXPECT_EQ(FixedVersion(*fixed, true), kVersion);
    EXPECT_EQ(fixed->dwFileType, DWORD(VFT_APP));
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "no debug or pre-release flag";
    EXPECT_EQ(Text(L"FileVersion"), kVersion);
    EXPECT_EQ(Text(L"ProductVersion"), kVersion);
}

TEST_F(ProgramResources, NamesItsMakerProductAndFileInJapaneseAndUnicode)
{
    UINT length = 0;
    const auto* translation =
        static_cast<const WORD*>(Query(L"\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(length, 4u) << "one language";
    EXPECT_EQ(translation[0], 0x0411) << "Japanese";
    EXPECT_EQ(translation[1], 1200) << "Unicode";

    EXPECT_EQ(Text(L"CompanyName"), L"Kelvane");
    EXPECT_EQ(Text(L"ProductName"), kName);
    // 不眠解消スクリーンセーバー
    EXPECT_EQ(Text(L"FileDescription"),
              L"\u4E0D\u7720\u89E3\u6D88\u30B9\u30AF\u30EA\u30FC\u30F3\u30BB\u30FC\u30D0\u30FC");
    EXPECT_EQ(Text(L"OriginalFilename"), L"nocta.scr");
}

// The screen-saver list names a saver by its string 1.
TEST(ProgramStrings, StringOneIsTheJapaneseName)
{
    HMODULE program = LoadLibraryExW(ProgramPath().c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr) << "GetLastError " << GetLastError();
    wchar_t text[64] = {};
    const int length = LoadStringW(program, 1, text, 64);
    EXPECT_EQ(std::wstring(text, length > 0 ? length : 0), kName);
    // Found under Japanese: the block of strings 0 to 15 is the first.
    EXPECT_NE(FindResourceExW(program, MAKEINTRESOURCEW(6) /* RT_STRING */, MAKEINTRESOURCEW(1),
                              MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)),
              nullptr);
    FreeLibrary(program);
}

}  // namespace
