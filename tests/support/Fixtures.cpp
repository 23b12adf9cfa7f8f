/*
 * Gives tests registry settings to prepare and inspect, and recorders that stand in for the
 * platform's message sink, clock and sound output. Each recorder installs itself on construction
 * and puts back the one it displaced on destruction, so nested ones must end in reverse order.
 * Sleeping and playback advance a counter instead of taking real time.
 */
#include "Fixtures.h"

#include <fstream>
#include <sstream>

#include "Registry.h"

namespace nocta::test {

void PrivateRegistry::WriteFile(const std::string& text) const
{
    std::filesystem::create_directories(File().parent_path());
    // The temporary stream closes as this statement ends, so the text is written out before
    // returning.
    std::ofstream(File(), std::ios::binary) << text;
}

std::string PrivateRegistry::ReadFile() const
{
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream text;
    // A missing file inserts nothing, so the result is empty.
    text << in.rdbuf();
    return text.str();
}

std::map<std::string, std::string> PrivateRegistry::NoctaValues() const
{
    std::map<std::string, std::string> values;
    TRegistry registry;
    registry.RootKey = HKEY_CURRENT_USER;
    // Passing false keeps a read from creating the key.
    if (!registry.OpenKey("\\software\\Kelvane\\Nocta", false)) return values;
    for (const char* name : {"FontSize", "FontColor", "ScreenColor", "Times", "SoundSw"})
        if (String text = registry.ReadString(name); !text.empty()) values[name] = text;
    return values;
}

void PrivateRegistry::WriteNoctaValues(const std::map<std::string, std::string>& values)
{
    std::string lines;
    for (const auto& [name, value] : values)
        lines += "\"" + name + "\"=\"" + value + "\"\n";
    store_.Store("\\Software\\Kelvane\\Nocta", lines + "\n");
}

MessageRecorder::MessageRecorder() : previous_(platform::SetMessageSink(this)) {}

MessageRecorder::~MessageRecorder()
{
    platform::SetMessageSink(previous_);
}

void MessageRecorder::Show(platform::MessageKind kind, const std::string& text)
{
    messages.push_back((kind == platform::MessageKind::Error ? "error: " : "info: ") + text);
}

ManualClock::ManualClock() : previous_(platform::SetClock(this)) {}

ManualClock::~ManualClock()
{
    platform::SetClock(previous_);
}

void ManualClock::Sleep(uint32_t milliseconds)
{
    sleeps.push_back(milliseconds);
    now += milliseconds;
}

SoundRecorder::SoundRecorder(ManualClock* clock)
    : clock_(clock), previous_(platform::SetSoundOutput(this))
{
}

SoundRecorder::~SoundRecorder()
{
    platform::SetSoundOutput(previous_);
}

bool SoundRecorder::Play(const platform::WaveClip& clip)
{
    played.push_back(clip.name);
    // Moves `now` directly, so playback adds nothing to `sleeps`; without a clock, time stands
    // still.
    if (clock_) clock_->now += clip.DurationMs();
    return true;
}

}  // namespace nocta::test
