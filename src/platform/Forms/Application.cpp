// The application object and the screen: the rules of a run of the program,
// over the backend's event loop.
#include "backend/Backend.h"
#include "Forms.h"
#include "backend/SeamsAccess.h"
#include "backend/Termination.h"

namespace platform {

namespace {

uintptr_t hostWindow = 0;

}  // namespace

uintptr_t HostWindow()
{
    return hostWindow;
}

// In a host's window, the window is the screen.
TPoint ScreenSize()
{
    if (hostWindow) return backend::HostWindowSize(hostWindow);
    return backend::PrimaryScreenSize();
}

std::function<void()>& PumpObserver()
{
    static std::function<void()> observer;
    return observer;
}

}  // namespace platform

TApplication::TApplication() : TComponent(nullptr), title_(platform::backend::ProgramName()) {}

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    // The toolkit starts when the first window needs it: a request that shows
    // nothing (a preview, a password) needs no display at all. The signals that
    // ask the program to end are watched from here on, in every thread.
    platform::WatchTerminationSignals();
}

void TApplication::SetTitle(const String& title)
{
    title_ = title;
    platform::backend::ShowApplicationTitle(title_);
}

void TApplication::FormCreated(TForm& form)
{
    if (!mainForm_) mainForm_ = &form;
    form.AfterConstruction();
}

bool TApplication::SetHostWindow(HWND window)
{
    const auto handle = reinterpret_cast<uintptr_t>(window);
    if (!platform::backend::UseHostWindow(handle)) return false;
    platform::hostWindow = handle;
    return true;
}

void TApplication::Run()
{
    if (!mainForm_) return;
    platform::backend::PrepareMainForm(*mainForm_);
    mainForm_->Show();
    if (terminated_) return;
    running_ = true;
    platform::backend::RunLoop();
    running_ = false;
}

void TApplication::ProcessMessages()
{
    if (const auto& observer = platform::PumpObserver()) observer();
    platform::backend::Pump();
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Only a running loop is told to end: a toolkit may remember a quit asked
    // for with no loop running, and end the next dialog's loop at once.
    if (running_) platform::backend::QuitLoop();
}

HWND TApplication::Handle() const
{
    if (HWND native = platform::backend::ApplicationWindowHandle()) return native;
    return reinterpret_cast<HWND>(const_cast<TApplication*>(this));
}

void TApplication::ShowException(const std::exception& error)
{
    platform::ShowMessageBox(platform::MessageKind::Error, error.what());
}

void TApplication::DestroyForms()
{
    DestroyComponents();
    mainForm_ = nullptr;
}

void TApplication::ResetForTesting()
{
    DestroyForms();
    terminated_ = false;
    SetTitle(platform::backend::ProgramName());
    showInTaskbar_ = true;
}

int32_t TScreen::Width() const
{
    return platform::ScreenSize().X;
}

int32_t TScreen::Height() const
{
    return platform::ScreenSize().Y;
}

int32_t TScreen::PixelsPerInch() const
{
    return platform::ScreenPixelsPerInch();
}

std::vector<TForm*> TScreen::Forms() const
{
    std::vector<TForm*> forms;
    for (TComponent* component : Application->Components())
        if (auto* form = dynamic_cast<TForm*>(component)) forms.push_back(form);
    return forms;
}

namespace {
TApplication theApplication;
TScreen theScreen;
}  // namespace

TApplication* const Application = &theApplication;
TScreen* const Screen = &theScreen;
