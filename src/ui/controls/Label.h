#pragma once
#include "ui/controls/CustomLabel.h"

namespace trelvix {

// The ordinary label.
class TLabel : public TCustomLabel {
public:
  using TCustomLabel::TCustomLabel;
  std::wstring_view ClassName() const override { return L"TLabel"; }
};

} // namespace trelvix
