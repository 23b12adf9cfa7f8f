// The application's own window on Windows: its caption, the taskbar button's
// text, is the application's title, as the caption of the boxes is.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "Forms.h"
#include "SaverTestSupport.h"

namespace nocta::test {
namespace {

std::wstring Caption(HWND window)
{
    wchar_t text[256] = {};
    const int length = GetWindowTextW(window, text, 256);
    return std::wstring(text, length > 0 ? length : 0);
}

TEST_F(SaverTest, TheApplicationWindowIsCaptionedWithTheTitle)
{
    Application->ResetForTesting();
    HWND window = Application->Handle();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(Caption(window), L"saver_tests") << "the program file's name until set";

    // ミルカノン, as the saver's entry sets it.
    Application->SetTitle("\xE3\x83\x9F\xE3\x83\xAB\xE3\x82\xAB\xE3\x83\x8E\xE3\x83\xB3");
    CreateSaver();
    EXPECT_EQ(Caption(window), L"\u30DF\u30EB\u30AB\u30CE\u30F3");
    EXPECT_EQ(GetWindow(Form1->Handle(), GW_OWNER), window) << "and it owns the saver's window";

    Application->ResetForTesting();
    EXPECT_EQ(Caption(window), L"saver_tests");
}

}  // namespace
}  // namespace nocta::test
