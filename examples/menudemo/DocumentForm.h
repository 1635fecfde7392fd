#pragma once
#include "ui/forms/Form.h"

namespace trelvix {

// A document of the menu demo: an MDI child with an edit box to type in.
class TDocumentForm : public TForm {
public:
  explicit TDocumentForm(TComponent* owner) : TForm(owner) {}
  std::wstring_view ClassName() const override { return L"TDocumentForm"; }
};

} // namespace trelvix
