// The kernel services of WinApi.h that a POSIX backend implements (on Windows
// they are the system's own): the instance mutex, the last error, the clock
// and the running module. WinApi.h includes this header, after the types.
#pragma once

#include "WinApi.h"

#if !defined(_WIN32)

// A named mutex standing for "an instance runs". The name is per user and
// exists from this call until the process ends, however it ends, also after
// ReleaseMutex. When it already exists the call returns a handle and sets the
// last error to ERROR_ALREADY_EXISTS; on failure it returns null and sets
// another non-zero error.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);
DWORD GetLastError();
void SetLastError(DWORD error);

// Milliseconds from a monotonic clock as an unsigned 32-bit count that wraps.
DWORD GetTickCount();
// Blocks the calling thread; no message is handled meanwhile.
void Sleep(DWORD milliseconds);

// The running executable, as a module handle for resource look-ups.
HMODULE GetModuleHandleA(LPCSTR name);

#endif  // !_WIN32
