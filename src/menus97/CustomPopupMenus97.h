#pragma once
#include "menus97/CustomMenus97.h"
#include "ui/core/WindowSubclass.h"
#include "ui/menus/PopupMenu.h"

namespace trelvix {

// The popup flavour: a popup menu opened with its Popup operation is tracked
// with the process's hidden popup-list window (class "TPUtilWindow") as owner,
// so all its notifications go there. The first such component of the process
// finds that window and every one of them puts its PopupListWndProc in front
// of the window's procedure (the last created sees messages first).
class TCustomPopupMenus97 : public TCustomMenus97 {
public:
  explicit TCustomPopupMenus97(TComponent* owner);
  ~TCustomPopupMenus97() override;

  std::wstring_view ClassName() const override { return L"TCustomPopupMenus97"; }

  TPopupMenu* PopupMenu() const;
  void SetPopupMenu(TPopupMenu* value) { SetMenu(value); }

  // The banner as high as the popup menu's tallest column.
  void CalcBannerRect() override;
  // The popup-list window's procedure while this component subclasses it.
  virtual void PopupListWndProc(TMessage& message);

  // The procedure this component put on the popup-list window (0 if none),
  // and the one that window had before.
  WNDPROC PopupListInstance() const { return popupListSubclass_.Instance(); }
  WNDPROC PrevPopupListProc() const { return popupListSubclass_.Previous(); }

  // The popup-list window once found (0 after a search that found none), and
  // how many components have their procedure on it. Process-wide, from the
  // first component's creation to the last one's destruction.
  static HWND PopupListHandle();
  static int PopupStyleCount();

protected:
  bool IsPopupFlavour() const override { return true; }

private:
  // Finds the popup-list window with a probe popup menu of this component;
  // PopupListHandle is 0 when the search fails.
  bool FindPopupList();

  TWindowSubclass popupListSubclass_;
};

} // namespace trelvix
