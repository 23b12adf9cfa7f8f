// The windows of the controls, their painting and their input.
#include "Window.h"

#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "FormRules.h"
#include "backend/Termination.h"
#include "Text.h"

namespace platform::win32 {

namespace {

constexpr wchar_t kControlClass[] = L"NoctaControl";
constexpr wchar_t kParkingClass[] = L"NoctaParking";
constexpr wchar_t kApplicationClass[] = L"NoctaApplication";
// Every window of a control carries its peer under this name. A window of the
// platform's class also keeps it in its extra bytes, which its window
// procedure reads at every message: a property is asked of the window
// manager's server, the extra bytes are the process's own.
constexpr wchar_t kPeerProperty[] = L"NoctaPeer";
constexpr int kPeerOffset = 0;

HINSTANCE instance = nullptr;
HWND applicationWindow = nullptr;
HWND parkingWindow = nullptr;
// The primary screen's size as last asked, while the application's window is
// there to hear of a change (WM_DISPLAYCHANGE).
std::optional<SIZE> screenSize;

// Works out the sizes the controls of `control`'s form put off, before the
// window paints them or finds the control under the pointer.
void SettleDeferredSizes(TControl& control, TForm::Settling which)
{
    if (TForm* form = GetParentForm(&control)) form->SettleDeferredSizes(which);
}

// Windows made before their control has a parent wait in a hidden window.
HWND ParkingWindow()
{
    StartWindows();
    return parkingWindow;
}

// A request to end, the first time a loop sees it: the program closes as its
// user's close would close it.
void EndOnRequest()
{
    if (TakeTerminationRequest()) EndAsTheUserWould();
}

LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DISPLAYCHANGE:
        screenSize.reset();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_SHOWWINDOW:
        // ShowWindow(Application->Handle, SW_HIDE) keeps the program out of
        // the taskbar.
        Application->SetShowInTaskbar(wParam != FALSE);
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // The session ends: the program closes as its user would have it,
        // before this returns, since the system may end the process then.
        if (wParam) {
            RequestTermination();
            EndOnRequest();
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetPropW(window, kPeerProperty, create->lpCreateParams);
        SetWindowLongPtrW(window, kPeerOffset, LONG_PTR(create->lpCreateParams));
    }
    if (message == WM_NCDESTROY) {
        RemovePropW(window, kPeerProperty);
        SetWindowLongPtrW(window, kPeerOffset, 0);
    }
    auto* peer = reinterpret_cast<WindowPeer*>(GetWindowLongPtrW(window, kPeerOffset));
    LRESULT result = 0;
    if (peer && peer->window_ == window && peer->Handle(message, wParam, lParam, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK SystemControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* peer = static_cast<WindowPeer*>(GetPropW(window, kPeerProperty));
    if (!peer) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    if (peer->Handle(message, wParam, lParam, result)) return result;
    return CallWindowProcW(peer->systemProcedure_, window, message, wParam, lParam);
}

void StartWindows()
{
    if (instance) return;
    instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW control{};
    control.cbSize = sizeof control;
    control.lpfnWndProc = &ControlProcedure;
    control.cbWndExtra = sizeof(LONG_PTR);
    control.hInstance = instance;
    control.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    control.hIcon = LoadIconW(instance, L"MAINICON");
    control.lpszClassName = kControlClass;
    RegisterClassExW(&control);

    WNDCLASSEXW parking = control;
    parking.lpfnWndProc = &DefWindowProcW;
    parking.lpszClassName = kParkingClass;
    RegisterClassExW(&parking);
    parkingWindow = CreateWindowExW(WS_EX_TOOLWINDOW, kParkingClass, L"", WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, instance, nullptr);

    WNDCLASSEXW application = control;
    application.lpfnWndProc = &ApplicationProcedure;
    application.lpszClassName = kApplicationClass;
    RegisterClassExW(&application);
    // Shown, so that hiding it tells the program to stay out of the taskbar;
    // sizeless, far off screen and a tool window, so that nothing of it shows.
    applicationWindow =
        CreateWindowExW(WS_EX_TOOLWINDOW, kApplicationClass, Wide(Application->Title()).c_str(),
                        WS_POPUP, -32000, -32000, 0, 0, nullptr, nullptr, instance, nullptr);
    ShowWindow(applicationWindow, SW_SHOWNA);
}

void StartSystemControls()
{
    static bool started = false;
    if (started) return;
    started = true;
    // In the look of the running system: the program's manifest asks for
    // version 6 of the common controls.
    static const auto initCommonControls =
        SystemFunction<decltype(InitCommonControlsEx)>(L"comctl32.dll", "InitCommonControlsEx");
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    if (initCommonControls) initCommonControls(&controls);
}

HINSTANCE Instance()
{
    StartWindows();
    return instance;
}

HWND ApplicationWindow()
{
    StartWindows();
    return applicationWindow;
}

HWND ExistingApplicationWindow()
{
    return applicationWindow;
}

SIZE PrimaryScreen()
{
    if (screenSize) return *screenSize;
    const SIZE size{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (applicationWindow) screenSize = size;
    return size;
}

COLORREF ColorRefOf(TColor color)
{
    return COLORREF(ColorToRGB(color) & 0xFFFFFF);
}

HFONT FontOf(const TFont& font)
{
    using Key = std::tuple<String, int32_t, TFontStyles, int>;
    static std::map<Key, HFONT> fonts;
    const Key key{font.Name(), font.Height(), font.Style(), int(font.Charset())};
    if (const auto known = fonts.find(key); known != fonts.end()) return known->second;
    LOGFONTW logical{};
    // A negative height is the characters' height, a positive one the cell's,
    // as the system's own fonts take it.
    logical.lfHeight = font.Height();
    logical.lfWeight = (font.Style() & fsBold) ? FW_BOLD : FW_NORMAL;
    logical.lfItalic = (font.Style() & fsItalic) ? TRUE : FALSE;
    logical.lfUnderline = (font.Style() & fsUnderline) ? TRUE : FALSE;
    logical.lfStrikeOut = (font.Style() & fsStrikeOut) ? TRUE : FALSE;
    logical.lfCharSet = BYTE(font.Charset());
    logical.lfQuality = ANTIALIASED_QUALITY;
    const std::wstring face = Wide(font.Name());
    face.copy(logical.lfFaceName, LF_FACESIZE - 1);
    HFONT made = CreateFontIndirectW(&logical);
    fonts.emplace(key, made);
    return made;
}

TShiftState ShiftState()
{
    TShiftState shift = 0;
    const auto down = [](int key) { return (GetKeyState(key) & 0x8000) != 0; };
    if (down(VK_SHIFT)) shift |= ssShift;
    if (down(VK_MENU)) shift |= ssAlt;
    if (down(VK_CONTROL)) shift |= ssCtrl;
    if (down(VK_LBUTTON)) shift |= ssLeft;
    if (down(VK_RBUTTON)) shift |= ssRight;
    if (down(VK_MBUTTON)) shift |= ssMiddle;
    return shift;
}

Peer* PeerOf(const TControl* control)
{
    return control ? static_cast<Peer*>(control->Peer()) : nullptr;
}

WindowPeer* WindowPeerOf(HWND window)
{
    return window ? static_cast<WindowPeer*>(GetPropW(window, kPeerProperty)) : nullptr;
}

HWND WindowOf(const TControl* control)
{
    const Peer* peer = PeerOf(control);
    return peer ? peer->Window() : nullptr;
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> Own(Peer* peer)
{
    return std::unique_ptr<ControlPeer, ControlPeerDeleter>(peer);
}

namespace {

// A window that does not show (itself or one of its parents hidden) has
// nothing on the screen to repaint: it is painted whole when it is shown.
// The form and its controls are laid out before that, each change asking
// the window manager to repaint otherwise (under Wine, a round trip to its
// server each).
void InvalidateShown(HWND window, const RECT* rect)
{
    if (IsWindowVisible(window)) InvalidateRect(window, rect, FALSE);
}

}  // namespace

// --- graphic controls ------------------------------------------------------

GraphicPeer::~GraphicPeer()
{
    SetParent(nullptr, 0, 0, 0, 0, false);
}

void GraphicPeer::SetParent(ControlPeer* parent, int32_t left, int32_t top, int32_t width,
                            int32_t height, bool visible)
{
    Invalidate();
    if (parent_) std::erase(parent_->graphics, this);
    parent_ = static_cast<WindowPeer*>(parent);
    if (parent_) parent_->graphics.push_back(this);
    bounds_ = RECT{left, top, left + width, top + height};
    visible_ = visible;
    Invalidate();
}

void GraphicPeer::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    const RECT bounds{left, top, left + width, top + height};
    if (EqualRect(&bounds, &bounds_)) return;
    Invalidate();
    bounds_ = bounds;
    Invalidate();
}

void GraphicPeer::SetVisible(bool visible)
{
    if (visible == visible_) return;
    visible_ = visible;
    if (parent_) InvalidateShown(parent_->Window(), &bounds_);
}

void GraphicPeer::Invalidate()
{
    if (parent_ && visible_) InvalidateShown(parent_->Window(), &bounds_);
}

HWND GraphicPeer::Window() const
{
    return parent_ ? parent_->Window() : nullptr;
}

// --- windowed controls -----------------------------------------------------

WindowPeer::WindowPeer(TControl& control, const wchar_t* systemClass, DWORD style, DWORD exStyle)
    : Peer(control), systemControl_(systemClass != nullptr)
{
    if (systemControl_) StartSystemControls();
    const bool topLevel = (style & WS_CHILD) == 0;
    HWND owner = topLevel ? ApplicationWindow() : ParkingWindow();
    window_ = CreateWindowExW(exStyle, systemClass ? systemClass : kControlClass, L"",
                              style | (topLevel ? 0 : WS_CLIPSIBLINGS), 0, 0, 0, 0, owner, nullptr,
                              Instance(), this);
    if (systemControl_) {
        SetPropW(window_, kPeerProperty, this);
        systemProcedure_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(&SystemControlProcedure)));
    }
}

WindowPeer::~WindowPeer()
{
    // The graphic controls it paints go with their own peers.
    if (window_) {
        RemovePropW(window_, kPeerProperty);
        if (!systemControl_) SetWindowLongPtrW(window_, kPeerOffset, 0);
        if (systemProcedure_) SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(systemProcedure_));
        DestroyWindow(window_);
    }
}

void WindowPeer::SetParent(ControlPeer* parent, int32_t left, int32_t top, int32_t width,
                           int32_t height, bool visible)
{
    HWND parentWindow = parent ? static_cast<Peer*>(parent)->Window() : ParkingWindow();
    ::SetParent(window_, parentWindow);
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
}

void WindowPeer::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowPeer::SetVisible(bool visible)
{
    ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
}

void WindowPeer::SetEnabled(bool enabled)
{
    EnableWindow(window_, enabled);
}

void WindowPeer::Invalidate()
{
    if (sync) sync();
    InvalidateShown(window_, nullptr);
}

void WindowPeer::SetTabStop(bool tabStop)
{
    LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
    style = tabStop ? (style | WS_TABSTOP) : (style & ~LONG_PTR(WS_TABSTOP));
    SetWindowLongPtrW(window_, GWL_STYLE, style);
}

void WindowPeer::SetFocus()
{
    ::SetFocus(window_);
}

bool WindowPeer::HasFocus() const
{
    return GetFocus() == window_;
}

// Tab's order is the portable half's (NextTabStop); the windows' order among
// their siblings only decides which one lies on top.
void WindowPeer::SetTabOrder(ControlPeer&) {}

RECT WindowPeer::Bounds() const
{
    RECT rect{};
    GetClientRect(window_, &rect);
    return rect;
}

TControl* WindowPeer::ControlAt(POINT point, POINT& local) const
{
    for (auto graphic = graphics.rbegin(); graphic != graphics.rend(); ++graphic) {
        const RECT bounds = (*graphic)->Bounds();
        if ((*graphic)->Shown() && PtInRect(&bounds, point)) {
            local = POINT{point.x - bounds.left, point.y - bounds.top};
            return &(*graphic)->Control();
        }
    }
    local = point;
    return &control_;
}

void WindowPeer::Mouse(UINT message, WPARAM, LPARAM lParam)
{
    SettleDeferredSizes(control_, TForm::Settling::All);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT local{};
    TControl* target = pressed_ ? pressed_ : ControlAt(point, local);
    if (pressed_) {
        const RECT bounds = PeerOf(pressed_)->Bounds();
        local = pressed_ == &control_ ? point : POINT{point.x - bounds.left, point.y - bounds.top};
    }
    TMouseButton button = TMouseButton::mbLeft;
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        button = TMouseButton::mbRight;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        button = TMouseButton::mbMiddle;
        break;
    default:
        break;
    }
    switch (message) {
    case WM_MOUSEMOVE:
        target->MouseMove(ShiftState(), local.x, local.y);
        return;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        // Until the last button is up, the pointer's messages go where it went down.
        if (!pressed_) {
            pressed_ = target;
            SetCapture(window_);
        }
        target->MouseButtonDown(button, ShiftState(), local.x, local.y);
        return;
    default:
        if ((ShiftState() & (ssLeft | ssRight | ssMiddle)) == 0) {
            pressed_ = nullptr;
            ReleaseCapture();
        }
        target->MouseButtonUp(button, ShiftState(), local.x, local.y);
        return;
    }
}

namespace {

// The most pixels of one band of a repaint, 256 KiB of bitmap: a whole
// screen of 1024 x 768 goes in twelve bands, a 400 x 400 picture in three or
// four. Each band is drawn whole before it is put on the screen, so the
// number of bands changes nothing that shows, only the memory a repaint
// takes.
constexpr int kBandPixels = 1 << 16;

}  // namespace

void WindowPeer::Paint()
{
    SettleDeferredSizes(control_, TForm::Settling::ForPainting);
    PAINTSTRUCT update{};
    HDC screen = BeginPaint(window_, &update);
    const RECT dirty = update.rcPaint;
    // Drawn off screen and put there a band at a time, so that nothing
    // flickers and the memory a repaint takes stays small however much of
    // the screen it covers.
    const int width = std::max<LONG>(1, dirty.right - dirty.left);
    const int height = std::max<LONG>(1, dirty.bottom - dirty.top);
    const int bandHeight = std::clamp(kBandPixels / width, 1, height);
    HDC dc = CreateCompatibleDC(screen);
    // 32 bits a pixel, as the screen's pixels are put there.
    uint32_t* pixels = nullptr;
    HBITMAP surface = ArgbBitmap(width, bandHeight, pixels);
    HGDIOBJ previous = SelectObject(dc, surface);
    for (LONG top = dirty.top; top < dirty.bottom; top += bandHeight) {
        const RECT band{dirty.left, top, dirty.right,
                        std::min<LONG>(dirty.bottom, top + bandHeight)};
        PaintBand(dc, band);
        BitBlt(screen, band.left, band.top, band.right - band.left, band.bottom - band.top, dc, 0,
               0, SRCCOPY);
    }
    SelectObject(dc, previous);
    DeleteObject(surface);
    DeleteDC(dc);
    EndPaint(window_, &update);
}

void WindowPeer::PaintBand(HDC dc, const RECT& band)
{
    // The memory DC's first pixel is the band's: the painters draw in the
    // client area's coordinates, and patterns line up with the window's.
    const int saved = SaveDC(dc);
    SetViewportOrgEx(dc, -band.left, -band.top, nullptr);
    SetBrushOrgEx(dc, -band.left, -band.top, nullptr);
    IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
    if (this->paint) this->paint(dc);
    for (GraphicPeer* graphic : graphics) {
        const RECT bounds = graphic->Bounds();
        RECT visible{};
        if (!graphic->Shown() || !graphic->paint || !IntersectRect(&visible, &bounds, &band))
            continue;
        const int savedGraphic = SaveDC(dc);
        IntersectClipRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
        SetViewportOrgEx(dc, bounds.left - band.left, bounds.top - band.top, nullptr);
        graphic->paint(dc);
        RestoreDC(dc, savedGraphic);
    }
    RestoreDC(dc, saved);
}

bool WindowPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    result = 0;
    switch (message) {
    case WM_COMMAND:
        // A system control tells its parent; the parent tells the control.
        if (WindowPeer* child = WindowPeerOf(reinterpret_cast<HWND>(lParam));
            child && child->command) {
            child->command(HIWORD(wParam));
            return true;
        }
        return false;
    default:
        break;
    }
    if (systemControl_) {
        if (message == WM_SETFOCUS)
            if (TForm* form = GetParentForm(control_.Parent())) form->ControlFocused(control_);
        return false;
    }
    switch (message) {
    case WM_ERASEBKGND:
        result = 1;
        return true;
    case WM_PAINT:
        Paint();
        return true;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        Mouse(message, wParam, lParam);
        return true;
    case WM_CAPTURECHANGED:
        if (pressed_) pressed_->MouseCaptureLost();
        pressed_ = nullptr;
        return true;
    default:
        return false;
    }
}

// --- the keyboard and the loops ------------------------------------------------

namespace {

TForm* FormOfWindow(HWND window)
{
    for (HWND at = window; at; at = GetParent(at)) {
        WindowPeer* peer = WindowPeerOf(at);
        if (auto* form = peer ? dynamic_cast<TForm*>(&peer->Control()) : nullptr) return form;
    }
    return nullptr;
}

}  // namespace

bool PreTranslate(const MSG& message)
{
    const bool down = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
    const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
    if (!down && !up) return false;
    TForm* form = FormOfWindow(message.hwnd);
    return form && DispatchKey(*form, WORD(message.wParam), ShiftState(), down);
}

void Dispatch(MSG& message)
{
    if (!PreTranslate(message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EndOnRequest();
}

bool WaitAndDispatch()
{
    WaitForMessageOrRequest();
    EndOnRequest();
    return DispatchPending();
}

bool DispatchPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            return false;
        }
        Dispatch(message);
    }
    return true;
}

}  // namespace platform::win32

namespace platform::backend {

const TControl* FocusedControl(const TForm& form)
{
    using namespace platform::win32;
    WindowPeer* peer = WindowPeerOf(GetFocus());
    if (!peer || FormOfWindow(GetFocus()) != &form) return nullptr;
    return &peer->Control();
}

}  // namespace platform::backend
