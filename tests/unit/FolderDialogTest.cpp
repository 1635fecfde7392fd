// The folder picker: the file dialog in folder mode first, the folder browser
// only where that cannot be made; and the real file dialog of this system,
// driven as a user would (a name typed into its field, then Open).
#include "ui/dialogs/FolderDialog.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvix {
namespace {

using TOutcome = TFolderDialog::TOutcome;
using TPick = TFolderDialog::TPick;

struct FallbackCase {
  const char* What;
  TPick FileDialog;
  bool BrowserAsked;
  bool Chosen;
  std::wstring Path; // afterwards
};

TEST(FolderDialog, TheFolderBrowserIsAskedOnlyWhereTheFileDialogCannotBeMade) {
  const std::vector<FallbackCase> cases = {
      {"picked in the file dialog", {TOutcome::Picked, L"D:\\Tools"}, false, true, L"D:\\Tools"},
      {"cancelled in the file dialog", {TOutcome::Cancelled}, false, false, L"C:\\Start"},
      {"no file dialog", {TOutcome::Unavailable}, true, true, L"E:\\Browsed"},
  };
  for (const FallbackCase& c : cases) {
    SCOPED_TRACE(c.What);
    TComponentPtr<TFolderDialog> dialog(new TFolderDialog(nullptr));
    dialog->SetTitle(L"Pick one");
    dialog->SetPath(L"C:\\Start");
    std::vector<std::wstring> asked;
    dialog->FileDialogCall = [&](HWND, const std::wstring& title, const std::wstring& start) {
      asked.push_back(L"file dialog: " + title + L" at " + start);
      return c.FileDialog;
    };
    dialog->FolderBrowserCall = [&](HWND, const std::wstring& title, const std::wstring& start) {
      asked.push_back(L"browser: " + title + L" at " + start);
      return TPick{TOutcome::Picked, L"E:\\Browsed"};
    };
    EXPECT_EQ(dialog->Execute(), c.Chosen);
    EXPECT_EQ(dialog->Path(), c.Path);
    std::vector<std::wstring> expected = {L"file dialog: Pick one at C:\\Start"};
    if (c.BrowserAsked) expected.push_back(L"browser: Pick one at C:\\Start");
    EXPECT_EQ(asked, expected);
  }
}

// The user at the real dialog: what is typed into its name field, then a
// press of its Open button (or Cancel when nothing is to be typed).
struct DialogUser {
  std::wstring Typed;
  bool Cancel = false;
  bool Seen = false;
  std::wstring Title;
};
DialogUser* user = nullptr;

constexpr int kFileNameField = 1152; // the dialog's "File name:" edit box (edt1)

BOOL CALLBACK FindDialog(HWND window, LPARAM found) noexcept {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (IsWindowVisible(window) && std::wstring(name) == L"#32770") {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK ActOnDialog(HWND, UINT, UINT_PTR timer, DWORD) noexcept {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (!dialog || !user) return;
  KillTimer(nullptr, timer);
  user->Seen = true;
  wchar_t title[256] = {};
  GetWindowTextW(dialog, title, 256);
  user->Title = title;
  if (user->Cancel || !GetDlgItem(dialog, kFileNameField)) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  SetDlgItemTextW(dialog, kFileNameField, user->Typed.c_str());
  PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

class RealFolderDialog : public ::testing::Test {
protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    start_ =
        std::wstring(temp) + L"Trelvix picker \u00fc " + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(start_.c_str(), nullptr);
    CreateDirectoryW((start_ + L"\\Tools").c_str(), nullptr);
  }
  void TearDown() override {
    user = nullptr;
    RemoveDirectoryW((start_ + L"\\Tools").c_str());
    RemoveDirectoryW(start_.c_str());
  }
  TPick Run(DialogUser& who) {
    user = &who;
    SetTimer(nullptr, 0, 100, &ActOnDialog);
    return TFolderDialog::ShowFileDialog(nullptr, L"Choose a folder", start_);
  }
  std::wstring start_;
};

TEST_F(RealFolderDialog, ItStartsInTheGivenFolderAndGivesTheFolderTypedIntoItsField) {
  // A name typed alone is taken in the folder the dialog shows: the start.
  DialogUser who{L"Tools"};
  const TPick pick = Run(who);
  ASSERT_TRUE(who.Seen);
  EXPECT_EQ(who.Title, L"Choose a folder");
  EXPECT_EQ(static_cast<int>(pick.Outcome), static_cast<int>(TOutcome::Picked));
  EXPECT_EQ(pick.Path, start_ + L"\\Tools");
}

TEST_F(RealFolderDialog, CancelGivesNothingAndNoFallback) {
  DialogUser who{L"", true};
  const TPick pick = Run(who);
  ASSERT_TRUE(who.Seen);
  EXPECT_EQ(static_cast<int>(pick.Outcome), static_cast<int>(TOutcome::Cancelled));
  EXPECT_EQ(pick.Path, L"");
}

} // namespace
} // namespace trelvix
