#pragma once
#include "ui/menus/Menu.h"

namespace trelvix {

// The menu bar of a form (its owner). After each change of its entries the
// platform menu is rebuilt and the form's window gets the menu-changed
// notification (0xB015).
class TMainMenu : public TMenu {
public:
  explicit TMainMenu(TComponent* owner) : TMenu(owner) {}
  // A form showing this menu drops its menu bar first: the platform menu goes
  // with the entries.
  ~TMainMenu() override;
  std::wstring_view ClassName() const override { return L"TMainMenu"; }

protected:
  void MenuChanged(TMenuItem* source) override;
  bool IsMenuBar() const override { return true; }
};

} // namespace trelvix
