// What component tests share: a private settings file, recorded messages,
// a clock that tests move by hand, and recorded sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Seams.h"

namespace nocta::test {

// A fresh folder, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// HKEY_CURRENT_USER in a file of its own for the test's life.
class PrivateRegistry {
public:
    PrivateRegistry();
    ~PrivateRegistry();
    std::filesystem::path File() const { return dir_.Path() / "registry.reg"; }
    // Writes the file as it stands, for prepared profiles.
    void WriteFile(const std::string& text) const;
    std::string ReadFile() const;
    // The settings key's non-empty value texts, through the store itself.
    std::map<std::string, std::string> NoctaValues() const;
    // A REGEDIT4 file with the settings key holding these REG_SZ values.
    void WriteNoctaValues(const std::map<std::string, std::string>& values) const;

private:
    TempDir dir_;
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
