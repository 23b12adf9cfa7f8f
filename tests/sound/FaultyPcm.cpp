// An ALSA PCM plugin that stands in for a sound card that fails: a device
// that underruns, or that the system suspends, at the writes a plan names,
// and otherwise takes every sample at once, as a file sink does. Loaded by
// ALSA from the test's own configuration:
//
//   pcm_type.nocta_faulty { lib "<this library>" }
//   pcm.!default { type nocta_faulty }
//
// NOCTA_FAULTY_PLAN holds one letter for each write the program makes, in
// turn: "." takes the samples, "u" is an underrun (the write fails with EPIPE),
// "s" a suspend (ESTRPIPE, the device suspended until resumed); once the plan
// is done every write takes its samples, or, when the plan ends in "*", the
// letter before it goes on for ever. A suspended device wakes when the
// program resumes it, unless NOCTA_FAULTY_RESUME is "never": then it stays
// suspended whatever the program does.
// NOCTA_FAULTY_CAPTURE names a file that receives the samples taken;
// NOCTA_FAULTY_LOG one that receives a line for each thing the program asks
// ("take 1378", "underrun", "suspend", "prepare", "resume", "drain", ...).
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Faulty {
    snd_pcm_ioplug_t io{};
    std::string plan;
    size_t step = 0;
    bool resumeNever = false;
    FILE* capture = nullptr;
    FILE* log = nullptr;
    int pipe[2] = {-1, -1};
    snd_pcm_uframes_t taken = 0;  // frames taken since the last prepare
};

Faulty& Of(snd_pcm_ioplug_t* io)
{
    return *static_cast<Faulty*>(io->private_data);
}

void Log(Faulty& faulty, const std::string& line)
{
    if (faulty.log == nullptr) return;
    std::fprintf(faulty.log, "%s\n", line.c_str());
    std::fflush(faulty.log);
}

char NextStep(Faulty& faulty)
{
    const std::string& plan = faulty.plan;
    if (faulty.step < plan.size() && plan[faulty.step] == '*' && faulty.step > 0)
        return plan[faulty.step - 1];
    if (faulty.step < plan.size()) return plan[faulty.step++];
    return '.';
}

int Start(snd_pcm_ioplug_t* io)
{
    Log(Of(io), "start");
    return 0;
}

int Stop(snd_pcm_ioplug_t* io)
{
    Log(Of(io), "stop");
    return 0;
}

snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io)
{
    // Everything written has been played: the buffer is always empty.
    return static_cast<snd_pcm_sframes_t>(Of(io).taken % io->buffer_size);
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                           snd_pcm_uframes_t offset, snd_pcm_uframes_t size)
{
    Faulty& faulty = Of(io);
    switch (NextStep(faulty)) {
    case 'u':
        Log(faulty, "underrun");
        snd_pcm_ioplug_set_state(io, SND_PCM_STATE_XRUN);
        return -EPIPE;
    case 's':
        Log(faulty, "suspend");
        snd_pcm_ioplug_set_state(io, SND_PCM_STATE_SUSPENDED);
        return -ESTRPIPE;
    default:
        break;
    }
    const size_t frameBits = areas[0].step;
    const auto* base =
        static_cast<const char*>(areas[0].addr) + (areas[0].first + frameBits * offset) / 8;
    if (faulty.capture != nullptr) {
        std::fwrite(base, 1, size * frameBits / 8, faulty.capture);
        std::fflush(faulty.capture);
    }
    faulty.taken += size;
    Log(faulty, "take " + std::to_string(size));
    return static_cast<snd_pcm_sframes_t>(size);
}

int Prepare(snd_pcm_ioplug_t* io)
{
    Log(Of(io), "prepare");
    Of(io).taken = 0;
    return 0;
}

int Resume(snd_pcm_ioplug_t* io)
{
    Faulty& faulty = Of(io);
    if (faulty.resumeNever) {
        Log(faulty, "resume: still suspended");
        return -EBUSY;
    }
    Log(faulty, "resume");
    snd_pcm_ioplug_set_state(io, SND_PCM_STATE_PREPARED);
    return 0;
}

int Drain(snd_pcm_ioplug_t* io)
{
    Log(Of(io), "drain");
    return 0;
}

int Close(snd_pcm_ioplug_t* io)
{
    Faulty* faulty = &Of(io);
    Log(*faulty, "close");
    if (faulty->capture != nullptr) std::fclose(faulty->capture);
    if (faulty->log != nullptr) std::fclose(faulty->log);
    ::close(faulty->pipe[0]);
    ::close(faulty->pipe[1]);
    delete faulty;
    return 0;
}

const snd_pcm_ioplug_callback_t kCallbacks = [] {
    snd_pcm_ioplug_callback_t callbacks{};
    callbacks.start = Start;
    callbacks.stop = Stop;
    callbacks.pointer = Pointer;
    callbacks.transfer = Transfer;
    callbacks.close = Close;
    callbacks.prepare = Prepare;
    callbacks.drain = Drain;
    callbacks.resume = Resume;
    return callbacks;
}();

FILE* OpenNamed(const char* variable)
{
    const char* path = std::getenv(variable);
    return path != nullptr && *path != '\0' ? std::fopen(path, "ab") : nullptr;
}

int SetConstraints(snd_pcm_ioplug_t* io)
{
    static const unsigned accesses[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
    static const unsigned formats[] = {SND_PCM_FORMAT_U8, SND_PCM_FORMAT_S16_LE};
    int err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, accesses);
    if (err >= 0) err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 2, formats);
    if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, 1, 2);
    if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 8000, 48000);
    if (err >= 0)
        err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 256 * 1024);
    if (err >= 0) err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 64);
    if (err >= 0)
        err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 128, 1024 * 1024);
    return err;
}

}  // namespace

extern "C" {

SND_PCM_PLUGIN_DEFINE_FUNC(nocta_faulty)
{
    static_cast<void>(root);
    static_cast<void>(conf);
    auto* faulty = new Faulty;
    if (const char* plan = std::getenv("NOCTA_FAULTY_PLAN")) faulty->plan = plan;
    const char* resume = std::getenv("NOCTA_FAULTY_RESUME");
    faulty->resumeNever = resume != nullptr && std::strcmp(resume, "never") == 0;
    faulty->capture = OpenNamed("NOCTA_FAULTY_CAPTURE");
    faulty->log = OpenNamed("NOCTA_FAULTY_LOG");
    // A descriptor that is always writable: the device never keeps the program waiting.
    if (::pipe2(faulty->pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        delete faulty;
        return -errno;
    }
    faulty->io.version = SND_PCM_IOPLUG_VERSION;
    faulty->io.name = "Nocta's faulty test device";
    faulty->io.poll_fd = faulty->pipe[1];
    faulty->io.poll_events = POLLOUT;
    faulty->io.mmap_rw = 0;
    faulty->io.callback = &kCallbacks;
    faulty->io.private_data = faulty;
    int err = snd_pcm_ioplug_create(&faulty->io, name, stream, mode);
    if (err < 0) {
        ::close(faulty->pipe[0]);
        ::close(faulty->pipe[1]);
        delete faulty;
        return err;
    }
    err = SetConstraints(&faulty->io);
    if (err < 0) {
        snd_pcm_ioplug_delete(&faulty->io);
        return err;
    }
    Log(*faulty, "open");
    *pcmp = faulty->io.pcm;
    return 0;
}
SND_PCM_PLUGIN_SYMBOL(nocta_faulty);
}
