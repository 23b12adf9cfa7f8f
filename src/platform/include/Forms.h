// Forms, the application object and the screen.
#pragma once

#include <memory>
#include <new>
#include <vector>

#include "Controls.h"
#include "FormClass.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using enum TFormBorderStyle;
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
using enum TWindowState;
// Whether the form's window is kept above every other window.
enum class TFormStyle { fsNormal, fsStayOnTop };
using enum TFormStyle;

// Where a form appears when it is shown: at its own Left and Top, or with its
// outer frame centred on the primary screen.
enum class TPosition { poDesigned, poScreenCenter };
using enum TPosition;

// One scroll bar of a form with AutoScroll: shown when the visible controls
// reach past the client area in its direction. Position is how far the
// client area is scrolled, 0 to Range - the visible extent.
struct TScrollBarState {
    bool Visible = false;
    int32_t Position = 0;
    int32_t Range = 0;  // the controls' extent in that direction
};

namespace platform {

// Automatic scrolling of a form's client area: which bars show, what they
// leave visible, and how far the content reaches past it.
struct ScrollLayout {
    bool horizontal = false;
    bool vertical = false;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    int32_t rangeX = 0;  // the largest horizontal scroll position
    int32_t rangeY = 0;
};

}  // namespace platform

using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

// A top-level window built from its stored layout. Left, Top, Width and Height
// are the outer frame in screen coordinates; the client area is inside the
// frame (with no border it starts at the window's corner).
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* Owner);
    ~TForm() override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool keyPreview) { keyPreview_ = keyPreview; }
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool autoScroll);
    TIcon* Icon() { return &icon_; }
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);

    TScrollBarState HorzScrollBar() const;
    TScrollBarState VertScrollBar() const;
    // Scrolls the client area so that this point of it is its top-left
    // corner, within the ranges.
    void ScrollTo(int32_t x, int32_t y);
    // The part of the client area that scroll bars leave visible.
    int32_t VisibleClientWidth() const;
    int32_t VisibleClientHeight() const;

    int32_t ClientWidth() const override;
    int32_t ClientHeight() const override;
    void SetClientWidth(int32_t width);
    void SetClientHeight(int32_t height);
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void SetCaption(const String& caption) override;

    // The resolution the layout was designed at; the form scales to the
    // screen's.
    int32_t PixelsPerInch() const { return pixelsPerInch_; }

    void Show();
    void Hide();
    void SetVisible(bool visible) override;
    // Runs OnCloseQuery and OnClose; a main form's close ends the application.
    void Close();
    // A nested message loop until ModalResult is non-zero; the other windows
    // are disabled meanwhile and the form is hidden, not destroyed, afterwards.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result) { modalResult_ = result; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnDestroy;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;
    bool SetLayoutEvent(const String& name, const std::any& handler) override;
    void Loaded() override;

    // Runs OnCreate, once the whole constructor has finished.
    virtual void AfterConstruction();
    void BeforeDestruction() override;

    // Called by the backend.
    void KeyDown(WORD key, TShiftState shift);
    void KeyUp(WORD key, TShiftState shift);
    // The user asks to close the window (its close box, the window manager).
    void CloseRequested();
    // The window's client area has this size now (the window manager, full
    // screen, a host's window).
    void ClientResized(int32_t width, int32_t height);
    // The window's outer frame lies here now on the platform's screen, where
    // the window manager or the user put it: the bounds follow it.
    void FrameMoved(int32_t left, int32_t top, int32_t width, int32_t height);
    // A control of the form took the focus: scrolled into view.
    void ControlFocused(TControl& control);
    // The sizes its controls put off (TControl::DeferSize), worked out: before
    // the form is painted those of the controls that show something, before
    // pointer input is routed to them all.
    enum class Settling { ForPainting, All };
    void SettleDeferredSizes(Settling which);

protected:
    TPoint ScrollPosition() const override { return scrollPosition_; }
    void ControlsRearranged() override;

    // Builds the form from its stored layout: creates its controls, binds
    // them to the form's fields and its handlers to their events. A form's
    // constructor calls this first.
    template <class Form>
    void ReadLayout(const platform::FormClass<Form>& formClass)
    {
        ReadLayoutResource(formClass.ResourceName(), formClass.Bind(static_cast<Form&>(*this)));
    }

private:
    void ReadLayoutResource(const String& resourceName, const platform::FormBindings& bindings);
    void ScaleToScreen();
    // Lays the scroll bars out again for the client area and the controls.
    void UpdateScrolling();
    // Moves the direct children's windows by the scroll position.
    void PlaceControls();

    TFormBorderStyle borderStyle_ = bsSizeable;
    TWindowState windowState_ = wsNormal;
    bool keyPreview_ = false;
    bool autoScroll_ = true;
    int32_t pixelsPerInch_ = 96;
    TModalResult modalResult_ = mrNone;
    TPosition position_ = poDesigned;
    TFormStyle formStyle_ = fsNormal;
    TIcon icon_;
    bool modal_ = false;
    // Setting the bounds to the frame's: the frames its window reports
    // meanwhile are the form's own doing.
    bool followingFrame_ = false;
    // The client area as the window has it, the scroll bars laid out over it
    // and the scroll position.
    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    platform::ScrollLayout scroll_;
    TPoint scrollPosition_;
};

// The form that holds `control`, or `control` itself when it is a form; null
// when it lies on no form.
TForm* GetParentForm(TControl* control);

class TScreen {
public:
    // The primary screen's size in pixels.
    int32_t Width() const;
    int32_t Height() const;
    int32_t PixelsPerInch() const;
    // The forms the application owns, in the order they were created.
    std::vector<TForm*> Forms() const;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Watches the signals that ask the program to end, from here on. The
    // toolkit starts later, when the first call that needs it comes.
    void Initialize();
    // The caption of the application's own window (its taskbar button) and
    // of message boxes; the program file's name without folder and extension
    // unless set.
    const String& Title() const { return title_; }
    void SetTitle(const String& title);

    // Creates a form owned by the application: stores it in `reference`
    // before its constructor runs, runs OnCreate after it, and makes the
    // first form created the main form. If the constructor throws, the
    // reference is reset to null and the exception passed on.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        void* storage = ::operator new(sizeof(Form));
        reference = static_cast<Form*>(storage);
        Form* form = nullptr;
        try {
            form = new (storage) Form(this);
        } catch (...) {
            ::operator delete(storage);
            reference = nullptr;
            throw;
        }
        FormCreated(*form);
    }

    TForm* MainForm() const { return mainForm_; }
    // Shows the main form and handles messages until the application ends;
    // returns at once without a main form.
    void Run();
    void ProcessMessages();
    void Terminate();
    bool Terminated() const { return terminated_; }
    void ShowException(const std::exception& error);
    // The application's own window.
    HWND Handle() const;
    bool ShowInTaskbar() const { return showInTaskbar_; }
    // A screen-saver host's window for the main form to draw in, instead of
    // a window of its own: the form covers it, Screen is its size, and the
    // host keeps the keyboard, the pointer and the cursor. Set before the
    // main form is created. False, and the program on its own screen as
    // before, when there is no such window.
    bool SetHostWindow(HWND window);
    void SetShowInTaskbar(bool show) { showInTaskbar_ = show; }

    // Destroys every form the application owns (at exit).
    void DestroyForms();
    // Back to the state before the first form: for tests that make one
    // application serve several runs.
    void ResetForTesting();

private:
    void FormCreated(TForm& form);

    String title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool running_ = false;  // inside Run's message loop
    bool showInTaskbar_ = true;
};

extern TApplication* const Application;
extern TScreen* const Screen;
