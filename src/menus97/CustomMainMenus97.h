#pragma once
#include "menus97/CustomMenus97.h"

namespace trelvix {

class TControl;
class TCustomMenuBar97;
class TMainMenu;
class TMenuSpeedButton;

// The main-menu flavour: it draws the form's menu-bar items (tag -1) flat,
// raised while selected and sunken while their drop-down is open; it can hide
// the menu bar, and it can hand the bar over to a tool bar of menu speed
// buttons (ToolBar), which then stands in for it: one button per top-level
// item, made on MDI parent forms, with the keyboard and mouse navigation of a
// menu bar through the tool bar and the menu hook around each menu loop.
class TCustomMainMenus97 : public TCustomMenus97 {
public:
  explicit TCustomMainMenus97(TComponent* owner);
  ~TCustomMainMenus97() override;

  std::wstring_view ClassName() const override { return L"TCustomMainMenus97"; }

  TMainMenu* MainMenu() const;
  void SetMainMenu(TMainMenu* value);

  bool HideMenuBar() const { return hideMenuBar_; }
  // Ignored while a tool bar is linked: it keeps the bar hidden.
  void SetHideMenuBar(bool value);
  // A drop-down of the visible menu bar is open.
  bool BarPressed() const { return barPressed_; }
  TCustomMenuBar97* ToolBar() const { return toolBar_; }
  // Linking a tool bar frees the controls it holds and hides the menu bar for
  // good; writing none only drops the reference.
  void SetToolBar(TCustomMenuBar97* value);

  void StyleChanged(TObject* sender) override;
  void DrawBarItem(TMenuItem* item, RECT& rect, TOwnerDrawState state) override;
  void FormWndProc(TMessage& message) override;
  void Notification(TComponent* component, TOperation operation) override;

protected:
  bool IsMainMenuFlavour() const override { return true; }

private:
  HWND FormHandle() const;
  void RedrawMenuBar() const;
  // Lays the tool bar's buttons out after the menu bar's items.
  void SyncToolBar();
  void FreeToolBarControls();
  // A freed control is no longer on the bar.
  bool IsOnToolBar(const TControl* control) const;
  void MenuLoopBegins();
  void MenuLoopEnds();

  bool hideMenuBar_ = false;
  bool barPressed_ = false;
  TCustomMenuBar97* toolBar_ = nullptr;
  // The button raised when a loop that no button started began.
  TMenuSpeedButton* raisedAtLoopStart_ = nullptr;
};

} // namespace trelvix
