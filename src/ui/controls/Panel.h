#pragma once
#include "ui/controls/CustomPanel.h"

namespace trelvix {

// The panel as form descriptions name it.
class TPanel : public TCustomPanel {
public:
  explicit TPanel(TComponent* owner) : TCustomPanel(owner) {}
  std::wstring_view ClassName() const override { return L"TPanel"; }
};

} // namespace trelvix
