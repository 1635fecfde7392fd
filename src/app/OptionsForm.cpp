#include "app/OptionsForm.h"

#include "app/LauncherSettings.h"
#include "app/MainFormHotkey.h"
#include "app/TrayLaunchRule.h"
#include "dialogs/LinkLabel.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/HotKey.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"
#include "ui/controls/OpenDialog.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/TabSheet.h"
#include "ui/forms/FormReader.h"

#include <optional>

namespace trelvix {

TOptions* Options = nullptr;

namespace {

constexpr wchar_t kProgramFilter[] = L"Program files (*.exe)|*.exe|All Files (*.*)|*.*";

// Which radio button stands for which setting code.
struct CodeButton {
  std::wstring_view Code;
  TRadioButton* TOptions::*Button;
};
constexpr CodeButton kWindowStates[] = {
    {L"0", &TOptions::Normal}, {L"1", &TOptions::Maximized}, {L"2", &TOptions::Minimized}};
constexpr CodeButton kTriggers[] = {{kSingleClickCode, &TOptions::Single},
                                    {kDoubleClickCode, &TOptions::Double}};

// Checks the button of code; a code of no button leaves the group as it is.
template <size_t N>
void SelectCode(TOptions& form, const CodeButton (&group)[N], std::wstring_view code) {
  for (const CodeButton& entry : group)
    if (entry.Code == code) {
      (form.*entry.Button)->SetChecked(true);
      return;
    }
}

// The code of the first checked button, or none.
template <size_t N>
std::optional<std::wstring> CheckedCode(const TOptions& form, const CodeButton (&group)[N]) {
  for (const CodeButton& entry : group)
    if ((form.*entry.Button)->Checked()) return std::wstring(entry.Code);
  return std::nullopt;
}

template <class T>
void Bind(TForm& form, T*& field, std::wstring_view name, std::wstring_view className) {
  field = dynamic_cast<T*>(form.FindComponent(name));
  if (!field)
    throw EReadError(L"The form " + std::wstring(form.ClassName()) + L" has no " +
                     std::wstring(className) + L" named '" + std::wstring(name) + L"'");
}

} // namespace

TNotifyEvent TOptions::FindMethod(std::wstring_view name) {
  struct Method {
    std::wstring_view Name;
    void (TOptions::*Handler)(TObject*);
  };
  static constexpr Method kMethods[] = {
      {L"FormShow", &TOptions::FormShow},         {L"OkClick", &TOptions::OkClick},
      {L"CancelClick", &TOptions::CancelClick},   {L"FindClick", &TOptions::FindClick},
      {L"Button1Click", &TOptions::Button1Click},
  };
  for (const Method& method : kMethods)
    if (method.Name == name)
      return [this, handler = method.Handler](TObject* sender) { (this->*handler)(sender); };
  return TForm::FindMethod(name);
}

void TOptions::Loaded() {
  TForm::Loaded();
  Bind(*this, PageControl1, L"PageControl1", L"TPageControl");
  Bind(*this, General, L"General", L"TTabSheet");
  Bind(*this, Label1, L"Label1", L"TLabel");
  Bind(*this, Edit1, L"Edit1", L"TEdit");
  Bind(*this, Cancel, L"Cancel", L"TButton");
  Bind(*this, Ok, L"Ok", L"TButton");
  Bind(*this, Launch, L"Launch", L"TGroupBox");
  Bind(*this, Single, L"Single", L"TRadioButton");
  Bind(*this, Double, L"Double", L"TRadioButton");
  Bind(*this, AppShow, L"AppShow", L"TGroupBox");
  Bind(*this, Normal, L"Normal", L"TRadioButton");
  Bind(*this, Maximized, L"Maximized", L"TRadioButton");
  Bind(*this, Minimized, L"Minimized", L"TRadioButton");
  Bind(*this, Find, L"Find", L"TButton");
  Bind(*this, Label4, L"Label4", L"TLabel");
  Bind(*this, HotKey1, L"HotKey1", L"THotKey");
  Bind(*this, HotkeyState, L"HotkeyState", L"TLabel");
  Bind(*this, About, L"About", L"TTabSheet");
  Bind(*this, Label2, L"Label2", L"TLabel");
  Bind(*this, Label3, L"Label3", L"TLabel");
  Bind(*this, Label5, L"Label5", L"TLabel");
  Bind(*this, Label6, L"Label6", L"TLabel");
  Bind(*this, LinkLabel1, L"LinkLabel1", L"TLinkLabel");
  Bind(*this, LinkLabel2, L"LinkLabel2", L"TLinkLabel");
  Bind(*this, Image1, L"Image1", L"TImage");
  Bind(*this, Label7, L"Label7", L"TLabel");
  Bind(*this, Button1, L"Button1", L"TButton");
  Bind(*this, OpenDialog1, L"OpenDialog1", L"TOpenDialog");
}

void TOptions::FormShow(TObject*) {
  Edit1->SetText(LauncherSettings.AppName);
  SelectCode(*this, kWindowStates, LauncherSettings.AppShow);
  SelectCode(*this, kTriggers, LauncherSettings.AppLaunch);
  shownHotkey_ = LauncherSettings.MenuHotkey;
  HotKey1->SetHotKey(ControlValueOf(shownHotkey_));
  HotkeyState->SetCaption(MainFormHotkeyProblem());
}

void TOptions::OkClick(TObject*) {
  LauncherSettings.Save(Edit1->Text(), CheckedCode(*this, kWindowStates),
                        CheckedCode(*this, kTriggers));
  const WORD typed = HotKey1->HotKey();
  LauncherSettings.SaveHotkey(typed == ControlValueOf(shownHotkey_) ? shownHotkey_
                                                                    : HotkeyOfControlValue(typed));
  if (const std::optional<std::wstring> problem =
          ApplyMainFormHotkey(LauncherSettings.MenuHotkey)) {
    HotkeyState->SetCaption(*problem);
    if (!problem->empty()) return;
  }
  Close();
}

void TOptions::CancelClick(TObject*) { Close(); }

void TOptions::FindClick(TObject*) {
  OpenDialog1->SetFilter(kProgramFilter);
  if (!OpenDialog1->Execute()) return;
  Edit1->SetText(OpenDialog1->FileName());
  LauncherSettings.AppName = OpenDialog1->FileName();
}

void TOptions::Button1Click(TObject*) { Close(); }

} // namespace trelvix
