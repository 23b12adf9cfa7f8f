// How a label lays out its caption, the same for every backend: one line per
// LF, tabs to the next multiple of eight average character widths, each line
// the font's ascent and descent rounded once.
#pragma once

#include <functional>

#include "Graphics.h"

namespace platform {

// Calls `run` for each stretch of text between tabs, with where its baseline
// starts; returns the whole text's width and height. An empty caption is
// measured as one blank, so that the label keeps a line's height.
TPoint LayOutLabelText(
    const TFont& font, const String& text,
    const std::function<void(const String& run, int32_t x, int32_t baseline)>& run);

}  // namespace platform
