// What the Win32 backend's files share among themselves beyond Window.h: the
// message boxes (Dialogs.cpp), which the application (Application.cpp) starts.
#pragma once

#include <windows.h>

#include "Seams.h"

namespace platform::win32 {

// The system's message boxes, as the backend's message sink.
MessageSink& MessageBoxSink();

}  // namespace platform::win32
