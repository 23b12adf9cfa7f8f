// Settings files the saver cannot take as they are: it says so in an error
// box, goes on, and loses nothing of what was stored.
#include <gtest/gtest.h>

#include "ProgramTest.h"

namespace e2e {
namespace {

const std::string kHeader = "REGEDIT4\n\n[HKEY_CURRENT_USER\\software\\Kelvane\\Nocta]\n";
const std::string kRest =
    "\"FontColor\"=\"65535\"\n\"ScreenColor\"=\"6684672\"\n\"SoundSw\"=\"0\"\n";

struct BadFile {
    const char* name;
    std::string stored;
    // What the file holds once the saver has ended.
    std::string afterwards;
    // Boxes after the run is ended, when counting it fails too.
    int boxesAtClose;
};

void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

const BadFile kBadFiles[] = {
    // Times reads fine, so it is written back and counted; the reads stop at FontSize.
    {"NonNumericFontSize", kHeader + "\"Times\"=\"5\"\n\"FontSize\"=\"big\"\n" + kRest,
     kHeader + "\"Times\"=\"6\"\n\"FontSize\"=\"big\"\n" + kRest, 0},
    // Times that could not be read as text is neither written back nor
    // replaced by a count that started from nothing.
    {"DwordTimes", kHeader + "\"Times\"=dword:00000005\n\"FontSize\"=\"24\"\n" + kRest,
     kHeader + "\"Times\"=dword:00000005\n\"FontSize\"=\"24\"\n" + kRest, 0},
    // Nothing can be read or written; counting the run fails once more.
    {"Unparseable", "this is no settings file\n[[[\n\"Times\"=\x01\x02\xff\n",
     "this is no settings file\n[[[\n\"Times\"=\x01\x02\xff\n", 1},
};

class BadInputTest : public ProgramTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadInputTest, SaverShowsTheErrorGoesOnAndKeepsTheFile)
{
    const BadFile& file = GetParam();
    ASSERT_TRUE(StartX({800, 600}));
    Settings().Write(file.stored);
    RestPointerAt(3, 3);

    Process& saver = StartNocta({"/s"});
    std::optional<WindowInfo> box;
    ASSERT_TRUE(PollUntil([&] { return (box = FindBox(saver, kSaverTitle)).has_value(); },
                          15000ms))
        << "no error box captioned " << kSaverTitle << "; windows now:" << X().DescribeWindows();
    EXPECT_EQ(Settings().Bytes(), file.stored) << "while the box is up";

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
    EXPECT_EQ(Settings().Bytes(), file.afterwards);
}

INSTANTIATE_TEST_SUITE_P(Saver, BadInputTest, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace e2e
