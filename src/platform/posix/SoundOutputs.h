// The two ways a clip reaches the speakers here: a desktop's sound server,
// spoken to directly, and ALSA's "default" PCM for everything else.
#pragma once

#include "SeamsAccess.h"

namespace platform {

// What became of a clip handed to the sound server.
enum class ServerPlay {
    Played,       // played to its end, or cut short by a request to end the program
    Failed,       // the server took the clip and then failed it
    Unreachable,  // no server answered; nothing was played
};

ServerPlay PlayThroughSoundServer(const WaveClip& clip);
SoundOutput& AlsaSoundOutput();

}  // namespace platform
