#pragma once
#include "ui/controls/WinControl.h"

#include <vector>

namespace trelvix {

class TTabSheet;

// A set of pages with a row of tabs (the common controls' tab control). Its
// tab sheets are its children; the active page shows, the others are
// hidden, and a click on a tab (or Ctrl+Tab, Ctrl+Shift+Tab) shows another.
// The pages keep their controls' state while hidden.
class TPageControl : public TWinControl {
public:
  explicit TPageControl(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TPageControl"; }

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(index); }
  TTabSheet* ActivePage() const { return activePage_; }
  // Shows page (one of this control's) and hides the others. When the focus
  // was on the page that goes, it moves to the first tab stop of the new one.
  void SetActivePage(TTabSheet* page);
  // Shows the next page (or the previous one), round the end.
  void SelectNextPage(bool forward);

  // The area the pages fill, in client coordinates.
  RECT DisplayRect();
  void PageCaptionChanged(TTabSheet* page);

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }
  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void InsertControl(TControl* control) override;
  void RemoveControl(TControl* control) override;
  // The pages fill the display area.
  void AlignControls() override;
  void CNNotify(TMessage& message);

private:
  void SendTabCaption(UINT message, int index);
  void UpdateTabs();

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
};

} // namespace trelvix
