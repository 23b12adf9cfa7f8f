// The Win32 services the system uses, with their Win32 names and effects.
//
// On Windows these are the system's own: this header includes the real
// <windows.h> and adds nothing, and a Win32 backend calls the real services.
// Elsewhere it declares the same names, with the effects described here, for
// a backend to implement. Either way the program sees one set of names.
#pragma once

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>
#include <mmsystem.h>
#include <shellapi.h>

// The program's texts are UTF-8, which the system's ANSI functions would read
// in the system's code page. The one ANSI call that carries the program's own
// texts goes to its wide twin instead.
namespace platform {
int ShellAboutUtf8(HWND owner, LPCSTR title, LPCSTR otherText, HICON icon);
}  // namespace platform
#define ShellAboutA ::platform::ShellAboutUtf8

#else

#include <cstdint>

using DWORD = uint32_t;
using BOOL = int;
using UINT = unsigned int;
using LPCSTR = const char*;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// An opaque handle. Window handles name forms (or the application window);
// kernel handles name kernel objects such as the instance mutex.
using HANDLE = void*;
using HWND = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HICON = HANDLE;

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct POINT {
    int32_t x = 0;
    int32_t y = 0;
};

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

// --- kernel ---------------------------------------------------------------

// The mutex, the last error, the clock and the module: a POSIX backend's
// (backend/Kernel.h).
#include "../backend/Kernel.h"

// --- user -----------------------------------------------------------------

// Pointer position in screen coordinates.
BOOL GetCursorPos(POINT* point);
// Raises (TRUE) or lowers (FALSE) the cursor's display count and returns the
// new count; the pointer is hidden over our windows while the count is below 0.
int ShowCursor(BOOL show);

// Virtual-key codes of the keys a dialog answers.
constexpr uint16_t VK_TAB = 0x09;
constexpr uint16_t VK_RETURN = 0x0D;
constexpr uint16_t VK_ESCAPE = 0x1B;
constexpr uint16_t VK_SPACE = 0x20;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
// On TApplication::Handle, SW_HIDE keeps the application out of the taskbar.
BOOL ShowWindow(HWND window, int command);

inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
// With HWND_TOPMOST: the window stays above the others, at the given screen
// position and size, and is shown.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

// --- multimedia -------------------------------------------------------------

constexpr DWORD SND_SYNC = 0x0000;
constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_NODEFAULT = 0x0002;
constexpr DWORD SND_RESOURCE = 0x00040004;

// Plays the "WAVE" resource `name` of `module`. Synchronous unless SND_ASYNC:
// returns when the clip has finished, and never sooner than the clip's length.
// Returns FALSE at once when there is no sound device.
BOOL PlaySoundA(LPCSTR name, HMODULE module, DWORD flags);

// --- shell ------------------------------------------------------------------

// The platform's standard about dialog, modal and owned by `owner`. The
// caption is the part of `title` before "#"; the first body line names the
// operating system, then the part after "#"; then the system's version lines
// and `otherText`. A null icon shows the system's icon.
int ShellAboutA(HWND owner, LPCSTR title, LPCSTR otherText, HICON icon);

#endif  // _WIN32
