/*
 * Runs the commands of an MDI demo window. FindMethod turns a handler's name into a callable bound
 * to this form, and the handlers then act on the menu item that sent the event or on the MDI
 * client window. Except for closing, each command chosen from a menu ends in ShowCommand, so the
 * caption tells what ran last. FormCreate prepares the window and the item images, then opens the
 * first document through the same handler that the menu uses.
 */
#include "MenuDemoForm.h"

#include "DocumentForm.h"
#include "ui/forms/Application.h"
#include "ui/graphics/Dpi.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"

#include <string>

namespace trelvix {

TMenuDemoForm* MenuDemoForm = nullptr;

namespace {
constexpr wchar_t kTitle[] = L"Menu demo";

// The pictures of the image list, by index (the items' Tag): New window,
// Open, Save, Print, About.
const wchar_t* const kImageIcons[] = {IDI_APPLICATION, IDI_QUESTION, IDI_INFORMATION, IDI_WARNING,
                                      IDI_ASTERISK};
} // namespace

std::wstring PlainCaption(const std::wstring& caption) {
  std::wstring text;
  for (size_t i = 0; i < caption.size(); ++i) {
    // Skipping the mark and copying whatever follows handles both cases: "&Open..." ends as
    // "Open", and "A && B" as "A & B". An "&" in last place has nothing after it and is kept.
    if (caption[i] == L'&' && i + 1 < caption.size()) ++i; // "&&" stands for one "&"
    text += caption[i];
  }
  // The size test keeps a caption that is nothing but "..." from becoming empty.
  if (text.size() > 3 && text.ends_with(L"...")) text.resize(text.size() - 3);
  return text;
}

TNotifyEvent TMenuDemoForm::FindMethod(std::wstring_view name) {
  struct Method {
    std::wstring_view Name;
    void (TMenuDemoForm::*Handler)(TObject*);
  };
  static constexpr Method kMethods[] = {
      {L"FormCreate", &TMenuDemoForm::FormCreate},
      {L"NewWindowClick", &TMenuDemoForm::NewWindowClick},
      {L"CommandClick", &TMenuDemoForm::CommandClick},
      {L"ToggleClick", &TMenuDemoForm::ToggleClick},
      {L"RadioClick", &TMenuDemoForm::RadioClick},
      {L"CascadeClick", &TMenuDemoForm::CascadeClick},
      {L"TileClick", &TMenuDemoForm::TileClick},
      {L"ExitClick", &TMenuDemoForm::ExitClick},
  };
  for (const Method& method : kMethods)
    if (method.Name == name)
      return [this, handler = method.Handler](TObject* sender) { (this->*handler)(sender); };
  // Names missing from the table are left to the base class.
  return TForm::FindMethod(name);
}

void TMenuDemoForm::FormCreate(TObject*) {
  Handle(); // the documents live in this window's client window
  if (auto* images = dynamic_cast<TImageList*>(FindComponent(L"ImageList1"))) {
    // Small icons at the scale the form was made at, shrunk from the
    // system's large ones.
    const auto dpi = static_cast<UINT>(PixelsPerInch);
    images->SetWidth(SystemMetricForDpi(SM_CXSMICON, dpi));
    images->SetHeight(SystemMetricForDpi(SM_CYSMICON, dpi));
    for (const wchar_t* icon : kImageIcons) images->AddIcon(LoadIconW(nullptr, icon));
  }
  // Passing the form itself as sender marks this as the opening document rather than a command, so
  // NewWindowClick leaves the caption alone.
  NewWindowClick(this);
  SetCaption(kTitle);
}

void TMenuDemoForm::NewWindowClick(TObject* sender) {
  auto* document = new TDocumentForm(Application);
  try {
    document->ReadForm();
    // The number is taken only after the form has been read, so a failed read uses none up.
    document->SetCaption(L"Document " + std::to_wstring(++documents_));
    document->Show();
  } catch (...) {
    // The document is owned by the application, not by this form; a half-made one is freed here
    // before the error travels on.
    document->Free();
    throw;
  }
  if (sender != this) ShowCommand(document->Caption());
}

void TMenuDemoForm::CommandClick(TObject* sender) {
  if (auto* item = dynamic_cast<TMenuItem*>(sender)) ShowCommand(PlainCaption(item->Caption()));
}

void TMenuDemoForm::ToggleClick(TObject* sender) {
  auto* item = dynamic_cast<TMenuItem*>(sender);
  if (!item) return;
  item->SetChecked(!item->Checked());
  // Checked is read again after the change, so the caption reports the new state.
  ShowCommand(PlainCaption(item->Caption()) + (item->Checked() ? L" on" : L" off"));
}

void TMenuDemoForm::RadioClick(TObject* sender) {
  auto* item = dynamic_cast<TMenuItem*>(sender);
  if (!item || !item->Parent()) return;
  // The group: the radio items next to this one, up to a non-radio item.
  TMenuItem* parent = item->Parent();
  // With radio items at 2 to 4 and other items at 1 and 5, choosing 3 widens the range to first =
  // 2 and last = 4.
  int first = item->MenuIndex(), last = first;
  while (first > 0 && parent->Items(first - 1)->RadioItem()) --first;
  while (last + 1 < parent->Count() && parent->Items(last + 1)->RadioItem()) ++last;
  // Choosing the item that already has the mark leaves it marked.
  for (int i = first; i <= last; ++i) parent->Items(i)->SetChecked(parent->Items(i) == item);
  ShowCommand(PlainCaption(item->Caption()));
}

void TMenuDemoForm::CascadeClick(TObject* sender) {
  SendMessageW(ClientHandle(), WM_MDICASCADE, 0, 0);
  CommandClick(sender);
}

void TMenuDemoForm::TileClick(TObject* sender) {
  SendMessageW(ClientHandle(), WM_MDITILE, MDITILE_VERTICAL, 0);
  CommandClick(sender);
}

void TMenuDemoForm::ExitClick(TObject*) { Close(); }

void TMenuDemoForm::ShowCommand(const std::wstring& text) {
  SetCaption(std::wstring(kTitle) + L" - " + text);
}

} // namespace trelvix
