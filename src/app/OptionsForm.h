#pragma once
#include "app/Hotkey.h"
#include "app/ListedFolder.h"
#include "ui/forms/Form.h"
#include "ui/graphics/ImageList.h"

#include <optional>
#include <vector>

namespace trelvix {

class TButton;
class TCheckBox;
class TEdit;
class TFolderDialog;
class TGroupBox;
class THotKey;
class TImage;
class TLabel;
class TLinkLabel;
class TListView;
class TOpenDialog;
class TPageControl;
class TRadioButton;
class TTabSheet;

// The options dialog: created hidden at start-up, shown on demand and reused
// for the life of the process. Its General page edits the launcher settings
// (the application, its window state and the click that starts it), its
// Folders page the folders the tray menu lists and whether it shows the
// Desktop's entries, its About page shows the product, its version and the
// maker's links. Ok and Cancel do the same on every page.
class TOptions : public TForm {
public:
  explicit TOptions(TComponent* owner) : TForm(owner) {}
  std::wstring_view ClassName() const override { return L"TOptions"; }

  TNotifyEvent FindMethod(std::wstring_view name) override;

  // Each showing: the controls from the settings, and why the hotkey does
  // not work if it does not. A code that matches no button leaves that group
  // as it was.
  void FormShow(TObject* sender);
  // Stores and applies the settings, then hides; a failed write is reported
  // and leaves the dialog open, and so does a hotkey that cannot be
  // registered (the reason shows on the page). The hotkey field has no Win
  // key: while it still shows what the showing gave it, the stored hotkey
  // stays as it is.
  void OkClick(TObject* sender);
  void CancelClick(TObject* sender);
  // Browses for the application; a confirmed file is the application from now
  // on, stored only by Ok.
  void FindClick(TObject* sender);
  void Button1Click(TObject* sender);
  // The Folders page: a folder picked with the system's folder dialog is
  // listed last and selected (one listed already is only selected); the
  // selected one is removed, or moved one place. Stored only by Ok.
  void AddFolderClick(TObject* sender);
  void RemoveFolderClick(TObject* sender);
  void MoveUpClick(TObject* sender);
  void MoveDownClick(TObject* sender);

  // The components, found by name once the description is read.
  TPageControl* PageControl1 = nullptr;
  TTabSheet* General = nullptr;
  TLabel* Label1 = nullptr;
  TEdit* Edit1 = nullptr;
  TButton* Cancel = nullptr;
  TButton* Ok = nullptr;
  TGroupBox* Launch = nullptr;
  TRadioButton* Single = nullptr;
  TRadioButton* Double = nullptr;
  TGroupBox* AppShow = nullptr;
  TRadioButton* Normal = nullptr;
  TRadioButton* Maximized = nullptr;
  TRadioButton* Minimized = nullptr;
  TButton* Find = nullptr;
  TLabel* Label4 = nullptr;
  THotKey* HotKey1 = nullptr;
  TLabel* HotkeyState = nullptr; // why there is no hotkey, when there is a reason
  TTabSheet* Folders = nullptr;
  TListView* FolderList = nullptr;
  TCheckBox* ShowDesktop = nullptr;
  TButton* AddFolder = nullptr;
  TButton* RemoveFolder = nullptr;
  TButton* MoveUp = nullptr;
  TButton* MoveDown = nullptr;
  TButton* FoldersOk = nullptr;
  TButton* FoldersCancel = nullptr;
  TTabSheet* About = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;
  TLabel* Label5 = nullptr;
  TLabel* Label6 = nullptr;
  TLinkLabel* LinkLabel1 = nullptr;
  TLinkLabel* LinkLabel2 = nullptr;
  TImage* Image1 = nullptr;
  TLabel* Label7 = nullptr;
  TButton* Button1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TFolderDialog* FolderDialog1 = nullptr;

  // The folders as the Folders page lists them now.
  const std::vector<ListedFolder>& ShownFolders() const { return folders_; }

  void Loaded() override;

private:
  // Lists folders_ with the row selected (-1 for none) and sets the buttons.
  void ShowFolders(int selected);
  void UpdateFolderButtons();
  void MoveFolder(int by);
  void FolderListKeyDown(WORD key);

  std::optional<Hotkey> shownHotkey_;      // what the last showing put in HotKey1
  std::vector<ListedFolder> folders_;      // the Folders page's list, until Ok stores it
  TComponentPtr<TImageList> folderImages_; // the rows' pictures
};

extern TOptions* Options;

} // namespace trelvix
