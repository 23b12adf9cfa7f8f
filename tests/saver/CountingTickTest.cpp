// The counting tick: the jump, the count, the caption's fit, the bleat and
// the voice cues with their poses, driven by a hand-moved clock.
#include "SaverTestSupport.h"

namespace nocta::test {
namespace {

// Drives the saver's counting timer by hand and checks what one tick does: the sprites, the
// caption, the clips played and the next count. Each test makes a window through Saver(), then
// calls TickAt(), which sets the clock relative to the window's start and runs the handler
// directly, the real timers being stopped. What happens inside a tick is seen through a pump
// observer, called whenever the handler lets messages through; what it leaves behind is read from
// the form and the sound recorder afterwards.
class CountingTickTest : public SaverTest {
protected:
    // A window created at `now` with these stored values, its intro over.
    TForm1& Saver(const std::map<std::string, std::string>& stored = {{"Times", "1"}})
    {
        TForm1& form = CreateSaver(stored);
        ShowSaver();
        return form;
    }

    // Runs the tick that falls `seconds` after the window was created.
    void TickAt(TForm1& form, uint32_t seconds)
    {
        // Unsigned arithmetic, so the sum may wrap past 2^32; the test with a start near the top
        // of the range relies on this.
        clock.now = Unit1::StartTick + seconds * 1000;
        form.Timer1Timer(form.Timer1);
    }

    std::vector<std::string> Played() const { return sound.played; }
};

// What the user could see at one pump. The defaulted comparison lets a whole tick be checked as
// one vector.
struct PumpView {
    std::string sprite;
    bool captionVisible;
    std::string caption;
    bool operator==(const PumpView&) const = default;
};

// Found by the test framework through this namespace, so that a failed comparison prints the views
// in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const PumpView& view)
{
    return out << "{" << view.sprite << ", " << (view.captionVisible ? "shown" : "hidden") << ", '"
               << view.caption << "'}";
}

TEST_F(CountingTickTest, OneTickJumpsThenShowsTheNextCount)
{
    TForm1& form = Saver();
    std::vector<PumpView> pumps;
    // The observer refers to this test's locals; TearDown takes it away before anything else, so
    // no later pump can reach them.
    platform::testing::SetPumpObserver([&] {
        pumps.push_back({ShownSprite(form), form.Label1->Visible(), form.Label1->Caption()});
    });

    TickAt(form, 10);

    // The caption is replaced while the label is hidden: the leap is first seen without it, then
    // with the new text, so no half-changed caption shows.
    EXPECT_EQ(pumps, (std::vector<PumpView>{{"side", true, " "},
                                            {"leap", false, "ひつじが 1 匹"},
                                            {"leap", true, "ひつじが 1 匹"}}));
    EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{500});
    EXPECT_EQ(Played(), std::vector<std::string>{"MEE"});
    EXPECT_EQ(form.Label1->Left(), (Screen->Width() - form.Label1->Width()) / 2);
    // SheepCount holds the number the next tick will show, hence 2 after the caption said 1.
    EXPECT_EQ(form.SheepCount, 2);

    TickAt(form, 20);
    EXPECT_EQ(form.Label1->Caption(), "ひつじが 2 匹");
    EXPECT_EQ(ShownSprite(form), "leap");
}

TEST_F(CountingTickTest, CountWrapsAfter32000AndAsksForItsClip)
{
    TForm1& form = Saver();
    // Starts at the last number of the range: this tick must still show 32000, and only then does
    // the count go back to 1.
    form.SheepCount = 32000;
    TickAt(form, 10);
    EXPECT_EQ(form.Label1->Caption(), "ひつじが 32000 匹");
    EXPECT_EQ(Played(), (std::vector<std::string>{"MEE", "V32K"}));
    EXPECT_EQ(form.SheepCount, 1);
    TickAt(form, 20);
    EXPECT_EQ(form.Label1->Caption(), "ひつじが 1 匹");
}

TEST_F(CountingTickTest, SoundOffPlaysNothingAndLeavesTheCueAlone)
{
    // Both values are tried because sound is on at 1: 2 shows that a value other than 0 is not
    // enough.
    for (const char* soundSw : {"0", "2"}) {
        SCOPED_TRACE(soundSw);
        TForm1& form = Saver({{"Times", "1"}, {"SoundSw", soundSw}});
        // A mark the cue logic would overwrite if it ran. With the count at 32000 and ticks up to
        // 190 seconds, each of the clips heard in the other tests has its occasion here.
        Unit1::HalfMinuteCue = 1;
        form.SheepCount = 32000;
        for (uint32_t seconds = 10; seconds <= 190; seconds += 10) {
            TickAt(form, seconds);
            EXPECT_EQ(ShownSprite(form), "leap");
        }
        EXPECT_TRUE(Played().empty());
        EXPECT_EQ(Unit1::HalfMinuteCue, 1);
        // SetUp runs once for the test, not for each round, so the loop itself drops the window
        // and puts the cue back.
        platform::testing::ResetApplication();
        Unit1::HalfMinuteCue = 0;
    }
}

// Ticks every ten seconds: the start-of-minute cue on the first tick of each
// minute's first half from the second minute on, the half-minute cue on the
// first tick of the second half after it.
TEST_F(CountingTickTest, VoiceCuesFollowTheMinutes)
{
    TForm1& form = Saver();
    std::vector<std::pair<uint32_t, std::string>> cues;
    std::vector<std::string> posesAfter;
    for (uint32_t tick = 1; tick <= 15; ++tick) {
        // Emptied before each tick, so that a clip found afterwards belongs to this tick.
        sound.played.clear();
        TickAt(form, tick * 10);
        for (const std::string& clip : sound.played)
            if (clip != "MEE") cues.emplace_back(tick, clip);
        // The index is one less than the tick: posesAfter[5] is the sixth tick, at 60 seconds, and
        // posesAfter[8] the ninth, at 90.
        posesAfter.push_back(ShownSprite(form));
    }
    EXPECT_EQ(cues, (std::vector<std::pair<uint32_t, std::string>>{
                        {6, "V30"}, {9, "V60"}, {12, "V30"}, {15, "V60"}}));
    EXPECT_EQ(posesAfter[5], "above");  // after V30 the head-tilted sheep
    EXPECT_EQ(posesAfter[6], "leap");
    EXPECT_EQ(posesAfter[8], "rear");  // after V60 the rear view
}

TEST_F(CountingTickTest, CuePosesAppearAtTheirPumps)
{
    TForm1& form = Saver();
    std::vector<std::string> sprites;
    platform::testing::SetPumpObserver([&] { sprites.push_back(ShownSprite(form)); });
    // Straight to 60 seconds with no tick before: the cue depends on the time elapsed, not on how
    // many ticks have run.
    TickAt(form, 60);
    EXPECT_EQ(sprites, (std::vector<std::string>{"side", "leap", "leap", "front", "above"}));
    sprites.clear();
    TickAt(form, 90);
    EXPECT_EQ(sprites, (std::vector<std::string>{"side", "leap", "leap", "rear"}));
}

TEST_F(CountingTickTest, ElapsedTimeIsRightAcrossTheCounterWrap)
{
    clock.now = 0xFFFFF000u;  // the counter wraps about four seconds later
    TForm1& form = Saver();
    // The start is 4096 ms short of the wrap, so the clock now reads 60000 - 4096 = 55904, less
    // than StartTick. V30 is heard only if the difference still comes out as 60 seconds.
    TickAt(form, 60);
    EXPECT_EQ(Played(), (std::vector<std::string>{"MEE", "V30"}));
}

TEST_F(CountingTickTest, CaptionAsWideAsTheWindowShrinksAndStaysSmaller)
{
    TForm1& form = Saver();
    // The very text the first tick will show, measured beforehand, so that the window can be made
    // exactly as wide: equal width already counts as too wide.
    form.Label1->SetCaption("ひつじが 1 匹");
    const int captionWidth = form.Label1->Width();
    form.SetWidth(captionWidth);
    const int sizeBefore = form.Label1->Font()->Size();

    TickAt(form, 10);
    const int sizeAfter = form.Label1->Font()->Size();
    EXPECT_LT(sizeAfter, sizeBefore);
    EXPECT_LT(form.Label1->Width(), captionWidth);

    // With room again the font must not grow back, and the stored setting stays at 24: only the
    // label's own font was reduced.
    form.SetWidth(Screen->Width());
    TickAt(form, 20);
    EXPECT_EQ(form.Label1->Font()->Size(), sizeAfter);
    EXPECT_EQ(Unit1::Settings.FontSize, 24);
}

TEST_F(CountingTickTest, ShrinkingStopsAtOnePointOnATinyWindow)
{
    TForm1& form = Saver();
    // No font size makes the caption narrower than one pixel, so the shrinking needs its lower
    // limit to end at all. The tick then goes on and counts.
    form.SetWidth(1);
    TickAt(form, 10);
    EXPECT_EQ(form.Label1->Font()->Size(), 1);
    EXPECT_EQ(form.SheepCount, 2);
}

TEST_F(CountingTickTest, CloseInsideAPumpLetsTheTickFinish)
{
    TForm1& form = Saver({{"Times", "7"}});
    bool closed = false;
    platform::testing::SetPumpObserver([&] {
        if (!closed) {
            // Set before the key is sent, so that a pump during the close cannot send it again.
            // Times going from 7 to 8 shows the run counted once.
            closed = true;
            platform::testing::KeyRelease(form, platform::testing::kKeyA);
        }
    });
    TickAt(form, 10);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(registry.NoctaValues().at("Times"), "8");
    EXPECT_EQ(Played(), std::vector<std::string>{"MEE"});
    EXPECT_EQ(form.Label1->Caption(), "ひつじが 1 匹");
    EXPECT_EQ(form.SheepCount, 2);
}

}  // namespace
}  // namespace nocta::test
