/*
 * Merges two flags into the current process error mode, because SetErrorMode replaces it whole.
 */
#include "app/CriticalErrorMode.h"

namespace trelvix {

UINT FailCriticalErrorsQuietly() {
  const UINT mode = GetErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
  SetErrorMode(mode);
  return GetErrorMode();
}

} // namespace trelvix
