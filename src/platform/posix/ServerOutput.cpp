// The sound output through a desktop's sound server, PulseAudio or PipeWire's
// server for PulseAudio clients, spoken to with its own client library.
//
// ALSA reaches the same server through its pulse plugin, but the plugin's
// thread wakes the program a hundred times and more while a bleat plays; a
// client of the program's own asks for no timing reports, hands the server
// the whole clip (or two seconds of it) at once and sleeps until the server
// has played it. The library is loaded when the first clip plays, so that a
// program that plays nothing never loads it, and a start does not wait for it.
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/sample.h>
#include <pulse/stream.h>

#include <dlfcn.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "SoundOutputs.h"
#include "Termination.h"

namespace platform {
namespace {

// The most of a clip the server holds at a time: a bleat or a cue whole (they
// are one to three seconds long), so that the server asks for more at most once.
constexpr uint32_t kBufferMilliseconds = 2000;
// How long past the clip's end the server may take to say it has played it.
constexpr uint32_t kDrainGraceMilliseconds = 250;
// How long the server may take to answer, to connect or to make a stream, and
// past the clip's end to take the last of it: a server that hangs does not
// hang the program with it.
constexpr uint32_t kAnswerMilliseconds = 2000;

// The calls of libpulse.so.0 the output makes, looked up once.
struct Library {
    decltype(&::pa_mainloop_new) mainloop_new;
    decltype(&::pa_mainloop_free) mainloop_free;
    decltype(&::pa_mainloop_get_api) mainloop_get_api;
    decltype(&::pa_mainloop_set_poll_func) mainloop_set_poll_func;
    decltype(&::pa_mainloop_iterate) mainloop_iterate;
    decltype(&::pa_context_new) context_new;
    decltype(&::pa_context_connect) context_connect;
    decltype(&::pa_context_get_state) context_get_state;
    decltype(&::pa_context_disconnect) context_disconnect;
    decltype(&::pa_context_unref) context_unref;
    decltype(&::pa_stream_new) stream_new;
    decltype(&::pa_stream_connect_playback) stream_connect_playback;
    decltype(&::pa_stream_get_state) stream_get_state;
    decltype(&::pa_stream_writable_size) stream_writable_size;
    decltype(&::pa_stream_write) stream_write;
    decltype(&::pa_stream_drain) stream_drain;
    decltype(&::pa_stream_disconnect) stream_disconnect;
    decltype(&::pa_stream_unref) stream_unref;
    decltype(&::pa_operation_get_state) operation_get_state;
    decltype(&::pa_operation_unref) operation_unref;
};

template <typename Function>
bool Find(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

// The library, or null when this system has none.
const Library* LoadPulse()
{
    static const std::unique_ptr<Library> library = []() -> std::unique_ptr<Library> {
        void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return nullptr;
        auto calls = std::make_unique<Library>();
        Library& l = *calls;
        const bool found =
            Find(handle, "pa_mainloop_new", l.mainloop_new) &&
            Find(handle, "pa_mainloop_free", l.mainloop_free) &&
            Find(handle, "pa_mainloop_get_api", l.mainloop_get_api) &&
            Find(handle, "pa_mainloop_set_poll_func", l.mainloop_set_poll_func) &&
            Find(handle, "pa_mainloop_iterate", l.mainloop_iterate) &&
            Find(handle, "pa_context_new", l.context_new) &&
            Find(handle, "pa_context_connect", l.context_connect) &&
            Find(handle, "pa_context_get_state", l.context_get_state) &&
            Find(handle, "pa_context_disconnect", l.context_disconnect) &&
            Find(handle, "pa_context_unref", l.context_unref) &&
            Find(handle, "pa_stream_new", l.stream_new) &&
            Find(handle, "pa_stream_connect_playback", l.stream_connect_playback) &&
            Find(handle, "pa_stream_get_state", l.stream_get_state) &&
            Find(handle, "pa_stream_writable_size", l.stream_writable_size) &&
            Find(handle, "pa_stream_write", l.stream_write) &&
            Find(handle, "pa_stream_drain", l.stream_drain) &&
            Find(handle, "pa_stream_disconnect", l.stream_disconnect) &&
            Find(handle, "pa_stream_unref", l.stream_unref) &&
            Find(handle, "pa_operation_get_state", l.operation_get_state) &&
            Find(handle, "pa_operation_unref", l.operation_unref);
        if (!found) {
            dlclose(handle);
            return nullptr;
        }
        return calls;
    }();
    return library.get();
}

// Whether a server may be there: named by PULSE_SERVER, or listening where a
// session's server listens. Without one the library is not even loaded (it
// would make its files in the user's folders).
bool ServerAnnounced()
{
    const char* named = std::getenv("PULSE_SERVER");
    if (named != nullptr && *named != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    struct stat status {};
    const std::string socket = std::string(runtime) + "/pulse/native";
    return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

using Clock = std::chrono::steady_clock;

// The loop's waits also end when a request to end the program arrives, its
// descriptor watched beside the server's, and at the deadline `data` points
// to, when it holds one. The byte is left for the event loop, as every wait of
// the program leaves it.
int PollUnlessTerminated(pollfd* fds, unsigned long count, int timeout, void* data)
{
    if (TerminationRequested()) return 0;
    if (const auto* deadline = static_cast<const Clock::time_point*>(data);
        *deadline != Clock::time_point{}) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        const int until = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
        if (timeout < 0 || until < timeout) timeout = until;
    }
    pollfd watched[8];
    if (count >= std::size(watched) || TerminationFd() < 0)
        return ::poll(fds, count, timeout);
    std::copy(fds, fds + count, watched);
    watched[count] = pollfd{TerminationFd(), POLLIN, 0};
    const int ready = ::poll(watched, count + 1, timeout);
    std::copy(watched, watched + count, fds);
    if (ready > 0 && watched[count].revents != 0) return ready - 1;
    return ready;
}

// The connection to the server: a loop of the output's own, turned only while
// a clip plays, and the context, kept from clip to clip so that a clip costs
// the server's answers about that clip alone. Between clips nothing listens:
// the program sleeps.
class Connection {
public:
    explicit Connection(const Library& l) : l_(l) {}
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connected, anew when the server went away since the last clip. Never
    // starts a server.
    bool Ready()
    {
        if (context_ != nullptr) {
            // What the server said meanwhile, a hang-up included.
            for (int turn = 0; turn < 16 && l_.mainloop_iterate(loop_, 0, nullptr) > 0; ++turn) {}
            if (l_.context_get_state(context_) == PA_CONTEXT_READY) return true;
            Close();
        }
        loop_ = l_.mainloop_new();
        if (loop_ == nullptr) return false;
        l_.mainloop_set_poll_func(loop_, &PollUnlessTerminated, &deadline_);
        context_ = l_.context_new(l_.mainloop_get_api(loop_), "Nocta");
        if (context_ == nullptr ||
            l_.context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        for (;;) {
            const pa_context_state_t state = l_.context_get_state(context_);
            if (state == PA_CONTEXT_READY) return true;
            if (!PA_CONTEXT_IS_GOOD(state) || !Turn()) return false;
        }
    }

    pa_context* Context() const { return context_; }

    // Turns of the loop end by `deadline` too.
    void SetDeadline(Clock::time_point deadline) { deadline_ = deadline; }
    bool PastDeadline() const
    {
        return deadline_ != Clock::time_point{} && Clock::now() >= deadline_;
    }

    // One turn of the loop: sleeps until the server has something to say.
    // False once the loop has failed, the deadline has passed or a request to
    // end the program arrived.
    bool Turn()
    {
        if (TerminationRequested() || PastDeadline()) return false;
        return l_.mainloop_iterate(loop_, 1, nullptr) >= 0 && !TerminationRequested() &&
               !PastDeadline();
    }

private:
    void Close()
    {
        if (context_ != nullptr) {
            l_.context_disconnect(context_);
            l_.context_unref(context_);
            context_ = nullptr;
        }
        if (loop_ != nullptr) {
            l_.mainloop_free(loop_);
            loop_ = nullptr;
        }
    }

    const Library& l_;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    Clock::time_point deadline_{};
};

// One clip's stream on the connection.
class Stream {
public:
    Stream(const Library& l, Connection& connection) : l_(l), connection_(connection) {}
    ~Stream()
    {
        if (stream_ != nullptr) {
            l_.stream_disconnect(stream_);
            l_.stream_unref(stream_);
        }
    }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // A stream of `clip`'s samples, in `format`.
    bool Open(const pa_sample_spec& format, const WaveClip& clip)
    {
        stream_ = l_.stream_new(connection_.Context(), "Nocta", &format, nullptr);
        if (stream_ == nullptr) return false;
        const size_t clipBytes = clip.data.size();
        const size_t frameBytes = size_t{clip.channels} * (clip.bitsPerSample / 8u);
        const size_t most = size_t{clip.samplesPerSecond} * kBufferMilliseconds / 1000 * frameBytes;
        // The server starts playing once it holds the whole buffer (or the whole
        // clip, drained). A clip that fits is handed over whole and nothing more
        // is asked for; a longer one is asked for when half the buffer has played.
        pa_buffer_attr buffer{};
        buffer.maxlength = UINT32_MAX;
        buffer.tlength = static_cast<uint32_t>(std::clamp<size_t>(clipBytes, frameBytes, most));
        buffer.prebuf = UINT32_MAX;
        buffer.minreq = buffer.tlength / 2;
        buffer.fragsize = UINT32_MAX;
        // The latency asked for is the buffer's: a sink left at its own (two
        // seconds for some) would report the clip played only that much later.
        if (l_.stream_connect_playback(stream_, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY,
                                       nullptr, nullptr) < 0)
            return false;
        for (;;) {
            const pa_stream_state_t state = l_.stream_get_state(stream_);
            if (state == PA_STREAM_READY) return true;
            if (!PA_STREAM_IS_GOOD(state) || !connection_.Turn()) return false;
        }
    }

    // Hands the server what it has room for; false when the stream failed.
    bool Write(const uint8_t*& next, size_t& left)
    {
        const size_t room = l_.stream_writable_size(stream_);
        if (room == static_cast<size_t>(-1)) return false;
        const size_t bytes = std::min(room, left);
        if (bytes > 0) {
            if (l_.stream_write(stream_, next, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return false;
            next += bytes;
            left -= bytes;
        }
        return true;
    }

    // Waits until the server has played all it was handed, or until the
    // connection's deadline: a sink that plays in blocks (a null sink's are
    // two seconds long) reports the end only at its next block, and by the
    // deadline the clip has had its time.
    bool Drain()
    {
        pa_operation* drained = l_.stream_drain(stream_, nullptr, nullptr);
        if (drained == nullptr) return false;
        bool good = true;
        while (good && l_.operation_get_state(drained) == PA_OPERATION_RUNNING &&
               !connection_.PastDeadline())
            good = PA_STREAM_IS_GOOD(l_.stream_get_state(stream_)) && connection_.Turn();
        l_.operation_unref(drained);
        return good || (connection_.PastDeadline() && !TerminationRequested());
    }

private:
    const Library& l_;
    Connection& connection_;
    pa_stream* stream_ = nullptr;
};

ServerPlay PlayOnce(const WaveClip& clip)
{
    pa_sample_spec format{};
    if (clip.bitsPerSample == 16) format.format = PA_SAMPLE_S16LE;
    else if (clip.bitsPerSample == 8) format.format = PA_SAMPLE_U8;
    else return ServerPlay::Failed;
    if (clip.channels < 1 || clip.channels > PA_CHANNELS_MAX || clip.samplesPerSecond < 1 ||
        clip.samplesPerSecond > PA_RATE_MAX)
        return ServerPlay::Failed;
    format.rate = clip.samplesPerSecond;
    format.channels = static_cast<uint8_t>(clip.channels);

    // Looked for at the first clip only: a run without a server never loads the library.
    static const Library* const library = ServerAnnounced() ? LoadPulse() : nullptr;
    if (library == nullptr) return ServerPlay::Unreachable;
    static Connection connection(*library);
    const auto answerTime = std::chrono::milliseconds(kAnswerMilliseconds);
    connection.SetDeadline(Clock::now() + answerTime);
    if (!connection.Ready()) {
        // Cut short by a request to end the program, there is nothing left to play.
        return TerminationRequested() ? ServerPlay::Played : ServerPlay::Unreachable;
    }
    Stream stream(*library, connection);
    connection.SetDeadline(Clock::now() + answerTime);
    if (!stream.Open(format, clip))
        return TerminationRequested() ? ServerPlay::Played : ServerPlay::Failed;

    const auto firstWrite = Clock::now();
    const auto end = firstWrite + std::chrono::milliseconds(clip.DurationMs());
    connection.SetDeadline(end + answerTime);
    const uint8_t* next = clip.data.data();
    size_t left = clip.data.size();
    while (left > 0) {
        if (!stream.Write(next, left)) return ServerPlay::Failed;
        if (left > 0 && !connection.Turn())
            return TerminationRequested() ? ServerPlay::Played : ServerPlay::Failed;
    }
    connection.SetDeadline(end + std::chrono::milliseconds(kDrainGraceMilliseconds));
    if (!stream.Drain())
        return TerminationRequested() ? ServerPlay::Played : ServerPlay::Failed;
    WaitOutTheClip(clip, firstWrite);
    return ServerPlay::Played;
}

}  // namespace

ServerPlay PlayThroughSoundServer(const WaveClip& clip)
{
    // A run that found no server once plays through ALSA from then on: a
    // saver's run is one night at most.
    static bool unreachable = false;
    if (unreachable) return ServerPlay::Unreachable;
    const ServerPlay played = PlayOnce(clip);
    if (played == ServerPlay::Unreachable && !TerminationRequested()) unreachable = true;
    return played;
}

// A clip goes to the desktop's sound server when one answers, and to ALSA
// otherwise. An ALSA configuration that the environment names itself
// (ALSA_CONFIG_PATH) is a choice of ALSA's devices, and is kept to.
SoundOutput& SystemSoundOutput()
{
    class SystemOutput final : public SoundOutput {
    public:
        bool Play(const WaveClip& clip) override
        {
            if (std::getenv("ALSA_CONFIG_PATH") == nullptr) {
                switch (PlayThroughSoundServer(clip)) {
                case ServerPlay::Played: return true;
                case ServerPlay::Failed: return false;
                case ServerPlay::Unreachable: break;
                }
            }
            return AlsaSoundOutput().Play(clip);
        }
    };
    static SystemOutput output;
    return output;
}

}  // namespace platform
