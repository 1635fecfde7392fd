#include "app/MainForm.h"

namespace trelvix {

TForm1* Form1 = nullptr;

TNotifyEvent TForm1::FindMethod(std::wstring_view name) {
  struct Method {
    std::wstring_view Name;
    void (TForm1::*Handler)(TObject*);
  };
  static constexpr Method kMethods[] = {
      {L"FormCreate", &TForm1::FormCreate},
  };
  for (const Method& method : kMethods)
    if (method.Name == name) return [this, handler = method.Handler](TObject* sender) { (this->*handler)(sender); };
  return TForm::FindMethod(name);
}

void TForm1::FormCreate(TObject*) {}

} // namespace trelvix
