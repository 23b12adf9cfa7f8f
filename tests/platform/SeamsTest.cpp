/*
 * Puts fakes in place of the platform's clock, message sink and registry root, calls the ordinary
 * functions, and checks what reached the fake or came back. What is installed stays in force
 * beyond one test, so the tests put the default back before their local fakes go out of scope.
 * Clip lengths and module handles are tested by direct calls.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Dialogs.h"
#include "Seams.h"
#include "backend/SeamsAccess.h"
#include "WinApi.h"

namespace {

class FakeClock final : public platform::Clock {
public:
    uint32_t now = 0;
    std::vector<uint32_t> sleeps;
    uint32_t TickCount() override { return now; }
    void Sleep(uint32_t milliseconds) override
    {
        sleeps.push_back(milliseconds);
        // Time moves without waiting, and the unsigned sum wraps past zero like the system's tick
        // count.
        now += milliseconds;
    }
};

TEST(ClockSeam, TickCountAndSleepFollowTheClockInForce)
{
    FakeClock clock;
    // 256 ms short of the wrap: after Sleep(500) the count is 500 - 256 = 244.
    clock.now = 0xFFFFFF00u;
    ASSERT_EQ(platform::SetClock(&clock), nullptr);
    Sleep(500);
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u + 500u);  // wrapped past zero
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{500});
    EXPECT_EQ(platform::SetClock(nullptr), &clock);

    const DWORD before = GetTickCount();
    Sleep(30);
    // Subtracting in unsigned 32 bits holds even if the real count wraps between the two readings.
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - before), 30u);
}

class RecordingSink final : public platform::MessageSink {
public:
    std::vector<std::pair<platform::MessageKind, std::string>> shown;
    void Show(platform::MessageKind kind, const std::string& text) override
    {
        shown.emplace_back(kind, text);
    }
};

TEST(MessageSeam, TheTestSinkComesBeforeTheBackend)
{
    RecordingSink backend;
    RecordingSink test;
    platform::SetBackendMessageSink(&backend);
    ShowMessage("one");
    platform::SetMessageSink(&test);
    ShowMessage("two");
    platform::ShowMessageBox(platform::MessageKind::Error, "three");
    platform::SetMessageSink(nullptr);
    platform::SetBackendMessageSink(nullptr);

    using Kind = platform::MessageKind;
    EXPECT_EQ(backend.shown, (decltype(backend.shown){{Kind::Information, "one"}}));
    EXPECT_EQ(test.shown,
              (decltype(test.shown){{Kind::Information, "two"}, {Kind::Error, "three"}}));
}

// What a box shows of a message: as it is, unless a stored text in it is
// long; then that text's head, and the message's own words whole.
struct BoxTextCase {
    const char* name;
    std::string message;
    std::string shown;
};
// GoogleTest finds this overload by the argument's type and prints the name in place of the
// fields, some of which run to a megabyte.
void PrintTo(const BoxTextCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Repeated(const std::string& piece, size_t times)
{
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

const std::string kDigits64 = Repeated("1234567890", 6) + "1234";
// 64 characters but 192 bytes in UTF-8, so a limit counted in bytes would fail the case that uses
// it.
const std::string kSheep64 = Repeated("羊", 64);

// A quoted text over 64 characters keeps its first 64 and gets an ellipsis. It runs to the last
// quote, not the next one: in QuotesInsideALongValue 21 x 3 + 1 = 64 characters remain, inner
// quotes included. A line break counts as one character (32 x 2 = 64). A message without quotes is
// cut at 1024 characters.
const BoxTextCase kBoxTexts[] = {
    {"PlainMessage", "レジストリーに書き込めませんわ", "レジストリーに書き込めませんわ"},
    {"ShortValue", "'big' は整数ではありません", "'big' は整数ではありません"},
    {"NameInTheMiddle", "値 'Times' を書き込めませんでした", "値 'Times' を書き込めませんでした"},
    {"ValueOfExactlyTheLimit", "'" + kDigits64 + "' は整数ではありません",
     "'" + kDigits64 + "' は整数ではありません"},
    {"ShortValueWithQuotesAndBreaks", "'it's\n'x'' は浮動小数点数ではありません",
     "'it's\n'x'' は浮動小数点数ではありません"},
    {"OneCharacterOver", "'" + kDigits64 + "5' は整数ではありません",
     "'" + kDigits64 + "…' は整数ではありません"},
    {"MegabyteOfDigits", "'" + kDigits64 + std::string(1 << 20, '7') + "' は整数ではありません",
     "'" + kDigits64 + "…' は整数ではありません"},
    {"WideCharactersCutWhole",
     "値 '" + kSheep64 + Repeated("羊", 5000) + "' を書き込めませんでした",
     "値 '" + kSheep64 + "…' を書き込めませんでした"},
    {"QuotesInsideALongValue", "'" + Repeated("a'b", 40000) + "' は浮動小数点数ではありません",
     "'" + Repeated("a'b", 21) + "a…' は浮動小数点数ではありません"},
    {"LineBreaksInALongValue", "'" + Repeated("1\n", 300000) + "' は整数ではありません",
     "'" + Repeated("1\n", 32) + "…' は整数ではありません"},
    {"StrayBytesCountOneEach", "'" + std::string(1 << 20, '\x80') + "' は整数ではありません",
     "'" + std::string(64, '\x80') + "…' は整数ではありません"},
    {"LongMessageWithoutQuotes", Repeated("あ", 100000), Repeated("あ", 1024) + "…"},
};

class BoxText : public testing::TestWithParam<BoxTextCase> {};

TEST_P(BoxText, TheSinkIsShownIt)
{
    RecordingSink test;
    platform::SetMessageSink(&test);
    platform::ShowMessageBox(platform::MessageKind::Error, GetParam().message);
    // Cleared before the first ASSERT, which returns from the test on failure and would leave the
    // sink pointing at a dead local.
    platform::SetMessageSink(nullptr);
    ASSERT_EQ(test.shown.size(), 1u);
    // The lengths first, so that a failure does not print a megabyte.
    ASSERT_EQ(test.shown[0].second.size(), GetParam().shown.size());
    EXPECT_EQ(test.shown[0].second, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(MessageSeam, BoxText, testing::ValuesIn(kBoxTexts),
                         [](const testing::TestParamInfo<BoxTextCase>& param) {
                             // This becomes part of the test's name, so it must be unique and hold
                             // only letters, digits and underscores.
                             return std::string(param.param.name);
                         });

struct ClipCase {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    size_t bytes;
    uint32_t ms;
};
void PrintTo(const ClipCase& c, std::ostream* os)
{
    *os << c.bytes << " bytes";
}

class WaveClipDuration : public testing::TestWithParam<ClipCase> {};

TEST_P(WaveClipDuration, RoundsUpToWholeMilliseconds)
{
    const std::vector<uint8_t> data(GetParam().bytes);
    platform::WaveClip clip;
    clip.channels = GetParam().channels;
    clip.samplesPerSecond = GetParam().rate;
    clip.bitsPerSample = GetParam().bits;
    clip.data = data;
    EXPECT_EQ(clip.DurationMs(), GetParam().ms);
}

// One byte of 8-bit sound at 8000 Hz lasts 0.125 ms and rounds up to 1. One byte of 16-bit sound
// is no whole sample and gives 0, as do a rate or a channel count of zero.
INSTANTIATE_TEST_SUITE_P(Clips, WaveClipDuration,
                         testing::Values(ClipCase{1, 22050, 8, 22050, 1000},
                                         ClipCase{2, 44100, 16, 176400, 1000},
                                         ClipCase{1, 11025, 16, 11025, 500},
                                         ClipCase{1, 8000, 8, 1, 1}, ClipCase{1, 8000, 16, 1, 0},
                                         ClipCase{1, 0, 8, 100, 0}, ClipCase{0, 8000, 8, 100, 0}));

TEST(RegistryRootSeam, DefaultFollowsTheConfigFolderAndTheSeamWins)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied, because the setenv calls below may invalidate the pointer that getenv returned.
    const std::string saved = previous ? previous : "";

    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(platform::RegistryRoot(), "/somewhere/config/nocta/registry.reg");
    // A relative path does not count, so the root falls back to .config below HOME, just as when
    // the variable is unset.
    setenv("XDG_CONFIG_HOME", "relative/is/ignored", 1);
    if (!home.empty()) {
        EXPECT_EQ(platform::RegistryRoot(), home + "/.config/nocta/registry.reg");
    }
    platform::SetRegistryRoot("/elsewhere/test.reg");
    EXPECT_EQ(platform::RegistryRoot(), "/elsewhere/test.reg");
    platform::SetRegistryRoot({});
    unsetenv("XDG_CONFIG_HOME");
    if (!home.empty()) {
        EXPECT_EQ(platform::RegistryRoot(), home + "/.config/nocta/registry.reg");
    }

    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (previous) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

// The running program is the only module: its handle is one and the same at
// every call; any module asked for by name is not found, as Windows says of a
// library that is not loaded, and that error is the calling thread's alone.
TEST(ModuleHandle, TheRunningProgramHasOneAndNoOtherModuleIsFound)
{
    constexpr DWORD kErrorModNotFound = 126;
    SetLastError(ERROR_SUCCESS);
    const HMODULE program = GetModuleHandleA(nullptr);
    EXPECT_NE(program, nullptr);
    EXPECT_EQ(GetModuleHandleA(nullptr), program);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // The empty name is a failed look-up too; only null means the running program.
    for (const char* name : {"kernel32.dll", "nocta", "nocta.scr", ""}) {
        SCOPED_TRACE(name);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetModuleHandleA(name), nullptr);
        EXPECT_EQ(GetLastError(), kErrorModNotFound);
        // Starts at 1 so that the check passes only if the new thread stored its own error; join()
        // makes that store complete before the read.
        DWORD otherThreads = 1;
        std::thread([&otherThreads] { otherThreads = GetLastError(); }).join();
        EXPECT_EQ(otherThreads, DWORD(ERROR_SUCCESS));
    }
    EXPECT_EQ(GetModuleHandleA(nullptr), program) << "a failed look-up changes nothing";
}

}  // namespace
