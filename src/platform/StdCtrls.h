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
