// The message and error boxes and the common dialogs are the system's own.
#include <windows.h>
#include <commdlg.h>

#include <cwchar>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "Dialogs.h"
#include "Seams.h"
#include "Text.h"
#include "Win32.h"
#include "Window.h"
#include "backend/Termination.h"

namespace platform::win32 {
namespace {

// The window a dialog belongs to: the active one of the program's, else the
// main form's.
HWND DialogOwner()
{
    if (HWND active = GetActiveWindow()) return active;
    return WindowOf(Application->MainForm());
}

// A dialog of the system's as a test's driver sees it. The system shows it
// inside a call that returns once it is closed; a thread timer, which the
// dialog's own message loop dispatches, finds it once it is up and hands it to
// the driver, whose answer closes it as its buttons would.
class SystemDialog final : public ShownDialog {
public:
    using Description = std::function<void(DialogRequest&)>;

    SystemDialog(DialogKind kind, Description describe)
        : kind_(kind), describe_(std::move(describe))
    {
    }

    // Runs `show`, the system's call, handing its dialog to the driver if
    // one is set. The driver's answer, when it accepted one.
    std::optional<DialogRequest> Run(const std::function<void()>& show)
    {
        if (!DialogDriven()) {
            show();
            return std::nullopt;
        }
        SystemDialog* outer = std::exchange(waiting, this);
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, LookForDialog);
        show();
        KillTimer(nullptr, timer);
        waiting = outer;
        return answer_;
    }

    void Describe(DialogRequest& request) const override
    {
        wchar_t caption[256] = {};
        GetWindowTextW(window_, caption, 256);
        request.caption = Utf8(caption);
        HWND owner = GetWindow(window_, GW_OWNER);
        request.ownerDisabled = owner && !IsWindowEnabled(owner);
        request.staysOnTop = (GetWindowLongPtrW(window_, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        describe_(request);
    }
    void Accept(const DialogRequest& answer) override
    {
        answer_ = answer;
        PostMessageW(window_, WM_COMMAND, IDOK, 0);
    }
    void Cancel() override { PostMessageW(window_, WM_COMMAND, IDCANCEL, 0); }

private:
    // The dialog that Run waits to hand over, for the timer.
    static thread_local SystemDialog* waiting;

    static void CALLBACK LookForDialog(HWND, UINT, UINT_PTR timer, DWORD)
    {
        SystemDialog* dialog = waiting;
        if (!dialog || dialog->window_) return;
        // The system's dialogs are of the dialog class; the program's windows are not.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM found) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (!IsWindowVisible(window) || std::wcscmp(name, L"#32770") != 0) return TRUE;
                *reinterpret_cast<HWND*>(found) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&dialog->window_));
        if (!dialog->window_) return;
        KillTimer(nullptr, timer);
        DriveDialog(dialog->kind_, *dialog);
    }

    DialogKind kind_;
    Description describe_;
    HWND window_ = nullptr;
    std::optional<DialogRequest> answer_;
};

thread_local SystemDialog* SystemDialog::waiting = nullptr;

class MessageBoxes final : public MessageSink {
public:
    void Show(MessageKind kind, const std::string& text) override
    {
        backend::Start();
        // A program asked to end waits for no answer.
        if (TerminationRequested()) return;
        const CursorShown cursor;
        UINT style = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND;
        style |= kind == MessageKind::Error ? MB_ICONERROR : 0;
        if (TopmostForm()) style |= MB_TOPMOST;
        SystemDialog box(DialogKind::Message,
                         [&text](DialogRequest& request) { request.text = text; });
        box.Run([&] {
            MessageBoxW(DialogOwner(), Wide(text).c_str(), Wide(Application->Title()).c_str(),
                        style);
        });
    }
};

}  // namespace

MessageSink& MessageBoxSink()
{
    static MessageBoxes boxes;
    return boxes;
}

}  // namespace platform::win32

namespace platform::backend {

using namespace platform::win32;

bool RunColorDialog(uint32_t initial, uint32_t& chosen)
{
    Start();
    // The custom colours last for the run.
    static COLORREF custom[16] = {};
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = DialogOwner();
    dialog.rgbResult = initial & 0xFFFFFF;
    dialog.lpCustColors = custom;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    const CursorShown cursor;
    BOOL accepted = FALSE;
    SystemDialog shown(DialogKind::Color,
                       [initial](DialogRequest& request) { request.color = initial & 0xFFFFFF; });
    static const auto chooseColor =
        SystemFunction<decltype(ChooseColorW)>(L"comdlg32.dll", "ChooseColorW");
    const auto answer = shown.Run([&] { accepted = chooseColor && chooseColor(&dialog); });
    if (!accepted) return false;
    chosen = (answer ? answer->color : dialog.rgbResult) & 0xFFFFFF;
    return true;
}

bool RunFontDialog(const FontChoice& initial, FontChoice& chosen)
{
    Start();
    LOGFONTW font{};
    font.lfHeight = -MulDiv(std::max(1, initial.points), ScreenPixelsPerInch(), 72);
    font.lfWeight = (initial.style & fsBold) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (initial.style & fsItalic) ? TRUE : FALSE;
    font.lfUnderline = (initial.style & fsUnderline) ? TRUE : FALSE;
    font.lfStrikeOut = (initial.style & fsStrikeOut) ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    Wide(initial.name).copy(font.lfFaceName, LF_FACESIZE - 1);
    CHOOSEFONTW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = DialogOwner();
    dialog.lpLogFont = &font;
    dialog.Flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS | CF_EFFECTS;
    const CursorShown cursor;
    BOOL accepted = FALSE;
    SystemDialog shown(DialogKind::Font, [&initial](DialogRequest& request) {
        request.font = DialogFont{initial.name, initial.points, (initial.style & fsBold) != 0,
                                  (initial.style & fsItalic) != 0};
    });
    static const auto chooseFont =
        SystemFunction<decltype(ChooseFontW)>(L"comdlg32.dll", "ChooseFontW");
    const auto answer = shown.Run([&] { accepted = chooseFont && chooseFont(&dialog); });
    if (!accepted) return false;
    chosen.pixels = 0;
    chosen.style = 0;
    if (answer) {
        // The driver's choice, as the user would have made it in the dialog.
        chosen.name = answer->font.name;
        chosen.points = std::max(0, answer->font.size);
        if (answer->font.bold) chosen.style |= fsBold;
        if (answer->font.italic) chosen.style |= fsItalic;
        return true;
    }
    chosen.name = Utf8(font.lfFaceName);
    chosen.points = std::max(0, dialog.iPointSize / 10);
    if (font.lfWeight >= FW_BOLD) chosen.style |= fsBold;
    if (font.lfItalic) chosen.style |= fsItalic;
    if (font.lfUnderline) chosen.style |= fsUnderline;
    if (font.lfStrikeOut) chosen.style |= fsStrikeOut;
    return true;
}

}  // namespace platform::backend

// The title's part before "#" is the caption, the part after it the first
// line of the body, as the system's own dialog has it.
int platform::ShellAboutUtf8(HWND owner, LPCSTR title, LPCSTR otherText, HICON icon)
{
    backend::Start();
    const CursorShown cursor;
    const String fullTitle = title ? title : "";
    const String other = otherText ? otherText : "";
    int result = 0;
    // The driver sees the dialog as the system lays it out from what the
    // program passes: the caption is the title up to "#", the first line
    // names the system and what follows "#", then the system's version and
    // the other text; an icon always shows, the given one or the system's.
    win32::SystemDialog shown(DialogKind::About, [&](DialogRequest& request) {
        const size_t hash = fullTitle.find('#');
        request.caption = fullTitle.substr(0, hash);
        request.text = "Windows";
        if (hash != String::npos && hash + 1 < fullTitle.size())
            request.text += ' ' + fullTitle.substr(hash + 1);
        OSVERSIONINFOW version{};
        version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (GetVersionExW(&version))
#pragma GCC diagnostic pop
            request.text += "\nVersion " + std::to_string(version.dwMajorVersion) + "." +
                            std::to_string(version.dwMinorVersion) + " (Build " +
                            std::to_string(version.dwBuildNumber) + ")";
        if (!other.empty()) request.text += "\n\n" + other;
        request.hasIcon = true;
    });
    static const auto shellAbout =
        win32::SystemFunction<decltype(ShellAboutW)>(L"shell32.dll", "ShellAboutW");
    shown.Run([&] {
        if (shellAbout)
            result = shellAbout(owner, win32::Wide(fullTitle).c_str(),
                                otherText ? win32::Wide(other).c_str() : nullptr, icon);
    });
    return result;
}
