// The sound output over ALSA's "default" PCM: where no sound server answers,
// or where the environment names an ALSA configuration of its own. The
// library is loaded when the first clip plays through it, as the sound
// server's is: a run with the sound off, or one that the server serves, never
// maps it.
#include <alsa/asoundlib.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "backend/SeamsAccess.h"
#include "SoundOutputs.h"
#include "backend/Termination.h"

namespace platform {
namespace {

// A long buffer: the program wakes about once a period while a clip plays (a
// quarter of the buffer), so the fewer the better for a program that runs all
// night. Drain still returns when the clip has played: the timing is the clip's.
constexpr unsigned kLatencyMicroseconds = 500'000;
// Written in pieces of about a period, so that a request to end the program
// stops a clip within one piece.
constexpr uint32_t kPieceMilliseconds = 125;
// Underruns and suspends are recovered from; a device that fails this often in
// a row is given up on rather than retried for ever.
constexpr int kMaxRecoveries = 8;

// The calls of libasound.so.2 the output makes, and its configuration tree.
struct Library {
    decltype(&::snd_lib_error_set_handler) lib_error_set_handler;
    decltype(&::snd_pcm_open) pcm_open;
    decltype(&::snd_pcm_close) pcm_close;
    decltype(&::snd_pcm_set_params) pcm_set_params;
    decltype(&::snd_pcm_writei) pcm_writei;
    decltype(&::snd_pcm_recover) pcm_recover;
    decltype(&::snd_pcm_drop) pcm_drop;
    decltype(&::snd_pcm_drain) pcm_drain;
    decltype(&::snd_config_update) config_update;
    decltype(&::snd_config_search_definition) config_search_definition;
    decltype(&::snd_config_search) config_search;
    decltype(&::snd_config_get_string) config_get_string;
    decltype(&::snd_config_delete) config_delete;
    snd_config_t** config;
};

// ALSA reports its errors on stderr by default ("ALSA lib pcm.c:...: Unknown
// PCM default"). A machine without a sound card is a normal place for a screen
// saver, so those lines are not the terminal's business: the result says it.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

std::unique_ptr<const Library> LoadAlsa()
{
    void* handle = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    auto calls = std::make_unique<Library>();
    Library& l = *calls;
    const bool found =
        FindCall(handle, "snd_lib_error_set_handler", l.lib_error_set_handler) &&
        FindCall(handle, "snd_pcm_open", l.pcm_open) &&
        FindCall(handle, "snd_pcm_close", l.pcm_close) &&
        FindCall(handle, "snd_pcm_set_params", l.pcm_set_params) &&
        FindCall(handle, "snd_pcm_writei", l.pcm_writei) &&
        FindCall(handle, "snd_pcm_recover", l.pcm_recover) &&
        FindCall(handle, "snd_pcm_drop", l.pcm_drop) &&
        FindCall(handle, "snd_pcm_drain", l.pcm_drain) &&
        FindCall(handle, "snd_config_update", l.config_update) &&
        FindCall(handle, "snd_config_search_definition", l.config_search_definition) &&
        FindCall(handle, "snd_config_search", l.config_search) &&
        FindCall(handle, "snd_config_get_string", l.config_get_string) &&
        FindCall(handle, "snd_config_delete", l.config_delete) &&
        FindCall(handle, "snd_config", l.config);
    if (!found) {
        dlclose(handle);
        return nullptr;
    }
    l.lib_error_set_handler(&IgnoreAlsaError);
    return calls;
}

// The library, loaded once, or null when this system has none (then no clip
// plays through ALSA).
const Library* Alsa()
{
    static const std::unique_ptr<const Library> library = LoadAlsa();
    return library.get();
}

class AlsaOutput final : public SoundOutput {
public:
    bool Play(const WaveClip& clip) override
    {
        const Library* alsa = Alsa();
        if (alsa == nullptr) return false;
        snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
        if (clip.bitsPerSample == 16) format = SND_PCM_FORMAT_S16_LE;
        if (clip.bitsPerSample == 8) format = SND_PCM_FORMAT_U8;
        const size_t frameBytes = size_t{clip.channels} * (clip.bitsPerSample / 8u);
        if (format == SND_PCM_FORMAT_UNKNOWN || frameBytes == 0 || clip.samplesPerSecond == 0)
            return false;

        snd_pcm_t* opened = nullptr;
        if (alsa->pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return false;
        const auto closer = [alsa](snd_pcm_t* pcm) { alsa->pcm_close(pcm); };
        const std::unique_ptr<snd_pcm_t, decltype(closer)> pcm(opened, closer);
        if (alsa->pcm_set_params(pcm.get(), format, SND_PCM_ACCESS_RW_INTERLEAVED, clip.channels,
                                 clip.samplesPerSecond, 1, kLatencyMicroseconds) < 0)
            return false;

        // Timed from the first write (ALSA's file plugin takes samples at once).
        const auto firstWrite = std::chrono::steady_clock::now();
        const uint8_t* next = clip.data.data();
        snd_pcm_uframes_t left = clip.data.size() / frameBytes;
        const snd_pcm_uframes_t piece =
            std::max<snd_pcm_uframes_t>(1, clip.samplesPerSecond * kPieceMilliseconds / 1000);
        int recoveries = 0;
        while (left > 0) {
            if (TerminationRequested()) {
                alsa->pcm_drop(pcm.get());
                return true;
            }
            const snd_pcm_sframes_t written =
                alsa->pcm_writei(pcm.get(), next, std::min(left, piece));
            if (written < 0) {
                if (++recoveries > kMaxRecoveries ||
                    alsa->pcm_recover(pcm.get(), static_cast<int>(written), 1) < 0)
                    return false;
                continue;
            }
            recoveries = 0;
            next += static_cast<size_t>(written) * frameBytes;
            left -= static_cast<snd_pcm_uframes_t>(written);
        }
        alsa->pcm_drain(pcm.get());
        WaitOutTheClip(clip, firstWrite);
        return true;
    }
};

}  // namespace

void WaitOutTheClip(const WaveClip& clip, std::chrono::steady_clock::time_point firstWrite)
{
    const auto end = firstWrite + std::chrono::milliseconds(clip.DurationMs());
    const auto rest =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (rest.count() > 0) WaitUnlessTerminated(static_cast<uint32_t>(rest.count()));
}

bool AlsaDefaultIsTheSoundServer()
{
    const Library* alsa = Alsa();
    if (alsa == nullptr || alsa->config_update() < 0 || *alsa->config == nullptr) return false;
    snd_config_t* definition = nullptr;
    if (alsa->config_search_definition(*alsa->config, "pcm", "default", &definition) < 0)
        return false;
    snd_config_t* type = nullptr;
    const char* name = nullptr;
    const bool server = alsa->config_search(definition, "type", &type) >= 0 &&
                        alsa->config_get_string(type, &name) >= 0 && name != nullptr &&
                        std::strcmp(name, "pulse") == 0;
    alsa->config_delete(definition);
    return server;
}

SoundOutput& AlsaSoundOutput()
{
    static AlsaOutput output;
    return output;
}

}  // namespace platform
