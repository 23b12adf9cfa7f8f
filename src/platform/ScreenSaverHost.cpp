/*
 * Finds the window id that a host hands to the program, first in the arguments and then in the
 * XSCREENSAVER_WINDOW environment variable, and notes whether the arguments were a saver's. Text
 * that does not parse as an id yields a null window, not an error.
 */
#include "ScreenSaverHost.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

// A window id in either of the forms hosts use; nothing for any other text.
HWND WindowOfText(const char* text)
{
    if (!text) return nullptr;
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty() || digits.size() > 8) return nullptr;
    uint32_t id = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return nullptr;
        // Computed in 64 bits so that the range check sees the unwrapped value; "0x1A" gives 1 *
        // 16 + 10 = 26.
        const uint64_t next = uint64_t{id} * unsigned(base) + unsigned(digit);
        if (next > UINT32_MAX) return nullptr;
        id = uint32_t(next);
    }
    return id == 0 ? nullptr : reinterpret_cast<HWND>(uintptr_t{id});
}

}  // namespace

HostRequest HostRequestOf(int argc, const char* const argv[])
{
    HostRequest request;
    const std::string_view first = argc >= 2 ? argv[1] : "";
    if (first == "-window-id" || first == "--window-id") {
        request.window = WindowOfText(argc >= 3 ? argv[2] : nullptr);
        request.saverArguments = request.window != nullptr;
        // With a missing or malformed id, control falls through to the environment variable and
        // saverArguments stays false.
        if (request.saverArguments) return request;
    }
    if (first == "-root" || first == "--root") request.saverArguments = true;
    request.window = WindowOfText(std::getenv("XSCREENSAVER_WINDOW"));
    return request;
}

}  // namespace platform
