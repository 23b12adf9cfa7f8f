// A settings dialog made as the program makes it, on a private profile, with
// recorded messages and the colour, font and about dialogs answered by a
// script instead of a user.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Fixtures.h"
#include "Seams.h"
#include "Testing.h"
#include "Unit2.h"
#include "Unit3.h"

namespace nocta::test {

// Answers each dialog with the next scripted answer; with none left it
// cancels. Records what each dialog showed.
class DialogScript final : public platform::DialogDriver {
public:
    DialogScript() : previous_(platform::SetDialogDriver(this)) {}
    ~DialogScript() override { platform::SetDialogDriver(previous_); }

    bool Answer(const platform::DialogRequest& request, platform::DialogRequest& answer) override
    {
        shown.push_back(request);
        if (answers.empty()) return false;
        const auto next = std::move(answers.front());
        answers.pop_front();
        return next(request, answer);
    }

    void AcceptColor(uint32_t color)
    {
        answers.push_back([color](const auto&, auto& answer) {
            answer.color = color;
            return true;
        });
    }
    void AcceptAsShown()
    {
        answers.push_back([](const auto&, auto&) { return true; });
    }
    void AcceptFontSize(int32_t points)
    {
        answers.push_back([points](const auto&, auto& answer) {
            answer.font.size = points;
            return true;
        });
    }
    void Cancel()
    {
        answers.push_back([](const auto&, auto&) { return false; });
    }

    using Reply = std::function<bool(const platform::DialogRequest&, platform::DialogRequest&)>;
    std::deque<Reply> answers;
    std::vector<platform::DialogRequest> shown;

private:
    platform::DialogDriver* previous_;
};

// Runs `action` once from the message loop: what a user does while a modal
// window is up.
class WhileModal {
public:
    explicit WhileModal(std::function<void()> action) : action_(std::move(action))
    {
        timer_.SetInterval(1);
        timer_.SetOnTimer([this](TObject*) {
            // The timer may come due before the click that opens the modal
            // window has arrived (a loaded machine): it waits for that window.
            if (!platform::testing::ModalShowing()) return;
            timer_.SetEnabled(false);
            action_();
            ++runs;
        });
    }
    int runs = 0;

private:
    std::function<void()> action_;
    TTimer timer_{nullptr};
};

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Unit2::Settings = {};
        Unit2::AboutToggle = false;
        Unit2::Known = {};
    }

    void TearDown() override
    {
        platform::testing::ResetApplication();
        Form2 = nullptr;
        AboutBox = nullptr;
    }

    // Creates the dialog with these stored values (none: a first run).
    TForm2& CreateSettingsDialog(const std::map<std::string, std::string>& stored = {})
    {
        if (!stored.empty()) registry.WriteNoctaValues(stored);
        Application->CreateForm(Form2);
        return *Form2;
    }

    void ShowDialog()
    {
        Form2->Show();
        Application->ProcessMessages();
    }

    // A real click at the middle of a control, in the dialog's client
    // coordinates at the current scroll position.
    static void ClickOn(TControl* control, TMouseButton button = TMouseButton::mbLeft)
    {
        int x = control->Width() / 2;
        int y = control->Height() / 2;
        for (const TControl* c = control; c && c != Form2; c = c->Parent()) {
            x += c->Left();
            y += c->Top();
        }
        x -= Form2->HorzScrollBar().Position;
        y -= Form2->VertScrollBar().Position;
        platform::testing::Click(*Form2, x, y, button);
    }

    static int AboutBoxesAlive()
    {
        int count = 0;
        for (TForm* form : Screen->Forms())
            count += dynamic_cast<TAboutBox*>(form) != nullptr;
        return count;
    }

    PrivateRegistry registry;
    MessageRecorder messages;
    DialogScript dialogs;
};

}  // namespace nocta::test
