// The peers of labels, group boxes, radio groups and buttons, painted with GDI
// from the state each control keeps: group boxes by their own Paint on a
// DcCanvas, labels and radio items by the platform, buttons, check boxes and
// radio buttons as the system's own controls.
#include <memory>

#include "ExtCtrls.h"
#include "LabelText.h"
#include "StdCtrls.h"
#include "Text.h"
#include "Window.h"

namespace platform::backend {

using namespace platform::win32;

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeLabelPeer(TLabel& label)
{
    auto* peer = new GraphicPeer(label);
    peer->paint = [&label](HDC dc) {
        // Its size would be measured for the fill, and its font loaded.
        if (label.PaintsNothing()) return;
        if (!label.Transparent()) Fill(dc, ClientRect(label), ColorRefOf(label.Color()));
        const COLORREF color = ColorRefOf(label.Font()->Color());
        LayOutLabelText(
            *label.Font(), label.Caption(), [&](const String& run, int x, int baseline) {
                DrawText(dc, *label.Font(), color, x, baseline, run, TA_LEFT | TA_BASELINE);
            });
    };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeGroupBoxPeer(TGroupBox& group)
{
    WindowPeer* peer = CustomWindow(group);
    peer->paint = [&group](HDC dc) {
        DcCanvas canvas(dc);
        group.Paint(canvas);
    };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeRadioGroupPeer(TRadioGroup& group)
{
    WindowPeer* peer = CustomWindow(group);
    peer->paint = [&group](HDC dc) {
        DcCanvas canvas(dc);
        group.Paint(canvas);
        const int height = group.ItemHeight();
        const int box = GetSystemMetrics(SM_CXMENUCHECK);
        for (size_t i = 0; i < group.Items().size(); ++i) {
            const int top = TRadioGroup::kFirstItemTop + int(i) * height;
            RECT mark{8, top + (height - box) / 2, 8 + box, top + (height - box) / 2 + box};
            UINT state = DFCS_BUTTONRADIO;
            if (int(i) == group.ItemIndex()) state |= DFCS_CHECKED;
            if (!group.Enabled()) state |= DFCS_INACTIVE;
            DrawFrameControl(dc, &mark, DFC_BUTTON, state);
            const SIZE text = TextSize(dc, *group.Font(), group.Items()[i]);
            DrawText(
                dc, *group.Font(),
                group.Enabled() ? ColorRefOf(group.Font()->Color()) : GetSysColor(COLOR_GRAYTEXT),
                8 + box + 4, top + (height - text.cy) / 2, group.Items()[i], TA_LEFT | TA_TOP);
        }
    };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeButtonPeer(TButtonControl& button,
                                                                TButtonControl::Look look)
{
    using Look = TButtonControl::Look;
    DWORD style = WS_CHILD | BS_PUSHBUTTON;
    if (look == Look::CheckBox) style = WS_CHILD | BS_CHECKBOX;
    if (look == Look::RadioButton) style = WS_CHILD | BS_RADIOBUTTON;
    auto* peer = new WindowPeer(button, L"BUTTON", style);
    HWND window = peer->Window();
    // The control keeps the state; the system's button shows it.
    peer->sync = [&button, window, look] {
        SetWindowTextW(window, Wide(button.Caption()).c_str());
        SendMessageW(window, WM_SETFONT, WPARAM(FontOf(*button.Font())), FALSE);
        if (look == Look::PushButton)
            SendMessageW(window, BM_SETSTYLE,
                         button.ShowsAsDefault() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        else
            SendMessageW(window, BM_SETCHECK, button.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    };
    peer->command = [&button](WORD code) {
        if (code == BN_CLICKED) button.Click();
    };
    return Own(peer);
}

}  // namespace platform::backend
