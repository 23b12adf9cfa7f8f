// The Windows installer, nocta-<version>-setup.exe, run silently in the Wine
// prefix of the tests, as an administrator or a user's script runs it: where
// it puts the program, the programs-list entry and the chosen screen saver it
// writes, the installed saver run from there, an install over it, and the
// silent uninstaller that takes it all away but the user's settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "ProgramTest.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUninstallKey =
    "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Nocta";
constexpr std::string_view kDesktopKey = "Control Panel\\\\Desktop";
constexpr milliseconds kSetupTimeout{120000};
constexpr milliseconds kWindowTimeout{40000};

class WineInstallerTest : public ProgramTest {
protected:
    void SetUp() override
    {
        if (WindowsProgram().empty()) GTEST_SKIP() << "this build has no Windows program";
        ASSERT_TRUE(fs::exists(Installer())) << Installer()
                                             << " is missing: run cpack in the "
                                                "Windows build";
    }

    void TearDown() override
    {
        // Whatever the test left installed goes, so that the prefix's next
        // test starts from none.
        if (fs::exists(InstallFolder() / "uninstall.exe")) RunUninstaller();
        ProgramTest::TearDown();
    }

    static fs::path Installer() { return NOCTA_E2E_WIN32_INSTALLER; }

    // The user's own folder of the prefix: drive_c/users/<user>.
    static fs::path UserFolder()
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(WinePrefix() / "drive_c" / "users", error))
            if (entry.is_directory() && entry.path().filename() != "Public") return entry.path();
        return WinePrefix() / "drive_c" / "users" / "nobody";
    }
    static fs::path InstallFolder()
    {
        return UserFolder() / "AppData" / "Local" / "Programs" / "Nocta";
    }
    // The same as Windows names it, doubled backslashes as user.reg has them.
    static std::string WindowsInstallFolder()
    {
        return "C:\\\\users\\\\" + UserFolder().filename().string() +
               "\\\\AppData\\\\Local\\\\Programs\\\\Nocta";
    }

    // Runs a Windows program to its end, and every program it started, and
    // Wine's server, so that the registry is on disk.
    int RunToTheEnd(const fs::path& program, std::vector<std::string> args,
                    const Environment& extra = {})
    {
        Process& run = StartUnderWine(program, std::move(args), extra);
        const int status = run.WaitExit(kSetupTimeout);
        EXPECT_TRUE(EndWine(kSetupTimeout)) << program << " left programs running";
        return status;
    }

    int RunInstaller(const Environment& extra = {})
    {
        return RunToTheEnd(Installer(), {"/S"}, extra);
    }
    // The uninstaller as the entry's QuietUninstallString runs it: it copies
    // itself away, starts the copy and ends; the copy does the work.
    int RunUninstaller() { return RunToTheEnd(InstallFolder() / "uninstall.exe", {"/S"}); }

    void ImportRegistry(const std::string& regedit4)
    {
        const auto file = UserProfile().Root() / "import.reg";
        SettingsFile(file).Write(regedit4);
        EXPECT_EQ(RunToTheEnd("regedit", {"/S", "Z:" + file.string()}), 0);
    }

    // The text of NAME=text in the project's packaging/windows/texts-<language>.txt.
    static std::string ProjectText(const std::string& language, const std::string& name)
    {
        std::ifstream texts(fs::path(NOCTA_E2E_WINDOWS_PACKAGING) / ("texts-" + language + ".txt"));
        for (std::string line; std::getline(texts, line);)
            if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
        ADD_FAILURE() << "texts-" << language << ".txt has no " << name;
        return "(none)";
    }

    static SettingsFile Key(std::string_view key)
    {
        return SettingsFile::InWineRegistry(WinePrefix() / "user.reg", key);
    }

    static std::vector<std::string> FilesIn(const fs::path& folder)
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The entry in the programs list, and the chosen screen saver, as one
    // install writes them.
    void ExpectInstalled(const char* displayName)
    {
        EXPECT_EQ(
            FilesIn(InstallFolder()),
            (std::vector<std::string>{"LICENSE.txt", "README.txt", "nocta.scr", "uninstall.exe"}));
        EXPECT_FALSE(fs::exists(WinePrefix() / "drive_c/windows/system32/nocta.scr"));
        const SettingsFile entry = Key(kUninstallKey);
        const std::string folder = WindowsInstallFolder();
        const std::map<std::string, std::string> expected{
            {"DisplayName", displayName},
            {"DisplayVersion", "\"" NOCTA_E2E_VERSION "\""},
            {"Publisher", "\"Kelvane\""},
            {"DisplayIcon", "\"" + folder + "\\\\nocta.scr,0\""},
            {"InstallLocation", "\"" + folder + "\""},
            {"UninstallString", "\"\\\"" + folder + "\\\\uninstall.exe\\\"\""},
            {"QuietUninstallString", "\"\\\"" + folder + "\\\\uninstall.exe\\\" /S\""},
            {"NoModify", "dword:00000001"},
            {"NoRepair", "dword:00000001"},
        };
        for (const auto& [name, value] : expected)
            EXPECT_EQ(entry.RawValue(name), value) << name;
        // In KiB, the folder's files.
        const auto size = entry.RawValue("EstimatedSize");
        ASSERT_TRUE(size && size->starts_with("dword:")) << size.value_or("(none)");
        uintmax_t bytes = 0;
        for (const auto& name : FilesIn(InstallFolder()))
            bytes += fs::file_size(InstallFolder() / name);
        EXPECT_NEAR(double(std::stoul(size->substr(6), nullptr, 16)), double(bytes) / 1024, 4);

        EXPECT_EQ(Key(kDesktopKey).RawValue("SCRNSAVE.EXE"), "\"" + folder + "\\\\nocta.scr\"");
        EXPECT_EQ(Key(kDesktopKey).Value("ScreenSaveActive"), "1");
    }

    void ExpectUninstalled()
    {
        EXPECT_FALSE(fs::exists(InstallFolder()))
            << "files left: " << FilesIn(InstallFolder()).size();
        EXPECT_TRUE(fs::exists(InstallFolder().parent_path()))
            << "the user's programs folder stays";
        EXPECT_FALSE(Key(kUninstallKey).RawValue("DisplayName")) << "the entry is still listed";
    }
};

// ミルカノン, as user.reg writes it.
constexpr const char* kJapaneseName = "\"\\x30df\\x30eb\\x30ab\\x30ce\\x30f3\"";

TEST_F(WineInstallerTest, InstallsForTheUserRunsInstallsOverAndUninstallsKeepingTheSettings)
{
    ASSERT_TRUE(StartX({800, 600}));
    WriteWineSettings(SettingsFile::Compose({{"Times", "5"},
                                             {"FontSize", "30"},
                                             {"FontColor", std::to_string(kYellowNumber)},
                                             {"ScreenColor", std::to_string(kDarkBlueNumber)},
                                             {"SoundSw", "0"}}));
    ASSERT_EQ(RunInstaller(), 0);
    ASSERT_TRUE(fs::exists(InstallFolder() / "nocta.scr"));
    ExpectInstalled(kJapaneseName);
    // The read-me names the installer's option as the installer does, in
    // both languages, from the same lines of the project's files.
    std::ifstream readMeFile(InstallFolder() / "README.txt", std::ios::binary);
    const std::string readMe{std::istreambuf_iterator<char>(readMeFile), {}};
    for (const char* language : {"ja", "en"})
        EXPECT_NE(readMe.find(ProjectText(language, "SaverSection")), std::string::npos)
            << language;
    EXPECT_NE(readMe.find("\xE3\x83\x9F\xE3\x83\xAB\xE3\x82\xAB\xE3\x83\x8E\xE3\x83\xB3"),
              std::string::npos)
        << "the Japanese name";

    // The installed saver, started from where it was installed, as the
    // system starts the chosen one.
    RestPointerAt(3, 3);
    Process& saver = StartUnderWine(InstallFolder() / "nocta.scr", {"/s"});
    const SaverLook look{SaverLayout::For(800, 600), kDarkBlue, kYellow, 800, 600};
    ASSERT_TRUE(ProgramTest::WaitForFrontView(saver, look, kWindowTimeout));
    ASSERT_TRUE(UserInput().Key("a"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    ASSERT_TRUE(EndWine());
    EXPECT_EQ(WineSettings().Value("Times"), "6") << "the installed saver counts the run";

    // Again over it, as over an earlier version: the same files in the same
    // place, the program written anew.
    const auto programSize = fs::file_size(InstallFolder() / "nocta.scr");
    std::ofstream(InstallFolder() / "nocta.scr", std::ios::binary | std::ios::trunc) << "MZ old";
    ASSERT_EQ(RunInstaller(), 0);
    ExpectInstalled(kJapaneseName);
    EXPECT_EQ(fs::file_size(InstallFolder() / "nocta.scr"), programSize) << "not replaced";

    ASSERT_EQ(RunUninstaller(), 0);
    ExpectUninstalled();
    EXPECT_FALSE(Key(kDesktopKey).RawValue("SCRNSAVE.EXE")) << "it named Nocta";
    EXPECT_TRUE(Key(kDesktopKey).RawValue("ScreenSaveActive"));
    const SettingsFile settings = WineSettings();
    EXPECT_EQ(settings.Value("Times"), "6");
    EXPECT_EQ(settings.Value("FontSize"), "30");
    EXPECT_EQ(settings.Value("FontColor"), std::to_string(kYellowNumber));
    EXPECT_EQ(settings.Value("ScreenColor"), std::to_string(kDarkBlueNumber));
    EXPECT_EQ(settings.Value("SoundSw"), "0");
}

// On an English system it speaks English; and a screen saver chosen since the
// install is the user's choice, which the uninstaller leaves alone.
TEST_F(WineInstallerTest, SpeaksTheSystemsLanguageAndKeepsAnotherChosenSaver)
{
    ASSERT_TRUE(StartX({800, 600}));
    ASSERT_EQ(RunInstaller({{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}}), 0);
    ExpectInstalled("\"Nocta\"");

    ImportRegistry(
        "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"
        "\"SCRNSAVE.EXE\"=\"C:\\\\windows\\\\system32\\\\other.scr\"\r\n");
    ASSERT_EQ(RunUninstaller(), 0);
    ExpectUninstalled();
    EXPECT_EQ(Key(kDesktopKey).Value("SCRNSAVE.EXE"), "C:\\windows\\system32\\other.scr");
}

}  // namespace
}  // namespace e2e
