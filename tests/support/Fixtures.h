// What component tests share: a private registry, recorded messages,
// a clock that tests move by hand, and recorded sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ScratchRegistry.h"
#include "Seams.h"

namespace nocta::test {

// HKEY_CURRENT_USER of the test's own for its life: a file on POSIX, a
// stand-in key below the real one on Windows.
class PrivateRegistry {
public:
    // Whether the store is a file that tests may write and read as it stands.
    static constexpr bool kIsAFile =
#ifdef _WIN32
        false;
#else
        true;
#endif
    std::filesystem::path File() const
    {
        return store_.Root();
    }
    // Writes the file as it stands, for prepared profiles (kIsAFile only).
    void WriteFile(const std::string& text) const;
    std::string ReadFile() const;
    // The settings key's non-empty value texts, through the store itself.
    std::map<std::string, std::string> NoctaValues() const;
    // The settings key holding these REG_SZ values, and nothing else.
    void WriteNoctaValues(const std::map<std::string, std::string>& values);
    // From now on every write fails and the values stay readable: the file's
    // lock cannot be taken, or the system's key is read-only by its security
    // descriptor.
    void RefuseWrites()
    {
        store_.RefuseWrites("\\Software\\Kelvane\\Nocta");
    }

private:
    platform::testing::ScratchRegistry store_;
};

class MessageRecorder final : public platform::MessageSink {
public:
    MessageRecorder();
    ~MessageRecorder() override;
    void Show(platform::MessageKind kind, const std::string& text) override;
    std::vector<std::string> messages;  // "info: ..." or "error: ..."

private:
    platform::MessageSink* previous_;
};

// GetTickCount reads `now`; Sleep advances it and records the wait.
class ManualClock final : public platform::Clock {
public:
    ManualClock();
    ~ManualClock() override;
    uint32_t TickCount() override { return now; }
    void Sleep(uint32_t milliseconds) override;
    uint32_t now = 0;
    std::vector<uint32_t> sleeps;

private:
    platform::Clock* previous_;
};

// Records each clip played and moves the clock by its length, as a real
// playback would take that long.
class SoundRecorder final : public platform::SoundOutput {
public:
    explicit SoundRecorder(ManualClock* clock = nullptr);
    ~SoundRecorder() override;
    bool Play(const platform::WaveClip& clip) override;
    std::vector<std::string> played;

private:
    ManualClock* clock_;
    platform::SoundOutput* previous_;
};

}  // namespace nocta::test
