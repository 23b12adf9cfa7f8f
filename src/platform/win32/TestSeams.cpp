// The seams of the Windows test programs. On Windows the program calls the
// system's own GetTickCount, Sleep and PlaySoundA; a test program is linked
// with those imports wrapped (--wrap=__imp_GetTickCount and so on, see
// testing.cmake), so that each call comes here first and reaches the test's
// clock or sound output when one is set, the system otherwise.
#include <windows.h>
#include <mmsystem.h>

#include <cctype>
#include <string>

#include "backend/Resources.h"
#include "backend/SeamsAccess.h"
#include "Wave.h"

namespace {

using GetTickCountFunction = DWORD(WINAPI*)();
using SleepFunction = void(WINAPI*)(DWORD);
using PlaySoundFunction = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);

}  // namespace

// The imports as the system's libraries define them.
extern "C" PlaySoundFunction __real___imp_PlaySoundA;

namespace {

// The test's clock when one is set, else the platform's monotonic one.
DWORD WINAPI TickCount()
{
    return platform::CurrentClock()->TickCount();
}

void WINAPI Wait(DWORD milliseconds)
{
    platform::CurrentClock()->Sleep(milliseconds);
}

// The program's WAVE resources, decoded and handed to the test's output, as
// the system would play them; without a test's output the system plays.
BOOL WINAPI PlayClip(LPCSTR name, HMODULE module, DWORD flags)
{
    platform::SoundOutput* output = platform::CurrentSoundOutput();
    if (!output || !name || (flags & SND_RESOURCE) != SND_RESOURCE)
        return __real___imp_PlaySoundA(name, module, flags);
    std::string upper(name);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const auto bytes = platform::ResourceBytes("WAVE", upper);
    // A name the program does not carry plays the system's default sound.
    if (!bytes) return (flags & SND_NODEFAULT) == 0 && output->Play(platform::DefaultSound(name));
    const platform::ParsedWave parsed = platform::ParseWave(*bytes, name);
    return parsed.ok() && output->Play(parsed.clip) ? TRUE : FALSE;
}

}  // namespace

extern "C" {
GetTickCountFunction __wrap___imp_GetTickCount = TickCount;
SleepFunction __wrap___imp_Sleep = Wait;
PlaySoundFunction __wrap___imp_PlaySoundA = PlayClip;
}
