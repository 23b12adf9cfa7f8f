// The process entry routine: one instance at a time, the run mode from the
// command line, and the one window that mode wants.
#pragma once

#include <cstdint>
#include <optional>

#include "WinApi.h"

constexpr int32_t rmNone = 0;    // no window: preview and password requests
constexpr int32_t rmConfig = 1;  // the settings dialog
constexpr int32_t rmSaver = 2;   // the saver window

extern int32_t RunMode;
extern HANDLE InstanceMutex;

// The mode that the arguments ask for, given the mode so far: only the first
// two characters of the first argument count. Nothing for a switch with a
// letter the program does not know.
std::optional<int32_t> ModeOfArguments(int argc, const char* const argv[], int32_t mode);

// The entry routine; its result is the process exit code (0, 1, 2 or -1).
int EntryRoutine(int argc, const char* const argv[]);

// The exit code of a module whose host's window is not there (any more):
// nobody would see the saver, so it says so on standard error and ends.
constexpr int kNoHostWindow = 2;
int ReportNoHostWindow(HWND window);
