// The rules of a form that a backend's window follows: where a key goes, where
// Tab moves the focus, what Enter, Esc and Space press, where the scroll bars
// go, how far they step and how far a control needs scrolling into view. Written once here, in the platform's
// types, for every backend.
#pragma once

#include "Forms.h"

namespace platform {

// The control that Tab (forward) or Shift+Tab moves the focus to from
// `focused` (null: none has it): through the controls of each parent in their
// tab order, into a container's controls right after the container, over
// every tab stop that is visible and enabled with all its parents, clipped or
// not. Null when there is none.
TWinControl* NextTabStop(const TForm& form, const TControl* focused, bool forward);

// The control that the dialog key `key` (VK_RETURN, VK_ESCAPE, VK_SPACE)
// presses in `form` while `focused` has the focus, or null when the key is
// the focused control's or the form's own: Enter the focused button or the
// default one, Esc the cancel button, Space the focused button or box.
TControl* DialogKeyTarget(const TForm& form, const TControl* focused, WORD key);

// Routes a key of the form's window on its way to the control that has the
// focus, as the backend reports it (`down`: pressed, or repeated while held;
// else released): to the form first with KeyPreview; then Tab (without Alt or
// Ctrl) moves the focus and plain Enter, Esc and Space press the dialog's
// buttons (DialogKeyTarget), on the press; then to the form without
// KeyPreview. True when the key is used up, and the focused control is not to
// see it.
bool DispatchKey(TForm& form, WORD key, TShiftState shift, bool down);

// How far a scroll bar's arrow moves the client area.
constexpr int32_t kScrollLineStep = 8;

// Automatic scrolling of a client area `width` x `height` whose scroll bars
// are `barExtent` thick.
ScrollLayout LayOutScrolling(const TForm& form, int32_t width, int32_t height, int32_t barExtent);

// The scroll position that brings `rect` (in unscrolled client coordinates)
// into a view of `viewWidth` x `viewHeight` scrolled to `offset`, moving as
// little as it can; its top-left corner wins when it does not fit.
TPoint ScrollToShow(TRect rect, TPoint offset, int32_t viewWidth, int32_t viewHeight);

}  // namespace platform
