// Replaceable services, so that tests drive time, sound and messages without
// touching the system's own code. Each setter takes a borrowed pointer and
// returns the previous one; null restores the real service.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// GetTickCount and Sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};
Clock* SetClock(Clock* clock);

// A decoded WAVE clip as PlaySoundA hands it to the device.
struct WaveClip {
    std::string name;  // the resource name that was asked for
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint16_t bitsPerSample = 0;
    std::span<const uint8_t> data;  // the "data" chunk
    uint32_t DurationMs() const;
};

// Where PlaySoundA sends a clip. Play blocks for the clip's length and returns
// false when no device can be had.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual bool Play(const WaveClip& clip) = 0;
};
SoundOutput* SetSoundOutput(SoundOutput* output);

// Modal message and error boxes (ShowMessage, the error box of an exception).
// The platform captions them with the application title.
enum class MessageKind { Information, Error };
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Show(MessageKind kind, const std::string& text) = 0;
};
MessageSink* SetMessageSink(MessageSink* sink);

// Where the values of HKEY_CURRENT_USER are kept for this process, so that a
// test never touches the user's own: the store's root as the backend names
// it. On POSIX the REGEDIT4 file, by default $XDG_CONFIG_HOME/nocta/registry.reg
// (XDG_CONFIG_HOME defaulting to ~/.config); on Windows a key below the real
// HKEY_CURRENT_USER that stands in for it, by default none (the real root).
// Empty restores the default.
void SetRegistryRoot(const std::string& root);
std::string RegistryRoot();

}  // namespace platform

namespace platform {

// The common dialogs, the system's about dialog and the message boxes, while
// they are on screen. The real dialog is shown either way; a driver, when set,
// is called once the dialog is up, sees what it shows and answers for the user.
// (A message box reaches it only when no message sink is set.)
enum class DialogKind { Color, Font, About, Message };
struct DialogFont {
    std::string name;
    int32_t size = 0;  // points
    bool bold = false;
    bool italic = false;
};
struct DialogRequest {
    DialogKind kind = DialogKind::Color;
    std::string caption;         // the dialog's title bar
    uint32_t color = 0;          // Color: the colour it opened on, 0x00BBGGRR
    DialogFont font;             // Font: the font it opened on
    std::string text;            // About, Message: the body text, lines separated by LF
    bool hasIcon = false;        // About: an icon is shown
    bool ownerDisabled = false;  // the owner window takes no input meanwhile
    bool staysOnTop = false;     // Message: kept above the program's topmost window
};
class DialogDriver {
public:
    virtual ~DialogDriver() = default;
    // Returns true to accept, with `answer` holding the value to accept
    // (Color: `color`, Font: `font`); false cancels or closes.
    virtual bool Answer(const DialogRequest& request, DialogRequest& answer) = 0;
};
DialogDriver* SetDialogDriver(DialogDriver* driver);

}  // namespace platform
