#include "ui/dialogs/DialogOwner.h"

#include "ui/forms/Application.h"
#include "ui/forms/Form.h"

namespace trelvix {

HWND DialogOwner(const TComponent& dialog) {
  for (TComponent* owner = dialog.Owner(); owner; owner = owner->Owner())
    if (auto* form = dynamic_cast<TForm*>(owner);
        form && form->HandleAllocated() && form->Visible())
      return form->Handle();
  return Application ? Application->Handle() : nullptr;
}

} // namespace trelvix
