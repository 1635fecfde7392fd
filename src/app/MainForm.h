#pragma once
#include "ui/Form.h"

namespace trelvix {

// The hidden main form: owner of the tray icon, its menus and the launcher's
// handlers. It is never shown; its window receives the tray notifications.
class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* owner) : TForm(owner) {}
  std::wstring_view ClassName() const override { return L"TForm1"; }

  TNotifyEvent FindMethod(std::wstring_view name) override;

  void FormCreate(TObject* sender);
};

extern TForm1* Form1;

} // namespace trelvix
