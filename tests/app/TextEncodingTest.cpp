// Every text the program can show must survive the Japanese ANSI code page
// (932) unchanged, for the day the same sources build the Windows program.
// The texts are taken from the sources themselves: every string literal of
// the code and every quoted string of the stored layouts that holds a
// character outside ASCII.
#include <gtest/gtest.h>

#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the file's bytes unchanged: binary mode keeps line ends as stored. A file that cannot be
// opened gives an empty string, which holds no literal and so adds no text.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs one iconv conversion and reports through `ok` whether all of the input was taken. On
// failure the result may be just the part converted before the stop, so callers must look at `ok`.
std::string Convert(const std::string& text, const char* to, const char* from, bool& ok)
{
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1)) {
        ok = false;
        return {};
    }
    std::string input = text;
    // Four bytes of output for each input byte covers the widest growth here: a one-byte
    // half-width katakana of 932 becomes three bytes in UTF-8.
    std::string output(text.size() * 4 + 4, '\0');
    char* in = input.data();
    char* out = output.data();
    size_t inLeft = input.size();
    size_t outLeft = output.size();
    ok = iconv(converter, &in, &inLeft, &out, &outLeft) != size_t(-1) && inLeft == 0;
    iconv_close(converter);
    // iconv lowers outLeft as it writes, so the difference is the length really used.
    output.resize(output.size() - outLeft);
    return output;
}

// Goes there and back because a character may convert without an error and still return as another
// one; success of the first step alone proves too little.
bool RoundTripsThroughCp932(const std::string& utf8)
{
    bool ok = false;
    const std::string ansi = Convert(utf8, "CP932", "UTF-8", ok);
    if (!ok) return false;
    // `ok` is read after the second conversion has set it, since && finishes its left side first.
    return Convert(ansi, "UTF-8", "CP932", ok) == utf8 && ok;
}

struct Text {
    std::string where;
    std::string text;
};

std::vector<Text> SystemTexts()
{
    static const std::regex codeLiteral(R"re("((?:[^"\\\n]|\\.)*)")re");
    // A doubled quote stays inside the match, so 'a''b' is one text and not two.
    static const std::regex layoutString(R"re('((?:[^'\n]|'')*)')re");
    std::vector<Text> texts;
    for (const char* folder :
         {"src/app", "src/saver", "src/config", "src/settings", "src/platform"}) {
        const std::filesystem::path root = std::filesystem::path(NOCTA_SOURCE_DIR) / folder;
        if (!std::filesystem::exists(root)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string extension = entry.path().extension().string();
            // The extension of such a name is just ".in", so the end of the whole path is tested.
            const bool layout = entry.path().string().ends_with(".dfm.in");
            if (!layout && extension != ".cpp" && extension != ".h") continue;
            const std::string source = ReadFile(entry.path());
            const std::regex& pattern = layout ? layoutString : codeLiteral;
            for (auto it = std::sregex_iterator(source.begin(), source.end(), pattern);
                 it != std::sregex_iterator(); ++it) {
                const std::string text = (*it)[1];
                // In UTF-8 each byte of a character outside ASCII has its top bit set.
                if (std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; }))
                    texts.push_back({entry.path().filename().string(), text});
            }
        }
    }
    return texts;
}

TEST(TextEncoding, EveryJapaneseTextSurvivesCodePage932)
{
    const std::vector<Text> texts = SystemTexts();
    // With no texts the loop below would pass without checking anything.
    ASSERT_GT(texts.size(), 10u) << "the sources were not found";
    for (const Text& text : texts)
        EXPECT_TRUE(RoundTripsThroughCp932(text.text)) << text.where << ": " << text.text;
}

TEST(TextEncoding, TheCheckCatchesWhatCp932Lacks)
{
    EXPECT_TRUE(RoundTripsThroughCp932("ひつじが 1 匹"));
    EXPECT_TRUE(RoundTripsThroughCp932("Voice ＆ Sounds"));
    EXPECT_FALSE(RoundTripsThroughCp932("\xE3\x80\x9C"));      // WAVE DASH comes back as a tilde
    EXPECT_FALSE(RoundTripsThroughCp932("\xF0\x9F\x90\x91"));  // a sheep emoji
}

}  // namespace
