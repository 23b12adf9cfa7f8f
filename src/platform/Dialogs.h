// Message boxes and the common dialogs.
#pragma once

#include "SysUtils.h"

// A modal box with the text and an OK button, captioned with the application
// title. Returns when the user has closed it.
void ShowMessage(const String& text);
