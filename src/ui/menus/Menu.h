#pragma once
#include "ui/menus/MenuItem.h"

namespace trelvix {

enum TFindItemKind { fkCommand, fkHandle, fkShortCut };

// A menu: a root item whose sub-items are the menu's entries.
class TMenu : public TComponent {
public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;

  std::wstring_view ClassName() const override { return L"TMenu"; }

  TMenuItem* Items() const { return items_; }
  // The platform menu of the entries, rebuilt as text items after a change.
  virtual HMENU Handle();
  TMenuItem* FindItem(UINT_PTR value, TFindItemKind kind) const;
  // Runs the OnClick of the item with this command; false if there is none.
  bool DispatchCommand(WORD command);
  // Runs the OnClick of the enabled item whose shortcut is this key with the
  // modifier keys held now; false if there is none.
  bool IsShortCut(WORD key);

protected:
  friend class TMenuItem;
  // The entries (at any depth) changed.
  virtual void MenuChanged(TMenuItem* source);
  // The platform menu of the entries is a menu bar, not a drop-down menu.
  virtual bool IsMenuBar() const { return false; }

private:
  static TMenuItem* FindShortCut(const TMenuItem& parent, TShortCut shortCut);

  TMenuItem* items_;
};

} // namespace trelvix
