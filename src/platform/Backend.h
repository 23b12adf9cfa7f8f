// What the portable half of the visual classes asks of a backend, in the
// platform's own types: a backend implements these over its toolkit, and the
// rules around them (when to start, when a loop ends, what a screen is) stay
// in the portable half, written once.
#pragma once

#include <cstdint>
#include <functional>

#include "SysUtils.h"
#include "WinApi.h"

class TForm;

namespace platform::backend {

// Starts the toolkit on first use; raises Exception when there is no display
// to reach. Every call below that needs the toolkit starts it first.
void Start();

// The event loop: runs until Quit, which only a running loop is told.
void RunLoop();
void QuitLoop();
// Handles the events pending now, and puts the paints they made on screen.
void Pump();

// The primary screen in the platform's coordinates (they start at its top
// left corner), or the host's window when the program draws in one; and its
// logical resolution.
int32_t ScreenWidth();
int32_t ScreenHeight();

// A screen-saver host's window (an X window id on X11): taken when it is
// given, and the main form put into it before the loop shows it.
void UseHostWindow(uintptr_t window);
void PrepareMainForm(TForm& form);

// The program file's name without folder and extension.
String ProgramName();

}  // namespace platform::backend

namespace platform {

// Called inside every Application->ProcessMessages, before the messages are
// handled (a test's observer; empty in the program).
std::function<void()>& PumpObserver();

}  // namespace platform
