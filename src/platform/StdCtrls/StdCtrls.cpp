// The rules of labels, group boxes, buttons, check boxes and radio buttons: a
// label's size from its caption, what a group box paints, checked states, one
// checked radio button per parent, a button's modal result, and their
// defaults. Their widgets are the backend's.
#include "backend/Backend.h"
#include "Forms.h"
#include "LabelText.h"
#include "StdCtrls.h"

// --- TLabel --------------------------------------------------------------------

TLabel::TLabel(TComponent* Owner) : TGraphicControl(Owner, platform::backend::MakeLabelPeer(*this))
{
    SetParentColor(true);
    AdjustSize();
}

void TLabel::SetAutoSize(bool autoSize)
{
    // A size measured for the caption it has now: it stays when the caption
    // changes later.
    if (!autoSize) SettleSize();
    autoSize_ = autoSize;
    AdjustSize();
}

void TLabel::SetTransparent(bool transparent)
{
    transparent_ = transparent;
    Invalidate();
}

void TLabel::CaptionChanged()
{
    AdjustSize();
    Invalidate();
}

void TLabel::FontChanged()
{
    AdjustSize();
    TGraphicControl::FontChanged();
}

void TLabel::AdjustSize()
{
    if (autoSize_) DeferSize();
}

TPoint TLabel::MeasureDeferredSize() const
{
    return platform::LayOutLabelText(*Font(), Caption(), nullptr);
}

bool TLabel::PaintsNothing() const
{
    if (!Visible()) return true;
    if (Caption().find_first_not_of(" \t\n") != String::npos) return false;
    if (Transparent()) return true;
    // Only its background, in the colour of the form it lies on, with no
    // control beneath it.
    const auto* form = dynamic_cast<const TForm*>(Parent());
    if (!form || ColorToRGB(Color()) != ColorToRGB(form->Color())) return false;
    for (const TControl* sibling : form->Controls()) {
        if (sibling == this) break;
        if (sibling->Visible()) return false;
    }
    return true;
}

// --- TGroupBox ------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* Owner)
    : TGroupBox(Owner, platform::backend::MakeGroupBoxPeer(*this))
{
}

TGroupBox::TGroupBox(TComponent* Owner,
                     std::unique_ptr<platform::ControlPeer, platform::ControlPeerDeleter> peer)
    : TWinControl(Owner, std::move(peer))
{
}

void TGroupBox::Paint(platform::ControlCanvas& canvas)
{
    const TRect client = Rect(0, 0, Width(), Height());
    canvas.Fill(client, Color());
    const TPoint caption = canvas.TextExtent(*Font(), Caption());
    // The frame runs through the middle of the caption's line: an etched
    // line, dark, with a light line inside and below it.
    const int32_t top = caption.Y / 2;
    canvas.Frame(Rect(0, top, client.Right - 1, client.Bottom - 1), clGray);
    canvas.Frame(Rect(1, top + 1, client.Right, client.Bottom), clWhite);
    if (Caption().empty()) return;
    const TRect textRect = Rect(8, 0, 8 + caption.X + 2, caption.Y);
    canvas.Fill(textRect, Color());
    canvas.Text(Rect(textRect.Left + 1, textRect.Top, textRect.Right, textRect.Bottom), *Font(),
                Enabled() ? Font()->Color() : canvas.GrayText(), Caption(),
                platform::ControlCanvas::Align::Left);
}

// --- TButtonControl --------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* Owner, Look look)
    : TWinControl(Owner, platform::backend::MakeButtonPeer(*this, look))
{
}

bool TButtonControl::StoreChecked(bool checked)
{
    if (checked == checked_) return false;
    checked_ = checked;
    Invalidate();
    return true;
}

// --- TButton -------------------------------------------------------------------

TButton::TButton(TComponent* Owner) : TButtonControl(Owner, Look::PushButton)
{
    SetTabStop(true);
}

void TButton::SetDefault(bool isDefault)
{
    default_ = isDefault;
    Invalidate();
}

void TButton::Click()
{
    if (modalResult_ != 0)
        if (TForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TWinControl::Click();
}

// --- TCheckBox -----------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* Owner) : TButtonControl(Owner, Look::CheckBox)
{
    SetTabStop(true);
}

void TCheckBox::SetCheckedState(bool checked)
{
    if (StoreChecked(checked)) platform::Fire(OnClick, this);
}

void TCheckBox::Click()
{
    SetChecked(!Checked());
}

// --- TRadioButton --------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* Owner) : TButtonControl(Owner, Look::RadioButton) {}

void TRadioButton::SetCheckedState(bool checked)
{
    if (!StoreChecked(checked) || !checked) return;
    // One checked radio button per parent.
    if (TWinControl* parent = Parent())
        for (TControl* sibling : parent->Controls())
            if (auto* radio = dynamic_cast<TRadioButton*>(sibling); radio && radio != this)
                radio->StoreChecked(false);
    platform::Fire(OnClick, this);
}

void TRadioButton::Click()
{
    SetChecked(true);
}
