// The dialogs' rules over the backend's real dialogs: what a test's driver is
// shown and how its answer is taken, the font dialog's size limits and style,
// and what the about box says.
#include "Dialogs.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "backend/Backend.h"
#include "Forms.h"
#include "Seams.h"
#include "WinApi.h"

namespace platform {

namespace {

std::atomic<DialogDriver*> dialogDriver{nullptr};

}  // namespace

TForm* TopmostForm()
{
    for (TForm* form : Screen->Forms())
        if (form->FormStyle() == fsStayOnTop && backend::FormWindowShown(*form)) return form;
    return nullptr;
}

DialogDriver* SetDialogDriver(DialogDriver* driver)
{
    return dialogDriver.exchange(driver);
}

bool DialogDriven()
{
    return dialogDriver.load() != nullptr;
}

void DriveDialog(DialogKind kind, ShownDialog& dialog)
{
    DialogDriver* driver = dialogDriver.load();
    if (!driver) return;
    DialogRequest request;
    request.kind = kind;
    dialog.Describe(request);
    DialogRequest answer = request;
    if (driver->Answer(request, answer))
        dialog.Accept(answer);
    else
        dialog.Cancel();
}

CursorShown::CursorShown()
{
    do
        ++raised_;
    while (ShowCursor(TRUE) < 0);
}

CursorShown::~CursorShown()
{
    for (; raised_ > 0; --raised_)
        ShowCursor(FALSE);
}

}  // namespace platform

bool TColorDialog::Execute()
{
    uint32_t chosen = 0;
    if (!platform::backend::RunColorDialog(uint32_t(ColorToRGB(color_)), chosen)) return false;
    color_ = TColor(chosen);
    return true;
}

bool TFontDialog::Execute()
{
    const platform::backend::FontChoice initial{font_.Name(), std::max(1, font_.Size()), 0,
                                                font_.Style()};
    platform::backend::FontChoice chosen;
    if (!platform::backend::RunFontDialog(initial, chosen)) return false;
    font_.SetName(chosen.name);
    // Sizes come in points; a font given in pixels converts at the screen's
    // resolution.
    const int32_t points = chosen.points > 0
                               ? chosen.points
                               : MulDiv(chosen.pixels, 72, platform::ScreenPixelsPerInch());
    int32_t limited = points;
    if (minFontSize_ > 0) limited = std::max(limited, minFontSize_);
    if (maxFontSize_ > 0) limited = std::min(limited, maxFontSize_);
    font_.SetSize(limited);
    font_.SetStyle(chosen.style);
    return true;
}

#if !defined(_WIN32)

// `icon` is a TIcon's Handle(); null, or a handle that names no live icon,
// shows the system's icon.
int ShellAboutA(HWND owner, LPCSTR title, LPCSTR otherText, HICON icon)
{
    platform::backend::Start();
    // The caption is the title up to "#"; what follows names the product.
    const String fullTitle = title ? title : "";
    const size_t hash = fullTitle.find('#');
    const String caption = fullTitle.substr(0, hash);
    const String product = hash == String::npos ? String() : fullTitle.substr(hash + 1);

    String text = platform::backend::OperatingSystemName();
    if (!product.empty()) text += ' ' + product;
    text += '\n' + platform::backend::KernelVersion();
    text += '\n' + platform::backend::ToolkitVersion();
    if (otherText && *otherText) text += String("\n\n") + otherText;

    std::optional<ArgbImage> picture;
    if (const TIcon* own = platform::IconOfHandle(icon); own && !own->Empty())
        picture = own->Render();
    platform::backend::RunAboutBox(platform::FormOfHandle(owner), caption, text,
                                   picture ? &*picture : nullptr);
    return TRUE;
}

#endif  // !_WIN32
