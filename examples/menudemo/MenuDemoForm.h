#pragma once
#include "ui/forms/Form.h"

#include <string>

namespace trelvix {

class TMenuItem;

// The demo's MDI parent form. Every command it runs shows in its caption
// ("Menu demo - Open"), so that a user, or a test, sees what was chosen.
class TMenuDemoForm : public TForm {
public:
  explicit TMenuDemoForm(TComponent* owner) : TForm(owner) {}
  std::wstring_view ClassName() const override { return L"TMenuDemoForm"; }

  TNotifyEvent FindMethod(std::wstring_view name) override;

  // The images of the menu items and a first document.
  void FormCreate(TObject* sender);
  // Opens another document ("Document 2", ...).
  void NewWindowClick(TObject* sender);
  // Shows the chosen item's caption.
  void CommandClick(TObject* sender);
  // A checked item: its mark goes on and off.
  void ToggleClick(TObject* sender);
  // A radio item: it gets the mark, the other radio items beside it lose it.
  void RadioClick(TObject* sender);
  void CascadeClick(TObject* sender);
  void TileClick(TObject* sender);
  void ExitClick(TObject* sender);

  // "Menu demo - " and what was chosen.
  void ShowCommand(const std::wstring& text);

private:
  int documents_ = 0;
};

extern TMenuDemoForm* MenuDemoForm;

// A caption as the menu shows it: without the accelerator marks ("&") and
// the trailing "..." of items that ask for more.
std::wstring PlainCaption(const std::wstring& caption);

} // namespace trelvix
