/*
 * Exercises TRegistry on a real file: reading by type, matching names, rewriting without
 * disturbing other content, following links, refusing damaged files and surviving concurrent or
 * killed writers. The fixture makes a file in a temporary folder the registry; tests fill it with
 * WriteBytes, work through Read and Write, and often compare the resulting bytes. Read and Write
 * open a fresh TRegistry on each call, so tests that need a key to stay open hold their own.
 * Forked children inherit the registry's location and work on the same file.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "Registry.h"
#include "backend/RegistryStore.h"
#include "Seams.h"
#include "RegistryFile.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// One key with a value of each kind the read cases need. The backslash after "Long" continues its
// bytes on the next line, and @ is the key's default value.
const char* const kEveryType =
    "REGEDIT4\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n"
    "\"Text\"=\"a \\\"quoted\\\" \\\\ path\"\n"
    "\"Empty\"=\"\"\n"
    "\"Expand\"=hex(2):25,48,4f,4d,45,25,00\n"
    "\"Cut\"=hex(1):41,00,42,00\n"
    "\"Dword\"=dword:0000001f\n"
    "\"Binary\"=hex:01,02\n"
    "\"EmptyBinary\"=hex:\n"
    "\"Multi\"=hex(7):41,00,00\n"
    "\"Long\"=hex:00,01,\\\n"
    "  02,03\n"
    "@=\"default\"\n";

struct ReadCase {
    const char* name;
    const char* text;  // null: raises the type error
};
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << "'" << c.name << "'";
}

// RegistryFile already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class RegistryReadString : public RegistryFile, public testing::WithParamInterface<ReadCase> {};

TEST_P(RegistryReadString, ByType)
{
    WriteBytes(file(), kEveryType);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software\\Kelvane\\Nocta", false));
    const String name = GetParam().name;
    // The wanted text also selects the branch: null means that ReadString must raise.
    if (GetParam().text) {
        EXPECT_EQ(registry.ReadString(name), GetParam().text);
    } else {
        try {
            registry.ReadString(name);
            FAIL() << name << " read as text";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), "'" + name + "' のデータ型が不正です");
        }
    }
}

// Text held as bytes ends at its first zero, so 41,00,42,00 reads as "A". %HOME% comes back
// unexpanded. A missing value is an empty text and no error, and the empty name stands for the @
// entry. Binary data raises the type error unless it has no bytes at all.
INSTANTIATE_TEST_SUITE_P(Types, RegistryReadString,
                         testing::Values(ReadCase{"Text", "a \"quoted\" \\ path"},
                                         ReadCase{"Empty", ""}, ReadCase{"Expand", "%HOME%"},
                                         ReadCase{"Cut", "A"}, ReadCase{"Missing", ""},
                                         ReadCase{"EmptyBinary", ""}, ReadCase{"", "default"},
                                         ReadCase{"Dword", nullptr}, ReadCase{"Binary", nullptr},
                                         ReadCase{"Multi", nullptr}, ReadCase{"Long", nullptr}));

TEST_F(RegistryFile, NamesCompareWithoutCaseAndKeepTheirCase)
{
    WriteBytes(file(),
               "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n\"FontSize\"=\"30\"\n");
    EXPECT_EQ(Read("\\software\\kelvane\\NOCTA", "fontsize"), "30");
    // Finds the existing entry despite the different case, so its text changes and its spelling
    // stays.
    ASSERT_TRUE(Write("\\SOFTWARE\\Kelvane\\nocta", "FONTSIZE", "9"));
    // The new key takes the spelling of the parents already in the file; only the last part, New,
    // is spelled as the caller gave it.
    ASSERT_TRUE(Write("\\software\\kelvane\\nocta\\New", "Times", "1"));
    EXPECT_EQ(ReadBytes(file()),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n\"FontSize\"=\"9\"\n"
              "\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta\\New]\n\"Times\"=\"1\"\n");
}

TEST_F(RegistryFile, RelativePathsOpenBelowTheOpenKey)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\Software", true));
    // No leading backslash, so the path continues from the open key \Software.
    ASSERT_TRUE(registry.OpenKey("Kelvane\\Nocta", true));
    registry.WriteString("Times", "3");
    EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", "Times"), "3");
    // An empty part between two backslashes is refused even when creating is allowed.
    EXPECT_FALSE(registry.OpenKey("\\Software\\\\Nocta", true));
}

struct LineBreaks {
    const char* name;
    const char* br;
};
void PrintTo(const LineBreaks& c, std::ostream* os)
{
    *os << c.name;
}

class RegistryRewrite : public RegistryFile, public testing::WithParamInterface<LineBreaks> {};

// Everything a write does not touch stays byte for byte: other roots, other
// keys, every type, comments, spacing, a byte order mark, the line breaks.
TEST_P(RegistryRewrite, ChangesOnlyTheValueWritten)
{
    const std::string br = GetParam().br;
    // Ends each line with the break under test, so the LF and CRLF runs share the same content.
    const auto lines = [&](std::initializer_list<const char*> list) {
        std::string text;
        for (const char* line : list)
            text += std::string(line) + br;
        return text;
    };
    // The head stops at the last value of the key to be written and the tail starts with the blank
    // line after it, so a new value belongs exactly at the seam.
    const std::string head = lines(
        {"\xEF\xBB\xBFREGEDIT4", "; kept as written", "", "[HKEY_LOCAL_MACHINE\\Software\\Foreign]",
         "\"Setting\"=dword:00000001", "", "[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]",
         "\"FontSize\"=\"24\"", "\"Wide\" = hex(2):41,00,\\", "    42,00", "@=\"x\\\\y\""});
    const std::string tail =
        lines({"", "[HKEY_CURRENT_USER\\Software\\Other]", "\"Times\"=\"7\"",
               "\"Blob\"=hex(b):01,02,03,04,05,06,07,08", "\"Quote\"=\"say \\\"hi\\\"\""});
    WriteBytes(file(), head + tail);

    // Replaces a text in place, whereas the next call adds a value the key does not have yet.
    ASSERT_TRUE(Write("\\software\\kelvane\\nocta", "fontsize", "72"));
    ASSERT_TRUE(Write("\\software\\kelvane\\nocta", "Times", "0"));
    std::string expected = head + tail;
    expected.replace(expected.find("\"24\""), 4, "\"72\"");
    // The @ line is eight characters long, so the insertion point lies just before its line break.
    // That is why the added text starts with a break and does not end with one.
    expected.insert(expected.find("@=\"x\\\\y\"") + 8, br + "\"Times\"=\"0\"");
    EXPECT_EQ(ReadBytes(file()), expected);
    // A value of the same name under another key must not be hit by the write.
    EXPECT_EQ(Read("\\Software\\Other", "Times"), "7");
}

// The last argument names the runs after their line break. GoogleTest allows only letters, digits
// and underscores there, so the escape sequences themselves would not do.
INSTANTIATE_TEST_SUITE_P(Endings, RegistryRewrite,
                         testing::Values(LineBreaks{"LF", "\n"}, LineBreaks{"CRLF", "\r\n"}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(RegistryFile, FirstWriteMakesAPrivateFileInAPrivateFolder)
{
    // Opening without permission to create fails on a missing file, and must not bring the file
    // into being either.
    EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", "Times"), "<no key>");
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_TRUE(Write("\\software\\Kelvane\\Nocta", "Times", "0"));
    // With no key in the file to take the spelling from, the caller's lower-case "software" is
    // kept.
    EXPECT_EQ(ReadBytes(file()),
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Kelvane\\Nocta]\n\"Times\"=\"0\"\n");
    struct stat info {};
    ASSERT_EQ(stat(file().c_str(), &info), 0);
    // The mask drops the file-type bits and leaves the permissions: owner only, for the file here
    // and for its folder below.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(file().parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // No temporary file is left behind.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
        names.insert(entry.path().filename().string());
    }
    // The lock file stays after the write; it is part of the expected content of the folder.
    EXPECT_EQ(names, (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
}

// A settings file kept elsewhere (in a repository, say) and linked into the
// settings folder: writes go through the link to the file it leads to.
TEST_F(RegistryFile, WritesGoThroughALinkToTheFileItLeadsTo)
{
    // Two levels up from the registry file is the temporary folder itself, so the repository lies
    // beside the settings folder and "../repository" leads to it.
    const fs::path repository = file().parent_path().parent_path() / "repository";
    const fs::path kept = repository / "nocta.reg";
    WriteBytes(kept,
               "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n\"Times\"=\"4\"\n");
    // Gives the kept file a second hard link; writing must work for a file with more than one
    // name.
    fs::create_hard_link(kept, repository / "second-name.reg");
    fs::create_directories(file().parent_path());
    // A relative link, as a link into a repository often is.
    fs::create_symlink(fs::path("..") / "repository" / "nocta.reg", file());

    EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", "Times"), "4");
    ASSERT_TRUE(Write("\\Software\\Kelvane\\Nocta", "Times", "5"));
    // The second write shows that the link still leads to the right file after the first one
    // replaced it.
    ASSERT_TRUE(Write("\\Software\\Kelvane\\Nocta", "Times", "6"));
    EXPECT_TRUE(fs::is_symlink(file())) << "the link is kept";
    // read_symlink returns the stored target, so the relative path must survive as it was and not
    // be turned into an absolute one.
    EXPECT_EQ(fs::read_symlink(file()), fs::path("..") / "repository" / "nocta.reg");
    EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", "Times"), "6");
    EXPECT_NE(ReadBytes(kept).find("\"Times\"=\"6\""), std::string::npos) << ReadBytes(kept);
    // The new file is made beside the one it replaces, and nothing is left over.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(repository))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"nocta.reg", "second-name.reg"}));
    names.clear();
    for (const auto& entry : fs::directory_iterator(file().parent_path()))
        names.insert(entry.path().filename().string());
    // The lock lies beside the link, not beside the file it leads to, so the repository gains no
    // extra file.
    EXPECT_EQ(names, (std::set<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(RegistryFile, ALinkThatLeadsNowhereIsAFailedWriteAndCreatesNothing)
{
    // Not even the folder of this path exists. A write must report failure and create neither the
    // folder nor a plain file in place of the link.
    const fs::path missing = file().parent_path().parent_path() / "gone" / "nocta.reg";
    fs::create_directories(file().parent_path());
    fs::create_symlink(missing, file());

    EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", "Times"), "<no key>");
    EXPECT_FALSE(Write("\\Software\\Kelvane\\Nocta", "Times", "0"));
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_FALSE(fs::exists(missing.parent_path()));
}

TEST_F(RegistryFile, TextsThatCannotBeQuotedTravelAsBytes)
{
    // A line break cannot stand inside a quoted value, so such a text is stored in another form;
    // reading must give back the same characters, quotes and backslash included.
    const String text = "two\nlines\r\n and \"quotes\" \\";
    ASSERT_TRUE(Write("\\Software\\Kelvane\\Nocta", "Odd", text));
    EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", "Odd"), text);
    // The length is given because the text would otherwise end at the zero inside it. All five
    // characters go in, but reading stops at that zero and gives "ab".
    ASSERT_TRUE(Write("\\Software\\Kelvane\\Nocta", "Cut", String("ab\0cd", 5)));
    EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", "Cut"), "ab");
    // Only a value's text has the byte form; a name with a line break is refused.
    EXPECT_FALSE(Write("\\Software\\Kelvane\\Nocta", "Line\nBreak", "x"));
}

class RegistryUnparseable : public RegistryFile, public testing::WithParamInterface<const char*> {};

// Whatever the user's file holds that we cannot read, we must not destroy.
TEST_P(RegistryUnparseable, IsNeverTouched)
{
    const std::string text = GetParam();
    WriteBytes(file(), text);
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey("\\Software\\Kelvane\\Nocta", false));
    // Allowing creation must not help: adding the key would mean rewriting a file whose content
    // was not understood.
    EXPECT_FALSE(registry.OpenKey("\\Software\\Kelvane\\Nocta", true));
    EXPECT_FALSE(Write("\\Software\\Kelvane\\Nocta", "Times", "1"));
    EXPECT_EQ(ReadBytes(file()), text);
}

// The cases cover a wrong first line, the version 5 header in single-byte text, a value before any
// key, an unclosed quote, an unknown escape, a dword of nine digits, a continuation with nothing
// after it, a missing byte, the two deletion forms, an empty path part and an unclosed bracket.
// One bad line makes the whole file unreadable, even where the key wanted stands intact above it.
INSTANTIATE_TEST_SUITE_P(
    Files, RegistryUnparseable,
    testing::Values(
        "not a registry file\n", "Windows Registry Editor Version 5.00\r\n\r\n",
        "REGEDIT4\n\"Times\"=\"1\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n\"Times\"=\"1\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n\"T\"=\"a\\nb\"\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n\"T\"=dword:123456789\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n\"T\"=hex:01,\\\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n\"T\"=hex:1,,2\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n\"T\"=-\n",
        "REGEDIT4\n[-HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\\\Nocta]\n",
        "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Kelvane\\Nocta\n"));

TEST_F(RegistryFile, AStoreUnderARegularFileCannotBeWritten)
{
    WriteBytes(file().parent_path() / "plain", "x");
    // The path now runs through the regular file "plain", so no folder can be made there. TearDown
    // resets the location afterwards.
    platform::SetRegistryRoot(file().parent_path() / "plain" / "registry.reg");
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey("\\Software\\Kelvane\\Nocta", true));
}

TEST_F(RegistryFile, AFailedWriteRaises)
{
    ASSERT_TRUE(Write("\\Software\\Kelvane\\Nocta", "Times", "0"));
    TRegistry registry;
    // The key is opened while the lock still works, so the failure below comes from WriteString
    // and not from OpenKey.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Kelvane\\Nocta", true));
    // Where the writers' lock should be stands a folder.
    fs::remove(file().string() + ".lock");
    // A folder cannot be opened for writing as a file, so the writer cannot get its lock.
    fs::create_directory(file().string() + ".lock");
    try {
        registry.WriteString("Times", "1");
        FAIL() << "the write did not fail";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "値 'Times' を書き込めませんでした");
    }
    // The same object still reads the old text: a failed write must not leave the new one behind
    // in memory.
    EXPECT_EQ(registry.ReadString("Times"), "0");
}

// Waits for a child and tells whether it ended with exit code 0.
bool ExitedCleanly(pid_t child)
{
    int status = 0;
    // The exit code has a meaning only after a normal end, so WIFEXITED is asked first.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Four processes each add 25 values of their own to one file. Any writer that saved a state read
// before another's write would drop that value, so all 100 must be there at the end, next to the
// key written beforehand.
TEST_F(RegistryFile, WritersInSeveralProcessesLoseNothing)
{
    ASSERT_TRUE(Write("\\Software\\Foreign", "Keep", "me"));
    constexpr int kProcesses = 4;
    constexpr int kValues = 25;
    std::vector<pid_t> children;
    for (int process = 0; process < kProcesses; ++process) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int value = 0; value < kValues; ++value) {
                const String name = "P" + std::to_string(process) + "V" + std::to_string(value);
                // Write stands before ok in the condition, so one failure does not skip the
                // remaining writes.
                ok = Write("\\Software\\Kelvane\\Nocta", name, std::to_string(value)) && ok;
            }
            // Ends the child here; otherwise it would go on with the parent's loop and fork
            // children of its own.
            _exit(ok ? 0 : 1);
        }
        // Children are collected and waited for only after the last one has started, so that their
        // writes can overlap.
        children.push_back(child);
    }
    for (const pid_t child : children)
        EXPECT_TRUE(ExitedCleanly(child));
    for (int process = 0; process < kProcesses; ++process) {
        for (int value = 0; value < kValues; ++value) {
            const String name = "P" + std::to_string(process) + "V" + std::to_string(value);
            EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", name), std::to_string(value)) << name;
        }
    }
    EXPECT_EQ(Read("\\Software\\Foreign", "Keep"), "me");
}

struct KillCase {
    const char* name;
    platform::registry::WriteStage stage;
    const char* timesAfter;  // the old text, or the new one once renamed
};
void PrintTo(const KillCase& c, std::ostream* os)
{
    *os << c.name;
}

// The hook's lambda captures nothing and reads the stage from here. It is set before the fork, so
// the child's copy holds it.
platform::registry::WriteStage killAt;

class RegistryKilledWriter : public RegistryFile, public testing::WithParamInterface<KillCase> {};

TEST_P(RegistryKilledWriter, LeavesTheOldFileOrTheNewOneWhole)
{
    // A quarter of a mebibyte under another key gives the file enough bulk for a partly written
    // one to show as lost ballast.
    const String ballast(256 * 1024, 'b');
    ASSERT_TRUE(Write("\\Software\\Foreign", "Ballast", ballast));
    ASSERT_TRUE(Write("\\Software\\Kelvane\\Nocta", "Times", "1"));
    killAt = GetParam().stage;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Installed in the child only, so the parent's later writes run undisturbed. SIGKILL
        // cannot be caught, so the writer stops at that stage with no chance to clean up.
        platform::registry::SetWriteStageHook([](platform::registry::WriteStage stage) {
            if (stage == killAt) raise(SIGKILL);
        });
        Write("\\Software\\Kelvane\\Nocta", "Times", "2");
        // Reached only if the stage never came up; the normal exit then fails the parent's check
        // for the signal.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    // A reader must find one complete state: the old text up to the rename, the new one from then
    // on.
    EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", "Times"), GetParam().timesAfter);
    EXPECT_EQ(Read("\\Software\\Foreign", "Ballast"), ballast);
    // The next writer gets the lock and clears what the dead one left.
    ASSERT_TRUE(Write("\\Software\\Kelvane\\Nocta", "Times", "3"));
    EXPECT_EQ(Read("\\Software\\Kelvane\\Nocta", "Times"), "3");
    for (const auto& entry : fs::directory_iterator(file().parent_path())) {
        // Temporary files begin with a dot; the lock, registry.reg.lock, does not, and may stay.
        EXPECT_FALSE(entry.path().filename().string().starts_with(".registry.reg."))
            << entry.path();
    }
}

// The rename is the turning point: even a complete temporary file counts for nothing before it, so
// the second case still expects "1" and the third "2".
INSTANTIATE_TEST_SUITE_P(
    Stages, RegistryKilledWriter,
    testing::Values(
        KillCase{"HalfWritten", platform::registry::WriteStage::TemporaryHalfWritten, "1"},
        KillCase{"BeforeRename", platform::registry::WriteStage::TemporaryComplete, "1"},
        KillCase{"AfterRename", platform::registry::WriteStage::Renamed, "2"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
