// ShowMessage routes through the message seam, so the settings store and the
// tests need no GUI to report.
#include "Dialogs.h"
#include "backend/SeamsAccess.h"

void ShowMessage(const String& text)
{
    platform::ShowMessageBox(platform::MessageKind::Information, text);
}
