// Forms built from stored layouts: what a good layout gives, and the error
// that names what a bad one got wrong.
#include <gtest/gtest.h>

#include "ExtCtrls.h"
#include "Fixtures.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Testing.h"

namespace {

// Builds one form class from layouts picked by name and checks both outcomes. A test sets the
// shared name and then calls CreateForm, whose constructor reads the layout through a binding
// table made on the spot. A good layout must leave fields, properties and handlers connected; a
// bad one must throw an exact message and leave no form behind.
String layoutName;  // the layout the next probe is built from

class TProbe : public TForm {
public:
    TLabel* Label1 = nullptr;
    TTimer* Timer1 = nullptr;
    int created = 0;
    int clicks = 0;

    // Reading in the constructor body matters: the member initializers above have already run, so
    // they cannot reset the pointers and counters that the layout sets.
    explicit TProbe(TComponent* Owner) : TForm(Owner) { ReadLayout(Class()); }

    void FormCreate(TObject*) { ++created; }
    void LabelClick(TObject*) { ++clicks; }
    void TimerTick(TObject*) {}
    // The extra parameters give this handler a different signature from the others, so the table
    // also holds one that does not fit a plain TObject* event.
    void TimerTickWrong(TObject*, WORD&, TShiftState) {}

    // Returns a new table on each call, so a changed layoutName takes effect with the next probe.
    // The strings are the names that layouts use.
    static platform::FormClass<TProbe> Class()
    {
        return platform::FormClass<TProbe>(layoutName)
            .Field("Label1", &TProbe::Label1)
            .Field("Timer1", &TProbe::Timer1)
            .Handler("FormCreate", &TProbe::FormCreate)
            .Handler("LabelClick", &TProbe::LabelClick)
            .Handler("TimerTick", &TProbe::TimerTick)
            .Handler("TimerTickWrong", &TProbe::TimerTickWrong);
    }
};

class LayoutTest : public ::testing::Test {
protected:
    void TearDown() override { platform::testing::ResetApplication(); }
    TProbe* probe = nullptr;
};

TEST_F(LayoutTest, BuildsControlsBindsFieldsAndHandlers)
{
    layoutName = "GOOD";
    Application->CreateForm(probe);
    // Stops the test here on null, since the lines below dereference the probe.
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Name(), "Probe");
    EXPECT_EQ(probe->Caption(), "プローブ");
    EXPECT_EQ(probe->Color(), clWhite);
    EXPECT_EQ(probe->created, 1);
    ASSERT_NE(probe->Label1, nullptr);
    EXPECT_EQ(probe->Label1->Parent(), probe);
    EXPECT_EQ(probe->Label1->Left(), 10);
    EXPECT_EQ(probe->Label1->Caption(), "one\ntwo");
    EXPECT_EQ(probe->Label1->Color(), clWhite) << "a label takes its parent's colour";
    ASSERT_NE(probe->Timer1, nullptr);
    EXPECT_EQ(probe->Timer1->Interval(), 250u);
    EXPECT_FALSE(probe->Timer1->Enabled());
    EXPECT_EQ(Application->MainForm(), probe);

    probe->Show();
    // The label's left edge is at 10, so x = 12 falls two pixels inside it.
    platform::testing::Click(*probe, 12, 22, TMouseButton::mbLeft);
    EXPECT_EQ(probe->clicks, 1);
}

TEST_F(LayoutTest, ErrorsNameWhatTheLayoutGotWrong)
{
    struct Case {
        const char* layout;
        const char* message;
    };
    const Case cases[] = {
        {"UNKNOWNCLASS", "UNKNOWNCLASS:4: unknown class 'TBogus'"},
        {"UNKNOWNPROPERTY", "UNKNOWNPROPERTY:3: TLabel has no property 'Colour'"},
        {"UNKNOWNHANDLER", "UNKNOWNHANDLER:2: the form has no handler 'FormCreated'"},
        {"WRONGHANDLER",
         "WRONGHANDLER:3: OnClick: イベント OnClick のハンドラの引数が一致しません"},
        {"UNKNOWNFIELD", "UNKNOWNFIELD:2: the form has no field 'Label7'"},
        {"WRONGCLASS", "WRONGCLASS:2: Label1 の型がフォームの宣言と一致しません"},
        {"BADVALUE", "BADVALUE:3: Left: expected an integer, found a string"},
        {"MISSING", "フォーム MISSING のレイアウトがありません"},
    };
    // TearDown runs only after the whole loop, so a main form left by one case would still be
    // there in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        layoutName = c.layout;
        try {
            Application->CreateForm(probe);
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
        EXPECT_EQ(probe, nullptr) << "a failed construction leaves the reference null";
        EXPECT_EQ(Application->MainForm(), nullptr);
    }
}

}  // namespace
