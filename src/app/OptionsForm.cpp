/*
 * Runs the options dialog: shows the launcher's settings in controls, lets the user edit them and
 * hands them back for saving. Loading the form ties its fields to the named components and wires
 * the folder list; showing it then fills the controls from LauncherSettings. Folder edits change
 * only the working copy in folders_, and each one redraws the list from that copy. OK saves
 * everything and then applies the hotkey to the main form, whose answer decides whether the dialog
 * closes.
 */
#include "app/OptionsForm.h"

#include "app/LauncherSettings.h"
#include "app/MainFormHotkey.h"
#include "app/TrayLaunchRule.h"
#include "dialogs/LinkLabel.h"
#include "folders/DesktopCaption.h"
#include "ui/buttons/Button.h"
#include "ui/buttons/CheckBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/HotKey.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListView.h"
#include "ui/controls/PageControl.h"
#include "ui/buttons/RadioButton.h"
#include "ui/controls/TabSheet.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/OpenDialog.h"
#include "ui/forms/FormReader.h"
#include "ui/graphics/Dpi.h"
#include "ui/system/AssociatedIcon.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace trelvix {

// TForm1::ShowOptions does nothing while this is null.
TOptions* Options = nullptr;

namespace {

// Pairs of description and pattern, separated by bars: the first pair offers *.exe, the second
// every file.
constexpr wchar_t kProgramFilter[] = L"Program files (*.exe)|*.exe|All Files (*.*)|*.*";

// Which radio button stands for which setting code.
struct CodeButton {
  std::wstring_view Code;
  // A pointer to member, so that the tables can be constants: the button itself is looked up in
  // the form passed in, which must have been through Loaded.
  TRadioButton* TOptions::*Button;
};
constexpr CodeButton kWindowStates[] = {
    {L"0", &TOptions::Normal}, {L"1", &TOptions::Maximized}, {L"2", &TOptions::Minimized}};
// The same codes TForm1 passes to TrayLaunch for a single and a double click on the tray icon.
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

// Sets field to the component called name. The cast gives null both for a missing component and
// for one of another class, so either raises the same error, and className serves only its text.
template <class T>
void Bind(TForm& form, T*& field, std::wstring_view name, std::wstring_view className) {
  field = dynamic_cast<T*>(form.FindComponent(name));
  if (!field)
    throw EReadError(L"The form " + std::wstring(form.ClassName()) + L" has no " +
                     std::wstring(className) + L" named '" + std::wstring(name) + L"'");
}

} // namespace

// Turns a handler's name into a callable bound to this form. The comparison is exact, case
// included, and a name not in the table goes on to TForm. The callable holds a bare this, so it
// must not be called after the form is gone.
TNotifyEvent TOptions::FindMethod(std::wstring_view name) {
  struct Method {
    std::wstring_view Name;
    void (TOptions::*Handler)(TObject*);
  };
  static constexpr Method kMethods[] = {
      {L"FormShow", &TOptions::FormShow},
      {L"OkClick", &TOptions::OkClick},
      {L"CancelClick", &TOptions::CancelClick},
      {L"FindClick", &TOptions::FindClick},
      {L"Button1Click", &TOptions::Button1Click},
      {L"AddFolderClick", &TOptions::AddFolderClick},
      {L"RemoveFolderClick", &TOptions::RemoveFolderClick},
      {L"MoveUpClick", &TOptions::MoveUpClick},
      {L"MoveDownClick", &TOptions::MoveDownClick},
  };
  for (const Method& method : kMethods)
    if (method.Name == name)
      return [this, handler = method.Handler](TObject* sender) { (this->*handler)(sender); };
  return TForm::FindMethod(name);
}

// The base class runs first, then every field is bound. A Bind that fails throws and ends the
// loading there, which is why the other methods use the fields without testing them for null.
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
  Bind(*this, Folders, L"Folders", L"TTabSheet");
  Bind(*this, FolderList, L"FolderList", L"TListView");
  Bind(*this, ShowDesktop, L"ShowDesktop", L"TCheckBox");
  Bind(*this, AddFolder, L"AddFolder", L"TButton");
  Bind(*this, RemoveFolder, L"RemoveFolder", L"TButton");
  Bind(*this, MoveUp, L"MoveUp", L"TButton");
  Bind(*this, MoveDown, L"MoveDown", L"TButton");
  Bind(*this, FoldersOk, L"FoldersOk", L"TButton");
  Bind(*this, FoldersCancel, L"FoldersCancel", L"TButton");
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
  Bind(*this, FolderDialog1, L"FolderDialog1", L"TFolderDialog");
  // Created without an owner and held by folderImages_; an existing list is kept.
  if (!folderImages_) folderImages_.reset(new TImageList(nullptr));
  FolderList->SetSmallImages(folderImages_.get());
  FolderList->OnChange = [this](TObject*) { UpdateFolderButtons(); };
  FolderList->OnKeyDown = [this](TObject*, WORD key) { FolderListKeyDown(key); };
  UpdateFolderButtons();
}

// Takes a fresh copy of the settings at each showing. shownHotkey_ remembers what the hotkey
// control was given, so that OkClick can tell whether the user changed it.
void TOptions::FormShow(TObject*) {
  Edit1->SetText(LauncherSettings.AppName);
  SelectCode(*this, kWindowStates, LauncherSettings.AppShow);
  SelectCode(*this, kTriggers, LauncherSettings.AppLaunch);
  shownHotkey_ = LauncherSettings.MenuHotkey;
  HotKey1->SetHotKey(ControlValueOf(shownHotkey_));
  HotkeyState->SetCaption(MainFormHotkeyProblem());
  folders_ = LauncherSettings.Folders;
  ShowDesktop->SetChecked(LauncherSettings.ShowDesktop);
  // Selects the first folder, or no row (-1) when the list is empty.
  ShowFolders(folders_.empty() ? -1 : 0);
}

void TOptions::OkClick(TObject*) {
  LauncherSettings.Save(Edit1->Text(), CheckedCode(*this, kWindowStates),
                        CheckedCode(*this, kTriggers));
  const WORD typed = HotKey1->HotKey();
  // An untouched control gives back the hotkey exactly as it was loaded, rather than one converted
  // to the control's WORD and back.
  LauncherSettings.SaveHotkey(typed == ControlValueOf(shownHotkey_) ? shownHotkey_
                                                                    : HotkeyOfControlValue(typed));
  LauncherSettings.SaveFolders(folders_, ShowDesktop->Checked());
  // Comes after the saving, as it reads the hotkey from LauncherSettings. No value means there is
  // no main form, and an empty text means no problem: both close the dialog. Any other text is
  // shown and keeps it open for another choice.
  if (const std::optional<std::wstring> problem =
          ApplyMainFormHotkey(LauncherSettings.MenuHotkey)) {
    HotkeyState->SetCaption(*problem);
    if (!problem->empty()) return;
  }
  Close();
}

// Folder edits not saved are dropped, since FormShow copies the stored list again.
void TOptions::CancelClick(TObject*) { Close(); }

void TOptions::FindClick(TObject*) {
  OpenDialog1->SetFilter(kProgramFilter);
  if (!OpenDialog1->Execute()) return;
  Edit1->SetText(OpenDialog1->FileName());
  LauncherSettings.AppName = OpenDialog1->FileName();
}

void TOptions::Button1Click(TObject*) { Close(); }

// Every row shows the shell's folder picture, found without opening the
// folder: a folder on a share that does not answer must not hold the dialog.
void TOptions::ShowFolders(int selected) {
  const int size = ScaleToDpi(TImageList::kDefaultSize, static_cast<UINT>(PixelsPerInch));
  // The picture is fetched again only when the scaled size has changed or none was obtained
  // before.
  if (folderImages_->Width() != size || folderImages_->Count() == 0) {
    folderImages_->SetWidth(size);
    folderImages_->SetHeight(size);
    folderImages_->Clear();
    if (UniqueHIcon icon = KindIcon(L"folder", FILE_ATTRIBUTE_DIRECTORY))
      folderImages_->AddIcon(icon.get());
    FolderList->SetSmallImages(folderImages_.get());
  }
  // All rows share picture 0; -1 stands for no picture when the shell gave none.
  const int image = folderImages_->Count() > 0 ? 0 : -1;
  std::vector<TListView::Item> rows;
  for (const ListedFolder& folder : folders_)
    rows.push_back({FolderDisplayName(folder.Path), {folder.Path}, image});
  FolderList->SetItems(std::move(rows));
  FolderList->SetItemIndex(selected);
  UpdateFolderButtons();
}

void TOptions::UpdateFolderButtons() {
  const int selected = FolderList->ItemIndex();
  const int count = static_cast<int>(folders_.size());
  // Read before the buttons are disabled, as disabling one may change what Focused reports.
  const bool hadFocus = RemoveFolder->Focused() || MoveUp->Focused() || MoveDown->Focused();
  RemoveFolder->SetEnabled(selected >= 0);
  MoveUp->SetEnabled(selected > 0);
  // With three folders and row 2 selected, 2 + 1 < 3 fails and the button goes grey.
  MoveDown->SetEnabled(selected >= 0 && selected + 1 < count);
  // A button that goes grey while it has the focus would leave the keyboard nowhere.
  if (hadFocus && !(RemoveFolder->Focused() && RemoveFolder->Enabled()) &&
      !(MoveUp->Focused() && MoveUp->Enabled()) && !(MoveDown->Focused() && MoveDown->Enabled()))
    FolderList->SetFocus();
}

void TOptions::AddFolderClick(TObject*) {
  if (!FolderDialog1->Execute()) return;
  const std::wstring& path = FolderDialog1->Path();
  const auto listed = std::find_if(folders_.begin(), folders_.end(), [&](const ListedFolder& f) {
    return SameFolderPath(f.Path, path);
  });
  // Worked out before push_back, which may invalidate the iterator. For a new folder it equals the
  // old size, the index the added row gets; for one already listed it is that row, which is
  // selected instead of added twice.
  const auto place = listed - folders_.begin();
  if (listed == folders_.end()) folders_.push_back(ListedFolder::Picked(path));
  ShowFolders(static_cast<int>(place));
  FolderList->SetFocus();
}

void TOptions::RemoveFolderClick(TObject*) {
  const int selected = FolderList->ItemIndex();
  // The Delete key also leads here, whatever the button's state, so the selection is checked
  // again.
  if (selected < 0 || selected >= static_cast<int>(folders_.size())) return;
  folders_.erase(folders_.begin() + selected);
  // Selects the row that moved up into the gap, or the new last one: removing row 2 of three gives
  // min(2, 1) = 1. Removing the only folder gives -1, no selection.
  ShowFolders(std::min(selected, static_cast<int>(folders_.size()) - 1));
}

void TOptions::MoveUpClick(TObject*) { MoveFolder(-1); }
void TOptions::MoveDownClick(TObject*) { MoveFolder(1); }

void TOptions::MoveFolder(int by) {
  const int selected = FolderList->ItemIndex();
  const int target = selected + by;
  // Selected needs its own test: with no selection (-1) and by = 1 the target would be 0, which
  // looks valid. The target tests stop the first row moving up and the last moving down.
  if (selected < 0 || target < 0 || target >= static_cast<int>(folders_.size())) return;
  std::swap(folders_[selected], folders_[target]);
  // The selection follows the moved folder, so repeated clicks carry it further.
  ShowFolders(target);
}

void TOptions::FolderListKeyDown(WORD key) {
  if (key == VK_DELETE) RemoveFolderClick(FolderList);
}

} // namespace trelvix
