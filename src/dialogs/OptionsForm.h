#pragma once
#include "ui/forms/Form.h"

namespace trelvix {

// The options dialog: created hidden at start-up, shown on demand and reused
// for the life of the process.
class TOptions : public TForm {
public:
  explicit TOptions(TComponent* owner) : TForm(owner) {}
  std::wstring_view ClassName() const override { return L"TOptions"; }
};

extern TOptions* Options;

} // namespace trelvix
