// Shapes, panels and radio groups: their defaults and rules (a radio group's
// items, the one that is checked, and which item a click lands on). Their
// widgets are the backend's.
#include <algorithm>
#include <utility>

#include "Backend.h"
#include "ExtCtrls.h"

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

// --- TRadioGroup ---------------------------------------------------------------

int32_t TRadioGroup::ItemHeight() const
{
    const int32_t count = int32_t(items_.size());
    return count == 0 ? 0 : std::max(1, (Height() - kFirstItemTop - 4) / count);
}

void TRadioGroup::SetItems(std::vector<String> items)
{
    items_ = std::move(items);
    if (itemIndex_ >= int32_t(items_.size()))
        itemIndex_ = -1;
    Invalidate();
}

void TRadioGroup::SetItemIndex(int32_t index)
{
    if (index < -1 || index >= int32_t(items_.size()))
        index = -1;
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
    if (button != TMouseButton::mbLeft)
        return;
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
    if (std::exchange(releasedBesideItems_, false))
        return;
    TGroupBox::Click();
}
