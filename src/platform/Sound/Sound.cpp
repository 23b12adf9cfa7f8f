// PlaySoundA: the program's WAVE resources, decoded here and played through
// the backend's sound output (SystemSoundOutput), or the test seam's.
#include <cctype>
#include <string>

#include "backend/Resources.h"
#include "backend/SeamsAccess.h"
#include "backend/Termination.h"
#include "Wave.h"
#include "WinApi.h"

#if !defined(_WIN32)  // the system's own on Windows

namespace platform {
namespace {

// Resource names are not case-sensitive; the program's are stored in capitals.
std::string ResourceName(LPCSTR name)
{
    std::string upper(name);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace
}  // namespace platform

// The program is the only module, so `module` is not consulted. Playback is
// always synchronous: SND_ASYNC, which the program never asks for, plays the
// clip to its end before returning too, so that no clip outlives its caller.
//
// A name that the program does not carry (the saver asks for "V32K") plays the
// platform's default sound, a short soft chime, as a system with a default
// sound does; the result then says whether the chime played. With
// SND_NODEFAULT such a request returns FALSE at once, silently. A clip that is
// carried but cannot be read returns FALSE without a sound.
BOOL PlaySoundA(LPCSTR name, HMODULE module, DWORD flags)
{
    static_cast<void>(module);
    // A null name asks to stop the sound playing; none is, once a call returns.
    if (name == nullptr) return TRUE;
    // Sounds are only taken from resources; there are no sound files or aliases.
    if ((flags & SND_RESOURCE) != SND_RESOURCE) return FALSE;
    // A program that is asked to end plays nothing more.
    if (platform::TerminationRequested()) return FALSE;

    platform::WaveClip clip;
    if (const auto bytes = platform::ResourceBytes("WAVE", platform::ResourceName(name))) {
        platform::ParsedWave parsed = platform::ParseWave(*bytes, name);
        if (!parsed.ok()) return FALSE;
        clip = std::move(parsed.clip);
    } else {
        if ((flags & SND_NODEFAULT) != 0) return FALSE;
        clip = platform::DefaultSound(name);
    }

    platform::SoundOutput* output = platform::CurrentSoundOutput();
    if (output == nullptr) output = &platform::SystemSoundOutput();
    return output->Play(clip) ? TRUE : FALSE;
}

#endif  // !_WIN32
