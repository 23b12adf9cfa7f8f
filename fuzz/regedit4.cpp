// The settings file's reader: any bytes as the text of registry.reg. The
// document must parse or be refused, never crash; an edit the program makes
// must read back and leave the other values as they were; and the settings
// are read from the file as the saver and the dialog read them, where a bad
// value may raise the platform's exceptions and nothing else.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Regedit4.h"
#include "Seams.h"
#include "Settings.h"

namespace {

using platform::regedit4::Document;

const platform::registry::KeyPath kOurKey = {"software", "Kelvane", "Nocta"};
const char* const kNames[] = {"FontSize", "FontColor", "ScreenColor", "Times", "SoundSw", ""};

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "regedit4: %s\n", what);
    std::abort();
}

// Error boxes go nowhere: a failed read or write is an answer, not a fault.
class SilentMessages : public platform::MessageSink {
public:
    void Show(platform::MessageKind, const std::string&) override {}
};

std::string folder;
std::string file;

void RemoveFolder()
{
    ::unlink(file.c_str());
    ::unlink((file + ".lock").c_str());
    ::rmdir(folder.c_str());
}

bool Same(const std::optional<platform::registry::Value>& a,
          const std::optional<platform::registry::Value>& b)
{
    return a.has_value() == b.has_value() && (!a || (a->type == b->type && a->data == b->data));
}

void CheckEdits(const Document& parsed)
{
    std::vector<std::optional<platform::registry::Value>> before;
    for (const char* name : kNames)
        before.push_back(parsed.Find(kOurKey, name));

    // What the saver writes at the end of a run, and what the dialog writes:
    // a value of our key that exists or not, and a new key.
    Document edited = parsed;
    const bool stored = edited.SetString(kOurKey, "Times", "12");
    if (!stored && edited.Text() != parsed.Text()) Broken("a refused edit changed the text");
    if (stored) {
        const auto again = Document::Parse(edited.Text());
        if (!again) Broken("an edited document does not parse");
        const auto times = again->Find(kOurKey, "Times");
        if (!times || times->type != 1 || times->data != std::vector<uint8_t>{'1', '2', 0}) {
            Broken("an edited value does not read back");
        }
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (std::string_view(kNames[i]) == "Times") continue;
            if (!Same(again->Find(kOurKey, kNames[i]), before[i]))
                Broken("an edit changed another value");
        }
    }
    Document added = parsed;
    const platform::registry::KeyPath newKey = {"software", "Kelvane", "Nocta", "New"};
    if (added.AddKey(newKey) && !added.HasKey(newKey)) Broken("an added key is missing");
    if (added.SetString(newKey, "a\r\nb", "x")) Broken("a name with a line break was stored");
    // Line breaks and NULs go into the hex(1) form, which SetString reads back itself.
    added.SetString(newKey, "Lines", std::string_view("one\r\ntwo\0", 9));
}

void ReadSettings(const uint8_t* data, size_t size)
{
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) Broken("cannot write the settings file");
    if (size && std::fwrite(data, 1, size, out) != size) Broken("cannot write the settings file");
    std::fclose(out);
    for (const settings::RuleSet* rules : {&settings::SaverRules, &settings::DialogRules}) {
        TSettings record;
        for (const char* name : kNames) {
            try {
                settings::ReadSetting(record, *rules, name);
            } catch (const Exception&) {
                // A value that is not a number or not text: the box names it.
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static SilentMessages silent;
    platform::SetMessageSink(&silent);
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/nocta-fuzz-regedit4-XXXXXX";
    if (!::mkdtemp(pattern.data())) Broken("cannot make a folder for the settings file");
    folder = pattern;
    file = folder + "/registry.reg";
    platform::SetRegistryRoot(file);
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = Document::Parse(text)) {
        if (parsed->Text() != text) Broken("parsing changed the text");
        CheckEdits(*parsed);
    }
    ReadSettings(data, size);
    return 0;
}
