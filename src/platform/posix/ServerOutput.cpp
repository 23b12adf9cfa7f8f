// The sound output through a desktop's sound server, PulseAudio or PipeWire's
// server for PulseAudio clients, spoken to with its own client library.
//
// ALSA reaches the same server through its pulse plugin, but the plugin's
// thread wakes the program a hundred times and more while a bleat plays. The
// program's clips are a few short sounds played over and over, which is what
// the server's sample cache is for: each clip is handed over once a
// connection, and then playing it is one request, which the server answers
// while the program sleeps the clip's length without listening. The library
// is loaded when the first clip plays, so that a program that plays nothing
// never loads it, and a start does not wait for it.
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/sample.h>
#include <pulse/scache.h>
#include <pulse/stream.h>

#include <dlfcn.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SoundOutputs.h"
#include "backend/Termination.h"

namespace platform {
namespace {

// The largest clip the server's cache takes.
constexpr size_t kMostSampleBytes = 16 * 1024 * 1024;
// How long the server may take to answer, to connect or to take a clip into
// its cache: a server that hangs does not hang the program with it.
constexpr uint32_t kAnswerMilliseconds = 2000;
// How long after a request to play the server may take to say that it plays
// the clip, when the clip is shorter.
constexpr uint32_t kPlayAnswerMilliseconds = 1000;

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
    decltype(&::pa_context_play_sample_with_proplist) context_play_sample_with_proplist;
    decltype(&::pa_context_remove_sample) context_remove_sample;
    decltype(&::pa_context_kill_sink_input) context_kill_sink_input;
    decltype(&::pa_stream_new) stream_new;
    decltype(&::pa_stream_connect_upload) stream_connect_upload;
    decltype(&::pa_stream_get_state) stream_get_state;
    decltype(&::pa_stream_write) stream_write;
    decltype(&::pa_stream_finish_upload) stream_finish_upload;
    decltype(&::pa_stream_unref) stream_unref;
    decltype(&::pa_operation_unref) operation_unref;
};

// The library, or null when this system has none.
std::unique_ptr<const Library> LoadPulse()
{
    void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    auto calls = std::make_unique<Library>();
    Library& l = *calls;
    const bool found = FindCall(handle, "pa_mainloop_new", l.mainloop_new) &&
                       FindCall(handle, "pa_mainloop_free", l.mainloop_free) &&
                       FindCall(handle, "pa_mainloop_get_api", l.mainloop_get_api) &&
                       FindCall(handle, "pa_mainloop_set_poll_func", l.mainloop_set_poll_func) &&
                       FindCall(handle, "pa_mainloop_iterate", l.mainloop_iterate) &&
                       FindCall(handle, "pa_context_new", l.context_new) &&
                       FindCall(handle, "pa_context_connect", l.context_connect) &&
                       FindCall(handle, "pa_context_get_state", l.context_get_state) &&
                       FindCall(handle, "pa_context_disconnect", l.context_disconnect) &&
                       FindCall(handle, "pa_context_unref", l.context_unref) &&
                       FindCall(handle, "pa_context_play_sample_with_proplist",
                                l.context_play_sample_with_proplist) &&
                       FindCall(handle, "pa_context_remove_sample", l.context_remove_sample) &&
                       FindCall(handle, "pa_context_kill_sink_input", l.context_kill_sink_input) &&
                       FindCall(handle, "pa_stream_new", l.stream_new) &&
                       FindCall(handle, "pa_stream_connect_upload", l.stream_connect_upload) &&
                       FindCall(handle, "pa_stream_get_state", l.stream_get_state) &&
                       FindCall(handle, "pa_stream_write", l.stream_write) &&
                       FindCall(handle, "pa_stream_finish_upload", l.stream_finish_upload) &&
                       FindCall(handle, "pa_stream_unref", l.stream_unref) &&
                       FindCall(handle, "pa_operation_unref", l.operation_unref);
    if (!found) {
        dlclose(handle);
        return nullptr;
    }
    return calls;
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
// to, when it holds one. Once the program is asked to end the loop only looks
// at what has come, without waiting. The byte is left for the event loop, as
// every wait of the program leaves it.
int PollUnlessTerminated(pollfd* fds, unsigned long count, int timeout, void* data)
{
    if (TerminationRequested()) return ::poll(fds, count, 0);
    if (const auto* deadline = static_cast<const Clock::time_point*>(data);
        *deadline != Clock::time_point{}) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
        const int until = static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
        if (timeout < 0 || until < timeout) timeout = until;
    }
    pollfd watched[8];
    if (count >= std::size(watched) || TerminationFd() < 0) return ::poll(fds, count, timeout);
    std::copy(fds, fds + count, watched);
    watched[count] = pollfd{TerminationFd(), POLLIN, 0};
    const int ready = ::poll(watched, count + 1, timeout);
    std::copy(watched, watched + count, fds);
    if (ready > 0 && watched[count].revents != 0) return ready - 1;
    return ready;
}

// The connection to the server: a loop of the output's own, turned only while
// the program waits for an answer, and the context, kept from clip to clip.
// Between clips nothing listens: the program sleeps, and what the server said
// meanwhile is read at the next clip.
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
            Settle();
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

    // Turns of the loop end by `deadline` too.
    void SetDeadline(Clock::time_point deadline) { deadline_ = deadline; }

    // `clip` as the sample `name` in the server's cache, handed over unless
    // it was on this connection. False when the server refused it.
    bool Upload(const std::string& name, const pa_sample_spec& format, const WaveClip& clip)
    {
        if (std::find(uploaded_.begin(), uploaded_.end(), name) != uploaded_.end()) return true;
        pa_stream* stream = l_.stream_new(context_, name.c_str(), &format, nullptr);
        if (stream == nullptr) return false;
        bool taken = l_.stream_connect_upload(stream, clip.data.size()) == 0 &&
                     Await(stream, PA_STREAM_READY) &&
                     l_.stream_write(stream, clip.data.data(), clip.data.size(), nullptr, 0,
                                     PA_SEEK_RELATIVE) == 0 &&
                     l_.stream_finish_upload(stream) == 0 && Await(stream, PA_STREAM_TERMINATED);
        l_.stream_unref(stream);
        if (taken) uploaded_.push_back(name);
        return taken;
    }

    // Asks the server to play the sample `name`, and sends the request
    // without waiting for the answer.
    void Play(const std::string& name)
    {
        Forget(std::exchange(playing_, nullptr));
        played_ = Answer{};
        playing_ =
            l_.context_play_sample_with_proplist(context_, name.c_str(), nullptr, PA_VOLUME_INVALID,
                                                 nullptr, &Connection::Started, &played_);
        Settle();
    }

    // Whether the server has answered the last request to play, waiting for
    // its answer until the deadline.
    bool PlayAnswered()
    {
        for (;;) {
            Settle();
            if (played_.answered) return true;
            if (!Turn()) return played_.answered;
        }
    }

    // False once the server has said it could not play the last sample
    // (someone took it out of the cache): it is handed over again next time.
    bool PlayedIfAnswered()
    {
        Settle();
        if (!played_.answered || played_.index != PA_INVALID_INDEX) return true;
        uploaded_.clear();
        return false;
    }

    // Whether the last wait for the server ran out on a connection that is
    // still up: a server that does not answer in its time has stopped
    // answering. (One that went away closed the connection.)
    bool StoppedAnswering() const
    {
        return TimedOut() && l_.context_get_state(context_) == PA_CONTEXT_READY;
    }

    // Whether the last wait for the server ran out.
    bool TimedOut() const { return PastDeadline() && !TerminationRequested(); }

    // Leaves a server that has stopped answering: nothing is waited for, and
    // the next clip connects anew.
    void Drop() { Close(); }

    // Stops the last sample where the server has said which of its streams
    // plays it.
    void Stop()
    {
        Settle();
        if (played_.index == PA_INVALID_INDEX) return;
        Forget(l_.context_kill_sink_input(context_, played_.index, nullptr, nullptr));
        played_ = Answer{};
        Settle();
    }

private:
    struct Answer {
        bool answered = false;
        uint32_t index = PA_INVALID_INDEX;
    };

    static void Started(pa_context*, uint32_t index, void* answer)
    {
        *static_cast<Answer*>(answer) = Answer{true, index};
    }

    // Reads what the server has said while nobody listened, and sends what
    // the library holds back for the loop's next turn, without waiting.
    void Settle()
    {
        for (int turn = 0; turn < 16 && l_.mainloop_iterate(loop_, 0, nullptr) > 0; ++turn) {}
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

    bool PastDeadline() const
    {
        return deadline_ != Clock::time_point{} && Clock::now() >= deadline_;
    }

    bool Await(pa_stream* stream, pa_stream_state_t wanted)
    {
        for (;;) {
            const pa_stream_state_t state = l_.stream_get_state(stream);
            if (state == wanted) return true;
            if (!PA_STREAM_IS_GOOD(state) || !Turn()) return false;
        }
    }

    // Lets an operation run on without waiting for it.
    void Forget(pa_operation* operation)
    {
        if (operation != nullptr) l_.operation_unref(operation);
    }

    // The samples go with the connection, as the server's documentation asks;
    // a connection that was lost took them with the server.
    void Close()
    {
        if (context_ != nullptr) {
            if (l_.context_get_state(context_) == PA_CONTEXT_READY) {
                for (const std::string& name : uploaded_)
                    Forget(l_.context_remove_sample(context_, name.c_str(), nullptr, nullptr));
                Settle();
            }
            Forget(std::exchange(playing_, nullptr));
            l_.context_disconnect(context_);
            l_.context_unref(context_);
            context_ = nullptr;
        }
        uploaded_.clear();
        played_ = Answer{};
        if (loop_ != nullptr) {
            l_.mainloop_free(loop_);
            loop_ = nullptr;
        }
    }

    const Library& l_;
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    Clock::time_point deadline_{};
    std::vector<std::string> uploaded_;
    pa_operation* playing_ = nullptr;
    Answer played_;
};

// The clip's name in the server's cache: the program's, the clip's and this
// run's, so that two programs that play the same clip keep theirs apart. The
// server takes letters, digits and "._-" in a name.
std::string SampleName(const WaveClip& clip)
{
    std::string name = "nocta." + clip.name + "." + std::to_string(::getpid());
    for (char& c : name) {
        const bool taken =
            std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
        if (!taken) c = '_';
    }
    return name;
}

// What the run has learnt of its server: that none answers, and that one
// took the connection but answers no more.
bool serverUnreachable = false;
bool serverStoppedAnswering = false;

ServerPlay PlayOnce(const WaveClip& clip)
{
    pa_sample_spec format{};
    if (clip.bitsPerSample == 16)
        format.format = PA_SAMPLE_S16LE;
    else if (clip.bitsPerSample == 8)
        format.format = PA_SAMPLE_U8;
    else
        return ServerPlay::Failed;
    if (clip.channels < 1 || clip.channels > PA_CHANNELS_MAX || clip.samplesPerSecond < 1 ||
        clip.samplesPerSecond > PA_RATE_MAX || clip.data.empty() ||
        clip.data.size() > kMostSampleBytes)
        return ServerPlay::Failed;
    format.rate = clip.samplesPerSecond;
    format.channels = static_cast<uint8_t>(clip.channels);

    // Looked for at the first clip only: a run without a server never loads the library.
    static const std::unique_ptr<const Library> library = ServerAnnounced() ? LoadPulse() : nullptr;
    if (library == nullptr) return ServerPlay::Unreachable;
    static Connection connection(*library);
    const auto answerTime = std::chrono::milliseconds(kAnswerMilliseconds);
    connection.SetDeadline(Clock::now() + answerTime);
    if (!connection.Ready()) {
        // Cut short by a request to end the program, there is nothing left to play.
        if (TerminationRequested()) return ServerPlay::Played;
        // A server that takes the connection and never answers is as good as
        // one that stopped answering.
        if (connection.TimedOut()) serverStoppedAnswering = true;
        return ServerPlay::Unreachable;
    }
    const std::string name = SampleName(clip);
    connection.SetDeadline(Clock::now() + answerTime);
    if (!connection.Upload(name, format, clip)) {
        if (TerminationRequested()) return ServerPlay::Played;
        // A server that took the connection and then stopped answering: the
        // clip has not played, and ALSA can still play it.
        if (connection.StoppedAnswering()) {
            connection.Drop();
            serverStoppedAnswering = true;
            return ServerPlay::Unreachable;
        }
        return ServerPlay::Failed;
    }

    const auto start = Clock::now();
    connection.Play(name);
    // The clip's length is slept through without listening to the server,
    // whose answer is read at the end. A request to end the program cuts the
    // clip there.
    WaitOutTheClip(clip, start);
    if (TerminationRequested()) {
        connection.Stop();
        return ServerPlay::Played;
    }
    // A server answers at once; one that has not answered a second after the
    // request, nor by the end of the clip, has stopped answering, and the
    // clip's time has gone in silence.
    connection.SetDeadline(start + std::chrono::milliseconds(kPlayAnswerMilliseconds));
    if (!connection.PlayAnswered()) {
        if (TerminationRequested()) return ServerPlay::Played;
        // A server that went away meanwhile is looked for again at the next clip.
        if (!connection.StoppedAnswering()) return ServerPlay::Failed;
        connection.Drop();
        serverStoppedAnswering = true;
        return ServerPlay::Unanswered;
    }
    return connection.PlayedIfAnswered() ? ServerPlay::Played : ServerPlay::Failed;
}

}  // namespace

ServerPlay PlayThroughSoundServer(const WaveClip& clip)
{
    // A run that found no server once, or whose server stopped answering,
    // plays through ALSA from then on: a saver's run is one night at most.
    if (serverUnreachable) return ServerPlay::Unreachable;
    const ServerPlay played = PlayOnce(clip);
    if ((played == ServerPlay::Unreachable || played == ServerPlay::Unanswered) &&
        !TerminationRequested())
        serverUnreachable = true;
    return played;
}

bool SoundServerStoppedAnswering()
{
    return serverStoppedAnswering;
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
                case ServerPlay::Played:
                    return true;
                case ServerPlay::Failed:
                case ServerPlay::Unanswered:
                    return false;
                case ServerPlay::Unreachable:
                    break;
                }
                // ALSA's way to a server that has stopped answering is as
                // stuck as the server: each clip would wait out the plugin's
                // own half a minute. The clips are then silent.
                if (SoundServerStoppedAnswering()) {
                    static const bool alsaIsTheServer = AlsaDefaultIsTheSoundServer();
                    if (alsaIsTheServer) return false;
                }
            }
            return AlsaSoundOutput().Play(clip);
        }
    };
    static SystemOutput output;
    return output;
}

}  // namespace platform
