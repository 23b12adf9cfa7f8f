// The peers of the controls, painted with GDI from the state each control
// keeps: labels, shapes, images and panels by the platform, buttons, check
// boxes and radio buttons as the system's own controls.
#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "ExtCtrls.h"
#include "LabelText.h"
#include "StdCtrls.h"
#include "Text.h"
#include "Window.h"

namespace platform::win32 {
namespace {

void Fill(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

RECT ClientRect(const TControl& control)
{
    return RECT{0, 0, control.Width(), control.Height()};
}

// One pixel of bevel around `rect`: light above and left when raised, dark
// there when lowered. Returns the rectangle inside it.
RECT DrawBevel(HDC dc, RECT rect, TPanelBevel bevel)
{
    if (bevel == bvNone || rect.right - rect.left < 2 || rect.bottom - rect.top < 2) return rect;
    const COLORREF light = RGB(0xFF, 0xFF, 0xFF);
    const COLORREF dark = RGB(0x80, 0x80, 0x80);
    const COLORREF topLeft = bevel == bvRaised ? light : dark;
    const COLORREF bottomRight = bevel == bvRaised ? dark : light;
    Fill(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
    Fill(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
    Fill(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
    Fill(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
    return RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
}

void DrawText(HDC dc, const TFont& font, COLORREF color, int x, int y, const String& text,
              UINT align)
{
    HGDIOBJ previous = SelectObject(dc, FontOf(font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    SetTextAlign(dc, align);
    const std::wstring wide = Wide(text);
    TextOutW(dc, x, y, wide.c_str(), int(wide.size()));
    SelectObject(dc, previous);
}

SIZE TextSize(HDC dc, const TFont& font, const String& text)
{
    HGDIOBJ previous = SelectObject(dc, FontOf(font));
    const std::wstring wide = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    size.cy = metrics.tmHeight;
    SelectObject(dc, previous);
    return size;
}

// Straight ARGB pixels as AlphaBlend takes them: a DIB section of the same
// size, premultiplied. Null for an empty image.
HBITMAP PremultipliedBitmap(const ArgbImage& image)
{
    if (image.width <= 0 || image.height <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    auto* out = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t pixel = image.pixels[i];
        const uint32_t alpha = pixel >> 24;
        const auto channel = [&](int shift) {
            return (((pixel >> shift) & 0xFF) * alpha + 127) / 255 << shift;
        };
        out[i] = (alpha << 24) | channel(16) | channel(8) | channel(0);
    }
    return bitmap;
}

// A premultiplied bitmap of `width` x `height` blended over what lies
// beneath, nearest pixel when stretched.
void DrawBitmap(HDC dc, HBITMAP bitmap, int width, int height, const RECT& target)
{
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, bitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    GdiAlphaBlend(dc, target.left, target.top, target.right - target.left,
                  target.bottom - target.top, source, 0, 0, width, height, blend);
    SelectObject(source, previous);
    DeleteDC(source);
}

// The group box's frame and caption: an etched line through the middle of
// the caption's line.
void PaintGroupFrame(HDC dc, TGroupBox& group)
{
    const RECT client = ClientRect(group);
    Fill(dc, client, ColorRefOf(group.Color()));
    const SIZE caption = TextSize(dc, *group.Font(), group.Caption().empty() ? " " : group.Caption());
    const int top = caption.cy / 2;
    HPEN dark = CreatePen(PS_SOLID, 1, RGB(0x80, 0x80, 0x80));
    HPEN light = CreatePen(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    HGDIOBJ previousPen = SelectObject(dc, dark);
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, top, client.right - 1, client.bottom - 1);
    SelectObject(dc, light);
    Rectangle(dc, 1, top + 1, client.right, client.bottom);
    SelectObject(dc, previousPen);
    SelectObject(dc, previousBrush);
    DeleteObject(dark);
    DeleteObject(light);
    if (group.Caption().empty()) return;
    Fill(dc, RECT{8, 0, 8 + caption.cx + 2, caption.cy}, ColorRefOf(group.Color()));
    DrawText(dc, *group.Font(),
             group.Enabled() ? ColorRefOf(group.Font()->Color()) : GetSysColor(COLOR_GRAYTEXT), 9,
             0, group.Caption(), TA_LEFT | TA_TOP);
}

WindowPeer* CustomWindow(TControl& control)
{
    return new WindowPeer(control, nullptr, WS_CHILD | WS_CLIPCHILDREN);
}

}  // namespace
}  // namespace platform::win32

namespace platform::backend {

using namespace platform::win32;

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeShapePeer(TShape& shape)
{
    auto* peer = new GraphicPeer(shape);
    peer->paint = [&shape](HDC dc) {
        // The pen is drawn inside the bounds, as wide as it is set, and the
        // brush fills what the pen leaves.
        const int pen = std::max(0, shape.Pen()->Width());
        const RECT bounds = ClientRect(shape);
        if (pen == 0) {
            Fill(dc, bounds, ColorRefOf(shape.BrushColor()));
            return;
        }
        Fill(dc, bounds, ColorRefOf(shape.Pen()->Color()));
        const RECT inner{pen, pen, bounds.right - pen, bounds.bottom - pen};
        if (inner.right > inner.left && inner.bottom > inner.top)
            Fill(dc, inner, ColorRefOf(shape.BrushColor()));
    };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakePanelPeer(TPanel& panel)
{
    WindowPeer* peer = CustomWindow(panel);
    peer->paint = [&panel](HDC dc) {
        RECT inside = ClientRect(panel);
        Fill(dc, inside, ColorRefOf(panel.Color()));
        inside = DrawBevel(dc, inside, panel.BevelOuter());
        inside = DrawBevel(dc, inside, panel.BevelInner());
        if (panel.Caption().empty()) return;
        DrawText(dc, *panel.Font(), ColorRefOf(panel.Font()->Color()),
                 (inside.left + inside.right) / 2,
                 (inside.top + inside.bottom - TextSize(dc, *panel.Font(), panel.Caption()).cy) / 2,
                 panel.Caption(), TA_CENTER | TA_TOP);
    };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeLabelPeer(TLabel& label)
{
    auto* peer = new GraphicPeer(label);
    peer->paint = [&label](HDC dc) {
        // Its size would be measured for the fill, and its font loaded.
        if (label.PaintsNothing()) return;
        if (!label.Transparent()) Fill(dc, ClientRect(label), ColorRefOf(label.Color()));
        const COLORREF color = ColorRefOf(label.Font()->Color());
        LayOutLabelText(*label.Font(), label.Caption(), [&](const String& run, int x, int baseline) {
            DrawText(dc, *label.Font(), color, x, baseline, run, TA_LEFT | TA_BASELINE);
        });
    };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeImagePeer(TImage& image)
{
    auto* peer = new GraphicPeer(image);
    // The rendered picture is kept, as the bitmap it is blended from, until
    // the picture or the transparency changes: a repaint makes nothing anew.
    struct Cache {
        HBITMAP bitmap = nullptr;
        int width = 0, height = 0;
        std::optional<uint32_t> changes;
        Cache() = default;
        Cache(const Cache&) = delete;
        Cache& operator=(const Cache&) = delete;
        ~Cache() { Release(); }
        void Release()
        {
            if (bitmap) DeleteObject(bitmap);
            bitmap = nullptr;
        }
    };
    peer->paint = [&image, cache = std::make_shared<Cache>()](HDC dc) {
        if (cache->changes != image.PictureChanges()) {
            cache->Release();
            const ArgbImage picture = image.RenderPicture();
            cache->bitmap = PremultipliedBitmap(picture);
            cache->width = picture.width;
            cache->height = picture.height;
            cache->changes = image.PictureChanges();
        }
        if (!cache->bitmap) return;
        const RECT target = image.Stretch() ? ClientRect(image)
                                            : RECT{0, 0, cache->width, cache->height};
        DrawBitmap(dc, cache->bitmap, cache->width, cache->height, target);
    };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeGroupBoxPeer(TGroupBox& group)
{
    WindowPeer* peer = CustomWindow(group);
    peer->paint = [&group](HDC dc) { PaintGroupFrame(dc, group); };
    return Own(peer);
}

std::unique_ptr<ControlPeer, ControlPeerDeleter> MakeRadioGroupPeer(TRadioGroup& group)
{
    WindowPeer* peer = CustomWindow(group);
    peer->paint = [&group](HDC dc) {
        PaintGroupFrame(dc, group);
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
            DrawText(dc, *group.Font(),
                     group.Enabled() ? ColorRefOf(group.Font()->Color())
                                     : GetSysColor(COLOR_GRAYTEXT),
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
