// Standard controls.
#pragma once

#include "Controls.h"

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// Plain text, one line per LF, tabs expanded to the standard tab stops (eight
// average character widths), never markup. With AutoSize the label takes the
// size of its text at once on every change of caption or font, also while
// hidden. Opaque labels fill their rectangle with their colour first.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* Owner);

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

protected:
    void CaptionChanged() override;
    void FontChanged() override;

private:
    void AdjustSize();

    bool autoSize_ = true;
    bool transparent_ = false;
};

// A frame with a caption that holds other controls; their positions are
// relative to its top-left corner, and what lies outside it is clipped.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* Owner);

protected:
    void CaptionChanged() override { Invalidate(); }
};

// A push button. A click sets the form's ModalResult to the button's own (when
// that is not mrNone) and then raises OnClick. Enter presses the focused
// button, or else the form's Default button; Esc presses the Cancel button.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* Owner);

    bool Default() const { return default_; }
    void SetDefault(bool isDefault);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }
    int32_t ModalResult() const { return modalResult_; }
    void SetModalResult(int32_t result) { modalResult_ = result; }

    void Click() override;
    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

protected:
    void CaptionChanged() override { Invalidate(); }

private:
    bool default_ = false;
    bool cancel_ = false;
    int32_t modalResult_ = 0;
};

// A check box. Every change of Checked, by the program or by the user's click
// or Space, raises OnClick once; setting the value it already has raises
// nothing.
class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* Owner);

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    // The user's click toggles the box (which raises OnClick).
    void Click() override;
    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

protected:
    void CaptionChanged() override { Invalidate(); }

private:
    bool checked_ = false;
};

// A radio button: checking it unchecks the other radio buttons of its parent.
// Becoming checked raises OnClick.
class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* Owner);

    bool Checked() const { return checked_; }
    void SetChecked(bool checked);

    void Click() override;
    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

protected:
    void CaptionChanged() override { Invalidate(); }

private:
    bool checked_ = false;
};
