// Standard controls.
#pragma once

#include "Controls.h"

namespace platform {
class ControlCanvas;
}  // namespace platform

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
    // Nothing shows of a caption of blanks on the form's own background.
    bool PaintsNothing() const override;

protected:
    void CaptionChanged() override;
    void FontChanged() override;
    TPoint MeasureDeferredSize() const override;

private:
    // The size follows the caption and the font; it is measured when it is
    // first needed, since the first measure of a font loads it.
    void AdjustSize();

    bool autoSize_ = true;
    bool transparent_ = false;
};

// A frame with a caption that holds other controls; their positions are
// relative to its top-left corner, and what lies outside it is clipped.
class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* Owner);

    // Its colour, an etched frame through the middle of the caption's line,
    // and the caption at x = 8 on its own colour (grey while disabled).
    void Paint(platform::ControlCanvas& canvas);

protected:
    // A kind of group box whose peer shows more than the frame.
    TGroupBox(TComponent* Owner,
              std::unique_ptr<platform::ControlPeer, platform::ControlPeerDeleter> peer);
    void CaptionChanged() override { Invalidate(); }
};

// What push buttons, check boxes and radio buttons share: a caption the
// toolkit's style draws, and (for the latter two) a checked state.
class TButtonControl : public TWinControl {
public:
    bool Checked() const { return checked_; }
    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

    // How the toolkit's style draws it, and the extra state it shows (a push
    // button's default frame).
    enum class Look { PushButton, CheckBox, RadioButton };
    virtual bool ShowsAsDefault() const { return false; }

protected:
    TButtonControl(TComponent* Owner, Look look);
    void CaptionChanged() override { Invalidate(); }
    virtual void SetCheckedState(bool checked) = 0;
    // Stores the state and repaints; false when it held that state already.
    bool StoreChecked(bool checked);

private:
    bool checked_ = false;
};

// A push button. A click sets the form's ModalResult to the button's own (when
// that is not mrNone) and then raises OnClick. Enter presses the focused
// button, or else the form's Default button; Esc presses the Cancel button.
class TButton : public TButtonControl {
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

    bool ShowsAsDefault() const override { return default_; }

protected:
    void SetCheckedState(bool) override {}

private:
    bool default_ = false;
    bool cancel_ = false;
    int32_t modalResult_ = 0;
};

// A check box. Every change of Checked, by the program or by the user's click
// or Space, raises OnClick once; setting the value it already has raises
// nothing.
class TCheckBox : public TButtonControl {
public:
    explicit TCheckBox(TComponent* Owner);
    void SetChecked(bool checked) { SetCheckedState(checked); }
    // The user's click toggles the box (which raises OnClick).
    void Click() override;

protected:
    void SetCheckedState(bool checked) override;
};

// A radio button: checking it unchecks the other radio buttons of its parent.
// Becoming checked raises OnClick.
class TRadioButton : public TButtonControl {
public:
    explicit TRadioButton(TComponent* Owner);
    void SetChecked(bool checked) { SetCheckedState(checked); }
    void Click() override;

protected:
    void SetCheckedState(bool checked) override;
};
