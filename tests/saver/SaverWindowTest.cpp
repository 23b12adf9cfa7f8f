// The saver window: its layout on each screen, the settings it loads and
// counts, the first frame, the cursor and the inputs that close it.
#include "Dialogs.h"
#include "SaverTestSupport.h"

namespace nocta::test {
namespace {

// Creates saver windows over chosen stored values and checks the controls, the stored values, the
// cursor and whether the program was told to end. Creation alone loads the settings and writes the
// run count back; showing the window hides the cursor, and closing adds one to the count. Tests
// that make several windows reset the application between them, since the termination flag would
// otherwise carry over. The box tests at the end let real message boxes come up and answer them
// through a dialog driver. Where ShowCursor is called as a check it changes the count it reports,
// so it comes last.
TEST_F(SaverTest, FirstRunWritesTimesAndLoadsTheSaverDefaults)
{
    TForm1& form = CreateSaver();

    // Only the count is written on a first run; the defaults live in Settings and are not stored.
    EXPECT_EQ(registry.NoctaValues(), (std::map<std::string, std::string>{{"Times", "0"}}));
    EXPECT_EQ(Unit1::Settings.FontSize, 24);
    // Colours are held as floats. White, 16777215 or 2^24 - 1, is still exact in a float, so
    // comparing for equality is sound.
    EXPECT_EQ(Unit1::Settings.FontColor, 16777215.0f);
    EXPECT_EQ(Unit1::Settings.ScreenColor, 0.0f);
    EXPECT_EQ(Unit1::Settings.SoundSw, 1);
    EXPECT_EQ(form.Label1->Caption(), " ");
    EXPECT_EQ(form.Label1->Font()->Size(), 24);
    EXPECT_EQ(form.Label1->Font()->Color(), clWhite);
    EXPECT_EQ(form.Label2->Font()->Color(), clWhite);
    EXPECT_EQ(form.Color(), clBlack);
    EXPECT_EQ(form.SheepCount, 1);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(SaverTest, StoredValuesReachTheControls)
{
    // Set before the window is made, because StartTick is taken from the clock during creation.
    clock.now = 123456;
    TForm1& form = CreateSaver({{"Times", "5"},
                                {"FontSize", "30"},
                                {"FontColor", "255.9"},
                                {"ScreenColor", "8388608"},
                                {"SoundSw", "2"}});

    // Creating the window does not count the run; that waits for the close.
    EXPECT_EQ(registry.NoctaValues().at("Times"), "5");
    EXPECT_EQ(form.Label1->Font()->Size(), 30);
    EXPECT_EQ(form.Label1->Font()->Color(), 255);  // truncated
    EXPECT_EQ(form.Label2->Font()->Color(), 255);
    // 8388608 is 0x800000, and a TColor keeps blue in its highest colour byte, so this is a
    // half-bright blue.
    EXPECT_EQ(form.Color(), 0x800000);
    EXPECT_EQ(Unit1::StartTick, 123456u);
}

TEST_F(SaverTest, ClosingCountsTheRun)
{
    // Creation writes back the number it read, not the text: "032000" becomes "32000". The close
    // then adds one, and the largest 32-bit value wraps to the smallest.
    struct Case {
        const char* stored;
        const char* afterCreate;
        const char* afterClose;
    };
    // "32000" reads as no runs yet; "032000" is 32000, which wraps to 1.
    for (const Case& c :
         {Case{"5", "5", "6"}, Case{"32000", "0", "1"}, Case{"032000", "32000", "1"},
          Case{"2147483647", "2147483647", "-2147483648"}}) {
        SCOPED_TRACE(c.stored);
        TForm1& form = CreateSaver({{"Times", c.stored}});
        EXPECT_EQ(registry.NoctaValues().at("Times"), c.afterCreate);
        form.Close();
        EXPECT_EQ(registry.NoctaValues().at("Times"), c.afterClose);
        EXPECT_TRUE(Application->Terminated());
        // Clears the termination flag, so that the next row's check speaks for its own close.
        platform::testing::ResetApplication();
    }
}

TEST_F(SaverTest, ACountThatCannotBeReadIsKept)
{
    // One text is no number, the other is a number too large for 32 bits. Either must survive the
    // close unchanged, instead of being replaced by a fresh count.
    for (const char* stored : {"abc", "99999999999"}) {
        SCOPED_TRACE(stored);
        TForm1& form = CreateSaver({{"Times", stored}});
        EXPECT_EQ(messages.messages.size(), 1u);
        form.Close();
        EXPECT_EQ(registry.NoctaValues().at("Times"), stored);
        EXPECT_FALSE(platform::testing::CursorHidden());
        platform::testing::ResetApplication();
        // SetUp resets this only once for the test, so each round does it here; the messages are
        // emptied for the same reason, as each round expects exactly one.
        Unit1::TimesLoaded = false;
        messages.messages.clear();
    }
}

TEST_F(SaverTest, HidesTheCursorWhileUpAndShowsItAfterwards)
{
    TForm1& form = CreateSaver();
    ShowSaver();
    EXPECT_TRUE(platform::testing::CursorHidden());
    form.Close();
    EXPECT_FALSE(platform::testing::CursorHidden());
}

TEST_F(SaverTest, ShowsTopmostFramelessOverTheWholeScreen)
{
    TForm1& form = CreateSaver();
    ShowSaver();
    EXPECT_TRUE(platform::testing::IsTopmost(form));
    EXPECT_TRUE(platform::testing::IsFrameless(form));
    EXPECT_FALSE(Application->ShowInTaskbar());
    EXPECT_EQ(form.Width(), Screen->Width());
    EXPECT_EQ(form.Height(), Screen->Height());
}

// The front view in light lines with the screen colour wherever the sprite
// is black: no black square around the sheep.
TEST_F(SaverTest, FirstFrameIsTheFrontViewOnTheScreenColour)
{
    constexpr TColor kScreenColor = 0x00A00000;  // a dark blue
    // Stored as decimal text, 10485760, the form in which the settings hold colours.
    TForm1& form = CreateSaver({{"Times", "1"}, {"ScreenColor", IntToStr(kScreenColor)}});
    ShowSaver();
    // This looks at the bitmap the image holds; the loop below looks at what reaches the screen,
    // where black has to give way to the screen colour.
    EXPECT_EQ(ShownSprite(form), "front");

    const ArgbImage screen = platform::testing::Grab(form);
    // The same colour in the grab's order: a TColor is 0x00BBGGRR and a grabbed pixel 0xAARRGGBB,
    // so A0 moves from the third byte to the lowest.
    const uint32_t screenArgb = 0xFF0000A0u;
    const int left = form.Image1->Left();
    const int top = form.Image1->Top();
    int lines = 0;
    int black = 0;
    for (int y = top; y < top + 400; ++y)
        for (int x = left; x < left + 400; ++x) {
            const uint32_t pixel = screen.At(x, y);
            if (pixel == 0xFF000000u)
                ++black;
            else if (pixel != screenArgb)
                ++lines;
        }
    EXPECT_EQ(black, 0);
    EXPECT_GT(lines, 2000) << "the drawing's lines";
    // Opposite corners of the 400-pixel square, where a background that was not replaced would
    // show first.
    EXPECT_EQ(screen.At(left, top), screenArgb);
    EXPECT_EQ(screen.At(left + 399, top + 399), screenArgb);
}

TEST_F(SaverTest, PointerMovesCloseOnlyOffTheOriginOnTheBareSurface)
{
    struct Case {
        const char* what;
        int dx, dy;  // from the pointer's resting place
        bool closes;
    };
    // There is no tolerance: the pointer rests at (2, 2), a move reported at that same place is
    // ignored, and (3, 2) or (2, 3) already closes.
    for (const Case& c : {Case{"at the origin", 0, 0, false}, Case{"one pixel right", 1, 0, true},
                          Case{"one pixel down", 0, 1, true}}) {
        SCOPED_TRACE(c.what);
        TForm1& form = CreateSaver();
        ShowSaver();
        platform::testing::MouseMove(form, kPointerX + c.dx, kPointerY + c.dy);
        EXPECT_EQ(Application->Terminated(), c.closes);
        platform::testing::ResetApplication();
    }
}

TEST_F(SaverTest, InputOverTheSheepOrACaptionDoesNotClose)
{
    TForm1& form = CreateSaver();
    ShowSaver();
    const int sheepX = form.Image1->Left() + 200;
    const int sheepY = form.Image1->Top() + 100;
    platform::testing::MouseMove(form, sheepX, sheepY);
    platform::testing::Click(form, sheepX, sheepY, TMouseButton::mbLeft);
    // The intro's timer is stopped, so the caption is filled and shown by hand to give the pointer
    // something to be over.
    form.Label2->SetCaption("caption");
    form.Label2->SetVisible(true);
    platform::testing::MouseMove(form, form.Label2->Left() + 2, form.Label2->Top() + 2);
    EXPECT_FALSE(Application->Terminated());

    // On the bare surface and off the resting place, so this one closes. It shows that the earlier
    // moves were ignored for what lay under them, not because input had stopped arriving.
    platform::testing::MouseMove(form, 1, 1);
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(SaverTest, LeftClickAndKeyReleaseClose)
{
    struct Case {
        const char* what;
        std::function<void(TForm&)> input;
        bool closes;
    };
    const int x = kPointerX;
    const int y = kPointerY;
    const Case cases[] = {
        {"right click", [&](TForm& f) { platform::testing::Click(f, x, y, TMouseButton::mbRight); },
         false},
        {"middle click",
         [&](TForm& f) { platform::testing::Click(f, x, y, TMouseButton::mbMiddle); }, false},
        {"left press alone",
         [&](TForm& f) { platform::testing::MousePress(f, x, y, TMouseButton::mbLeft); }, false},
        {"left click", [&](TForm& f) { platform::testing::Click(f, x, y, TMouseButton::mbLeft); },
         true},
        {"key press alone",
         [](TForm& f) { platform::testing::KeyPress(f, platform::testing::kKeyA); }, false},
        {"key held down",
         [](TForm& f) {
             platform::testing::KeyPress(f, platform::testing::kKeyA);
             // The last argument marks the events a held key repeats. This release must not close
             // the saver, although the plain release in the next case does.
             platform::testing::KeyRelease(f, platform::testing::kKeyA, true);
             platform::testing::KeyPress(f, platform::testing::kKeyA, true);
         },
         false},
        {"key release",
         [](TForm& f) { platform::testing::KeyRelease(f, platform::testing::kKeyA); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TForm1& form = CreateSaver();
        ShowSaver();
        c.input(form);
        EXPECT_EQ(Application->Terminated(), c.closes);
        // Compared as a string, since comparing the char pointers would not compare the text. The
        // button is let go only after the check, so that the release cannot affect this case and
        // the next one starts with the button up.
        if (c.what == std::string("left press alone"))
            platform::testing::MouseRelease(form, 500, 500, TMouseButton::mbLeft);
        platform::testing::ResetApplication();
    }
}

TEST_F(SaverTest, BadStoredValueShowsTheErrorAndTheWindowStillOpens)
{
    // The count is read before the font size, so Times is still good when "abc" stops the loading.
    TForm1& form = CreateSaver({{"Times", "3"}, {"FontSize", "abc"}, {"FontColor", "255"}});

    EXPECT_EQ(messages.messages, std::vector<std::string>{"error: 'abc' は整数ではありません"});
    // Everything after the failed read kept the layout's state.
    EXPECT_EQ(form.Width(), Screen->Width());
    // A full load would have given black here and a sheep count of 1; the values below are those
    // the layout starts with.
    EXPECT_EQ(form.Color(), clBtnFace);
    EXPECT_EQ(form.SheepCount, 0);
    EXPECT_EQ(form.Image1->Left(), 56);
    EXPECT_EQ(form.Image1->Top(), 80);
    EXPECT_EQ(ShownSprite(form), "none");
    EXPECT_EQ(registry.NoctaValues().at("Times"), "3");
    ShowSaver();
    // The window is up, yet the pointer stays visible, unlike after a load that succeeded.
    EXPECT_FALSE(platform::testing::CursorHidden());
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(SaverTest, RunsTheDestroyHandlerAtExit)
{
    CreateSaver();
    ShowSaver();
    EXPECT_TRUE(platform::testing::CursorHidden());
    Form1->Close();
    // ShowCursor returns the count after its own change: from +1 it gives 0, while without the
    // destroy handler it would go from 0 to -1.
    Application->DestroyForms();
    // Close and destroy each raise the count once: hidden at -1, shown at +1.
    EXPECT_EQ(ShowCursor(FALSE), 0);
}

// The real message boxes, answered with OK as soon as they are up; what each
// one was like, and whether the pointer showed meanwhile.
class BoxAnswerer final : public platform::DialogDriver {
public:
    // Takes the driver's place for as long as this object lives and keeps the one before, which
    // the destructor puts back.
    BoxAnswerer() : previous_(platform::SetDialogDriver(this)) {}
    ~BoxAnswerer() override { platform::SetDialogDriver(previous_); }

    bool Answer(const platform::DialogRequest& request, platform::DialogRequest&) override
    {
        // Both lists grow by one entry for each box, so the same index in each speaks of the same
        // box.
        shown.push_back(request);
        cursorHiddenWhileUp.push_back(platform::testing::CursorHidden());
        return true;
    }

    std::vector<platform::DialogRequest> shown;
    std::vector<bool> cursorHiddenWhileUp;

private:
    // Not owned, only remembered for the destructor.
    platform::DialogDriver* previous_;
};

class SaverBoxTest : public SaverTest {
protected:
    void SetUp() override
    {
        // The base's SetUp first, then the sink is removed: the base's members already exist by
        // now, the message recorder among them, so the removal is not undone by them.
        SaverTest::SetUp();
        platform::SetMessageSink(nullptr);  // the platform's own boxes, not a record
    }

    // As a member of the derived fixture it is built after the base's members and destroyed before
    // them, so the driver is in place from SetUp to the end of TearDown.
    BoxAnswerer boxes;
};

const std::string kUnparseable = "this is no settings file\n[[[\n";

// The count cannot be stored: the file spoiled meanwhile, or the system's key
// made read-only.
TEST_F(SaverBoxTest, AFailedCountShowsItsBoxOverTheSaverWithThePointer)
{
    // The store is still good here, so the count loads as 5; it is spoiled only afterwards, which
    // leaves the write at the close as the step that fails.
    TForm1& form = CreateSaver({{"Times", "5"}});
    ShowSaver();
    ASSERT_TRUE(platform::testing::CursorHidden());
    if (PrivateRegistry::kIsAFile)
        registry.WriteFile(kUnparseable);
    else
        registry.RefuseWrites();

    platform::testing::KeyRelease(form, platform::testing::kKeyA);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].kind, platform::DialogKind::Message);
    EXPECT_EQ(boxes.shown[0].text, "レジストリーに書き込めませんわ");
    // The saver itself is topmost, so an ordinary box could end up behind it where nobody could
    // answer it.
    EXPECT_TRUE(boxes.shown[0].staysOnTop);
    EXPECT_FALSE(boxes.cursorHiddenWhileUp[0]);
    // A file that cannot be parsed must be left byte for byte as it was, not overwritten with a
    // fresh one.
    if (PrivateRegistry::kIsAFile)
        EXPECT_EQ(registry.ReadFile(), kUnparseable);
    else
        EXPECT_EQ(registry.NoctaValues().at("Times"), "5") << "the count is not stored";
    // Hidden at -1, shown by the close at 0: the box left nothing behind.
    EXPECT_EQ(ShowCursor(FALSE), -1);
}

TEST_F(SaverBoxTest, TheCursorIsHiddenAgainWhenTheSaverGoesOn)
{
    CreateSaver({{"Times", "5"}});
    ShowSaver();

    // Two ways to a box, a plain message and a reported exception; both must show the pointer and
    // hide it again.
    ShowMessage("one");
    Application->ShowException(Exception("two"));

    ASSERT_EQ(boxes.shown.size(), 2u);
    for (size_t i = 0; i < boxes.shown.size(); ++i) {
        EXPECT_TRUE(boxes.shown[i].staysOnTop);
        EXPECT_FALSE(boxes.cursorHiddenWhileUp[i]);
    }
    EXPECT_TRUE(platform::testing::CursorHidden());
    // The check above sees only that the cursor is hidden. Coming back to exactly 0 shows that the
    // count stood at -1, so neither box left an extra hide behind.
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(SaverBoxTest, ABoxBeforeTheSaverShowsIsAnOrdinaryOne)
{
    if (PrivateRegistry::kIsAFile) {
        registry.WriteFile(kUnparseable);
    } else {
        // The value goes in before writes are refused. Creation writes the count back even when it
        // is unchanged, so the box appears before the window is shown.
        registry.WriteNoctaValues({{"Times", "5"}});
        registry.RefuseWrites();
    }
    CreateSaver();

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "レジストリーに書き込めませんわ");
    EXPECT_FALSE(boxes.shown[0].staysOnTop) << "nothing of the program's is topmost yet";
    EXPECT_FALSE(boxes.cursorHiddenWhileUp[0]);
    ShowSaver();
    EXPECT_TRUE(platform::testing::CursorHidden());
    EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST_F(SaverBoxTest, AMegabyteFontSizeShowsItsHeadAndStaysInTheFile)
{
    // 1 << 20 is 1048576 nines: digits throughout, but far beyond any integer the setting can
    // hold.
    registry.WriteNoctaValues({{"Times", "5"}, {"FontSize", std::string(1 << 20, '9')}});
    // Read before the window exists, so that the comparison below shows whether creation altered
    // anything.
    const auto stored = registry.NoctaValues();
    const std::string storedBytes = PrivateRegistry::kIsAFile ? registry.ReadFile() : "";

    CreateSaver();

    ASSERT_EQ(boxes.shown.size(), 1u);
    // The box's own text: its layout is what took seconds over the whole one.
    ASSERT_LT(boxes.shown[0].text.size(), 200u);
    // The length was asserted first, so a failure here never prints the whole megabyte.
    EXPECT_EQ(boxes.shown[0].text, "'" + std::string(64, '9') + "…' は整数ではありません");
    // The text is kept for the user to correct.
    EXPECT_TRUE(registry.NoctaValues() == stored) << "the stored values changed";
    // Creation writes the count back, so the file may be written anew, yet its bytes must come out
    // the same. Sizes are reported instead of the contents to keep a failure readable.
    if (PrivateRegistry::kIsAFile) {
        const std::string after = registry.ReadFile();
        EXPECT_TRUE(after == storedBytes)
            << "the file has " << after.size() << " bytes, not " << storedBytes.size();
    }
}

}  // namespace
}  // namespace nocta::test
