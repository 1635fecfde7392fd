#pragma once
#include "ui/core/Message.h"

#include <functional>

namespace trelvix {

// A window method: receives the message record and sets its Result.
using TWndMethod = std::function<void(TMessage&)>;

// Makes a window procedure that calls method with each message and returns
// the message's Result. Every instance has its own procedure address, so it
// can be installed with SetWindowLongPtrW and chained with CallWindowProcW.
// Exceptions thrown by method are reported by the application and do not
// leave the procedure (the message's Result is then 0).
WNDPROC MakeObjectInstance(TWndMethod method);
void FreeObjectInstance(WNDPROC instance);

} // namespace trelvix
