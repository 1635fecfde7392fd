#include "ScratchDesktop.h"
#include "ScratchRegistry.h"
#include "app/DesktopMenu.h"
#include "ui/core/Exception.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using testing::ScratchDesktop;
using testing::ScratchRegistry;

// An icon filled with one colour, with an opaque mask.
UniqueHIcon SolidIcon(COLORREF color) {
  const int size = 16;
  ScopedGetDC screen(nullptr);
  UniqueHBitmap picture(CreateCompatibleBitmap(screen.get(), size, size));
  UniqueHBitmap mask(CreateBitmap(size, size, 1, 1, nullptr));
  {
    UniqueHDC dc(CreateCompatibleDC(screen.get()));
    RECT all{0, 0, size, size};
    {
      ScopedSelectObject select(dc.get(), picture.get());
      UniqueHBrush brush(CreateSolidBrush(color));
      FillRect(dc.get(), &all, brush.get());
    }
    ScopedSelectObject select(dc.get(), mask.get());
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  ICONINFO info{TRUE, 0, 0, mask.get(), picture.get()};
  return UniqueHIcon(CreateIconIndirect(&info));
}

// A colour of its own for every name, far enough apart to tell them apart.
COLORREF ColorOf(const std::wstring& name) {
  unsigned hash = 2166136261u;
  for (wchar_t c : name) hash = (hash ^ c) * 16777619u;
  return RGB(hash & 0xF0, (hash >> 8) & 0xF0, (hash >> 16) & 0xF0);
}

// The colour in the middle of an image of the list.
COLORREF ImageColor(TImageList& images, int index) {
  UniqueHBitmap bitmap;
  if (!images.GetBitmap(index, bitmap)) return CLR_INVALID;
  ScopedGetDC screen(nullptr);
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  ScopedSelectObject select(dc.get(), bitmap.get());
  return GetPixel(dc.get(), images.Width() / 2, images.Height() / 2);
}

std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }

struct ItemView {
  std::wstring Caption, Hint;
  int Tag;
  TMenuBreak Break;
  bool operator==(const ItemView&) const = default;
};

class DesktopMenuTest : public testing::ScratchRegistryTest {
protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    ASSERT_TRUE(desktop_.Ok());
    ASSERT_TRUE(desktop_.Register());
    menu_ = new TPopupMenu(&owner_);
    images_ = new TImageList(&owner_);
    builder_.RowsPerColumn = [this] { return rowsPerColumn_; };
    builder_.IconOf = [this](const std::wstring& path) {
      iconPaths_.push_back(path);
      return SolidIcon(ColorOf(FileNameOf(path)));
    };
  }

  void Rebuild() {
    builder_.Rebuild(*menu_, *images_, &owner_,
                     {[this](TObject* sender) { clicked_.push_back({L"entry", sender}); },
                      [this](TObject* sender) { clicked_.push_back({L"options", sender}); },
                      [this](TObject* sender) { clicked_.push_back({L"exit", sender}); }});
  }

  std::vector<ItemView> Items() const {
    std::vector<ItemView> items;
    for (int i = 0; i < menu_->Items()->Count(); ++i) {
      TMenuItem* item = menu_->Items()->Items(i);
      items.push_back({item->Caption(), item->Hint(), item->Tag(), item->Break()});
    }
    return items;
  }
  TMenuItem* Item(int index) const { return menu_->Items()->Items(index); }
  int EntryCount() const { return menu_->Items()->Count() - 3; }

  void AddFiles(int count) {
    for (int i = 0; i < count; ++i) ASSERT_TRUE(desktop_.AddFile(L"Entry " + std::to_wstring(i) + L".txt"));
  }

  // The fixed tail: separator, "Options", "Exit".
  void ExpectFixedItemsAtEnd() {
    const int count = menu_->Items()->Count();
    ASSERT_GE(count, 3);
    EXPECT_EQ(Items()[count - 3], (ItemView{L"-", L"", 0, mbNone}));
    EXPECT_EQ(Items()[count - 2], (ItemView{L"Options", L"", -2, mbNone}));
    EXPECT_EQ(Items()[count - 1], (ItemView{L"Exit", L"", -2, mbNone}));
  }

  struct Click {
    std::wstring Handler;
    TObject* Sender;
  };

  ScratchDesktop desktop_;
  TComponent owner_{nullptr};
  TPopupMenu* menu_ = nullptr;
  TImageList* images_ = nullptr;
  DesktopMenu builder_;
  int rowsPerColumn_ = 36;
  std::vector<std::wstring> iconPaths_;
  std::vector<Click> clicked_;
};

TEST(DesktopCaption, DoubleampDoublesEveryAmpersandAndNothingElse) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"", L""},           {L"abc", L"abc"},         {L"&", L"&&"},
      {L"a&b", L"a&&b"},    {L"&&", L"&&&&"},         {L"&a&", L"&&a&&"},
      {L"Tom & Jerry", L"Tom && Jerry"}, {L"\u03b1&\u4e2d", L"\u03b1&&\u4e2d"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(doubleamp(text), expected) << text;
}

TEST_F(DesktopMenuTest, CaptionsFollowTheShortcutDashAndAmpersandRules) {
  const std::map<std::wstring, std::wstring> captions = {
      {L"Report.lnk", L"Report"},         {L"Notes.LNK", L"Notes.LNK"},
      {L"My.lnk.txt", L"My.txt"},         {L"a.lnkb.lnk", L"ab.lnk"},
      {L"Budget.xls", L"Budget.xls"},     {L"-Draft.txt", L" -Draft.txt"},
      {L"Tom & Jerry.lnk", L"Tom && Jerry"}, {L".lnk", L""},
  };
  for (const auto& [name, caption] : captions) {
    ASSERT_TRUE(desktop_.AddFile(name)) << name;
    EXPECT_EQ(DesktopCaption(name), caption) << name;
  }
  Rebuild();
  ASSERT_EQ(EntryCount(), static_cast<int>(captions.size()));
  for (int i = 0; i < EntryCount(); ++i) {
    SCOPED_TRACE(Item(i)->Hint());
    ASSERT_TRUE(captions.contains(Item(i)->Hint()));
    EXPECT_EQ(Item(i)->Caption(), captions.at(Item(i)->Hint()));
  }
  ExpectFixedItemsAtEnd();
}

TEST_F(DesktopMenuTest, HintsTagsAndImagesFollowTheListingOrder) {
  const std::vector<std::wstring> names = {L"Report.lnk", L"Budget.xls", L"Tom & Jerry.lnk",
                                           L"notes.txt", L"Tools"};
  for (const auto& name : names) {
    if (name == L"Tools")
      ASSERT_TRUE(desktop_.AddFolder(name));
    else
      ASSERT_TRUE(desktop_.AddFile(name));
  }
  // The listing's own order is the entries' order.
  std::vector<std::wstring> listed;
  WIN32_FIND_DATAW found{};
  HANDLE listing = FindFirstFileW((desktop_.Directory() + L"*.*").c_str(), &found);
  ASSERT_NE(listing, INVALID_HANDLE_VALUE);
  do {
    if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..")
      listed.push_back(found.cFileName);
  } while (FindNextFileW(listing, &found));
  FindClose(listing);

  Rebuild();
  ASSERT_EQ(EntryCount(), static_cast<int>(names.size()));
  EXPECT_EQ(builder_.ListedItemCount(), static_cast<int>(names.size()) + 3);
  EXPECT_EQ(builder_.DesktopDirectory(), desktop_.Directory());
  EXPECT_EQ(images_->Count(), EntryCount());
  std::vector<std::wstring> expectedPaths;
  for (int i = 0; i < EntryCount(); ++i) {
    TMenuItem* item = Item(i);
    EXPECT_EQ(item->Hint(), listed[i]);
    EXPECT_EQ(item->Tag(), i);
    // The image at the tag is the icon looked up for this very entry.
    EXPECT_EQ(ImageColor(*images_, item->Tag()), ColorOf(item->Hint())) << item->Hint();
    expectedPaths.push_back(desktop_.Directory() + listed[i]);
  }
  EXPECT_EQ(iconPaths_, expectedPaths);
  ExpectFixedItemsAtEnd();

  // Each item carries the handler meant for it.
  for (int i = 0; i < menu_->Items()->Count(); ++i) Item(i)->Click();
  ASSERT_EQ(clicked_.size(), names.size() + 2); // the separator has none
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(clicked_[i].Handler, L"entry");
    EXPECT_EQ(clicked_[i].Sender, Item(static_cast<int>(i)));
  }
  EXPECT_EQ(clicked_[names.size()].Handler, L"options");
  EXPECT_EQ(clicked_[names.size() + 1].Handler, L"exit");
  // Items belong to the owner given.
  EXPECT_EQ(Item(0)->Owner(), &owner_);
  EXPECT_EQ(Item(EntryCount())->Owner(), &owner_);
}

TEST_F(DesktopMenuTest, ColumnBreaksFallOnWholeMultiplesOfTheRowsPerColumn) {
  struct Case {
    int Entries;
    int Rows;
    std::vector<int> Breaks;
  };
  const Case cases[] = {
      {80, 36, {36, 72}}, {36, 36, {}}, {37, 36, {36}}, {5, 1, {1, 2, 3, 4}}, {3, 0, {1, 2}},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Entries << " entries at " << c.Rows << " rows");
    for (; made < c.Entries; ++made)
      ASSERT_TRUE(desktop_.AddFile(L"Entry " + std::to_wstring(made) + L".txt"));
    for (; made > c.Entries; --made)
      ASSERT_TRUE(DeleteFileW((desktop_.Directory() + L"Entry " + std::to_wstring(made - 1) + L".txt").c_str()));
    rowsPerColumn_ = c.Rows;
    Rebuild();
    ASSERT_EQ(EntryCount(), c.Entries);
    std::vector<int> breaks;
    for (int i = 0; i < menu_->Items()->Count(); ++i)
      if (Item(i)->Break() != mbNone) {
        EXPECT_EQ(Item(i)->Break(), mbBarBreak);
        breaks.push_back(i);
      }
    EXPECT_EQ(breaks, c.Breaks);
    ExpectFixedItemsAtEnd();
    // The platform menu starts its columns at the same items.
    HMENU handle = menu_->Handle();
    ASSERT_EQ(GetMenuItemCount(handle), c.Entries + 3);
    std::vector<int> platformBreaks;
    for (int i = 0; i < c.Entries + 3; ++i) {
      MENUITEMINFOW info{sizeof(info)};
      info.fMask = MIIM_FTYPE;
      ASSERT_TRUE(GetMenuItemInfoW(handle, i, TRUE, &info));
      if (info.fType & MFT_MENUBARBREAK) platformBreaks.push_back(i);
    }
    EXPECT_EQ(platformBreaks, c.Breaks);
  }
}

TEST_F(DesktopMenuTest, EmptyDesktopGivesTheFixedItemsAndTheNextRebuildRemovesExactlyThose) {
  Rebuild();
  EXPECT_EQ(Items(), (std::vector<ItemView>{{L"-", L"", 0, mbNone},
                                            {L"Options", L"", -2, mbNone},
                                            {L"Exit", L"", -2, mbNone}}));
  EXPECT_EQ(builder_.ListedItemCount(), 3);
  EXPECT_EQ(images_->Count(), 0);

  // An item the rebuild did not make stays.
  auto* foreign = new TMenuItem(&owner_);
  foreign->SetCaption(L"Foreign");
  menu_->Items()->Add(foreign);
  const int ownedBefore = owner_.ComponentCount();
  Rebuild();
  ASSERT_EQ(menu_->Items()->Count(), 4);
  EXPECT_EQ(Item(0), foreign);
  ExpectFixedItemsAtEnd();
  EXPECT_EQ(owner_.ComponentCount(), ownedBefore); // three freed, three made
}

TEST_F(DesktopMenuTest, MissingShellFoldersKeyListsNothingUntilAFolderIsKnown) {
  ASSERT_TRUE(desktop_.AddFile(L"Report.lnk"));
  HKEY explorer = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", 0,
                          KEY_ALL_ACCESS, &explorer),
            ERROR_SUCCESS);
  UniqueHKey explorerKey(explorer);
  ASSERT_EQ(RegDeleteTreeW(explorer, L"Shell Folders"), ERROR_SUCCESS);

  DesktopMenu fresh;
  fresh.RowsPerColumn = builder_.RowsPerColumn;
  fresh.Rebuild(*menu_, *images_, &owner_, {});
  EXPECT_EQ(menu_->Items()->Count(), 3);
  EXPECT_EQ(fresh.ListedItemCount(), 3);
  EXPECT_EQ(fresh.DesktopDirectory(), L"");
  EXPECT_EQ(images_->Count(), 0);
  // The key was not created by looking for it.
  EXPECT_FALSE(ScratchRegistry::KeyExists(ScratchDesktop::kShellFolders));
  menu_->Items()->Clear();

  // Once a Desktop was read, a key gone missing leaves the folder read before.
  ASSERT_TRUE(desktop_.Register());
  Rebuild();
  ASSERT_EQ(EntryCount(), 1);
  ASSERT_EQ(RegDeleteTreeW(explorer, L"Shell Folders"), ERROR_SUCCESS);
  Rebuild();
  EXPECT_EQ(builder_.DesktopDirectory(), desktop_.Directory());
  ASSERT_EQ(EntryCount(), 1);
  EXPECT_EQ(Item(0)->Hint(), L"Report.lnk");
  EXPECT_EQ(builder_.ListedItemCount(), 4);
}

TEST_F(DesktopMenuTest, AbsentDesktopValueOrMissingFolderGivesTheFixedItems) {
  ASSERT_TRUE(ScratchRegistry::SetString(ScratchDesktop::kShellFolders, L"Desktop", desktop_.Path() + L"\\gone"));
  Rebuild();
  EXPECT_EQ(menu_->Items()->Count(), 3);
  EXPECT_EQ(builder_.ListedItemCount(), 3);
  ExpectFixedItemsAtEnd();

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, ScratchDesktop::kShellFolders, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  UniqueHKey shellFolders(key);
  ASSERT_EQ(RegDeleteValueW(key, L"Desktop"), ERROR_SUCCESS);
  ASSERT_TRUE(desktop_.AddFile(L"Report.lnk"));
  Rebuild();
  EXPECT_EQ(menu_->Items()->Count(), 3);
  EXPECT_EQ(builder_.DesktopDirectory(), L"");
}

TEST_F(DesktopMenuTest, WrongTypeOfDesktopValueAbortsTheRebuild) {
  ASSERT_TRUE(ScratchRegistry::SetDword(ScratchDesktop::kShellFolders, L"Desktop", 1));
  EXPECT_THROW(Rebuild(), Exception);
  // The old items are gone and none was counted, so the next rebuild starts clean.
  EXPECT_EQ(menu_->Items()->Count(), 0);
  EXPECT_EQ(builder_.ListedItemCount(), 0);
  ASSERT_TRUE(desktop_.Register());
  Rebuild();
  EXPECT_EQ(Items().size(), 3u);
}

TEST_F(DesktopMenuTest, HiddenSystemReadOnlyAndFolderEntriesAreListed) {
  ASSERT_TRUE(desktop_.AddFile(L"hidden.txt", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(desktop_.AddFile(L"system.dat", FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(desktop_.AddFile(L"readonly.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(desktop_.AddFile(L"noext"));
  ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
  ASSERT_TRUE(desktop_.AddFolder(L"Hidden folder", FILE_ATTRIBUTE_HIDDEN));
  Rebuild();
  std::set<std::wstring> hints;
  for (int i = 0; i < EntryCount(); ++i) hints.insert(Item(i)->Hint());
  EXPECT_EQ(hints, (std::set<std::wstring>{L"hidden.txt", L"system.dat", L"readonly.txt", L"noext",
                                           L"Folder", L"Hidden folder"}));
  EXPECT_EQ(images_->Count(), 6);
}

TEST_F(DesktopMenuTest, TwoShowingsInARowGiveIdenticalMenus) {
  AddFiles(40);
  ASSERT_TRUE(desktop_.AddFile(L"-Draft & notes.lnk"));
  rowsPerColumn_ = 12;
  Rebuild();
  const auto first = Items();
  const int images = images_->Count();
  const int owned = owner_.ComponentCount();
  Rebuild();
  EXPECT_EQ(Items(), first);
  EXPECT_EQ(images_->Count(), images);
  EXPECT_EQ(images, 41);
  EXPECT_EQ(owner_.ComponentCount(), owned); // the earlier items were freed
  EXPECT_EQ(builder_.ListedItemCount(), 44);
}

TEST_F(DesktopMenuTest, EntryWithoutAnIconStillGetsExactlyOneImage) {
  for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.txt", L"d.txt"}) ASSERT_TRUE(desktop_.AddFile(name));
  builder_.IconOf = [](const std::wstring& path) {
    return FileNameOf(path) == L"b.txt" ? UniqueHIcon() : SolidIcon(ColorOf(FileNameOf(path)));
  };
  Rebuild();
  ASSERT_EQ(EntryCount(), 4);
  EXPECT_EQ(images_->Count(), 4);
  for (int i = 0; i < EntryCount(); ++i) {
    SCOPED_TRACE(Item(i)->Hint());
    EXPECT_EQ(Item(i)->Tag(), i);
    if (Item(i)->Hint() == L"b.txt")
      EXPECT_NE(ImageColor(*images_, i), ColorOf(L"b.txt"));
    else
      EXPECT_EQ(ImageColor(*images_, i), ColorOf(Item(i)->Hint()));
  }
}

TEST_F(DesktopMenuTest, ShellIconsGiveOneImagePerEntryOfEveryKind) {
  // The shell's own lookup: programs, documents with and without a program,
  // shortcuts, folders and names with no extension.
  builder_.IconOf = &AssociatedIcon;
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\notepad.exe").c_str(),
                        (desktop_.Directory() + L"notepad.exe").c_str(), TRUE));
  for (const wchar_t* name : {L"Notes.txt", L"data.unknown-kind", L"Report.lnk", L"noext"})
    ASSERT_TRUE(desktop_.AddFile(name));
  ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
  Rebuild();
  EXPECT_EQ(EntryCount(), 6);
  EXPECT_EQ(images_->Count(), 6);
  for (int i = 0; i < EntryCount(); ++i) EXPECT_EQ(Item(i)->Tag(), i);
}

TEST_F(DesktopMenuTest, NamesOutsideTheAnsiCodePageAreListedIntact) {
  const std::wstring greek = L"\u0391\u03b8\u03ae\u03bd\u03b1.txt";     // Αθήνα.txt
  const std::wstring cjk = L"\u65e5\u672c\u8a9e & \u4e2d\u6587.lnk";    // 日本語 & 中文.lnk
  ASSERT_TRUE(desktop_.AddFile(greek));
  ASSERT_TRUE(desktop_.AddFile(cjk));
  Rebuild();
  std::map<std::wstring, std::wstring> captions;
  for (int i = 0; i < EntryCount(); ++i) captions[Item(i)->Hint()] = Item(i)->Caption();
  EXPECT_EQ(captions, (std::map<std::wstring, std::wstring>{
                          {greek, greek}, {cjk, L"\u65e5\u672c\u8a9e && \u4e2d\u6587"}}));
  EXPECT_TRUE(std::find(iconPaths_.begin(), iconPaths_.end(), desktop_.Directory() + cjk) != iconPaths_.end());
  // The platform menu shows the true text as well.
  HMENU handle = menu_->Handle();
  std::set<std::wstring> shown;
  for (int i = 0; i < 2; ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(handle, i, text, 64, MF_BYPOSITION);
    shown.insert(text);
  }
  EXPECT_EQ(shown, (std::set<std::wstring>{greek, L"\u65e5\u672c\u8a9e && \u4e2d\u6587"}));
}

TEST(DesktopMenuRows, ScreenRowsPerColumnComesFromTheScreenAndMenuHeights) {
  const int expected = GetSystemMetrics(SM_CYSCREEN) / (GetSystemMetrics(SM_CYMENU) + 2);
  EXPECT_EQ(ScreenRowsPerColumn(), std::max(expected, 1));
  EXPECT_GE(ScreenRowsPerColumn(), 1);
}

} // namespace
} // namespace trelvix
