#pragma once
#include <windows.h>

namespace trelvix {

// Has a call on a drive without its disk (an empty card reader or optical
// drive, a removed stick) fail with an error instead of the system asking
// the user in a box ("There is no disk in the drive") on whatever thread
// made it, for the whole process, on top of the error mode it started with.
// Called first at start, before any file is touched. Returns the mode in force.
UINT FailCriticalErrorsQuietly();

} // namespace trelvix
