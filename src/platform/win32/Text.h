// The program's texts are UTF-8; the system's wide functions take UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// A byte that is not UTF-8 becomes U+FFFD, as the system's own conversion does.
std::wstring Wide(std::string_view text);
std::string Utf8(std::wstring_view text);

}  // namespace platform::win32
