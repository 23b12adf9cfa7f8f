// A form's window: a top-level window owned by the application's, framed as
// its border style says, with scroll bars of its own inside the client area
// (where the form lays them out), or a child of a screen-saver host's window.
#include <algorithm>

#include "FormRules.h"
#include "backend/Termination.h"
#include "Text.h"
#include "Window.h"

namespace platform::win32 {
namespace {

// The screen-saver host's window the program draws in, or null.
HWND HostHandle()
{
    return reinterpret_cast<HWND>(platform::HostWindow());
}

// Every style clips children, so the form's background fill does not paint over its scroll bars or
// child windows. None includes WS_VISIBLE, so code that replaces a live window's style has to
// carry that bit over itself.
DWORD StyleOf(TFormBorderStyle border)
{
    switch (border) {
    case bsNone:
        return WS_POPUP | WS_CLIPCHILDREN;
    case bsDialog:
        return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN;
    case bsSingle:
    case bsToolWindow:
        return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    default:
        return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    }
}

DWORD ExStyleOf(TFormBorderStyle border)
{
    switch (border) {
    case bsDialog:
        return WS_EX_DLGMODALFRAME;
    case bsToolWindow:
    case bsSizeToolWin:
        return WS_EX_TOOLWINDOW;
    default:
        return 0;
    }
}

// Turns window messages into calls on the form and owns the two scroll bar controls. Where the
// form has the say, as in closing and scrolling, the peer only passes the request on and leaves
// the window as it is.
class FormPeer final : public WindowPeer {
public:
    // The window starts with the sizeable frame whatever the form's border style is; SetFrameStyle
    // gives it another later.
    explicit FormPeer(TForm& form) : WindowPeer(form, nullptr, StyleOf(bsSizeable)), form_(form)
    {
        // Both bars are made at once as hidden children of zero size, so ShowScrollBars only has
        // to place and show them. Their WM_HSCROLL and WM_VSCROLL messages come to this window
        // because it is their parent.
        for (HWND* bar : {&horizontal_, &vertical_}) {
            *bar = CreateWindowExW(0, L"SCROLLBAR", L"",
                                   WS_CHILD | (bar == &horizontal_ ? SBS_HORZ : SBS_VERT), 0, 0, 0,
                                   0, window_, nullptr, Instance(), nullptr);
        }
        paint = [this](HDC dc) {
            RECT client{};
            GetClientRect(window_, &client);
            HBRUSH brush = CreateSolidBrush(ColorRefOf(form_.Color()));
            FillRect(dc, &client, brush);
            DeleteObject(brush);
        };
    }

    void ShowScrollBars(const ScrollLayout& layout, TPoint position)
    {
        RECT client{};
        GetClientRect(window_, &client);
        const int extent = backend::ScrollBarExtent();
        const auto place = [&](HWND bar, bool& barShown, bool shown, int range, int view, int at,
                               RECT rect) {
            // A bar that stays hidden is left as it is, since every move of a
            // control lays the bars out again: it takes its range and its
            // place when it is shown.
            if (!shown && !barShown) return;
            // Remembered so that a bar going from shown to hidden passes through here once more to
            // be hidden, after which further calls return early.
            barShown = shown;
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
            // A scroll bar's greatest position is nMax - nPage + 1, so the page is added to make
            // that come out as the range. With a range of 300 and a view of 200, nMax is 499 and
            // the thumb stops at 499 - 200 + 1 = 300.
            info.nMax = range + view - 1;
            info.nPage = UINT(std::max(1, view));
            info.nPos = at;
            SetScrollInfo(bar, SB_CTL, &info, TRUE);
            // Raised to the top of the siblings, so that windowed controls reaching the client
            // area's edge do not cover the bar.
            SetWindowPos(bar, HWND_TOP, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, SWP_NOACTIVATE);
            ShowWindow(bar, shown ? SW_SHOWNA : SW_HIDE);
        };
        // Each bar lies along its edge and is only as long as the view. With a client area of 400
        // by 300, an extent of 17 and a view 383 wide, the horizontal bar takes 0, 283 to 383,
        // 300.
        place(horizontal_, horizontalShown_, layout.horizontal, layout.rangeX, layout.viewWidth,
              position.X, RECT{0, client.bottom - extent, layout.viewWidth, client.bottom});
        place(vertical_, verticalShown_, layout.vertical, layout.rangeY, layout.viewHeight,
              position.Y, RECT{client.right - extent, 0, client.right, layout.viewHeight});
    }

    // True means the message is answered and `result` holds the reply. The cases that break only
    // tell the form something, and WindowPeer still handles the message afterwards.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_CLOSE:
            // The close box or the system: the form decides.
            form_.CloseRequested();
            // Answered here, because the system's default handling of WM_CLOSE would destroy the
            // window without the form's consent.
            result = 0;
            return true;
        case WM_SIZE:
            form_.ClientResized(LOWORD(lParam), HIWORD(lParam));
            break;
        // Has to go on to WindowPeer after the form is told: the system's default handling of this
        // message is what sends WM_SIZE.
        case WM_WINDOWPOSCHANGED:
            FollowFrame();
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            // lParam names the bar when a scroll bar control sends the message; it is null for a
            // window's built-in bars, which this form does not use.
            if (lParam) {
                Scroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
                result = 0;
                return true;
            }
            break;
        case WM_DESTROY:
            // A host's window that goes takes ours with it: the end of the run.
            if (HostHandle() && GetParent(window_) == HostHandle()) RequestTermination();
            break;
        default:
            break;
        }
        return WindowPeer::Handle(message, wParam, lParam, result);
    }

private:
    // A window in a host's has no frame of its own to follow.
    void FollowFrame()
    {
        if (GetWindowLongPtrW(window_, GWL_STYLE) & WS_CHILD) return;
        RECT outer{};
        GetWindowRect(window_, &outer);
        form_.FrameMoved(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
    }

    // Works out the position a bar's request asks for and hands it to the form. The bar itself is
    // not moved here; it gets its position through ShowScrollBars. Nothing is clamped: a line up
    // at position 0 asks ScrollTo for a negative position.
    void Scroll(HWND bar, WORD request)
    {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(bar, SB_CTL, &info);
        int at = info.nPos;
        switch (request) {
        case SB_LINEUP:
            at -= kScrollLineStep;
            break;
        case SB_LINEDOWN:
            at += kScrollLineStep;
            break;
        case SB_PAGEUP:
            at -= int(info.nPage);
            break;
        case SB_PAGEDOWN:
            at += int(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Taken from the scroll info because the position in the message itself has only 16
            // bits.
            at = info.nTrackPos;
            break;
        // Other requests, such as the end of a scroll, change no position.
        default:
            return;
        }
        // ScrollTo takes both axes, so the one that was not scrolled is passed at its present
        // position.
        if (bar == horizontal_)
            form_.ScrollTo(at, form_.VertScrollBar().Position);
        else
            form_.ScrollTo(form_.HorzScrollBar().Position, at);
    }

    TForm& form_;
    HWND horizontal_ = nullptr;
    HWND vertical_ = nullptr;
    bool horizontalShown_ = false;
    bool verticalShown_ = false;
};

// The cast relies on a form's peer being made by MakeFormPeer alone. A form without a peer gives
// null, which callers have to check.
FormPeer* FormPeerOf(const TForm& form)
{
    return static_cast<FormPeer*>(PeerOf(&form));
}

}  // namespace

}  // namespace platform::win32

namespace platform::backend {

using namespace platform::win32;

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeFormPeer(TForm& form)
{
    return Own(new FormPeer(form));
}

void ReleaseFormWindow(TForm&) {}

// Gives a live window another frame. Setting the styles replaces all their bits, so visibility and
// topmost state are read first and put back. A child in a host's window keeps its frameless child
// style.
void SetFrameStyle(TForm& form, TFormBorderStyle style)
{
    HWND window = WindowOf(&form);
    if (!window || (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) return;
    const LONG_PTR shown = GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE;
    const LONG_PTR topmost = GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST;
    SetWindowLongPtrW(window, GWL_STYLE, LONG_PTR(StyleOf(style)) | shown);
    SetWindowLongPtrW(window, GWL_EXSTYLE, LONG_PTR(ExStyleOf(style)) | topmost);
    // The system keeps using the old frame until SWP_FRAMECHANGED makes it work the frame out
    // again; the other flags leave place, size and order alone.
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void SetWindowTitle(TForm& form, const String& title)
{
    if (HWND window = WindowOf(&form)) SetWindowTextW(window, Wide(title).c_str());
}

void SetWindowIcon(TForm& form, const ArgbImage& icon)
{
    HWND window = WindowOf(&form);
    if (!window || icon.width <= 0 || icon.height <= 0) return;
    // A colour bitmap with alpha and an empty mask make the icon.
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = icon.width;
    // A negative height makes the rows run from the top down, as the image's pixels are copied in.
    header.bV5Height = -icon.height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!color) return;
    // At 32 bits a pixel the rows have no padding, so the pixels go over in one block. The image
    // must hold no more than width times height of them.
    std::copy(icon.pixels.begin(), icon.pixels.end(), static_cast<uint32_t*>(bits));
    HBITMAP mask = CreateBitmap(icon.width, icon.height, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, color};
    HICON made = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are freed here whether or not it succeeded.
    DeleteObject(color);
    DeleteObject(mask);
    if (!made) return;
    SendMessageW(window, WM_SETICON, ICON_BIG, LPARAM(made));
    SendMessageW(window, WM_SETICON, ICON_SMALL, LPARAM(made));
}

// How far the frame reaches beyond the client area on each side; all zero without a window,
// without a border or inside a host's window.
FrameMargins FrameMarginsOf(const TForm& form)
{
    HWND window = WindowOf(&form);
    if (!window || form.BorderStyle() == bsNone) return {};
    const auto style = DWORD(GetWindowLongPtrW(window, GWL_STYLE));
    if (style & WS_CHILD) return {};
    RECT rect{0, 0, 0, 0};
    // Growing an empty rectangle gives the margins directly: a result of -8, -31, 8, 8 means 8
    // left, 31 top, 8 right and 8 bottom.
    AdjustWindowRectEx(&rect, style, FALSE, DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
    return FrameMargins{-rect.left, -rect.top, rect.right, rect.bottom};
}

// Takes the client area's place and size and adds the frame. With margins of 8, 31, 8 and 8, a
// client area of 400 by 300 at 100, 100 makes a window of 416 by 339 at 92, 69. Without `move`
// only the size changes.
void PlaceFormWindow(TForm& form, int32_t left, int32_t top, int32_t width, int32_t height,
                     bool move)
{
    HWND window = WindowOf(&form);
    if (!window || (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) return;
    const FrameMargins frame = FrameMarginsOf(form);
    SetWindowPos(window, nullptr, left - frame.left, top - frame.top,
                 width + frame.left + frame.right, height + frame.top + frame.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE | (move ? 0 : SWP_NOMOVE));
}

// The vertical bar's width serves as the horizontal bar's height too.
int32_t ScrollBarExtent()
{
    return GetSystemMetrics(SM_CXVSCROLL);
}

void ShowScrollBars(TForm& form, const ScrollLayout& layout, TPoint position)
{
    if (FormPeer* peer = FormPeerOf(form)) peer->ShowScrollBars(layout, position);
}

// Having a host is not enough: only a form that was made a child of it counts, and the others stay
// top-level windows.
bool IsInHostWindow(const TForm& form)
{
    HWND window = WindowOf(&form);
    return window && HostHandle() && GetParent(window) == HostHandle();
}

void SetStaysOnTop(TForm& form, bool onTop)
{
    // Goes through SetWindowPos because writing WS_EX_TOPMOST into the style does not change a
    // window's place in the order.
    if (HWND window = WindowOf(&form))
        SetWindowPos(window, onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void ShowFormWindow(TForm& form, WindowShow how)
{
    HWND window = WindowOf(&form);
    if (!window) return;
    if (how == WindowShow::InHost) {
        // Shown without activation, and returning here also skips the taskbar style and the call
        // to the foreground, which are for top-level windows.
        ShowWindow(window, SW_SHOWNA);
        return;
    }
    // The main form stands in the taskbar for the program, unless the
    // program asked to keep it out (ShowWindow(Application->Handle, SW_HIDE)).
    LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
    const bool inTaskbar = Application->ShowInTaskbar() && Application->MainForm() == &form;
    exStyle = inTaskbar ? (exStyle | WS_EX_APPWINDOW) : (exStyle & ~LONG_PTR(WS_EX_APPWINDOW));
    // Set before the window is shown, since the taskbar takes account of this style when a window
    // appears.
    SetWindowLongPtrW(window, GWL_EXSTYLE, exStyle);
    switch (how) {
    case WindowShow::FullScreen:
        // Sized while still to be shown, so a hidden form appears at the full size at once.
        SetWindowPos(window, nullptr, 0, 0, PrimaryScreen().cx, PrimaryScreen().cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(window, SW_SHOW);
        break;
    case WindowShow::Maximized:
        ShowWindow(window, SW_SHOWMAXIMIZED);
        break;
    default:
        ShowWindow(window, SW_SHOW);
        break;
    }
    SetForegroundWindow(window);
}

void HideFormWindow(TForm& form)
{
    if (HWND window = WindowOf(&form)) ShowWindow(window, SW_HIDE);
}

// Also false while a parent window is hidden, as IsWindowVisible looks at the parents too.
bool FormWindowShown(const TForm& form)
{
    HWND window = WindowOf(&form);
    return window && IsWindowVisible(window);
}

void SetFormModal(TForm& form, bool modal)
{
    HWND window = WindowOf(&form);
    if (!window) return;
    // The program's other forms take no input meanwhile; the modal one lies
    // over the main form, which owns it.
    for (TForm* other : Screen->Forms())
        if (other != &form)
            if (HWND otherWindow = WindowOf(other)) EnableWindow(otherWindow, !modal);
    // On a top-level window this sets the owner, not a parent, and an owned window stays above its
    // owner. The owner is not changed back when the modal state ends.
    if (modal && Application->MainForm() && Application->MainForm() != &form)
        SetWindowLongPtrW(window, GWLP_HWNDPARENT, LONG_PTR(WindowOf(Application->MainForm())));
}

void WaitForEvents()
{
    // Whether all messages were handled is of no use to this caller, so the result that RunLoop
    // relies on is dropped.
    WaitAndDispatch();
}

}  // namespace platform::backend
