#pragma once
#include "ui/core/Component.h"

#include <windows.h>

namespace trelvix {

// The window a system dialog of this component is modal over: the shown
// window of the form that owns it, else the application's.
HWND DialogOwner(const TComponent& dialog);

} // namespace trelvix
