#pragma once
// High contrast on or off as a test says, through the palette's seam, for the
// life of an object.
#include "ui/graphics/Palette.h"

#include <windows.h>

namespace trelvix::test {

class FakeHighContrast {
public:
  FakeHighContrast() : saved_(SystemParametersInfoCall) {
    SystemParametersInfoCall = &Answer;
    On() = false;
  }
  ~FakeHighContrast() { SystemParametersInfoCall = saved_; }
  FakeHighContrast(const FakeHighContrast&) = delete;
  FakeHighContrast& operator=(const FakeHighContrast&) = delete;

  void Set(bool on) { On() = on; }

private:
  static bool& On() {
    static bool on = false;
    return on;
  }
  static BOOL WINAPI Answer(UINT action, UINT, PVOID data, UINT) {
    if (action != SPI_GETHIGHCONTRAST) return FALSE;
    static_cast<HIGHCONTRASTW*>(data)->dwFlags = On() ? HCF_HIGHCONTRASTON : 0;
    return TRUE;
  }
  TSystemParametersInfo saved_;
};

} // namespace trelvix::test
