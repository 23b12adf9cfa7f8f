// The layer's own view of the seams: which clock, sound output and message
// sink are in force right now. Not for code above the platform.
#pragma once

#include <filesystem>

#include "Seams.h"
#include "SysUtils.h"

namespace platform {

// The test's clock when one is set, else the real monotonic clock. Never null.
Clock* CurrentClock();

// The test's sound output when one is set, else null (the backend plays).
SoundOutput* CurrentSoundOutput();

// The backend's message boxes, registered once at start-up; returns the
// previous one. A test sink set through SetMessageSink takes precedence.
MessageSink* SetBackendMessageSink(MessageSink* sink);

// The backend's own sound output, which PlaySoundA uses when no test output is set.
SoundOutput& SystemSoundOutput();

// Shows a message box: on the test sink if set, else on the backend's, else
// (no GUI at all) the text goes to stderr so that it is not lost. A long text
// between the message's quotes shows as its first 64 characters and "…"; a
// long message otherwise as its first 1024.
void ShowMessageBox(MessageKind kind, const String& message);

// The default root of the store behind HKEY_CURRENT_USER, as the operating
// system layer finds it (on POSIX the file; empty when no home folder can be
// found).
std::string DefaultRegistryRoot();

}  // namespace platform
