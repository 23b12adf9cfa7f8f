// What the portable half of the visual classes asks of a backend, in the
// platform's own types: a backend implements these over its toolkit, and the
// rules around them (when to start, when a loop ends, what a screen is) stay
// in the portable half, written once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Controls.h"
#include "Forms.h"
#include "Graphics.h"
#include "Seams.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "WinApi.h"

namespace platform::backend {

// Starts the toolkit on first use; raises Exception when there is no display
// to reach. Every call below that needs the toolkit starts it first.
void Start();

// The event loop: runs until Quit, which only a running loop is told.
void RunLoop();
void QuitLoop();
// Handles the events pending now, and puts the paints they made on screen.
void Pump();

// The size of the primary screen, whose top left corner the platform's
// coordinates start at.
TPoint PrimaryScreenSize();

// A screen-saver host's window (an X window id on X11): watched from when it
// is given, so that its going away ends the program, and the main form put
// into it (see HostWindow) before the loop shows it. False, and nothing
// taken, when there is no such window.
bool UseHostWindow(uintptr_t window);
void PrepareMainForm(TForm& form);
// The size of the client area of a host's window that UseHostWindow took.
TPoint HostWindowSize(uintptr_t window);

// The program file's name without folder and extension.
String ProgramName();

// The system's handle of the application's own window, or null where the
// platform's handle names the application object itself.
HWND ApplicationWindowHandle();
// The application's title, for its own window where it has one (made later,
// it takes Application->Title() then).
void ShowApplicationTitle(const String& title);

}  // namespace platform::backend

namespace platform {

// The toolkit's side of one control: the window or widget that shows it and
// reports its input to it. The control keeps its state (bounds, visibility,
// caption, colours); the peer only applies what it is told.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    // Into `parent`'s window (none: out of every window), at these bounds
    // within it, shown when `visible`.
    virtual void SetParent(ControlPeer* parent, int32_t left, int32_t top, int32_t width,
                           int32_t height, bool visible) = 0;
    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // The text shown while the pointer rests on it; empty: none.
    virtual void SetHint(const String& hint) = 0;
    // Paints it again soon.
    virtual void Invalidate() = 0;
    // Whether Tab reaches it (a click always focuses it).
    virtual void SetTabStop(bool tabStop) = 0;
    virtual void SetFocus() = 0;
    // Tab (forward) or Shift+Tab moves the focus here, where the toolkit
    // shows a focus the keyboard moved otherwise.
    virtual void SetFocusFromTab(bool /*forward*/) { SetFocus(); }
    virtual bool HasFocus() const = 0;
    // Tab moves the focus from this control to `next`.
    virtual void SetTabOrder(ControlPeer& next) = 0;
    // The system's own handle of its window, where the window services are
    // the system's (Windows); null where the platform's handles name the
    // controls themselves.
    virtual HWND NativeHandle() const { return nullptr; }
};

namespace backend {
// What the portable half measures of a font, as the backend draws it; the
// font is resolved once for all the text a layout measures.
struct FontMetrics {
    double ascent = 0;  // above the baseline, unrounded
    double descent = 0;
    int32_t averageCharWidth = 0;
    // The advance of a text (UTF-8, one line, no tabs) in pixels.
    std::function<int32_t(const String& text)> textWidth;
};
FontMetrics MetricsOf(const TFont& font);
}  // namespace backend

// The screen-saver host's window the program draws in, kept once the backend
// has taken it (see TApplication::SetHostWindow); 0 while there is none.
uintptr_t HostWindow();
// The screen the forms are laid out on: the primary screen, or in a host's
// window that window (which the platform's coordinates then start at).
TPoint ScreenSize();

// Called inside every Application->ProcessMessages, before the messages are
// handled (a test's observer; empty in the program).
std::function<void()>& PumpObserver();

}  // namespace platform

// --- timers ---------------------------------------------------------------

namespace platform {

// The toolkit's side of a TTimer: a periodic call from the message loop. The
// timer keeps its state (interval, enabled, handler, whether it runs); the
// peer only counts the time.
class TimerPeer {
public:
    virtual ~TimerPeer() = default;
    // Calls back every `interval` milliseconds from now on, until Stop; a
    // running period starts again.
    virtual void Start(uint32_t interval) = 0;
    virtual void Stop() = 0;
};

}  // namespace platform

namespace platform::backend {

// A stopped timer peer that calls `elapsed` each time its interval has
// passed, while the message loop runs. `elapsed` may destroy the peer.
std::unique_ptr<TimerPeer> MakeTimerPeer(std::function<void()> elapsed);

}  // namespace platform::backend

// --- the widgets of the controls -------------------------------------------

namespace platform {

// Where a control paints itself: the backend's drawing surface for one
// repaint, in the control's client coordinates (0, 0 at its top left). The
// controls' Paint says what to draw; a canvas only draws it, whole pixels,
// right and bottom edges exclusive as in a TRect.
class ControlCanvas {
public:
    virtual ~ControlCanvas() = default;
    virtual void Fill(const TRect& rect, TColor color) = 0;
    // A one-pixel outline along the inside of `rect`.
    virtual void Frame(const TRect& rect, TColor color) = 0;
    // A one-pixel 3-D edge along the inside of `rect`: `topLeft` across the
    // top and down the left, then `bottomRight` across the bottom and down the
    // right, over the corners they share.
    virtual void Edge3D(const TRect& rect, TColor topLeft, TColor bottomRight) = 0;
    // The width of one line of text in `font`, and the font's line height.
    virtual TPoint TextExtent(const TFont& font, const String& text) = 0;
    // One line of text centred vertically in `rect`: from its left edge, or
    // centred across it.
    enum class Align { Left, Center };
    virtual void Text(const TRect& rect, const TFont& font, TColor color, const String& text,
                      Align align) = 0;
    // The colour the system gives the text of a disabled control.
    virtual TColor GrayText() const = 0;
};

}  // namespace platform

class TShape;
class TPanel;
class TLabel;
class TImage;
class TGroupBox;
class TRadioGroup;

namespace platform::backend {

// The peer that shows the control, painted from the state the control keeps
// (a shape, a panel and a group box as their Paint draws them on a
// ControlCanvas, a label's caption laid out by LayOutLabelText, an image's
// rendered picture, a radio group's items where ItemHeight puts them, a
// button's caption and state in the style's look). The control is still
// being built: the peer may keep it, but reads it only once it is called.
std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeShapePeer(TShape& shape);
std::unique_ptr<ControlPeer, ControlPeerDeleter> MakePanelPeer(TPanel& panel);
std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeLabelPeer(TLabel& label);
std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeImagePeer(TImage& image);
std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeGroupBoxPeer(TGroupBox& group);
std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeRadioGroupPeer(TRadioGroup& group);
std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeButtonPeer(TButtonControl& button,
                                                                TButtonControl::Look look);

}  // namespace platform::backend

// --- the window services: the pointer, the cursor, a form's window --------

namespace platform {

// The live form of the application that a window handle names, or null:
// handles are forms' addresses, and only the application's own are accepted.
TForm* FormOfHandle(HWND window);

// Back to the cursor display count of a new process.
void ResetCursorCount();

}  // namespace platform

namespace platform::backend {

// The pointer's position in the platform's coordinates; (0, 0) before the
// toolkit has started.
POINT CursorPos();
// Shows the blank cursor over the program's windows, or their own again.
// False, with nothing changed, before the toolkit has started.
bool SetCursorBlank(bool blank);

// The control of the form that has the keyboard's focus (the form itself
// when its window has it and none of its controls does), or null when the
// focus is in no window of the form's.
const TControl* FocusedControl(const TForm& form);

// Whether the form's window is inside a host's window, where the host stacks
// the windows and ours only fills it.
bool IsInHostWindow(const TForm& form);
// Keeps the form's window above the other windows from now on, or no longer;
// a window on screen stays there.
void SetStaysOnTop(TForm& form, bool onTop);

enum class WindowShow {
    InHost,      // shown: the host stacks it
    Raised,      // shown, raised and active, out of the taskbar while the
                 // application's entry is
    Maximized,   // the same, maximized by the window manager
    FullScreen,  // the same over the whole screen, which keeps it above
                 // docks and panels where a window manager runs
};
// Puts the form's window on screen at its bounds (or the screen's, full
// screen), takes it off again, and tells whether it is on screen.
void ShowFormWindow(TForm& form, WindowShow how);
void HideFormWindow(TForm& form);
bool FormWindowShown(const TForm& form);
// The form's window: made for a new form, let go before its controls are
// destroyed; its frame (none, a fixed dialog frame, a sizeable one), title
// and icon.
std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeFormPeer(TForm& form);
void ReleaseFormWindow(TForm& form);
void SetFrameStyle(TForm& form, TFormBorderStyle style);
void SetWindowTitle(TForm& form, const String& title);
void SetWindowIcon(TForm& form, const ArgbImage& icon);

// How far the frame the window manager draws (or is about to draw) around
// the form's window reaches past its client area on each side: none without
// a border or a window manager.
struct FrameMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
FrameMargins FrameMarginsOf(const TForm& form);
// Puts the client area of the form's window at (left, top) on the platform's
// screen, this size; with `move` false only sizes it where it is. A dialog
// frame keeps the size: the user cannot change it.
void PlaceFormWindow(TForm& form, int32_t left, int32_t top, int32_t width, int32_t height,
                     bool move);
// The thickness of a scroll bar, and the bars of a form's window shown as
// laid out, at this scroll position.
int32_t ScrollBarExtent();
void ShowScrollBars(TForm& form, const ScrollLayout& layout, TPoint position);
// While a form is shown modally, the program's other windows take no input
// and it stays over the main form.
void SetFormModal(TForm& form, bool modal);
// Waits for events and handles them (a nested loop's turn).
void WaitForEvents();

}  // namespace platform::backend

// --- dialogs: the common dialogs and the about box ------------------------

namespace platform {

// A dialog or box while the backend shows it, as a test's driver (see
// SetDialogDriver) sees it and answers it.
class ShownDialog {
public:
    virtual ~ShownDialog() = default;
    // What it shows: its caption, whether its owner takes no input meanwhile,
    // and what its kind shows (see DialogRequest).
    virtual void Describe(DialogRequest& request) const = 0;
    // Takes the answer's value (Color: `color`, Font: `font`) as the user's
    // choice, and closes it accepted.
    virtual void Accept(const DialogRequest& answer) = 0;
    // Closes it cancelled, as its close box would.
    virtual void Cancel() = 0;
};

// Whether a driver is set: a dialog shown now is to be handed to it once it
// is up.
bool DialogDriven();
// Hands a dialog that is up to the driver, which answers it for the user;
// nothing when no driver is set (any more).
void DriveDialog(DialogKind kind, ShownDialog& dialog);

// A box must be seen and answered even while a form of the program that is
// kept above all others (a saver covering the screen) is on screen: a backend
// keeps the box above too while this names such a form (null: none is).
TForm* TopmostForm();

// The pointer shows while a box or dialog is up, whatever the windows beneath
// did with it; afterwards the cursor display count is what it was, so that a
// saver that goes on has its cursor hidden again. A backend holds one while it
// runs a dialog.
class CursorShown {
public:
    CursorShown();
    ~CursorShown();
    CursorShown(const CursorShown&) = delete;
    CursorShown& operator=(const CursorShown&) = delete;

private:
    int raised_ = 0;
};

}  // namespace platform

namespace platform::backend {

// The font dialog's font: the face, the size in points (or 0 and the size in
// pixels, for a font that has no size in points) and the style.
struct FontChoice {
    String name;
    int32_t points = 0;
    int32_t pixels = 0;
    TFontStyles style = 0;
};

// The common dialogs, modal over the active window (else the main form's).
// True when the user accepts, with `chosen` set; colours are 0x00BBGGRR.
bool RunColorDialog(uint32_t initial, uint32_t& chosen);
bool RunFontDialog(const FontChoice& initial, FontChoice& chosen);

// This platform's about box, modal over `owner` (null: the active window,
// else the main form's), with OK. `icon` null: the system's icon.
void RunAboutBox(TForm* owner, const String& caption, const String& text, const ArgbImage* icon);

// What the about box tells of the system: its name ("Debian GNU/Linux 12
// (bookworm)"), its kernel's version ("Linux 6.1.0-18-amd64"), the toolkit's
// ("Qt 6.4.2").
String OperatingSystemName();
String KernelVersion();
String ToolkitVersion();

}  // namespace platform::backend

namespace platform {

// The screen's logical resolution in pixels per inch (96 on most displays).
int32_t ScreenPixelsPerInch();

}  // namespace platform
