// What a form does beyond Forms.h: where it appears when first shown, and
// the scroll bars that automatic scrolling gives it.
#pragma once

#include "Forms.h"

enum class TPosition { poDesigned, poScreenCenter };
using enum TPosition;

namespace platform {

// poScreenCenter: the form's outer frame is centred on the primary screen
// each time it is shown. The layout's `Position` sets it.
void SetFormPosition(TForm& form, TPosition position);
TPosition FormPosition(const TForm& form);

// One scroll bar of a form with AutoScroll: shown when the visible controls
// reach past the client area in its direction. Position is how far the
// client area is scrolled, 0 to Range - the visible extent.
struct ScrollBarState {
    bool Visible = false;
    int32_t Position = 0;
    int32_t Range = 0;  // the controls' extent in that direction
};
ScrollBarState HorzScrollBar(const TForm& form);
ScrollBarState VertScrollBar(const TForm& form);
// Scrolls the client area so that this point of it is its top-left corner,
// within the ranges.
void ScrollTo(TForm& form, int32_t x, int32_t y);
// The part of the client area not covered by scroll bars.
int32_t VisibleClientWidth(const TForm& form);
int32_t VisibleClientHeight(const TForm& form);

}  // namespace platform
