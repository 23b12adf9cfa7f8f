// Compiled by the Windows cross compiler, never linked: the platform's headers and
// the real <windows.h> meet in one translation unit, in either order (built
// with NOCTA_HEADERS_FIRST, the headers come first).
#if !defined(NOCTA_HEADERS_FIRST)
#include <windows.h>
#endif

#include "Classes.h"
#include "ComponentClasses.h"
#include "Controls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "FormClass.h"
#include "FormReader.h"
#include "Forms.h"
#include "Graphics.h"
#include "Jpeg.h"
#include "Registry.h"
#include "backend/RegistryStore.h"
#include "backend/Resources.h"
#include "ScreenSaverHost.h"
#include "Seams.h"
#include "backend/SeamsAccess.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "backend/Termination.h"
#include "Wave.h"
#include "WinApi.h"

#if defined(NOCTA_HEADERS_FIRST)
#include <windows.h>
#endif

// The names the program uses mean what the system says they mean.
static_assert(sizeof(DWORD) == 4 && sizeof(POINT) == 8);
static_assert(ERROR_ALREADY_EXISTS == 183 && SW_HIDE == 0 && SHIFTJIS_CHARSET == 128);
static_assert(REG_SZ == 1 && (SND_RESOURCE & SND_NODEFAULT) == 0);
