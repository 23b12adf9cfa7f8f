// The GDI and USER objects a Windows test program makes and gives back,
// counted at the program's own calls of the system. Those imports are linked
// wrapped (--wrap=__imp_CreatePen and so on, see testing.cmake), as the
// clock's and the sound's are (TestSeams.cpp): each call comes here, reaches
// the system, and is counted when the system made or freed an object. The
// system's own count (GetGuiResources) would do on Windows, but Wine reports
// none. The system's shared objects (stock objects, the cursors and icons of
// LoadCursor and LoadIcon) are not the program's to free and are not counted.
#include <windows.h>

#include <atomic>

#include "Testing.h"

namespace {

std::atomic<uint64_t> gdiMade{0};
std::atomic<uint64_t> gdiFreed{0};
std::atomic<uint64_t> userMade{0};
std::atomic<uint64_t> userFreed{0};

template <typename Handle>
Handle Made(std::atomic<uint64_t>& count, Handle handle)
{
    if (handle != nullptr) ++count;
    return handle;
}

BOOL Freed(std::atomic<uint64_t>& count, BOOL done)
{
    if (done) ++count;
    return done;
}

}  // namespace

// The imports as the system's libraries define them.
extern "C" {
extern decltype(&::CreateSolidBrush) __real___imp_CreateSolidBrush;
extern decltype(&::CreatePen) __real___imp_CreatePen;
extern decltype(&::CreateFontIndirectW) __real___imp_CreateFontIndirectW;
extern decltype(&::CreateBitmap) __real___imp_CreateBitmap;
extern decltype(&::CreateCompatibleBitmap) __real___imp_CreateCompatibleBitmap;
extern decltype(&::CreateDIBSection) __real___imp_CreateDIBSection;
extern decltype(&::CreateCompatibleDC) __real___imp_CreateCompatibleDC;
extern decltype(&::DeleteObject) __real___imp_DeleteObject;
extern decltype(&::DeleteDC) __real___imp_DeleteDC;
extern decltype(&::GetDC) __real___imp_GetDC;
extern decltype(&::ReleaseDC) __real___imp_ReleaseDC;
extern decltype(&::BeginPaint) __real___imp_BeginPaint;
extern decltype(&::EndPaint) __real___imp_EndPaint;
extern decltype(&::CreateWindowExW) __real___imp_CreateWindowExW;
extern decltype(&::DestroyWindow) __real___imp_DestroyWindow;
extern decltype(&::CreateIconIndirect) __real___imp_CreateIconIndirect;
extern decltype(&::DestroyIcon) __real___imp_DestroyIcon;
}

namespace {

HBRUSH WINAPI SolidBrush(COLORREF color)
{
    return Made(gdiMade, __real___imp_CreateSolidBrush(color));
}

HPEN WINAPI Pen(int style, int width, COLORREF color)
{
    return Made(gdiMade, __real___imp_CreatePen(style, width, color));
}

HFONT WINAPI FontIndirect(const LOGFONTW* font)
{
    return Made(gdiMade, __real___imp_CreateFontIndirectW(font));
}

HBITMAP WINAPI Bitmap(int width, int height, UINT planes, UINT bits, const void* data)
{
    return Made(gdiMade, __real___imp_CreateBitmap(width, height, planes, bits, data));
}

HBITMAP WINAPI CompatibleBitmap(HDC dc, int width, int height)
{
    return Made(gdiMade, __real___imp_CreateCompatibleBitmap(dc, width, height));
}

HBITMAP WINAPI DibSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                          DWORD offset)
{
    return Made(gdiMade, __real___imp_CreateDIBSection(dc, info, usage, bits, section, offset));
}

HDC WINAPI CompatibleDc(HDC dc)
{
    return Made(gdiMade, __real___imp_CreateCompatibleDC(dc));
}

BOOL WINAPI DeleteGdiObject(HGDIOBJ object)
{
    return Freed(gdiFreed, __real___imp_DeleteObject(object));
}

BOOL WINAPI DeleteDeviceContext(HDC dc)
{
    return Freed(gdiFreed, __real___imp_DeleteDC(dc));
}

HDC WINAPI WindowDc(HWND window)
{
    return Made(gdiMade, __real___imp_GetDC(window));
}

int WINAPI ReleaseWindowDc(HWND window, HDC dc)
{
    return Freed(gdiFreed, __real___imp_ReleaseDC(window, dc));
}

HDC WINAPI StartPaint(HWND window, PAINTSTRUCT* paint)
{
    return Made(gdiMade, __real___imp_BeginPaint(window, paint));
}

BOOL WINAPI FinishPaint(HWND window, const PAINTSTRUCT* paint)
{
    return Freed(gdiFreed, __real___imp_EndPaint(window, paint));
}

HWND WINAPI Window(DWORD exStyle, LPCWSTR className, LPCWSTR name, DWORD style, int x, int y,
                   int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    return Made(userMade, __real___imp_CreateWindowExW(exStyle, className, name, style, x, y, width,
                                                       height, parent, menu, instance, param));
}

BOOL WINAPI DestroyUserWindow(HWND window)
{
    return Freed(userFreed, __real___imp_DestroyWindow(window));
}

HICON WINAPI IconIndirect(ICONINFO* info)
{
    return Made(userMade, __real___imp_CreateIconIndirect(info));
}

BOOL WINAPI DestroyUserIcon(HICON icon)
{
    return Freed(userFreed, __real___imp_DestroyIcon(icon));
}

}  // namespace

extern "C" {
decltype(&::CreateSolidBrush) __wrap___imp_CreateSolidBrush = SolidBrush;
decltype(&::CreatePen) __wrap___imp_CreatePen = Pen;
decltype(&::CreateFontIndirectW) __wrap___imp_CreateFontIndirectW = FontIndirect;
decltype(&::CreateBitmap) __wrap___imp_CreateBitmap = Bitmap;
decltype(&::CreateCompatibleBitmap) __wrap___imp_CreateCompatibleBitmap = CompatibleBitmap;
decltype(&::CreateDIBSection) __wrap___imp_CreateDIBSection = DibSection;
decltype(&::CreateCompatibleDC) __wrap___imp_CreateCompatibleDC = CompatibleDc;
decltype(&::DeleteObject) __wrap___imp_DeleteObject = DeleteGdiObject;
decltype(&::DeleteDC) __wrap___imp_DeleteDC = DeleteDeviceContext;
decltype(&::GetDC) __wrap___imp_GetDC = WindowDc;
decltype(&::ReleaseDC) __wrap___imp_ReleaseDC = ReleaseWindowDc;
decltype(&::BeginPaint) __wrap___imp_BeginPaint = StartPaint;
decltype(&::EndPaint) __wrap___imp_EndPaint = FinishPaint;
decltype(&::CreateWindowExW) __wrap___imp_CreateWindowExW = Window;
decltype(&::DestroyWindow) __wrap___imp_DestroyWindow = DestroyUserWindow;
decltype(&::CreateIconIndirect) __wrap___imp_CreateIconIndirect = IconIndirect;
decltype(&::DestroyIcon) __wrap___imp_DestroyIcon = DestroyUserIcon;
}

namespace platform::testing {

bool CountGuiObjects(GuiObjectCounts& counts)
{
    counts.gdiMade = gdiMade;
    counts.gdiFreed = gdiFreed;
    counts.userMade = userMade;
    counts.userFreed = userFreed;
    return true;
}

}  // namespace platform::testing
