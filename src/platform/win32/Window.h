// The Win32 side of the controls. A windowed control (a form, a panel, a
// group, a button) is a window of its own; a graphic control (a label, a
// shape, an image) has none and is painted by its parent's window, above the
// parent's own face and below its child windows, and takes the input that
// lands on it there, as the platform's class library does it.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "backend/Backend.h"
#include "Controls.h"
#include "Forms.h"

namespace platform::win32 {

// Registers the window classes and the application's own window on first use.
void StartWindows();
HINSTANCE Instance();
// The hidden window that owns every form: the application's, which stands for
// it in the taskbar (TApplication::Handle on Windows).
HWND ApplicationWindow();
// The same, or null while the windows have not been started.
HWND ExistingApplicationWindow();
// The primary screen's size in pixels. The program asks it at every placing
// of a caption; the system's answer is kept until the display changes, since
// each question asks the system whether its displays have changed (under
// Wine, three round trips to its server).
SIZE PrimaryScreen();

// The system's libraries that only the dialogs and the system's controls need
// are loaded when first needed, not with the program: a saver that shows none
// never maps them (the common dialogs alone bring in the printing system and
// its network and security libraries). Null when the library or the function
// is missing.
template <typename Function>
Function* SystemFunction(const wchar_t* library, const char* name)
{
    HMODULE module = LoadLibraryW(library);
    if (!module) return nullptr;
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
// Readies the system's controls (buttons, check and radio boxes) before the
// first one is made.
void StartSystemControls();

// The GDI font of a TFont, made once for each font the program uses.
HFONT FontOf(const TFont& font);
COLORREF ColorRefOf(TColor color);

// Paints on the memory DC of one repaint, in the control's client coordinates.
using Painter = std::function<void(HDC dc)>;

// GDI's drawing as the peers use it: a solid fill, the advance of a text with
// its font's height, and a text from a point in `align` (TA_*) of it, drawn
// over what lies beneath.
void Fill(HDC dc, const RECT& rect, COLORREF color);
SIZE TextSize(HDC dc, const TFont& font, const String& text);
void DrawText(HDC dc, const TFont& font, COLORREF color, int x, int y, const String& text,
              UINT align);
// A 32-bit DIB section of `width` x `height`, its first row at the top, and
// its pixels (Graphics.cpp). The program's own memory: a bitmap compatible with
// the screen would ask the display's driver for its format as it is made and
// again as it is selected (under Wine, round trips to its server).
HBITMAP ArgbBitmap(int width, int height, uint32_t*& pixels);
// Straight ARGB pixels, rendered a row at a time, as a premultiplied bitmap,
// and such a bitmap blended into `target` (Graphics.cpp).
using RowRenderer = std::function<void(int32_t y, uint32_t* out)>;
HBITMAP PremultipliedBitmap(int width, int height, const RowRenderer& renderRow);
void DrawBitmap(HDC dc, HBITMAP bitmap, int width, int height, const RECT& target);
// Rows `top` to `bottom` of a picture `width` pixels wide, blended at its own
// size over what lies beneath, its first row at y = 0: rendered a strip at a
// time into one small bitmap, so that no copy of the whole picture is made.
void DrawRows(HDC dc, int width, int top, int bottom, const RowRenderer& renderRow);

// A control's canvas over the memory DC of one repaint.
class DcCanvas final : public ControlCanvas {
public:
    explicit DcCanvas(HDC dc) : dc_(dc) {}
    void Fill(const TRect& rect, TColor color) override;
    void Frame(const TRect& rect, TColor color) override;
    void Edge3D(const TRect& rect, TColor topLeft, TColor bottomRight) override;
    TPoint TextExtent(const TFont& font, const String& text) override;
    void Text(const TRect& rect, const TFont& font, TColor color, const String& text,
              Align align) override;
    TColor GrayText() const override;

private:
    HDC dc_;
};

class WindowPeer;

// What every peer of this backend is.
class Peer : public ControlPeer {
public:
    // The first control's peer starts the backend: its windows, and the boxes
    // that show the program's errors from then on.
    explicit Peer(TControl& control) : control_(control) { backend::Start(); }
    TControl& Control() const { return control_; }
    Painter paint;

    void SetHint(const String&) override {}
    void SetTabStop(bool) override {}

    // The window that shows the control: its own, or its parent's.
    virtual HWND Window() const = 0;
    // Where it lies in that window's client area.
    virtual RECT Bounds() const = 0;

protected:
    TControl& control_;
};

// A control without a window, painted and given input by its parent's.
class GraphicPeer final : public Peer {
public:
    using Peer::Peer;
    ~GraphicPeer() override;

    void SetParent(ControlPeer* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                   bool visible) override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool) override {}
    void Invalidate() override;
    void SetFocus() override {}
    bool HasFocus() const override { return false; }
    void SetTabOrder(ControlPeer&) override {}

    HWND Window() const override;
    RECT Bounds() const override { return bounds_; }
    bool Shown() const { return visible_; }

private:
    WindowPeer* parent_ = nullptr;
    RECT bounds_{};
    bool visible_ = false;
};

// A control with a window of its own: of the platform's class (painted by the
// peer), or of one of the system's (a button).
class WindowPeer : public Peer {
public:
    // `systemClass` null: the platform's own window class.
    WindowPeer(TControl& control, const wchar_t* systemClass, DWORD style, DWORD exStyle = 0);
    ~WindowPeer() override;

    void SetParent(ControlPeer* parent, int32_t left, int32_t top, int32_t width, int32_t height,
                   bool visible) override;
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void Invalidate() override;
    void SetTabStop(bool tabStop) override;
    void SetFocus() override;
    bool HasFocus() const override;
    void SetTabOrder(ControlPeer& next) override;

    HWND Window() const override { return window_; }
    RECT Bounds() const override;
    HWND NativeHandle() const override { return window_; }

    // The graphic controls painted in this window, bottom first.
    std::vector<GraphicPeer*> graphics;
    // A system control's state follows the control's (caption, check, font)
    // whenever it is invalidated.
    std::function<void()> sync;
    // A system control's notification (WM_COMMAND) to its parent.
    std::function<void(WORD code)> command;

    // The window procedure's share: true when the message is handled, with
    // its result in `result`.
    virtual bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    HWND window_ = nullptr;

private:
    void Paint();
    // One band of a repaint, `band` in client coordinates, drawn on a memory
    // DC whose first pixel is the band's.
    void PaintBand(HDC dc, const RECT& band);
    // The pointer's messages, for this control or a graphic one it paints.
    void Mouse(UINT message, WPARAM wParam, LPARAM lParam);
    TControl* ControlAt(POINT point, POINT& local) const;

    bool systemControl_;
    WNDPROC systemProcedure_ = nullptr;
    TControl* pressed_ = nullptr;  // the control a button went down on

    friend LRESULT CALLBACK ControlProcedure(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK SystemControlProcedure(HWND, UINT, WPARAM, LPARAM);
};

Peer* PeerOf(const TControl* control);
WindowPeer* WindowPeerOf(HWND window);
HWND WindowOf(const TControl* control);
std::unique_ptr<ControlPeer, ControlPeerDeleter> Own(Peer* peer);
// A control's client area in its own coordinates, and the window of a
// windowed control that paints itself (Controls.cpp).
RECT ClientRect(const TControl& control);
WindowPeer* CustomWindow(TControl& control);

// The modifier keys and buttons held now.
TShiftState ShiftState();

// Handles the keyboard's messages for the program's forms before they are
// dispatched: the form's key events, Tab, Enter, Esc and Space. True when the
// message is used up.
bool PreTranslate(const MSG& message);
// Handles one message as the loops do, and a termination request after it.
void Dispatch(MSG& message);
// A termination request that has come and not yet been taken: true once for
// each request (Termination.cpp).
bool TakeTerminationRequest();
// Sleeps until a message comes or a request to end is made, from any thread
// (Termination.cpp).
void WaitForMessageOrRequest();
// Sleeps as WaitForMessageOrRequest, then ends the program as its user would
// when the end was asked for, and handles the messages that have come, as
// DispatchPending does.
bool WaitAndDispatch();
// Handles the messages waiting now; a quit is left for the loop that waits
// for it. True when every message was handled, the repaints among them: the
// system hands a window its WM_PAINT whenever nothing else is waiting, so
// once none is left nothing of the thread's windows is left to paint.
bool DispatchPending();

}  // namespace platform::win32
