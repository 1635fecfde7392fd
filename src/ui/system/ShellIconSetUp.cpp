#include "ui/system/ShellIconSetUp.h"

#include "ui/system/AssociatedIcon.h"

#include <objbase.h>

#include <system_error>
#include <thread>

namespace trelvix {

namespace {

void SetUpShellIcons() noexcept {
  // The shell's file information wants an apartment on the calling thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  try {
    // The pictures are not kept: asking is what sets the shell up.
    const UniqueHIcon file = KindIcon(L"file", FILE_ATTRIBUTE_NORMAL);
    const UniqueHIcon folder = KindIcon(L"folder", FILE_ATTRIBUTE_DIRECTORY);
  } catch (...) {
    // Nothing set up: the first caller does it.
  }
  if (SUCCEEDED(com)) CoUninitialize();
}

} // namespace

void StartShellIconSetUp() {
  try {
    std::thread(&SetUpShellIcons).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the first caller sets the shell up.
  }
}

} // namespace trelvix
