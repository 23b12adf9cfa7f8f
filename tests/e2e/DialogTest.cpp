// The settings dialog (/c) under a real window manager: where it opens, what
// closing it stores, and what it makes of a first run and of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "ProgramTest.h"

namespace e2e {
namespace {

// The caption of the platform's boxes in configuration mode: the program
// file's name.
constexpr const char* kProgramName = "nocta";
// How long a dialog may take to show on a loaded machine before the test
// fails: as long as the saver's window may take.
constexpr milliseconds kDialogShows{15000};

class DialogTest : public ProgramTest {
protected:
    // The dialog's window once it shows; when the program shows none, the
    // test fails and gets nothing. Another window of the program's by its
    // caption.
    std::optional<WindowInfo> OpenDialog(Process& dialog,
                                         const std::string& caption = kDialogCaption)
    {
        WindowMatch match;
        match.pid = dialog.Pid();
        match.name = caption;
        // Under a manager, once it is in its frame: placed where it will stay.
        const WindowId root = X().Root();
        match.extra = [root](const WindowInfo& window) { return window.parent != root; };
        match.extraDescription = "a frame of the window manager's";
        std::optional<WindowInfo> found;
        PollUntil([&] { return (found = X().FindWindow(match)) || !dialog.Running(); },
                  kDialogShows);
        if (!found) {
            ADD_FAILURE() << dialog.Describe() << " showed no window captioned " << caption
                          << " within " << kDialogShows.count() << " ms"
                          << (dialog.Running() ? "" : " and ended")
                          << "; windows now:" << X().DescribeWindows();
        }
        return found;
    }

    // The manager's frame around a client window: its ancestor just below the root.
    Rect OuterBounds(const WindowInfo& client)
    {
        std::map<WindowId, WindowInfo> byId;
        for (const auto& window : X().Windows())
            byId[window.id] = window;
        WindowInfo outer = client;
        while (outer.parent != X().Root() && byId.count(outer.parent))
            outer = byId[outer.parent];
        const int border = outer.borderWidth;
        return {outer.bounds.x - border, outer.bounds.y - border, outer.bounds.width + 2 * border,
                outer.bounds.height + 2 * border};
    }
};

TEST_F(DialogTest, OpensCentredAndStoresTheFourValuesWhenClosedThroughTheManager)
{
    ASSERT_TRUE(StartX({800, 600, true}));
    // Texts that read as these values but are not written that way, so that
    // the close visibly writes each of them.
    Settings().Write(SettingsFile::Compose({{"Times", "7"},
                                            {"FontSize", " 30"},
                                            {"FontColor", "255.0"},
                                            {"ScreenColor", "65280.00"},
                                            {"SoundSw", " 1"}}));
    Process& dialog = StartNocta({"/c"});
    const auto window = OpenDialog(dialog);
    ASSERT_TRUE(window);

    const Rect outer = OuterBounds(*window);
    EXPECT_NEAR(outer.x + outer.width / 2, 400, 2) << "frame " << outer;
    EXPECT_NEAR(outer.y + outer.height / 2, 300, 2) << "frame " << outer;
    EXPECT_EQ(Settings().Value("Times"), "7");

    ASSERT_TRUE(X().CloseThroughWindowManager(window->id));
    EXPECT_EQ(dialog.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Bytes(), SettingsFile::Compose({{"Times", "7"},
                                                         {"FontSize", "30"},
                                                         {"FontColor", "255"},
                                                         {"ScreenColor", "65280"},
                                                         {"SoundSw", "1"}}));
}

TEST_F(DialogTest, FirstRunOnAnEmptyProfileStoresTheDialogDefaultsOnClose)
{
    ASSERT_TRUE(StartX({800, 600, true}));
    ASSERT_FALSE(Settings().Exists());
    Process& dialog = StartNocta({"/c"});
    const auto window = OpenDialog(dialog);
    ASSERT_TRUE(window);
    EXPECT_EQ(Settings().Value("Times"), "0") << "the first run creates the key with Times";
    EXPECT_EQ(Settings().RawValue("FontSize"), std::nullopt) << "nothing else before the close";

    ASSERT_TRUE(X().CloseThroughWindowManager(window->id));
    EXPECT_EQ(dialog.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Value("Times"), "0");
    EXPECT_EQ(Settings().Value("FontSize"), "72");
    EXPECT_EQ(Settings().Value("FontColor"), "16777215");
    EXPECT_EQ(Settings().Value("ScreenColor"), "0");
    EXPECT_EQ(Settings().Value("SoundSw"), "0");
}

// On a machine with no sound at all (no sound server, no sound device) the
// sound check box still turns the sound on and off, and the dialog stores it.
TEST_F(DialogTest, TheSoundCheckBoxWorksWithNoSoundAnywhere)
{
    SetAlsaConfig({});
    std::filesystem::create_directories(UserProfile().Home());
    std::ofstream(UserProfile().Home() / ".asoundrc") << "<" << AlsaNoCard().string() << ">\n";
    ASSERT_TRUE(StartX({800, 600, true}));
    for (const auto& [stored, ticked] : {std::pair{"0", "1"}, std::pair{"1", "0"}}) {
        SCOPED_TRACE(stored);
        Settings().Write(SettingsFile::Compose({{"Times", "2"}, {"SoundSw", stored}}));
        Process& dialog = StartNocta({"/c"});
        const auto window = OpenDialog(dialog);
        ASSERT_TRUE(window);
        // CheckBox1 (16, 16) 121 x 17 in GroupBox3 (8, 136): its box.
        ASSERT_TRUE(
            UserInput().MoveMouse(window->bounds.x + 8 + 16 + 7, window->bounds.y + 136 + 16 + 8));
        ASSERT_TRUE(UserInput().Click());
        EXPECT_FALSE(FindBox(dialog, kProgramName)) << X().DescribeWindows();
        ASSERT_TRUE(X().CloseThroughWindowManager(window->id));
        EXPECT_EQ(dialog.WaitExit(10000ms), 0);
        EXPECT_EQ(Settings().Value("SoundSw"), ticked);
    }
}

TEST_F(DialogTest, SaverStartWhileTheDialogIsOpenEndsWithOne)
{
    ASSERT_TRUE(StartX({800, 600, true}));
    Process& dialog = StartNocta({"/c"});
    const auto window = OpenDialog(dialog);
    ASSERT_TRUE(window);

    MapWatch shown(Server());
    Process& saver = StartNocta({"/s"});
    EXPECT_EQ(WindowsUntilExit(saver, shown, 10000ms), std::vector<WindowInfo>{})
        << "a saver showed";
    EXPECT_EQ(saver.WaitExit(0ms), 1);
    ASSERT_TRUE(X().CloseThroughWindowManager(window->id));
    EXPECT_EQ(dialog.WaitExit(10000ms), 0);
}

// With the primary monitor right of another one, the dialog, the about box
// and the platform's about box open centred on the primary monitor.
TEST_F(DialogTest, OpensCentredOnThePrimaryMonitorRightOfAnotherOne)
{
    ASSERT_TRUE(StartX(PrimaryMonitorOnTheRight(true)));
    const Rect monitor = kRightPrimaryMonitor;
    const int centreX = monitor.x + monitor.width / 2;
    const int centreY = monitor.y + monitor.height / 2;
    Process& dialog = StartNocta({"/c"});
    const auto window = OpenDialog(dialog);
    ASSERT_TRUE(window);
    const Rect outer = OuterBounds(*window);
    EXPECT_NEAR(outer.x + outer.width / 2, centreX, 2) << "frame " << outer;
    EXPECT_NEAR(outer.y + outer.height / 2, centreY, 2) << "frame " << outer;

    // The About button (232, 8, 73 x 49 in the client area) shows the
    // program's about box first, the platform's the next time.
    const auto clickAbout = [&] {
        return UserInput().MoveMouse(window->bounds.x + 268, window->bounds.y + 32) &&
               UserInput().Click();
    };
    ASSERT_TRUE(clickAbout());
    const auto about = OpenDialog(dialog, "バージョン情報");
    ASSERT_TRUE(about) << "no about box";
    const Rect aboutOuter = OuterBounds(*about);
    EXPECT_NEAR(aboutOuter.x + aboutOuter.width / 2, centreX, 2) << "frame " << aboutOuter;
    EXPECT_NEAR(aboutOuter.y + aboutOuter.height / 2, centreY, 2) << "frame " << aboutOuter;
    ASSERT_TRUE(UserInput().Key("Return"));
    WindowMatch aboutMatch;
    aboutMatch.pid = dialog.Pid();
    aboutMatch.name = "バージョン情報";
    ASSERT_TRUE(X().WaitForNoWindow(aboutMatch, 5000ms));

    ASSERT_TRUE(clickAbout());
    const auto systemAbout = OpenDialog(dialog, "ミルカノンのバージョン情報");
    ASSERT_TRUE(systemAbout) << "no platform about box";
    // Qt centres it over its owner, and raises it by the height of a frame it
    // reckons with.
    const Rect systemOuter = OuterBounds(*systemAbout);
    const int frameHeight = outer.height - window->bounds.height;
    EXPECT_NEAR(systemOuter.x + systemOuter.width / 2, centreX, 2) << "frame " << systemOuter;
    EXPECT_NEAR(systemOuter.y + systemOuter.height / 2, centreY, frameHeight + 2)
        << "frame " << systemOuter;
    ASSERT_TRUE(UserInput().Key("Return"));

    ASSERT_TRUE(X().CloseThroughWindowManager(window->id));
    EXPECT_EQ(dialog.WaitExit(10000ms), 0);
}

// Every file under a folder, by its path relative to the folder.
std::vector<std::string> FilesUnder(const std::filesystem::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory())
            files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The toolkit keeps the colour dialog's custom colours in a file of its own
// under the user's configuration folder; the program's configuration is its
// settings file alone.
TEST_F(DialogTest, TheColourDialogLeavesNoFileButTheSettings)
{
    ASSERT_TRUE(StartX({800, 600, true}));
    Process& dialog = StartNocta({"/c"});
    const auto window = OpenDialog(dialog);
    ASSERT_TRUE(window);

    // The caption colour's swatch: Shape1 (112, 16) 33 x 17 in GroupBox2 (8, 64).
    ASSERT_TRUE(
        UserInput().MoveMouse(window->bounds.x + 8 + 112 + 16, window->bounds.y + 64 + 16 + 8));
    ASSERT_TRUE(UserInput().Click());
    WindowMatch colours;
    colours.pid = dialog.Pid();
    colours.name = "Select Color";
    // Its bounds once the manager has placed it in its frame.
    const auto colourDialog = OpenDialog(dialog, "Select Color");
    ASSERT_TRUE(colourDialog);
    ASSERT_TRUE(WaitUntil([&] { return X().FocusWindow() == colourDialog->id; }, 5000ms,
                          "the colour dialog to take the keyboard"));
    // It opens on black, and adding it to the custom colours turns the first
    // of their white cells black (the button clicks a moment after its key).
    const auto blackPixels = [&] {
        return X().Capture().CountPixels(colourDialog->bounds, kBlack);
    };
    // Counted once the dialog is drawn: before that its place shows the black
    // root window.
    ASSERT_TRUE(WaitUntil(
        [&] { return X().Capture().MostCommonColour(colourDialog->bounds).first != kBlack; },
        5000ms, "the colour dialog to be drawn"));
    const int blackBefore = blackPixels();
    ASSERT_TRUE(UserInput().Key("alt+a")) << "Add to Custom Colors";
    ASSERT_TRUE(WaitUntil([&] { return blackPixels() >= blackBefore + 100; }, 5000ms,
                          "black among the custom colours"));
    ASSERT_TRUE(UserInput().Key("Return"));
    ASSERT_TRUE(X().WaitForNoWindow(colours, 5000ms));

    ASSERT_TRUE(X().CloseThroughWindowManager(window->id));
    EXPECT_EQ(dialog.WaitExit(10000ms), 0);
    EXPECT_EQ(FilesUnder(UserProfile().ConfigHome()),
              (std::vector<std::string>{"nocta/registry.reg", "nocta/registry.reg.lock"}));
    EXPECT_EQ(FilesUnder(UserProfile().Home()), std::vector<std::string>{});
}

// A stored text the dialog cannot load: the error box, then the dialog; the
// text is kept through the close.
struct UnloadableValue {
    const char* test;
    const char* name;
    const char* text;
};
void PrintTo(const UnloadableValue& value, std::ostream* out)
{
    *out << value.test;
}

class UnloadableValueTest : public DialogTest,
                            public testing::WithParamInterface<UnloadableValue> {};

TEST_P(UnloadableValueTest, ShowsTheErrorTheDialogStillOpensAndTheTextIsKept)
{
    const UnloadableValue& value = GetParam();
    ASSERT_TRUE(StartX({800, 600, true}));
    Settings().Write(SettingsFile::Compose({{"Times", "5"}, {value.name, value.text}}));
    Process& dialog = StartNocta({"/c"});
    std::optional<WindowInfo> box;
    PollUntil([&] { return (box = FindBox(dialog, kProgramName)) || !dialog.Running(); },
              kDialogShows);
    ASSERT_TRUE(box) << "no error box captioned " << kProgramName
                     << "; windows now:" << X().DescribeWindows();
    ASSERT_TRUE(UserInput().Key("Return"));
    const auto window = X().WaitForWindow(
        [&] {
            WindowMatch match;
            match.pid = dialog.Pid();
            match.name = kDialogCaption;
            return match;
        }(),
        10000ms);
    ASSERT_TRUE(window) << "the dialog opens after the error";
    ASSERT_TRUE(X().CloseThroughWindowManager(window->id));
    EXPECT_EQ(AnswerBoxesUntilExit(dialog, kProgramName, 10000ms), 0);
    EXPECT_EQ(dialog.ExitStatus(), 0);
    EXPECT_EQ(Settings().Value("Times"), "5");
    EXPECT_EQ(Settings().Value(value.name), value.text) << "a text that could not be read is kept";
    EXPECT_EQ(Settings().Bytes().find("INF"), std::string::npos) << Settings().Bytes();
}

// A window manager that announces the frame request but never answers it:
// the dialog asks once for each kind of border it has had (the layout places
// it before it sets its border) and does not wait again at each move and
// resize. With no frame known it opens centred by its client area.
TEST_F(DialogTest, AManagerThatNeverAnswersTheFrameRequestIsAskedOnceForEachKindOfBorder)
{
    ASSERT_TRUE(StartX({800, 600, false}));
    SilentWindowManager manager(Server());
    ASSERT_TRUE(manager.Ready());
    ASSERT_TRUE(X().HasSelectionOwner("WM_S0"));
    Process& dialog = StartNocta({"/c"});
    WindowMatch match;
    match.pid = dialog.Pid();
    match.name = kDialogCaption;
    const auto window = X().WaitForWindow(match, kDialogShows);
    ASSERT_TRUE(window) << X().DescribeWindows();
    const int requests = manager.FrameExtentsRequests();
    EXPECT_GE(requests, 1) << "the manager was asked";
    EXPECT_LE(requests, 2) << "once for the form's first border and once for the dialog's";
    EXPECT_NEAR(window->bounds.x + window->bounds.width / 2, 400, 2) << window->bounds;
    EXPECT_NEAR(window->bounds.y + window->bounds.height / 2, 300, 2) << window->bounds;
}

INSTANTIATE_TEST_SUITE_P(Dialog, UnloadableValueTest,
                         testing::Values(UnloadableValue{"NonNumericFontSize", "FontSize", "big"},
                                         UnloadableValue{"FontColorBeyondSingles", "FontColor",
                                                         "1e39"}),
                         [](const testing::TestParamInfo<UnloadableValue>& param) {
                             return std::string(param.param.test);
                         });

}  // namespace
}  // namespace e2e
