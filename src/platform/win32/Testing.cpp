// Test support over the real Windows API: input as the system's messages to
// the window under a point or with the keyboard, grabs of what the screen
// shows, and the window styles that the saver asks for.
#include "Testing.h"

#include <windows.h>
#include <psapi.h>

#include "backend/Backend.h"
#include "Text.h"
#include "Window.h"

namespace platform::testing {

namespace {

using win32::WindowOf;

HWND FormWindow(TForm& form)
{
    HWND window = WindowOf(&form);
    if (!window) throw Exception("the form has no window");
    return window;
}

// The buttons held down by the tests' own presses, as the messages carry them.
WPARAM heldButtons = 0;

WPARAM ButtonFlag(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft:
        return MK_LBUTTON;
    case TMouseButton::mbRight:
        return MK_RBUTTON;
    case TMouseButton::mbMiddle:
    default:
        return MK_MBUTTON;
    }
}

// Sent to the deepest visible and enabled window under the point, in its own
// client coordinates, as the system delivers the pointer's messages: a
// disabled window (the forms under a modal one) gets none, and the window that
// has captured the pointer takes them wherever they land.
void SendMouse(TForm& form, UINT message, int x, int y)
{
    HWND window = FormWindow(form);
    POINT point{x, y};
    ClientToScreen(window, &point);
    HWND target = GetCapture();
    if (!target) {
        if (!IsWindowEnabled(GetAncestor(window, GA_ROOT))) return;
        target = window;
        for (;;) {
            POINT local = point;
            ScreenToClient(target, &local);
            HWND child =
                ChildWindowFromPointEx(target, local, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
            if (!child || child == target) break;
            target = child;
        }
    }
    ScreenToClient(target, &point);
    SendMessageW(target, message, heldButtons, MAKELPARAM(point.x, point.y));
    win32::DispatchPending();
}

// Posted to the focused window of the form, or to the form's own, and
// handled by the program's loop as a key from the keyboard would be.
void PostKey(TForm& form, UINT message, WORD key, bool autoRepeat, bool extended = false)
{
    HWND window = FormWindow(form);
    HWND focus = GetFocus();
    HWND target = focus && (focus == window || IsChild(window, focus)) ? focus : window;
    LPARAM flags = 1;
    if (extended) flags |= LPARAM(1) << 24;
    if (message == WM_KEYUP)
        flags |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    else if (autoRepeat)
        flags |= LPARAM(1) << 30;
    PostMessageW(target, message, key, flags);
    win32::DispatchPending();
}

TRect RectOf(const RECT& rect)
{
    return Rect(rect.left, rect.top, rect.right, rect.bottom);
}

}  // namespace

void MouseMove(TForm& form, int x, int y)
{
    SendMouse(form, WM_MOUSEMOVE, x, y);
}

void MousePress(TForm& form, int x, int y, TMouseButton button)
{
    heldButtons |= ButtonFlag(button);
    const UINT message = button == TMouseButton::mbLeft    ? WM_LBUTTONDOWN
                         : button == TMouseButton::mbRight ? WM_RBUTTONDOWN
                                                           : WM_MBUTTONDOWN;
    SendMouse(form, message, x, y);
}

void MouseRelease(TForm& form, int x, int y, TMouseButton button)
{
    heldButtons &= ~ButtonFlag(button);
    const UINT message = button == TMouseButton::mbLeft    ? WM_LBUTTONUP
                         : button == TMouseButton::mbRight ? WM_RBUTTONUP
                                                           : WM_MBUTTONUP;
    SendMouse(form, message, x, y);
}

void Click(TForm& form, int x, int y, TMouseButton button)
{
    MousePress(form, x, y, button);
    MouseRelease(form, x, y, button);
}

void KeyPress(TForm& form, WORD key, bool autoRepeat)
{
    PostKey(form, WM_KEYDOWN, key, autoRepeat);
}

// A key held down repeats its WM_KEYDOWN alone: the system sends no release
// between the repeats, so the release of a repeat is no message at all.
void KeyRelease(TForm& form, WORD key, bool autoRepeat)
{
    if (!autoRepeat) PostKey(form, WM_KEYUP, key, false);
}

void KeypadKeyPress(TForm& form, WORD key)
{
    // The keypad's Enter is VK_RETURN with the extended-key flag.
    PostKey(form, WM_KEYDOWN, key, false, key == kKeyReturn);
}

// The system's keys are the virtual keys themselves.
void ToolkitKeyPress(TForm& form, int toolkitKey)
{
    PostKey(form, WM_KEYDOWN, WORD(toolkitKey), false);
}

void ToolkitKeyRelease(TForm& form, int toolkitKey)
{
    PostKey(form, WM_KEYUP, WORD(toolkitKey), false);
}

void SetPointer(int x, int y)
{
    backend::Start();
    SetCursorPos(x, y);
}

TPoint PointerOnDesktop()
{
    POINT point{};
    GetCursorPos(&point);
    return TPoint{point.x, point.y};
}

TRect PrimaryScreenOnDesktop()
{
    return Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

TRect ClientOnDesktop(TForm& form)
{
    HWND window = FormWindow(form);
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return RectOf(client);
}

void SetPumpObserver(std::function<void()> observer)
{
    PumpObserver() = std::move(observer);
}

// What the screen shows of the client area once every pending paint is done:
// the windows lie on a screen of the test's own, the forms over everything.
ArgbImage Grab(TForm& form)
{
    HWND window = FormWindow(form);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    const TRect client = ClientOnDesktop(form);
    ArgbImage image;
    image.width = client.Right - client.Left;
    image.height = client.Bottom - client.Top;
    if (image.width <= 0 || image.height <= 0) return image;
    image.pixels.resize(size_t(image.width) * size_t(image.height));

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP surface = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, surface);
    BitBlt(memory, 0, 0, image.width, image.height, screen, client.Left, client.Top, SRCCOPY);
    GdiFlush();
    const auto* source = static_cast<const uint32_t*>(bits);
    for (size_t at = 0; at < image.pixels.size(); ++at)
        image.pixels[at] = 0xFF000000u | (source[at] & 0x00FFFFFFu);
    SelectObject(memory, previous);
    DeleteObject(surface);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

String ResolvedFontFamily(const TFont& font)
{
    backend::Start();
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, win32::FontOf(font));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return win32::Utf8(face);
}

int TextWidth(const TFont& font, const String& text)
{
    backend::Start();
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, win32::FontOf(font));
    const std::wstring wide = win32::Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(screen, wide.c_str(), int(wide.size()), &size);
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return size.cx;
}

bool CursorHidden()
{
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    return GetCursorInfo(&cursor) && (cursor.flags & CURSOR_SHOWING) == 0;
}

// A modal form disables the program's other forms while it is up.
bool ModalShowing()
{
    for (TForm* form : Screen->Forms())
        if (HWND window = WindowOf(form);
            window && IsWindowVisible(window) && !IsWindowEnabled(window))
            return true;
    return false;
}

bool IsTopmost(TForm& form)
{
    return (GetWindowLongPtrW(FormWindow(form), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

bool IsFrameless(TForm& form)
{
    const LONG_PTR style = GetWindowLongPtrW(FormWindow(form), GWL_STYLE);
    return (style & WS_POPUP) != 0 && (style & (WS_CAPTION | WS_THICKFRAME)) == 0;
}

bool IsShownFullScreen(TForm& form)
{
    HWND window = FormWindow(form);
    RECT bounds{};
    GetWindowRect(window, &bounds);
    return IsWindowVisible(window) && bounds.left == 0 && bounds.top == 0 &&
           bounds.right == GetSystemMetrics(SM_CXSCREEN) &&
           bounds.bottom == GetSystemMetrics(SM_CYSCREEN);
}

// A window stands in the taskbar when it asks to, or when it is an unowned
// window that is no tool window.
bool SkipsTaskbar(TForm& form)
{
    HWND window = FormWindow(form);
    const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (exStyle & WS_EX_APPWINDOW) return false;
    return (exStyle & WS_EX_TOOLWINDOW) != 0 || GetWindow(window, GW_OWNER) != nullptr;
}

uint64_t ResidentBytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    return counters.WorkingSetSize;
}

void ResetApplication()
{
    Application->ResetForTesting();
    // The application's window shows again, as when a program starts.
    ShowWindow(win32::ApplicationWindow(), SW_SHOWNA);
    // The system's display count of the cursor back to 0: shown.
    int count = ShowCursor(TRUE);
    while (count < 0)
        count = ShowCursor(TRUE);
    while (count > 0)
        count = ShowCursor(FALSE);
    heldButtons = 0;
}

}  // namespace platform::testing
