#pragma once
#include "ui/core/Strings.h"

namespace trelvix {

class TkxTray;

// The names of the icon resources the tray component can show. Replacing a
// line tells the tray, which refreshes the shown icon if the handle to show
// changed; adding, inserting and deleting lines tell it nothing.
class TkxTrayResources : public TStringList {
public:
  explicit TkxTrayResources(TkxTray* tray) : FTray(tray) {}
  std::wstring_view ClassName() const override { return L"TkxTrayResources"; }

  void Put(int index, const std::wstring& text) override;

private:
  TkxTray* FTray; // not owned
};

} // namespace trelvix
