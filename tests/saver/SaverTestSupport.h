// A saver window made as the program makes it, on a private profile, with a
// hand-driven clock and recorded sound; its timers are stopped so that the
// tests run the handlers themselves.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Fixtures.h"
#include "Testing.h"
#include "Unit1.h"

namespace nocta::test {

class SaverTest : public ::testing::Test {
protected:
    // The pointer rests here when the window is made: bare window surface on
    // every screen the tests use, away from the sheep and the captions.
    static constexpr int kPointerX = 2;
    static constexpr int kPointerY = 2;

    void SetUp() override
    {
        Unit1::Settings = {};
        Unit1::StartTick = 0;
        Unit1::HalfMinuteCue = 0;
        Unit1::IntroStep = 0;
        Unit1::TimesLoaded = false;
        platform::testing::SetPointer(kPointerX, kPointerY);
    }

    void TearDown() override
    {
        platform::testing::SetPumpObserver(nullptr);
        platform::testing::ResetApplication();
        Form1 = nullptr;
    }

    // Creates the window with these stored values (none: a first run).
    TForm1& CreateSaver(const std::map<std::string, std::string>& stored = {})
    {
        if (!stored.empty()) registry.WriteNoctaValues(stored);
        Application->CreateForm(Form1);
        Form1->Timer1->SetEnabled(false);
        Form1->Timer2->SetEnabled(false);
        return *Form1;
    }

    void ShowSaver()
    {
        Form1->Show();
        Application->ProcessMessages();
    }

    PrivateRegistry registry;
    MessageRecorder messages;
    ManualClock clock;
    SoundRecorder sound{&clock};
};

// The frame a sprite gives once drawn into a 16-colour frame bitmap.
inline std::unique_ptr<TBitmap> FrameOf(TImage* sprite)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf4bit);
    bitmap->SetWidth(400);
    bitmap->SetHeight(400);
    bitmap->Canvas()->StretchDraw(Rect(0, 0, 400, 400), sprite->Picture()->Graphic());
    return bitmap;
}

// Which sprite the sheep image shows now: "side", "above", "rear", "front",
// "leap", "none", or "other".
inline std::string ShownSprite(TForm1& form)
{
    const auto* shown = dynamic_cast<const TBitmap*>(form.Image1->Picture()->Graphic());
    if (!shown) return form.Image1->Picture()->Graphic() ? "other" : "none";
    const std::pair<const char*, TImage*> sprites[] = {{"side", form.Image2},
                                                       {"above", form.Image3},
                                                       {"rear", form.Image4},
                                                       {"front", form.Image5},
                                                       {"leap", form.Image6}};
    for (const auto& [name, sprite] : sprites) {
        const auto frame = FrameOf(sprite);
        bool same = shown->Width() == frame->Width() && shown->Height() == frame->Height();
        for (int y = 0; same && y < frame->Height(); y += 3)
            for (int x = 0; same && x < frame->Width(); x += 3)
                same = shown->Pixel(x, y) == frame->Pixel(x, y);
        if (same) return name;
    }
    return "other";
}

}  // namespace nocta::test
