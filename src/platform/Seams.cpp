// The seams' state. Setters may be called from a test's main thread while a
// worker reads them, so the pointers are atomic and the path is guarded.
#include "Seams.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <thread>

#include "backend/SeamsAccess.h"
#include "backend/Termination.h"

namespace platform {
namespace {

class SteadyClock final : public Clock {
public:
    uint32_t TickCount() override
    {
        const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        // The tick count is the low 32 bits and wraps about every 49.7 days.
        return static_cast<uint32_t>(static_cast<uint64_t>(ms));
    }
    // Cut short once the program is asked to end, so that a handler blocked
    // here reaches its next pump, where the program closes, at once.
    void Sleep(uint32_t milliseconds) override { WaitUnlessTerminated(milliseconds); }
};

std::atomic<Clock*> testClock{nullptr};
std::atomic<SoundOutput*> testSoundOutput{nullptr};
std::atomic<MessageSink*> testMessageSink{nullptr};
std::atomic<MessageSink*> backendMessageSink{nullptr};

std::mutex registryRootMutex;
std::string registryRootOverride;

// A box lays its whole text out each time it is measured or painted, and a
// toolkit takes seconds over a megabyte of digits, with the box not yet on
// screen. A stored text reaches a message between quotes, so a long one shows
// its head and an ellipsis there, and the message's own words stay whole; the
// text itself stays wherever it came from. A message over its own limit with
// no such quotes keeps its head.
constexpr size_t kQuotedCharacters = 64;
constexpr size_t kMessageCharacters = 1024;

// `text` up to `characters` UTF-8 characters and an ellipsis, or the whole
// text when it is no longer. A byte that continues no character counts as
// one, so that no run of stray bytes escapes the limit.
String HeadOf(std::string_view text, size_t characters)
{
    size_t seen = 0;
    size_t continuations = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (continuations > 0 && (byte & 0xC0) == 0x80) {
            --continuations;
            continue;
        }
        if (seen == characters) return String(text.substr(0, at)) + "…";
        ++seen;
        continuations = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    }
    return String(text);
}

// What a box shows of `message`: its quoted part is from its first quote to its
// last, since a stored text may hold quotes of its own.
String BoxText(std::string_view message)
{
    const size_t open = message.find('\'');
    const size_t close = message.rfind('\'');
    if (open == std::string_view::npos || close == open) return HeadOf(message, kMessageCharacters);
    const String text = String(message.substr(0, open + 1)) +
                        HeadOf(message.substr(open + 1, close - open - 1), kQuotedCharacters) +
                        String(message.substr(close));
    return HeadOf(text, kMessageCharacters);
}

}  // namespace

Clock* SetClock(Clock* clock)
{
    return testClock.exchange(clock);
}

SoundOutput* SetSoundOutput(SoundOutput* output)
{
    return testSoundOutput.exchange(output);
}

MessageSink* SetMessageSink(MessageSink* sink)
{
    return testMessageSink.exchange(sink);
}

MessageSink* SetBackendMessageSink(MessageSink* sink)
{
    return backendMessageSink.exchange(sink);
}

void SetRegistryRoot(const std::string& root)
{
    const std::lock_guard lock(registryRootMutex);
    registryRootOverride = root;
}

std::string RegistryRoot()
{
    {
        const std::lock_guard lock(registryRootMutex);
        if (!registryRootOverride.empty()) return registryRootOverride;
    }
    return DefaultRegistryRoot();
}

Clock* CurrentClock()
{
    static SteadyClock steadyClock;
    Clock* clock = testClock.load();
    return clock ? clock : &steadyClock;
}

SoundOutput* CurrentSoundOutput()
{
    return testSoundOutput.load();
}

void ShowMessageBox(MessageKind kind, const String& message)
{
    const String text = BoxText(message);
    if (MessageSink* sink = testMessageSink.load()) return sink->Show(kind, text);
    if (MessageSink* sink = backendMessageSink.load()) return sink->Show(kind, text);
    std::fprintf(stderr, "%s%s\n", kind == MessageKind::Error ? "error: " : "", text.c_str());
}

uint32_t WaveClip::DurationMs() const
{
    const uint64_t bytesPerFrame = uint64_t{channels} * ((bitsPerSample + 7u) / 8u);
    if (bytesPerFrame == 0 || samplesPerSecond == 0) return 0;
    const uint64_t frames = data.size() / bytesPerFrame;
    // Rounded up: a caller that waits this long has heard the whole clip.
    const uint64_t ms = (frames * 1000 + samplesPerSecond - 1) / samplesPerSecond;
    return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

}  // namespace platform
