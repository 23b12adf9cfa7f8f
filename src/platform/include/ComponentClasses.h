// The classes a stored layout may name.
#pragma once

#include "Classes.h"

namespace platform {

// A new component of the class `className`, owned by `owner`; null for a
// class the platform does not know.
TComponent* CreateComponent(const String& className, TComponent* owner);

}  // namespace platform
