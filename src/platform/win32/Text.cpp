/*
 * Converts text either way in two passes: a call without a buffer measures, and a second fills a
 * string of that length.
 */
#include "Text.h"

#include <windows.h>

#include <climits>

namespace platform::win32 {

std::wstring Wide(std::string_view text)
{
    // The system takes the length as an int and fails on 0, so empty or longer text gives an empty
    // string.
    if (text.empty() || text.size() > size_t(INT_MAX)) return {};
    const int size = int(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view text)
{
    if (text.empty() || text.size() > size_t(INT_MAX)) return {};
    const int size = int(text.size());
    // With an explicit size no terminating null is counted: L"é" measures 2 bytes.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace platform::win32
