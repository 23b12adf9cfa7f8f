// What a second display module of a screen-saver host shows. A host starts
// one module per monitor, all at once; the first counts the sheep, and the
// others cover their monitors in the screen colour until the host ends them.
// Ending them is the host's business, so they never end on their own (a host
// would only start them again).
#pragma once

#include "Forms.h"

class TPlainScreen : public TForm {
public:
    explicit TPlainScreen(TComponent* Owner);
};

extern TPlainScreen* PlainScreen;

// Runs the plain screen in the host's `window` until the host ends it; the
// exit code, 0, or kNoHostWindow at once when there is no such window.
int RunPlainScreen(HWND window);
