// The application over the system's message loop, the screen, the program's
// name and a screen-saver host's preview window.
#include <windows.h>

#include <string_view>

#include "Text.h"
#include "Win32.h"
#include "Window.h"
#include "backend/SeamsAccess.h"

namespace platform {

int32_t ScreenPixelsPerInch()
{
    HDC screen = GetDC(nullptr);
    const int ppi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return ppi > 0 ? ppi : 96;
}

}  // namespace platform

namespace platform::backend {

using namespace platform::win32;

void Start()
{
    static bool started = false;
    if (started) return;
    started = true;
    StartWindows();
    SetBackendMessageSink(&MessageBoxSink());
}

void RunLoop()
{
    Start();
    // Whether the last wait's messages were all handled: the queue is then
    // empty, and the loop waits again without asking it.
    bool handled = false;
    for (;;) {
        MSG message;
        while (!handled && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) return;
            Dispatch(message);
        }
        // A request to end wakes the loop as a message does.
        handled = WaitAndDispatch();
    }
}

void QuitLoop()
{
    PostQuitMessage(0);
}

void Pump()
{
    Start();
    // What the messages changed is painted now, not at the next wait: by the
    // messages' own WM_PAINT, unless a quit stopped them first.
    if (!DispatchPending())
        for (TForm* form : Screen->Forms())
            if (HWND window = WindowOf(form))
                RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

TPoint PrimaryScreenSize()
{
    const SIZE size = PrimaryScreen();
    return TPoint{size.cx, size.cy};
}

TPoint HostWindowSize(uintptr_t window)
{
    RECT client{};
    GetClientRect(reinterpret_cast<HWND>(window), &client);
    return TPoint{client.right, client.bottom};
}

bool UseHostWindow(uintptr_t window)
{
    Start();
    return IsWindow(reinterpret_cast<HWND>(window));
}

void PrepareMainForm(TForm& form)
{
    HWND host = reinterpret_cast<HWND>(HostWindow());
    HWND window = WindowOf(&form);
    if (!host || !window) return;
    // A child of the host's window, covering it.
    SetWindowLongPtrW(window, GWL_STYLE, WS_CHILD | WS_CLIPCHILDREN);
    SetWindowLongPtrW(window, GWL_EXSTYLE, 0);
    ::SetParent(window, host);
    RECT client{};
    GetClientRect(host, &client);
    SetWindowPos(window, nullptr, 0, 0, client.right, client.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

HWND ApplicationWindowHandle()
{
    return ApplicationWindow();
}

void ShowApplicationTitle(const String& title)
{
    // Before the toolkit starts there is no window yet; it is made with the title.
    if (HWND window = ExistingApplicationWindow()) SetWindowTextW(window, Wide(title).c_str());
}

String ProgramName()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return "nocta";
    // The file's name without its extension. Taken apart by hand: the C++
    // library's paths would link its locales into the program, a third of
    // its code, which Wine holds in memory whole.
    std::wstring_view name(path, length);
    if (const size_t folder = name.find_last_of(L"\\/"); folder != name.npos)
        name.remove_prefix(folder + 1);
    if (const size_t dot = name.rfind(L'.'); dot != name.npos && dot > 0 && name != L"..")
        name = name.substr(0, dot);
    return Utf8(name);
}

}  // namespace platform::backend
