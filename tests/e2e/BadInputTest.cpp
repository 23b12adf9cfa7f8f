// Settings files the saver cannot take as they are: it says so in an error
// box, goes on, and loses nothing of what was stored.
#include <gtest/gtest.h>

#include <algorithm>

#include "BadSettings.h"
#include "ProgramTest.h"

namespace e2e {
namespace {

const std::string kHeader = "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Kelvane\\Nocta]\n";

struct BadFile {
    std::string name;
    std::string stored;
    // What the file holds once the saver has ended.
    std::string afterwards;
    // Boxes after the run is ended, when counting it fails too.
    int boxesAtClose;
};

void PrintTo(const BadFile& file, std::ostream* out)
{
    *out << file.name;
}

// The values that neither backend's saver can take, each in a file of its
// own; and a file that cannot be parsed at all, where nothing can be read or
// written and counting the run fails once more.
std::vector<BadFile> BadFiles()
{
    std::vector<BadFile> files;
    for (const nocta::cases::BadValues& values : nocta::cases::kBadValues)
        files.push_back({values.name, kHeader + nocta::cases::StoredValues(values),
                         kHeader + nocta::cases::ValuesAfterwards(values), 0});
    const std::string unparseable = "this is no settings file\n[[[\n\"Times\"=\x01\x02\xff\n";
    files.push_back({"Unparseable", unparseable, unparseable, 1});
    return files;
}

class BadInputTest : public ProgramTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadInputTest, SaverShowsTheErrorGoesOnAndKeepsTheFile)
{
    const BadFile& file = GetParam();
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(file.stored);
    RestPointerAt(3, 3);

    Process& saver = StartNocta({"/s"});
    std::optional<WindowInfo> box;
    ASSERT_TRUE(PollUntil([&] { return (box = FindBox(saver, kSaverTitle)).has_value(); }, 15000ms))
        << "no error box captioned " << kSaverTitle << "; windows now:" << X().DescribeWindows();
    EXPECT_TRUE(SameBytes(Settings().Bytes(), file.stored)) << "while the box is up";

    // Return answers the box on its press; the saver shows, and the release
    // is the key release that ends it.
    ASSERT_TRUE(UserInput().KeyDown("Return"));
    ASSERT_TRUE(WaitUntil([&] { return !FindBox(saver, kSaverTitle); }, 5000ms,
                          "the box to close on Return"));
    ASSERT_TRUE(WaitForSaverWindow(saver, 10000ms)) << "the saver goes on after the error";
    EXPECT_TRUE(saver.Running());
    ASSERT_TRUE(UserInput().KeyUp("Return"));
    EXPECT_EQ(AnswerBoxesUntilExit(saver, kSaverTitle, 15000ms), file.boxesAtClose);
    EXPECT_EQ(saver.ExitStatus(), 0);
    EXPECT_TRUE(SameBytes(Settings().Bytes(), file.afterwards));
}

INSTANTIATE_TEST_SUITE_P(Saver, BadInputTest, testing::ValuesIn(BadFiles()),
                         [](const testing::TestParamInfo<BadFile>& param) {
                             return param.param.name;
                         });

// The root's child that holds `window` (a manager's frame, or the window
// itself), and where it stands among the root's children, bottom first.
std::optional<size_t> StackPosition(const std::vector<WindowInfo>& windows, WindowId root,
                                    WindowId window)
{
    for (int hops = 0; hops < 16; ++hops) {
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [&](const WindowInfo& w) { return w.id == window; });
        if (found == windows.end()) return std::nullopt;
        if (found->parent == root) {
            size_t position = 0;
            for (auto w = windows.begin(); w != found; ++w)
                if (w->parent == root) ++position;
            return position;
        }
        window = found->parent;
    }
    return std::nullopt;
}

// The file is spoilt while the saver runs, so that counting the run fails
// when a key ends it: the box saying so comes up over the saver, with the
// pointer showing, and answering it ends the program with the file as it was.
class DamagedWhileRunningTest : public ProgramTest, public testing::WithParamInterface<bool> {};

TEST_P(DamagedWhileRunningTest, TheBoxShowsOverTheSaverWithThePointer)
{
    ASSERT_TRUE(StartX({800, 600, GetParam()}));
    Settings().Write(kHeader + "\"Times\"=\"5\"\n\"FontSize\"=\"24\"\n" +
                     nocta::cases::kBadValuesRest);
    RestPointerAt(3, 3);
    Process& saver = StartNocta({"/s"});
    const auto saverWindow = WaitForSaverWindow(saver, 15000ms);
    ASSERT_TRUE(saverWindow);
    ASSERT_TRUE(X().WaitForPixel(3, 3, kDarkBlue, 10000ms));
    ASSERT_TRUE(WaitUntil([&] { return X().CursorHidden(); }, 5000ms,
                          "the cursor to be hidden over the saver"));

    const std::string damaged = "this is no settings file\n[[[\n\"Times\"=\x01\x02\xff\n";
    Settings().Write(damaged);
    ASSERT_TRUE(UserInput().Key("a"));

    std::optional<WindowInfo> box;
    ASSERT_TRUE(PollUntil([&] { return (box = FindBox(saver, kSaverTitle)).has_value(); }, 15000ms))
        << "no box captioned " << kSaverTitle << "; windows now:" << X().DescribeWindows();
    EXPECT_TRUE(WaitUntil(
        [&] {
            const auto windows = X().Windows();
            const auto boxAt = StackPosition(windows, X().Root(), box->id);
            const auto saverAt = StackPosition(windows, X().Root(), saverWindow->id);
            return boxAt && saverAt && *boxAt > *saverAt;
        },
        5000ms, "the box to be stacked over the saver"))
        << "windows now:" << X().DescribeWindows();
    // The box's own pixels: nothing of the saver's screen colour shows
    // through it, and it is not blank.
    Screenshot shot;
    EXPECT_TRUE(X().WaitForScreen(
        [&](const Screenshot& s) {
            return s.CountPixels(box->bounds, kDarkBlue) == 0 &&
                   s.MostCommonColour(box->bounds).second < box->bounds.width * box->bounds.height;
        },
        5000ms, "the box drawn over the saver", &shot))
        << "the box at " << box->bounds << " shows " << shot.CountPixels(box->bounds, kDarkBlue)
        << " pixels of the saver's colour";
    EXPECT_TRUE(WaitUntil([&] { return !X().CursorHidden(); }, 5000ms,
                          "the cursor to show while the box is up"));
    EXPECT_EQ(Settings().Bytes(), damaged) << "while the box is up";

    ASSERT_TRUE(UserInput().Key("Return"));
    EXPECT_EQ(saver.WaitExit(10000ms), 0);
    EXPECT_EQ(Settings().Bytes(), damaged);
}

INSTANTIATE_TEST_SUITE_P(Saver, DamagedWhileRunningTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

}  // namespace
}  // namespace e2e
