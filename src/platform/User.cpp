// The window services of the system over the backend: which form a handle
// names, the cursor's display count, and what ShowWindow and SetWindowPos ask
// of a form. On Windows they are the system's own (see WinApi.h).
#include "backend/Backend.h"
#include "Forms.h"
#include "WinApi.h"

namespace platform {

TForm* FormOfHandle(HWND window)
{
    for (TForm* form : Screen->Forms())
        if (form->Handle() == window) return form;
    return nullptr;
}

}  // namespace platform

#if !defined(_WIN32)

namespace {

int cursorCount = 0;
bool cursorBlank = false;  // the backend shows the blank cursor

}  // namespace

// A fresh process starts with the count at 0.
void platform::ResetCursorCount()
{
    cursorCount = 0;
    if (cursorBlank) backend::SetCursorBlank(false);
    cursorBlank = false;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) return FALSE;
    *point = platform::backend::CursorPos();
    return TRUE;
}

int ShowCursor(BOOL show)
{
    cursorCount += show ? 1 : -1;
    const bool blank = cursorCount < 0;
    if (blank != cursorBlank && platform::backend::SetCursorBlank(blank)) cursorBlank = blank;
    return cursorCount;
}

BOOL ShowWindow(HWND window, int command)
{
    if (window == Application->Handle()) {
        // The application's own window is what the taskbar shows.
        Application->SetShowInTaskbar(command != SW_HIDE);
        return TRUE;
    }
    TForm* form = platform::FormOfHandle(window);
    if (!form) return FALSE;
    if (command == SW_HIDE)
        form->Hide();
    else
        form->Show();
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    using platform::backend::WindowShow;
    TForm* form = platform::FormOfHandle(window);
    if (!form || !form->Peer()) return FALSE;
    // In a host's window the host stacks the windows: ours only fills it.
    const bool inHost = platform::backend::IsInHostWindow(*form);
    if (!inHost && insertAfter == HWND_TOPMOST) form->SetFormStyle(fsStayOnTop);
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        const int left = (flags & SWP_NOMOVE) ? form->Left() : x;
        const int top = (flags & SWP_NOMOVE) ? form->Top() : y;
        const int width = (flags & SWP_NOSIZE) ? form->Width() : cx;
        const int height = (flags & SWP_NOSIZE) ? form->Height() : cy;
        form->SetBounds(left, top, width, height);
    }
    if (!(flags & SWP_SHOWWINDOW)) return TRUE;
    if (inHost) {
        platform::backend::ShowFormWindow(*form, WindowShow::InHost);
        return TRUE;
    }
    // A window manager keeps a full-screen window above docks and panels;
    // without one the bounds just set are what counts.
    const bool coversScreen = form->BorderStyle() == bsNone && form->Left() == 0 &&
                              form->Top() == 0 && form->Width() == Screen->Width() &&
                              form->Height() == Screen->Height();
    platform::backend::ShowFormWindow(*form,
                                      coversScreen ? WindowShow::FullScreen : WindowShow::Raised);
    return TRUE;
}

#endif  // !_WIN32
