// The Folders page of the options dialog: the listed folders from the
// settings, Add through a stand-in for the folder picker, Remove and the
// moves with their buttons' states, the check box, the keyboard, Ok and
// Cancel as the registry sees them, and the page at another scale.
#include "OptionsFixture.h"
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/LauncherSettings.h"
#include "app/OptionsForm.h"
#include "ui/buttons/Button.h"
#include "ui/buttons/CheckBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListView.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/TabSheet.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/graphics/Dpi.h"
#include "ui/system/Registry.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::ScratchRegistry;

// What a stand-in for the folder picker saw, and what it answers.
struct PickerScript {
  std::vector<TFolderDialog::TPick> Answers; // one per call, in order
  int Calls = 0;
  HWND SeenOwner = nullptr;
  std::wstring SeenTitle;
  std::wstring SeenStart;
};

class OptionsFoldersTest : public test::OptionsFixture {
protected:
  void SetUp() override {
    OptionsFixture::SetUp();
    SetEnvironmentVariableW(L"TRELVIX_TEST_HOME", L"C:\\users\\ann");
    UseScriptedPicker();
  }
  // The form's folder picker answers from script_.
  void UseScriptedPicker() {
    options_->FolderDialog1->FileDialogCall = [this](HWND owner, const std::wstring& title,
                                                     const std::wstring& start) {
      script_.SeenOwner = owner;
      script_.SeenTitle = title;
      script_.SeenStart = start;
      const size_t call = static_cast<size_t>(script_.Calls++);
      return call < script_.Answers.size() ? script_.Answers[call] : TFolderDialog::TPick{};
    };
    options_->FolderDialog1->FolderBrowserCall = [](HWND, const std::wstring&,
                                                    const std::wstring&) {
      ADD_FAILURE() << "the folder browser was asked while the file dialog answered";
      return TFolderDialog::TPick{};
    };
  }

  // Opens the dialog on the General page and turns to the Folders page with
  // the keyboard.
  void OpenFolders() {
    options_->PageControl1->SetActivePage(options_->General);
    Open();
    KeyDown(VK_TAB, {VK_CONTROL});
    ASSERT_EQ(options_->PageControl1->ActivePage(), options_->Folders);
  }
  void Pick(const std::wstring& path) {
    script_.Answers.push_back({TFolderDialog::TOutcome::Picked, path});
  }

  // The rows as the list view's window shows them: name and path.
  std::vector<std::pair<std::wstring, std::wstring>> Rows() const {
    const HWND list = options_->FolderList->Handle();
    std::vector<std::pair<std::wstring, std::wstring>> rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      std::wstring texts[2];
      for (int column = 0; column < 2; ++column) {
        wchar_t buffer[1024] = {};
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = buffer;
        item.cchTextMax = 1024;
        SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        texts[column] = buffer;
      }
      rows.emplace_back(texts[0], texts[1]);
    }
    return rows;
  }
  int Selected() const {
    return static_cast<int>(SendMessageW(options_->FolderList->Handle(), LVM_GETNEXTITEM,
                                         static_cast<WPARAM>(-1), LVNI_SELECTED));
  }
  // Remove, Move up and Move down: which of them can be pressed.
  std::vector<bool> ButtonsEnabled() const {
    return {IsWindowEnabled(options_->RemoveFolder->Handle()) != FALSE,
            IsWindowEnabled(options_->MoveUp->Handle()) != FALSE,
            IsWindowEnabled(options_->MoveDown->Handle()) != FALSE};
  }
  static std::optional<std::wstring> StoredFolder(const wchar_t* place) {
    return ScratchRegistry::GetString(kListedFoldersKey, place);
  }
  static std::vector<ListedFolder> Picked(std::initializer_list<const wchar_t*> paths) {
    std::vector<ListedFolder> folders;
    for (const wchar_t* path : paths) folders.push_back(ListedFolder::Picked(path));
    return folders;
  }

  PickerScript script_;
};

using Row = std::pair<std::wstring, std::wstring>;

TEST_F(OptionsFoldersTest, ThePageListsTheStoredFoldersWithTheirPictureNameAndPath) {
  LauncherSettings.Folders = {
      ListedFolder::Picked(L"C:\\Servers"),
      {L"C:\\users\\ann\\Downloads", L"%TRELVIX_TEST_HOME%\\Downloads", true},
      ListedFolder::Picked(L"E:\\")};
  LauncherSettings.ShowDesktop = false;
  OpenFolders();
  EXPECT_EQ(Rows(), (std::vector<Row>{{L"Servers", L"C:\\Servers"},
                                      {L"Downloads", L"C:\\users\\ann\\Downloads"},
                                      {L"E:", L"E:\\"}}));
  // Each row has the folder picture of the row's size (the small icon's).
  const HWND list = options_->FolderList->Handle();
  const auto images =
      reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
  ASSERT_NE(images, nullptr);
  ASSERT_GE(ImageList_GetImageCount(images), 1);
  int width = 0, height = 0;
  ImageList_GetIconSize(images, &width, &height);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  for (int row = 0; row < 3; ++row) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.iImage, 0) << row;
  }
  EXPECT_FALSE(options_->ShowDesktop->Checked());
  // The first row is selected, so the keyboard starts there.
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(FocusedControl(), options_->FolderList);
  EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{true, false, true}));
}

TEST_F(OptionsFoldersTest, WithNothingListedOnlyAddCanBePressedAndTheDesktopShows) {
  OpenFolders();
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(options_->ShowDesktop->Checked());
  EXPECT_TRUE(IsWindowEnabled(options_->AddFolder->Handle()));
  EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{false, false, false}));
}

TEST_F(OptionsFoldersTest, AddListsThePickedFolderLastAndOneListedAlreadyIsOnlySelected) {
  LauncherSettings.Folders = Picked({L"C:\\Servers", L"D:\\Tools"});
  OpenFolders();
  Pick(L"F:\\Projects");
  Press(options_->AddFolder);
  ASSERT_EQ(script_.Calls, 1);
  EXPECT_EQ(script_.SeenOwner, options_->Handle());
  EXPECT_EQ(script_.SeenTitle, L"Choose a folder to list in the tray menu");
  EXPECT_EQ(Rows().back(), (Row{L"Projects", L"F:\\Projects"}));
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(FocusedControl(), options_->FolderList);

  // The same folder written otherwise (case, a trailing "\") is not listed twice.
  Pick(L"c:\\servers\\");
  Press(options_->AddFolder);
  EXPECT_EQ(script_.SeenStart, L"F:\\Projects"); // the picker starts at the last pick
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_EQ(Selected(), 0);

  // A cancelled picker changes nothing.
  Press(options_->AddFolder);
  EXPECT_EQ(script_.Calls, 3);
  EXPECT_EQ(options_->ShownFolders(), Picked({L"C:\\Servers", L"D:\\Tools", L"F:\\Projects"}));
  EXPECT_EQ(Selected(), 0);
  // Nothing is stored before Ok.
  EXPECT_FALSE(ScratchRegistry::KeyExists(kListedFoldersKey));
  EXPECT_EQ(LauncherSettings.Folders, Picked({L"C:\\Servers", L"D:\\Tools"}));
}

struct EditCase {
  const char* What;
  int Select;                       // the row selected first
  std::vector<const wchar_t*> Keys; // presses: "Remove", "Up", "Down", "Delete" (the key)
  std::vector<std::wstring> Names;  // the rows afterwards
  int Selected;
  std::vector<bool> Enabled; // Remove, Move up, Move down
};

TEST_F(OptionsFoldersTest, RemoveAndTheMovesChangeTheListAndTheButtonsFollowTheSelection) {
  const std::vector<EditCase> cases = {
      {"the first moves down twice",
       0,
       {L"Down", L"Down"},
       {L"B", L"C", L"A"},
       2,
       {true, true, false}},
      {"the last moves up", 2, {L"Up"}, {L"A", L"C", L"B"}, 1, {true, true, true}},
      {"the middle one moves up to the top",
       1,
       {L"Up"},
       {L"B", L"A", L"C"},
       0,
       {true, false, true}},
      {"removing the middle one selects the next",
       1,
       {L"Remove"},
       {L"A", L"C"},
       1,
       {true, true, false}},
      {"removing the last selects the one before",
       2,
       {L"Remove"},
       {L"A", L"B"},
       1,
       {true, true, false}},
      {"Delete in the list removes", 0, {L"Delete"}, {L"B", L"C"}, 0, {true, false, true}},
      {"removing all leaves nothing to press",
       0,
       {L"Remove", L"Remove", L"Remove"},
       {},
       -1,
       {false, false, false}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.What);
    options_->Hide();
    LauncherSettings.Folders = Picked({L"C:\\A", L"C:\\B", L"C:\\C"});
    OpenFolders();
    options_->FolderList->SetItemIndex(c.Select);
    for (const wchar_t* key : c.Keys) {
      const std::wstring name = key;
      if (name == L"Delete") {
        options_->FolderList->SetFocus();
        KeyDown(VK_DELETE);
      } else {
        Press(name == L"Remove" ? options_->RemoveFolder
              : name == L"Up"   ? options_->MoveUp
                                : options_->MoveDown);
      }
    }
    std::vector<std::wstring> names;
    for (const Row& row : Rows()) names.push_back(row.first);
    EXPECT_EQ(names, c.Names);
    EXPECT_EQ(Selected(), c.Selected);
    EXPECT_EQ(ButtonsEnabled(), c.Enabled);
    // The focus never stays on a button that went grey.
    const HWND focus = GetFocus();
    EXPECT_TRUE(focus && IsWindowEnabled(focus) && IsChild(options_->Handle(), focus));
  }
}

TEST_F(OptionsFoldersTest, TheKeyboardReachesEverythingOnThePage) {
  LauncherSettings.Folders = Picked({L"C:\\A", L"C:\\B"});
  OpenFolders();
  EXPECT_EQ(FocusedControl(), options_->FolderList);
  // The arrow keys move the selection, and the buttons follow.
  KeyDown(VK_DOWN);
  EXPECT_EQ(Selected(), 1);
  EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{true, true, false}));
  KeyDown(VK_UP);
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(ButtonsEnabled(), (std::vector<bool>{true, false, true}));
  // Tab goes round the page in its order.
  const std::vector<TWinControl*> order = {
      options_->ShowDesktop, options_->AddFolder,     options_->RemoveFolder, options_->MoveDown,
      options_->FoldersOk,   options_->FoldersCancel, options_->FolderList};
  for (TWinControl* next : order) {
    EXPECT_TRUE(KeyDown(VK_TAB));
    EXPECT_EQ(FocusedControl(), next) << ::testing::PrintToString(next->Name());
  }
  // The access keys: Alt+D moves down, Alt+U up, Alt+S turns the check box,
  // Alt+A picks a folder, Alt+R removes.
  Key(WM_SYSCHAR, 'd');
  EXPECT_EQ(options_->ShownFolders(), Picked({L"C:\\B", L"C:\\A"}));
  Key(WM_SYSCHAR, 'u');
  EXPECT_EQ(options_->ShownFolders(), Picked({L"C:\\A", L"C:\\B"}));
  Key(WM_SYSCHAR, 's');
  EXPECT_FALSE(options_->ShowDesktop->Checked());
  Pick(L"C:\\New");
  Key(WM_SYSCHAR, 'a');
  EXPECT_EQ(options_->ShownFolders(), Picked({L"C:\\A", L"C:\\B", L"C:\\New"}));
  Key(WM_SYSCHAR, 'r');
  EXPECT_EQ(options_->ShownFolders(), Picked({L"C:\\A", L"C:\\B"}));
  // Enter in the list presses Ok, which stores and hides.
  options_->FolderList->SetFocus();
  KeyDown(VK_RETURN);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(StoredFolder(L"2"), L"C:\\B");
  EXPECT_EQ(ScratchRegistry::GetString(kLauncherSettingsKey, L"ShowDesktop"), L"0");
}

TEST_F(OptionsFoldersTest, OkStoresTheListAndTheCheckBoxWithTheGeneralPage) {
  LauncherSettings.Folders = {
      ListedFolder::Picked(L"C:\\Servers"),
      {L"C:\\users\\ann\\Downloads", L"%TRELVIX_TEST_HOME%\\Downloads", true},
      ListedFolder::Picked(L"D:\\Old")};
  OpenFolders();
  options_->Edit1->SetText(L"C:\\Tools\\app.exe");
  options_->FolderList->SetItemIndex(2);
  Press(options_->RemoveFolder);
  Pick(L"E:\\New");
  Press(options_->AddFolder);
  Press(options_->MoveUp);
  Press(options_->ShowDesktop);
  Press(options_->FoldersOk);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(test::ReportedErrors().empty());
  // In the registry as read back at the next start: places 1..N, each as it
  // was stored (the reference kept, with its type).
  EXPECT_EQ(StoredFolder(L"1"), L"C:\\Servers");
  EXPECT_EQ(StoredFolder(L"2"), L"E:\\New");
  EXPECT_EQ(StoredFolder(L"3"), L"%TRELVIX_TEST_HOME%\\Downloads");
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(ScratchRegistry::GetRaw(kListedFoldersKey, L"3", type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
  ASSERT_TRUE(ScratchRegistry::GetRaw(kListedFoldersKey, L"2", type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(StoredFolder(L"4"), std::nullopt);
  EXPECT_EQ(ScratchRegistry::GetString(kLauncherSettingsKey, L"ShowDesktop"), L"0");
  EXPECT_EQ(ScratchRegistry::GetString(kLauncherSettingsKey, L"AppName"), L"C:\\Tools\\app.exe");
  TLauncherSettings read;
  EXPECT_EQ(read.LoadFolders(), L"");
  EXPECT_EQ(read.Folders, LauncherSettings.Folders);
  EXPECT_FALSE(LauncherSettings.ShowDesktop);
  ASSERT_EQ(LauncherSettings.Folders.size(), 3u);
  EXPECT_EQ(LauncherSettings.Folders[1], ListedFolder::Picked(L"E:\\New"));
}

TEST_F(OptionsFoldersTest, CancelStoresNothingAndTheNextShowingListsTheSettingsAgain) {
  LauncherSettings.Folders = Picked({L"C:\\A", L"C:\\B"});
  OpenFolders();
  Press(options_->RemoveFolder);
  Pick(L"C:\\New");
  Press(options_->AddFolder);
  Press(options_->ShowDesktop);
  KeyDown(VK_ESCAPE);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(ScratchRegistry::KeyExists(kLauncherSettingsKey));
  EXPECT_EQ(LauncherSettings.Folders, Picked({L"C:\\A", L"C:\\B"}));
  EXPECT_TRUE(LauncherSettings.ShowDesktop);
  Open();
  EXPECT_EQ(options_->PageControl1->ActivePage(), options_->Folders);
  EXPECT_EQ(Rows(), (std::vector<Row>{{L"A", L"C:\\A"}, {L"B", L"C:\\B"}}));
  EXPECT_TRUE(options_->ShowDesktop->Checked());
  Press(options_->FoldersCancel);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(ScratchRegistry::KeyExists(kLauncherSettingsKey));
}

TEST_F(OptionsFoldersTest, ARefusedWriteIsReportedAndTheDialogStaysWithTheList) {
  LauncherSettings.WriteValue = [](TRegistry& registry, const std::wstring& name,
                                   const std::wstring& value) {
    if (name == L"2") throw Exception(FormatMessageText(L"Failed to set data for '%s'", name));
    registry.WriteString(name, value);
  };
  OpenFolders();
  Pick(L"C:\\A");
  Press(options_->AddFolder);
  Pick(L"C:\\B");
  Press(options_->AddFolder);
  Press(options_->FoldersOk);
  EXPECT_EQ(test::ReportedErrors(), (std::vector<std::wstring>{L"Failed to set data for '2'"}));
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(LauncherSettings.Folders.empty());
  EXPECT_EQ(options_->ShownFolders(), Picked({L"C:\\A", L"C:\\B"}));
  // Once the write goes through, Ok stores and hides.
  LauncherSettings.WriteValue = nullptr;
  Press(options_->FoldersOk);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(StoredFolder(L"2"), L"C:\\B");
}

// Made at 144 dpi, the page keeps its layout one and a half times as large:
// every control inside the page, none over another, the rows' pictures and
// the name column scaled.
TEST_F(OptionsFoldersTest, AtAnotherScaleThePageKeepsItsControlsInsideAndApart) {
  for (const UINT dpi : {120u, 144u, 192u}) {
    SCOPED_TRACE(dpi);
    options_.reset(new TOptions(Application));
    options_->ReadForm();
    options_->ScaleTo(dpi);
    UseScriptedPicker();
    LauncherSettings.Folders = Picked({L"C:\\A"});
    OpenFolders();
    const HWND page = options_->Folders->Handle();
    RECT area{};
    GetClientRect(page, &area);
    std::vector<RECT> placed;
    for (TWinControl* control : options_->Folders->TabList()) {
      SCOPED_TRACE(::testing::PrintToString(control->Name()));
      RECT rect{};
      GetWindowRect(control->Handle(), &rect);
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
      EXPECT_GE(rect.left, 0);
      EXPECT_GE(rect.top, 0);
      EXPECT_LE(rect.right, area.right);
      EXPECT_LE(rect.bottom, area.bottom);
      for (const RECT& other : placed) {
        RECT overlap{};
        EXPECT_FALSE(IntersectRect(&overlap, &rect, &other));
      }
      placed.push_back(rect);
    }
    EXPECT_EQ(placed.size(), 8u);
    const HWND list = options_->FolderList->Handle();
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), ScaleToDpi(80, dpi));
    int width = 0, height = 0;
    ImageList_GetIconSize(
        reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), &width,
        &height);
    EXPECT_EQ(width, ScaleToDpi(16, dpi));
    // The path column takes the rest of the row.
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0) +
                  SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0),
              client.right);
  }
}

} // namespace
} // namespace trelvix
