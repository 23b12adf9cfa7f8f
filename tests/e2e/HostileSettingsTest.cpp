// Settings files as people bring them from elsewhere: huge, binary, in
// another encoding, full of other software's keys, with names given twice.
// The saver and the settings dialog start on each, say so in the error box
// exactly where a value cannot be read, end cleanly, and rewrite nothing but
// the values they store.
#include <gtest/gtest.h>

#include "ProgramTest.h"

namespace e2e {
namespace {

// The caption of the platform's boxes in configuration mode: the program
// file's name.
constexpr const char* kProgramName = "nocta";

const std::string kOurKey = "[HKEY_CURRENT_USER\\software\\Kelvane\\Nocta]";

// Our values as the dialog writes them, so that its close rewrites nothing.
std::string OurValues(const std::string& times = "\"Times\"=\"5\"")
{
    return times +
           "\n\"FontSize\"=\"24\"\n\"FontColor\"=\"65535\"\n\"ScreenColor\"=\"6684672\"\n"
           "\"SoundSw\"=\"0\"\n";
}

// Other software's keys, with names and types of every kind: values named
// Times, our own key's path under another root, a key above ours and one
// below it, a default value, binary and multi-line data, text beyond ASCII.
const std::string kForeignBefore =
    "[HKEY_CURRENT_USER\\Software\\Other\\App]\n"
    "\"Times\"=\"99\"\n"
    "@=\"default\"\n"
    "\"Path\"=hex(2):43,00,3a,00,5c,00,00,00,44,00,00,00\n"
    "\"Blob\"=hex:00,01,02,ff,\\\n"
    "  fe,fd\n"
    "\"Count\"=dword:0000002a\n"
    "; a comment\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\software\\Kelvane\\Nocta]\n"
    "\"Times\"=\"42\"\n";
const std::string kForeignAfter =
    "[HKEY_CURRENT_USER\\software\\Kelvane]\n"
    "\"Caf\xc3\xa9\"=\"cr\xc3\xa8me \\\"br\xc3\xbbl\xc3\xa9\\\"\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\software\\Kelvane\\Nocta\\Sub]\n"
    "\"Times\"=\"7\"\n";

// A REGEDIT4 file of our key between foreign ones.
std::string Around(const std::string& ourKey, const std::string& header = "REGEDIT4")
{
    return header + "\n\n" + kForeignBefore + "\n" + ourKey + "\n" + kForeignAfter;
}

std::string WithOurs(const std::string& values)
{
    return Around(kOurKey + "\n" + values);
}

// `text` with its one occurrence of `from` replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
        ADD_FAILURE() << "not exactly one " << from;
        return text;
    }
    return text.replace(at, from.size(), to);
}

std::string Crlf(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The file as the registry editor of Windows exports it: UTF-16LE after a
// byte-order mark, CRLF line breaks. The text is ASCII or UTF-8 of the
// two-byte range.
std::string Utf16Export(const std::string& utf8)
{
    std::string out = "\xff\xfe";
    for (size_t at = 0; at < utf8.size(); ++at) {
        unsigned unit = static_cast<unsigned char>(utf8[at]);
        if (unit >= 0xc0)
            unit = (unit & 0x1f) << 6 | (static_cast<unsigned char>(utf8[++at]) & 0x3f);
        out += static_cast<char>(unit & 0xff);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

struct HostileFile {
    const char* name;
    std::string stored;
    // A value the program reads cannot be read: the error box when it starts.
    bool box;
    // The file after a run of the saver, and after the dialog is closed.
    std::string afterSaver;
    std::string afterDialog;
};

void PrintTo(const HostileFile& file, std::ostream* out)
{
    *out << file.name;
}

// A file whose run the saver counts, and whose every value the dialog
// writes back as it was.
HostileFile Counted(const char* name, std::string stored)
{
    std::string counted = Replaced(stored, "\"Times\"=\"5\"", "\"Times\"=\"6\"");
    return {name, stored, false, std::move(counted), stored};
}

std::vector<HostileFile> HostileFiles()
{
    std::vector<HostileFile> files;
    // Values of a megabyte: a size after a megabyte of spaces, which reads
    // as the number (the dialog writes it back as such), and a foreign one.
    {
        const std::string spaced = "\"FontSize\"=\"" + std::string(1 << 20, ' ') + "24\"";
        const std::string stored = WithOurs(Replaced(OurValues(), "\"FontSize\"=\"24\"", spaced) +
                                            "\"Notes\"=\"" + std::string(1 << 20, 'n') + "\"\n");
        files.push_back({"MegabyteValues", stored, false,
                         Replaced(stored, "\"Times\"=\"5\"", "\"Times\"=\"6\""),
                         Replaced(stored, spaced, "\"FontSize\"=\"24\"")});
    }
    // Text data that goes on after a NUL reads up to it; whoever writes the
    // value writes it as the text it read.
    {
        const std::string stored = WithOurs(OurValues("\"Times\"=hex(1):35,00,39,39,00"));
        files.push_back({"TextWithANul", stored, false,
                         Replaced(stored, "hex(1):35,00,39,39,00", "\"6\""),
                         Replaced(stored, "hex(1):35,00,39,39,00", "\"5\"")});
    }
    // Binary data is no text: the size cannot be read.
    {
        const std::string stored =
            WithOurs(Replaced(OurValues(), "\"FontSize\"=\"24\"", "\"FontSize\"=hex:32,00,34,00"));
        files.push_back({"BinaryWithANul", stored, true,
                         Replaced(stored, "\"Times\"=\"5\"", "\"Times\"=\"6\""), stored});
    }
    // Bytes that are not UTF-8, in a size that cannot be read and in a
    // foreign value of our key.
    {
        const std::string stored =
            WithOurs(Replaced(OurValues(), "\"FontSize\"=\"24\"",
                              "\"FontSize\"=\"\xff\xfe"
                              "24\"") +
                     "\"Name\"=\"caf\xe9 \xc3\x28 \xed\xa0\x80 \xf8\x88\x80\x80\x80\"\n");
        files.push_back({"InvalidUtf8", stored, true,
                         Replaced(stored, "\"Times\"=\"5\"", "\"Times\"=\"6\""), stored});
    }
    // What the registry editor of Windows exports.
    {
        const std::string text =
            Crlf(Around(kOurKey + "\n" + OurValues(), "Windows Registry Editor Version 5.00"));
        files.push_back({"Utf16Export", Utf16Export(text), false,
                         Utf16Export(Replaced(text, "\"Times\"=\"5\"", "\"Times\"=\"6\"")),
                         Utf16Export(text)});
    }
    files.push_back(Counted("CrlfLineEndings", Crlf(WithOurs(OurValues()))));
    // LF lines (as in every other file here) but for our key's CRLF ones,
    // which keep their CRLF when rewritten.
    {
        std::string stored = Around(Crlf(kOurKey + "\n" + OurValues()));
        files.push_back(Counted("MixedLineEndings", std::move(stored)));
    }
    // Ten megabytes of thousands of other programs' keys, ours among them.
    {
        std::string many = "REGEDIT4\n\n";
        const std::string filler(400, 'f');
        for (int key = 0; key < 6000; ++key) {
            if (key == 3000) many += kOurKey + "\n" + OurValues() + "\n";
            many += "[HKEY_CURRENT_USER\\Software\\Vendor" + std::to_string(key) +
                    "\\Product\\Settings]\n";
            for (const char* name : {"Times", "FontSize", "Window", "Recent"})
                many += "\"" + std::string(name) + "\"=\"" + filler + "\"\n";
            many += "\n";
        }
        files.push_back(Counted("TenMegabytesOfForeignKeys", std::move(many)));
    }
    // Our key with no values yet: both start from their defaults; the saver
    // adds only the count, the dialog also what it shows.
    {
        const std::string stored = Around(kOurKey + "\n");
        const std::string key = kOurKey + "\n";
        files.push_back(
            {"KeyWithNoValues", stored, false, Replaced(stored, key, key + "\"Times\"=\"1\"\n"),
             Replaced(stored, key,
                      key + "\"Times\"=\"0\"\n\"FontSize\"=\"72\"\n\"FontColor\"=\"16777215\"\n"
                            "\"ScreenColor\"=\"0\"\n\"SoundSw\"=\"0\"\n")});
    }
    // A name given twice counts by its last line, as an import would leave
    // it, and only that line is rewritten.
    files.push_back(Counted("DuplicateNames",
                            WithOurs("\"Times\"=\"3\"\n" + OurValues() + "\"FontSize\"=\"24\"\n")));
    // Value names ignore case: "times" after "Times" is the same value, and
    // keeps its own spelling.
    {
        const std::string stored = WithOurs(
            Replaced(OurValues(), "\"Times\"=\"5\"", "\"Times\"=\"2\"") + "\"times\"=\"5\"\n");
        files.push_back({"NameInAnotherCase", stored, false,
                         Replaced(stored, "\"times\"=\"5\"", "\"times\"=\"6\""), stored});
    }
    return files;
}

class HostileSettingsTest : public ProgramTest, public testing::WithParamInterface<HostileFile> {};

TEST_P(HostileSettingsTest, TheSaverStartsAndCountsTheRunAndNothingElse)
{
    const HostileFile& file = GetParam();
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(file.stored);
    RestPointerAt(3, 3);

    Process& saver = StartNocta({"/s"});
    std::optional<WindowInfo> box;
    ASSERT_TRUE(PollUntil(
        [&] { return (box = FindBox(saver, kSaverTitle)) || FindSaverWindow(saver); }, 15000ms))
        << "neither the saver nor a box; windows now:" << X().DescribeWindows();
    ASSERT_EQ(box.has_value(), file.box) << "windows now:" << X().DescribeWindows();
    if (box) {
        // Return answers the box on its press; its release ends the saver.
        ASSERT_TRUE(UserInput().KeyDown("Return"));
        ASSERT_TRUE(WaitForSaverWindow(saver, 10000ms)) << "the saver goes on after the error";
        ASSERT_TRUE(UserInput().KeyUp("Return"));
    } else {
        ASSERT_TRUE(WaitUntil([&] { return X().CursorHidden(); }, 5000ms,
                              "the cursor to be hidden over the saver"));
        ASSERT_TRUE(UserInput().Key("a"));
    }
    EXPECT_EQ(AnswerBoxesUntilExit(saver, kSaverTitle, 15000ms), 0);
    EXPECT_EQ(saver.ExitStatus(), 0);
    EXPECT_TRUE(SameBytes(Settings().Bytes(), file.afterSaver));
}

TEST_P(HostileSettingsTest, TheDialogStartsAndClosesWritingOnlyWhatItShows)
{
    const HostileFile& file = GetParam();
    ASSERT_TRUE(StartX({800, 600, true}));
    Settings().Write(file.stored);

    Process& dialog = StartNocta({"/c"});
    WindowMatch match;
    match.pid = dialog.Pid();
    match.name = kDialogCaption;
    // Once it is in the manager's frame, which closes it.
    const WindowId root = X().Root();
    match.extra = [root](const WindowInfo& window) { return window.parent != root; };
    match.extraDescription = "a frame of the window manager's";
    std::optional<WindowInfo> box;
    std::optional<WindowInfo> window;
    ASSERT_TRUE(PollUntil(
        [&] { return (box = FindBox(dialog, kProgramName)) || (window = X().FindWindow(match)); },
        15000ms))
        << "neither the dialog nor a box; windows now:" << X().DescribeWindows();
    ASSERT_EQ(box.has_value(), file.box) << "windows now:" << X().DescribeWindows();
    if (box) {
        ASSERT_TRUE(UserInput().Key("Return"));
        window = X().WaitForWindow(match, 10000ms);
        ASSERT_TRUE(window) << "the dialog opens after the error";
    }
    ASSERT_TRUE(X().CloseThroughWindowManager(window->id));
    EXPECT_EQ(AnswerBoxesUntilExit(dialog, kProgramName, 15000ms), 0);
    EXPECT_EQ(dialog.ExitStatus(), 0);
    EXPECT_TRUE(SameBytes(Settings().Bytes(), file.afterDialog));
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileSettingsTest, testing::ValuesIn(HostileFiles()),
                         [](const testing::TestParamInfo<HostileFile>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace e2e
