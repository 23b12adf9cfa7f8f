// Test support for component tests: real input events delivered through the
// toolkit as the window system would deliver them, grabs of what a window
// shows, and a fresh application between tests. Not linked into the program.
#pragma once

#include <functional>

#include "Forms.h"

namespace platform::testing {

// A pointer event at `x`, `y` in the form's client coordinates. It reaches
// the topmost visible control there, or the form itself.
void MouseMove(TForm& form, int x, int y);
void MousePress(TForm& form, int x, int y, TMouseButton button);
void MouseRelease(TForm& form, int x, int y, TMouseButton button);
void Click(TForm& form, int x, int y, TMouseButton button);

// A key event on the form's window, as the focused widget receives it.
// `autoRepeat` marks the repeats of a key held down.
void KeyPress(TForm& form, int qtKey, bool autoRepeat = false);
void KeyRelease(TForm& form, int qtKey, bool autoRepeat = false);
// A key of the numeric keypad: Qt marks it with the keypad modifier.
void KeypadKeyPress(TForm& form, int qtKey);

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

// The window flags that matter to the saver.
bool IsTopmost(TForm& form);
bool IsFrameless(TForm& form);
bool IsShownFullScreen(TForm& form);
// Whether the window manager was asked to keep the form out of the taskbar.
bool SkipsTaskbar(TForm& form);

// Destroys every form and clears the application's termination, so that the
// next test starts as a program does.
void ResetApplication();

// Qt key codes the tests use.
constexpr int kKeyA = 0x41;
constexpr int kKeySpace = 0x20;
constexpr int kKeyTab = 0x01000001;
constexpr int kKeyReturn = 0x01000004;
constexpr int kKeyEnter = 0x01000005;  // the keypad's
constexpr int kKeyEscape = 0x01000000;

}  // namespace platform::testing
