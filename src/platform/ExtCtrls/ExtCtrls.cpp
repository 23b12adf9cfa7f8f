// Images, shapes, panels and radio groups: their defaults and rules (an
// image's size and transparency, what a shape and a panel paint, a radio
// group's items, the one that is checked, and which item a click lands on).
// Their widgets are the backend's.
#include <algorithm>
#include <utility>

#include "backend/Backend.h"
#include "ExtCtrls.h"

// --- TImage --------------------------------------------------------------------

TImage::TImage(TComponent* Owner) : TGraphicControl(Owner, platform::backend::MakeImagePeer(*this))
{
    picture_.OnChange = [this] {
        ++pictureChanges_;
        PictureChanged();
    };
}

void TImage::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    PictureChanged();
}

void TImage::SetTransparent(bool transparent)
{
    if (transparent == transparent_) return;
    transparent_ = transparent;
    if (TGraphic* graphic = picture_.Graphic()) graphic->SetTransparent(transparent);
    picture_.OnChange();
}

void TImage::SetStretch(bool stretch)
{
    stretch_ = stretch;
    Invalidate();
}

void TImage::PictureChanged()
{
    // A bitmap takes the image's transparency when it is assigned.
    if (TGraphic* graphic = picture_.Graphic(); graphic && dynamic_cast<TBitmap*>(graphic))
        graphic->SetTransparent(transparent_);
    if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
        SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

ArgbImage TImage::RenderPicture() const
{
    const TGraphic* graphic = picture_.Graphic();
    if (!graphic || graphic->Empty()) return {};
    return platform::RenderRows(graphic->Width(), graphic->Height(),
                                [this](int32_t y, uint32_t* out) { RenderPictureRow(y, out); });
}

void TImage::RenderPictureRow(int32_t y, uint32_t* out) const
{
    const TGraphic* graphic = picture_.Graphic();
    graphic->RenderRow(y, out);
    if (!transparent_ && !dynamic_cast<const TIcon*>(graphic))
        for (int32_t x = 0; x < graphic->Width(); ++x)
            out[x] |= 0xFF000000u;
}

// --- TShape --------------------------------------------------------------------

TShape::TShape(TComponent* Owner) : TGraphicControl(Owner, platform::backend::MakeShapePeer(*this))
{
    pen_.OnChange = [this] { Invalidate(); };
    SetBounds(0, 0, 65, 65);
}

void TShape::SetBrushColor(TColor color)
{
    brushColor_ = color;
    Invalidate();
}

void TShape::Paint(platform::ControlCanvas& canvas)
{
    // The pen is drawn inside the bounds, as wide as it is set, and the brush
    // fills what the pen leaves.
    const int32_t pen = std::max(0, pen_.Width());
    const TRect bounds = Rect(0, 0, Width(), Height());
    if (pen == 0) {
        canvas.Fill(bounds, brushColor_);
        return;
    }
    canvas.Fill(bounds, pen_.Color());
    const TRect inner = Rect(pen, pen, bounds.Right - pen, bounds.Bottom - pen);
    if (inner.Width() > 0 && inner.Height() > 0) canvas.Fill(inner, brushColor_);
}

// --- TPanel --------------------------------------------------------------------

TPanel::TPanel(TComponent* Owner) : TWinControl(Owner, platform::backend::MakePanelPeer(*this)) {}

void TPanel::SetBevelOuter(TPanelBevel bevel)
{
    bevelOuter_ = bevel;
    Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel bevel)
{
    bevelInner_ = bevel;
    Invalidate();
}

namespace {

// One pixel of bevel around `rect`: light above and left when raised, dark
// there when lowered. Returns the rectangle inside it.
TRect DrawBevel(platform::ControlCanvas& canvas, const TRect& rect, TPanelBevel bevel)
{
    if (bevel == bvNone || rect.Width() < 2 || rect.Height() < 2) return rect;
    const TColor light = clWhite;
    const TColor dark = clGray;
    canvas.Edge3D(rect, bevel == bvRaised ? light : dark, bevel == bvRaised ? dark : light);
    return Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
}

}  // namespace

void TPanel::Paint(platform::ControlCanvas& canvas)
{
    TRect inside = Rect(0, 0, Width(), Height());
    canvas.Fill(inside, Color());
    inside = DrawBevel(canvas, inside, bevelOuter_);
    inside = DrawBevel(canvas, inside, bevelInner_);
    if (!Caption().empty())
        canvas.Text(inside, *Font(), Font()->Color(), Caption(),
                    platform::ControlCanvas::Align::Center);
}

// --- TRadioGroup ---------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* Owner)
    : TGroupBox(Owner, platform::backend::MakeRadioGroupPeer(*this))
{
}

int32_t TRadioGroup::ItemHeight() const
{
    const int32_t count = int32_t(items_.size());
    return count == 0 ? 0 : std::max(1, (Height() - kFirstItemTop - 4) / count);
}

void TRadioGroup::SetItems(std::vector<String> items)
{
    items_ = std::move(items);
    if (itemIndex_ >= int32_t(items_.size())) itemIndex_ = -1;
    Invalidate();
}

void TRadioGroup::SetItemIndex(int32_t index)
{
    if (index < -1 || index >= int32_t(items_.size())) index = -1;
    itemIndex_ = index;
    Invalidate();
}

void TRadioGroup::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    releasedBesideItems_ = false;
    TGroupBox::MouseDown(button, shift, x, y);
}

void TRadioGroup::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y)
{
    releasedBesideItems_ = false;
    TGroupBox::MouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft) return;
    const int32_t height = ItemHeight();
    const int32_t index = height == 0 || y < kFirstItemTop ? -1 : (y - kFirstItemTop) / height;
    if (index < 0 || index >= int32_t(items_.size())) {
        // Released outside the group, it is no click at all.
        releasedBesideItems_ = x >= 0 && y >= 0 && x < Width() && y < Height();
        return;
    }
    // The click that follows raises OnClick.
    SetItemIndex(index);
}

void TRadioGroup::Click()
{
    if (std::exchange(releasedBesideItems_, false)) return;
    TGroupBox::Click();
}
