#pragma once
#include "ui/controls/WinControl.h"

namespace trelvix {

// A field that takes a key combination as the user presses it (the common
// controls' hotkey control). It shows "None" while it holds no key; Backspace
// or Delete pressed alone empties it. A key pressed without Ctrl or Alt is
// taken with Ctrl+Alt, so that no plain typing key becomes a hotkey.
class THotKey : public TWinControl {
public:
  explicit THotKey(TComponent* owner);

  std::wstring_view ClassName() const override { return L"THotKey"; }

  // The control's value: the virtual key in the low byte, HOTKEYF_* in the
  // high byte; 0 for none.
  WORD HotKey();
  void SetHotKey(WORD value);

  void WndProc(TMessage& message) override;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;

private:
  WORD value_ = 0; // kept for a window made later
};

} // namespace trelvix
