// Test support for component tests: real input events delivered through the
// toolkit as the window system would deliver them, grabs of what a window
// shows, and a fresh application between tests. Not linked into the program.
#pragma once

#include <cstdint>
#include <functional>

#include "Forms.h"

namespace platform::testing {

// A pointer event at `x`, `y` in the form's client coordinates. It reaches
// the topmost visible control there, or the form itself.
void MouseMove(TForm& form, int x, int y);
void MousePress(TForm& form, int x, int y, TMouseButton button);
void MouseRelease(TForm& form, int x, int y, TMouseButton button);
void Click(TForm& form, int x, int y, TMouseButton button);

// A key event on the form's window, as the focused widget receives it, of
// the key that the virtual-key code `key` stands for. `autoRepeat` marks the
// repeats of a key held down.
void KeyPress(TForm& form, WORD key, bool autoRepeat = false);
void KeyRelease(TForm& form, WORD key, bool autoRepeat = false);
// The same key on the numeric keypad (the keypad's Enter is VK_RETURN too).
void KeypadKeyPress(TForm& form, WORD key);
// A key as the toolkit itself codes it, for tests of the backend's mapping
// from toolkit keys to virtual keys.
void ToolkitKeyPress(TForm& form, int toolkitKey);
void ToolkitKeyRelease(TForm& form, int toolkitKey);

// Moves the pointer (what GetCursorPos reports next).
void SetPointer(int x, int y);

// Where things are in the window system's own coordinates, those of the
// desktop of all screens together: the pointer, the primary screen, and a
// form's client area.
TPoint PointerOnDesktop();
TRect PrimaryScreenOnDesktop();
TRect ClientOnDesktop(TForm& form);

// Called inside every Application->ProcessMessages, before the messages are
// handled: tests look at what a handler has put on screen at each pump.
void SetPumpObserver(std::function<void()> observer);

// What the form's client area shows now, painted afresh.
ArgbImage Grab(TForm& form);

// The family the toolkit really draws `font` with.
String ResolvedFontFamily(const TFont& font);
// The width of `text` in `font` as one run, as the toolkit measures it.
int TextWidth(const TFont& font, const String& text);

// Whether the pointer is hidden over the application's windows.
bool CursorHidden();

// Whether a modal window is up: a form shown modally, a box or a dialog.
bool ModalShowing();

// The window flags that matter to the saver.
bool IsTopmost(TForm& form);
bool IsFrameless(TForm& form);
bool IsShownFullScreen(TForm& form);
// Whether the window manager was asked to keep the form out of the taskbar.
bool SkipsTaskbar(TForm& form);

// The process's resident memory now, in bytes: on Linux its own pages
// (anonymous memory, without the libraries' code), on Windows its working set.
uint64_t ResidentBytes();

// The window system's objects the program has made and given back so far,
// where the backend counts them: on Windows the GDI objects and device
// contexts, and the USER objects (windows, icons), counted at the program's
// own calls of the system, since the system's own count is not to be had
// everywhere (Wine reports none). False where nothing is counted.
struct GuiObjectCounts {
    uint64_t gdiMade = 0;
    uint64_t gdiFreed = 0;
    uint64_t userMade = 0;
    uint64_t userFreed = 0;
};
bool CountGuiObjects(GuiObjectCounts& counts);

// Destroys every form and clears the application's termination, so that the
// next test starts as a program does.
void ResetApplication();

// Virtual-key codes the tests use.
constexpr WORD kKeyA = 0x41;
constexpr WORD kKeySpace = 0x20;
constexpr WORD kKeyTab = 0x09;
constexpr WORD kKeyReturn = 0x0D;
constexpr WORD kKeyEscape = 0x1B;

}  // namespace platform::testing
