// The message and error boxes and the common dialogs are the system's own.
#include <windows.h>
#include <commdlg.h>

#include "Dialogs.h"
#include "Seams.h"
#include "Termination.h"
#include "Text.h"
#include "Window.h"

namespace platform::win32 {
namespace {

// The window a dialog belongs to: the active one of the program's, else the
// main form's.
HWND DialogOwner()
{
    if (HWND active = GetActiveWindow()) return active;
    return WindowOf(Application->MainForm());
}

// Whether one of the program's windows is kept above all others (a saver
// covering the screen): a box must then stay above it to be seen.
bool TopmostShown()
{
    for (TComponent* component : Application->Components())
        if (auto* form = dynamic_cast<TForm*>(component))
            if (HWND window = WindowOf(form); window && IsWindowVisible(window) &&
                                              (GetWindowLongPtrW(window, GWL_EXSTYLE) &
                                               WS_EX_TOPMOST))
                return true;
    return false;
}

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
        if (TopmostShown()) style |= MB_TOPMOST;
        MessageBoxW(DialogOwner(), Wide(text).c_str(), Wide(Application->Title()).c_str(), style);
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
    if (!ChooseColorW(&dialog)) return false;
    chosen = dialog.rgbResult & 0xFFFFFF;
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
    if (!ChooseFontW(&dialog)) return false;
    chosen.name = Utf8(font.lfFaceName);
    chosen.points = std::max(0, dialog.iPointSize / 10);
    chosen.pixels = 0;
    chosen.style = 0;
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
    return ShellAboutW(owner, win32::Wide(title ? title : "").c_str(),
                       otherText ? win32::Wide(otherText).c_str() : nullptr, icon);
}

namespace platform::backend {

FontMetrics MetricsOf(const TFont& font)
{
    Start();
    // A memory DC of the screen's, kept for the program's life.
    static HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, FontOf(font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    HFONT chosen = FontOf(font);
    return FontMetrics{double(metrics.tmAscent), double(metrics.tmDescent), metrics.tmAveCharWidth,
                       [chosen](const String& text) {
                           SelectObject(dc, chosen);
                           const std::wstring wide = Wide(text);
                           SIZE size{};
                           GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
                           return int32_t(size.cx);
                       }};
}

}  // namespace platform::backend
