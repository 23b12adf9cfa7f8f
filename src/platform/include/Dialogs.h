// Message boxes and the common dialogs.
#pragma once

#include "Classes.h"
#include "Graphics.h"
#include "SysUtils.h"

// A modal box with the text and an OK button, captioned with the application
// title. Returns when the user has closed it.
void ShowMessage(const String& text);

// The colour dialog. Execute shows it modally, opening on Color, and returns
// true when the user accepts; Color then holds the chosen colour. A cancelled
// run leaves Color as it was, so the dialog opens next time on the last
// colour accepted.
class TColorDialog : public TComponent {
public:
    explicit TColorDialog(TComponent* Owner) : TComponent(Owner) {}

    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    bool Execute();

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

private:
    TColor color_ = clBlack;
};

// The font dialog. Execute shows it modally, opening on Font, and returns true
// when the user accepts; Font then holds the chosen face, size (in points) and
// style, and keeps its colour and character set. MinFontSize and MaxFontSize
// 0 mean no limit of ours.
class TFontDialog : public TComponent {
public:
    explicit TFontDialog(TComponent* Owner) : TComponent(Owner) {}

    TFont* Font() { return &font_; }
    int32_t MinFontSize() const { return minFontSize_; }
    void SetMinFontSize(int32_t size) { minFontSize_ = size; }
    int32_t MaxFontSize() const { return maxFontSize_; }
    void SetMaxFontSize(int32_t size) { maxFontSize_ = size; }
    bool Execute();

    bool SetLayoutProperty(const String& name, const platform::FormValue& value) override;

private:
    TFont font_;
    int32_t minFontSize_ = 0;
    int32_t maxFontSize_ = 0;
};
