// The two ways a clip reaches the speakers here: a desktop's sound server,
// spoken to directly, and ALSA's "default" PCM for everything else.
#pragma once

#include <dlfcn.h>

#include <chrono>

#include "backend/SeamsAccess.h"

namespace platform {

// What became of a clip handed to the sound server.
enum class ServerPlay {
    Played,       // played to its end, or cut short by a request to end the program
    Failed,       // the server took the clip and then failed it
    Unreachable,  // no server answered; nothing was played
    Unanswered,   // the server stopped answering while the clip's length went by unheard
};

ServerPlay PlayThroughSoundServer(const WaveClip& clip);
// Whether this run's sound server stopped answering, or took the connection
// and never answered.
bool SoundServerStoppedAnswering();
SoundOutput& AlsaSoundOutput();
// Whether ALSA's "default" device is the sound server's own ALSA plugin, as
// desktops configure it while their server runs: a way to the same server.
bool AlsaDefaultIsTheSoundServer();

// Blocks until `clip` has had its length from `firstWrite`, or less once a
// request to end the program arrives: a sink that takes samples faster than
// real time still costs the caller the clip's length, so that the saver's
// timing is the same on every machine.
void WaitOutTheClip(const WaveClip& clip, std::chrono::steady_clock::time_point firstWrite);

// Looks `name` up in a library that dlopen returned, as the type of `call`:
// the outputs load their libraries when the first clip plays.
template <typename Call>
bool FindCall(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

}  // namespace platform
