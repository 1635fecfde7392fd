#include "app/DesktopMenu.h"
#include "ImageColour.h"
#include "MemoryPicture.h"
#include "PopupListSpy.h"
#include "ScratchDesktop.h"
#include "ScratchRegistry.h"
#include "ShortcutFile.h"
#include "TestGate.h"
#include "TestSupport.h"
#include "folders/FolderMenuItem.h"
#include "folders/ShortcutTargetsFile.h"
#include "menus97/Menus97Types.h"
#include "ui/core/Exception.h"
#include "ui/core/MiddleEllipsis.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"
#include "ui/system/ShellLink.h"
#include "ui/system/SystemErrorText.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace trelvix {
namespace {

using test::MemoryPicture;
using test::SaveShortcut;
using test::ScratchDesktop;
using test::ScratchRegistry;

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

using test::ImageColor;

// The picture the list shows for an image, on a given background.
void DrawImage(TImageList& images, int index, MemoryPicture& canvas) {
  images.Draw(canvas.DC(), 0, 0, index);
}
void DrawIcon(HICON icon, MemoryPicture& canvas) {
  DrawIconEx(canvas.DC(), 0, 0, icon, canvas.Width(), canvas.Height(), 0, nullptr, DI_NORMAL);
}

std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }

struct ItemView {
  std::wstring Caption, Hint;
  int Tag;
  TMenuBreak Break;
  bool operator==(const ItemView&) const = default;
};

class DesktopMenuTest : public test::ScratchRegistryTest {
protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    ASSERT_TRUE(desktop_.Ok());
    ASSERT_TRUE(desktop_.Register());
    menu_ = new TPopupMenu(&owner_);
    images_ = new TImageList(&owner_);
    ASSERT_TRUE(shared_.Ok());
    builder_.RowsPerColumn = [this] { return rowsPerColumn_; };
    builder_.IconOf = [this](const std::wstring& path) {
      iconPaths_.push_back(path);
      return SolidIcon(ColorOf(FileNameOf(path)));
    };
    // Plain folders and types' placeholders: by name and attributes alone.
    builder_.KindIconOf = [this](const std::wstring& name, DWORD) {
      kindNames_.push_back(name);
      return SolidIcon(ColorOf(name));
    };
    // No shared Desktop unless a test gives one.
    builder_.SharedDesktop = [this] { return sharedFolder_; };
    // A sub-menu shows its entries however busy the machine; the tests of a
    // listing that does not come wait as the program does.
    builder_.ListingWait = std::chrono::seconds(30);
    // The shortcuts are read at the first rebuild however slow the machine.
    builder_.ShortcutWait = std::chrono::seconds(20);
  }

  void TearDown() override { gate_->Open(); }

  // Every lookup waits at the gate until the test opens it, then gives the
  // stand-in icon.
  void HoldLookups() {
    builder_.IconOf = [gate = gate_](const std::wstring& path) {
      gate->Pass();
      return SolidIcon(ColorOf(FileNameOf(path)));
    };
    builder_.KindIconOf = [gate = gate_](const std::wstring& name, DWORD) {
      gate->Pass();
      return SolidIcon(ColorOf(name));
    };
  }

  // The rebuild alone, as the tray's right click runs it: the worker's
  // pictures come later.
  void RebuildNow() { builder_.Rebuild(*menu_, *images_, &owner_, {}); }

  void Rebuild() {
    builder_.Rebuild(*menu_, *images_, &owner_,
                     {[this](TObject* sender) {
                        clicked_.push_back({L"entry", sender});
                      },
                      [this](TObject* sender) {
                        clicked_.push_back({L"options", sender});
                      },
                      [this](TObject* sender) {
                        clicked_.push_back({L"exit", sender});
                      }});
    // The pictures the worker finds, in place as the main form's window
    // would put them on hearing of them.
    ASSERT_TRUE(builder_.WaitForPictures(*images_));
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
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(desktop_.AddFile(L"Entry " + std::to_wstring(i) + L".txt"));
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

  // Explorer's two settings of the (scratch) current user.
  static void SetHiddenFiles(bool showHidden, bool showProtected) {
    ASSERT_TRUE(ScratchRegistry::SetDword(HiddenFilesSetting::kKey,
                                          HiddenFilesSetting::kHiddenValue, showHidden ? 1 : 2));
    ASSERT_TRUE(ScratchRegistry::SetDword(
        HiddenFilesSetting::kKey, HiddenFilesSetting::kProtectedValue, showProtected ? 1 : 0));
  }

  std::vector<std::wstring> Hints() const {
    std::vector<std::wstring> hints;
    for (int i = 0; i < EntryCount(); ++i) hints.push_back(Item(i)->Hint());
    return hints;
  }

  // One image per entry, each entry tagged with its index, the fixed items last.
  void ExpectTagsAreImageIndexes() {
    ASSERT_EQ(images_->Count(), EntryCount());
    for (int i = 0; i < EntryCount(); ++i) EXPECT_EQ(Item(i)->Tag(), i) << Item(i)->Hint();
    ExpectFixedItemsAtEnd();
  }

  ScratchDesktop desktop_;
  ScratchDesktop shared_; // named as the shared Desktop by sharedFolder_
  std::wstring sharedFolder_;
  TComponent owner_{nullptr};
  TPopupMenu* menu_ = nullptr;
  TImageList* images_ = nullptr;
  DesktopMenu builder_;
  int rowsPerColumn_ = 36;
  std::vector<std::wstring> iconPaths_;
  std::vector<std::wstring> kindNames_;
  // Holds icon lookups until opened (see HoldLookups).
  std::shared_ptr<test::Gate> gate_ = std::make_shared<test::Gate>();
  std::vector<Click> clicked_;
};

TEST(DesktopCaption, AFoldersMenuIsNamedByItsLastComponentOrItsDrive) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"D:\\Tools", L"Tools"},
      {L"D:\\Tools\\", L"Tools"},
      {L"D:\\Work\\My Servers", L"My Servers"},
      {L"D:\\", L"D:"},
      {L"\\\\server\\share\\", L"share"},
      {L"\\\\?\\D:\\Deep\\Tools", L"Tools"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(FolderDisplayName(path), name) << path;
}

TEST(DesktopCaption, DoubleampDoublesEveryAmpersandAndNothingElse) {
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"", L""},
      {L"abc", L"abc"},
      {L"&", L"&&"},
      {L"a&b", L"a&&b"},
      {L"&&", L"&&&&"},
      {L"&a&", L"&&a&&"},
      {L"Tom & Jerry", L"Tom && Jerry"},
      {L"\u03b1&\u4e2d", L"\u03b1&&\u4e2d"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(doubleamp(text), expected) << text;
}

TEST(DesktopCaption, LongNamesLoseTheirMiddleBeforeAmpersandsAreDoubled) {
  // At most 12 units as the menu shows them (a "&&" shows as one).
  const CaptionFits fits = [](std::wstring_view shown) { return shown.size() <= 12; };
  const std::wstring longest = L"Start" + std::wstring(243, L'x') + L"End.txt"; // 255 units
  const std::wstring smile = L"\U0001F600";                                     // a surrogate pair
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"Short.txt", L"Short.txt"},
      {L"Twelve units", L"Twelve units"},
      {L"Twelve units.lnk", L"Twelve units"},
      {L"Thirteen unit", L"Thirte\u2026 unit"},
      {longest, L"Startx\u2026d.txt"},
      // A pair at either end of the cut is kept or dropped whole.
      {L"abcde" + smile + L"fghijklmn", L"abcde\u2026ijklmn"},
      {L"abcdefghijklm" + smile + L"wxyz", L"abcdef\u2026wxyz"},
      {L"abcd" + smile + L"fghijklmn", L"abcd" + smile + L"\u2026jklmn"},
      // "&" near the cut: measured once, doubled after the cut.
      {L"abcde&fghijklmn", L"abcde&&\u2026jklmn"},
      {L"abcde&&fghijklm", L"abcde&&\u2026ijklm"},
      {L"Tom & Jerry", L"Tom && Jerry"},
      {std::wstring(15, L'&'), std::wstring(22, L'&').insert(12, 1, L'\u2026')},
      // The blank before a leading "-" is measured and kept.
      {L"-abcdefghijklmnop", L" -abcd\u2026lmnop"},
  };
  for (const auto& [name, caption] : cases) {
    EXPECT_EQ(DesktopCaption(name, fits), caption) << name;
    EXPECT_EQ(DesktopCaption(name), DesktopCaption(name, {})) << name;
  }
  EXPECT_EQ(DesktopCaption(longest), longest);
}

TEST_F(DesktopMenuTest, CaptionsFollowTheShortcutDashAndAmpersandRules) {
  const std::map<std::wstring, std::wstring> captions = {
      {L"Report.lnk", L"Report"},
      {L"Notes.LNK", L"Notes.LNK"},
      {L"My.lnk.txt", L"My.txt"},
      {L"a.lnkb.lnk", L"ab.lnk"},
      {L"Budget.xls", L"Budget.xls"},
      {L"-Draft.txt", L" -Draft.txt"},
      {L"Tom & Jerry.lnk", L"Tom && Jerry"},
      {L".lnk", L""},
  };
  for (const auto& [name, caption] : captions) {
    ASSERT_TRUE(desktop_.AddFile(name)) << name;
    EXPECT_EQ(DesktopCaption(name), caption) << name;
  }
  // Some platforms take a name that begins with "." for a hidden file.
  SetHiddenFiles(true, false);
  Rebuild();
  ASSERT_EQ(EntryCount(), static_cast<int>(captions.size()));
  for (int i = 0; i < EntryCount(); ++i) {
    SCOPED_TRACE(Item(i)->Hint());
    ASSERT_TRUE(captions.contains(Item(i)->Hint()));
    EXPECT_EQ(Item(i)->Caption(), captions.at(Item(i)->Hint()));
  }
  ExpectFixedItemsAtEnd();
}

TEST_F(DesktopMenuTest, HintsTagsAndImagesFollowExplorersOrder) {
  const std::vector<std::wstring> names = {L"Report.lnk", L"Budget.xls", L"Tom & Jerry.lnk",
                                           L"notes.txt", L"Tools"};
  for (const auto& name : names) {
    if (name == L"Tools")
      ASSERT_TRUE(desktop_.AddFolder(name));
    else
      ASSERT_TRUE(desktop_.AddFile(name));
  }
  // Folders first, then by name, case ignored, whatever order the file
  // system lists them in.
  const std::vector<std::wstring> listed = {L"Tools", L"Budget.xls", L"notes.txt", L"Report.lnk",
                                            L"Tom & Jerry.lnk"};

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
    // The image at the tag is the icon looked up for this very entry; a
    // plain folder's is the one every folder shows.
    if (listed[i] == L"Tools") {
      EXPECT_EQ(ImageColor(*images_, item->Tag()), ColorOf(L"folder"));
      continue;
    }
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
      ASSERT_TRUE(DeleteFileW(
          (desktop_.Directory() + L"Entry " + std::to_wstring(made - 1) + L".txt").c_str()));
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
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                          L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer", 0,
                          KEY_ALL_ACCESS, &explorer),
            ERROR_SUCCESS);
  UniqueHKey explorerKey(explorer);
  ASSERT_EQ(RegDeleteTreeW(explorer, L"Shell Folders"), ERROR_SUCCESS);

  DesktopMenu fresh;
  fresh.RowsPerColumn = builder_.RowsPerColumn;
  fresh.ListingWait = builder_.ListingWait;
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
  ASSERT_TRUE(ScratchRegistry::SetString(ScratchDesktop::kShellFolders, L"Desktop",
                                         desktop_.Path() + L"\\gone"));
  Rebuild();
  EXPECT_EQ(menu_->Items()->Count(), 3);
  EXPECT_EQ(builder_.ListedItemCount(), 3);
  ExpectFixedItemsAtEnd();

  HKEY key = nullptr;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_CURRENT_USER, ScratchDesktop::kShellFolders, 0, KEY_ALL_ACCESS, &key),
      ERROR_SUCCESS);
  UniqueHKey shellFolders(key);
  ASSERT_EQ(RegDeleteValueW(key, L"Desktop"), ERROR_SUCCESS);
  ASSERT_TRUE(desktop_.AddFile(L"Report.lnk"));
  Rebuild();
  EXPECT_EQ(menu_->Items()->Count(), 3);
  EXPECT_EQ(builder_.DesktopDirectory(), L"");
}

TEST_F(DesktopMenuTest, WrongTypeOfDesktopValueAbortsTheRebuild) {
  ASSERT_TRUE(desktop_.AddFile(L"Report.lnk"));
  Rebuild();
  ASSERT_EQ(EntryCount(), 1);
  ASSERT_TRUE(ScratchRegistry::SetDword(ScratchDesktop::kShellFolders, L"Desktop", 1));
  EXPECT_THROW(Rebuild(), Exception);
  // The old items are gone; the fixed ones are there, counted, so that the
  // menu still offers Options and Exit and the next rebuild starts clean.
  EXPECT_EQ(menu_->Items()->Count(), 3);
  ExpectFixedItemsAtEnd();
  EXPECT_EQ(builder_.ListedItemCount(), 3);
  ASSERT_TRUE(desktop_.Register());
  Rebuild();
  EXPECT_EQ(Hints(), (std::vector<std::wstring>{L"Report.lnk"}));
  ExpectTagsAreImageIndexes();
}

TEST_F(DesktopMenuTest, AnExpandableDesktopValueIsTakenAsItsRawText) {
  ASSERT_TRUE(ScratchRegistry::SetString(ScratchDesktop::kShellFolders, L"Desktop",
                                         L"%USERPROFILE%\\Desktop", REG_EXPAND_SZ));
  Rebuild();
  EXPECT_EQ(builder_.DesktopDirectory(), L"%USERPROFILE%\\Desktop\\");
  EXPECT_EQ(EntryCount(), 0);
  ExpectFixedItemsAtEnd();
}

TEST_F(DesktopMenuTest, HiddenAndProtectedEntriesShowAsExplorersSettingsSay) {
  // Read-only, system-only, extensionless files and folders always show.
  ASSERT_TRUE(desktop_.AddFile(L"readonly.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(desktop_.AddFile(L"system.dat", FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(desktop_.AddFile(L"noext"));
  ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
  ASSERT_TRUE(desktop_.AddFile(L"hidden.txt", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(desktop_.AddFolder(L"Secret folder", FILE_ATTRIBUTE_HIDDEN));
  // Protected operating-system files: hidden and system, like every
  // Desktop's desktop.ini (the shared Desktop has one too).
  ASSERT_TRUE(desktop_.AddFile(L"desktop.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(shared_.AddFile(L"desktop.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  ASSERT_TRUE(shared_.AddFile(L"Shared.txt"));
  sharedFolder_ = shared_.Path();
  const std::vector<std::wstring> always = {L"Folder", L"noext", L"readonly.txt", L"Shared.txt",
                                            L"system.dat"};
  const std::vector<std::wstring> hidden = {L"Folder",    L"Secret folder", L"hidden.txt",
                                            L"noext",     L"readonly.txt",  L"Shared.txt",
                                            L"system.dat"};
  const std::vector<std::wstring> all = {L"Folder",       L"Secret folder", L"desktop.ini",
                                         L"desktop.ini",  L"hidden.txt",    L"noext",
                                         L"readonly.txt", L"Shared.txt",    L"system.dat"};
  struct Case {
    const wchar_t* Setting;
    std::optional<DWORD> Hidden, Protected; // none: the value is not stored
    const std::vector<std::wstring>& Shown;
  };
  const Case cases[] = {
      {L"nothing stored", std::nullopt, std::nullopt, always},
      {L"hidden items not shown", 2, 0, always},
      {L"protected files alone", 2, 1, always},
      {L"hidden items shown", 1, 0, hidden},
      {L"hidden items and protected files shown", 1, 1, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Setting);
    // A value not stored is taken away.
    for (const auto& [value, data] :
         {std::pair{HiddenFilesSetting::kHiddenValue, c.Hidden},
          std::pair{HiddenFilesSetting::kProtectedValue, c.Protected}}) {
      if (data) {
        ASSERT_TRUE(ScratchRegistry::SetDword(HiddenFilesSetting::kKey, value, *data));
      } else {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, HiddenFilesSetting::kKey, 0, KEY_ALL_ACCESS, &key) ==
            ERROR_SUCCESS) {
          RegDeleteValueW(key, value);
          RegCloseKey(key);
        }
      }
    }
    Rebuild();
    EXPECT_EQ(Hints(), c.Shown);
    ExpectTagsAreImageIndexes();
  }
  // A value of the wrong type counts as not stored.
  ASSERT_TRUE(
      ScratchRegistry::SetString(HiddenFilesSetting::kKey, HiddenFilesSetting::kHiddenValue, L"1"));
  Rebuild();
  EXPECT_EQ(Hints(), always);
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
  // Files of four types, each the first (and only) of its type.
  for (const wchar_t* name : {L"a.aa", L"b.bb", L"c.cc", L"d.dd"})
    ASSERT_TRUE(desktop_.AddFile(name));
  builder_.IconOf = [](const std::wstring& path) {
    return FileNameOf(path) == L"b.bb" ? UniqueHIcon() : SolidIcon(ColorOf(FileNameOf(path)));
  };
  Rebuild();
  ASSERT_EQ(EntryCount(), 4);
  EXPECT_EQ(images_->Count(), 4);
  for (int i = 0; i < EntryCount(); ++i) {
    SCOPED_TRACE(Item(i)->Hint());
    EXPECT_EQ(Item(i)->Tag(), i);
    if (Item(i)->Hint() == L"b.bb")
      EXPECT_NE(ImageColor(*images_, i), ColorOf(L"b.bb"));
    else
      EXPECT_EQ(ImageColor(*images_, i), ColorOf(Item(i)->Hint()));
  }
}

TEST_F(DesktopMenuTest, ShellIconsGiveOneImagePerEntryOfEveryKind) {
  // The shell's own lookup: programs, documents with and without a program,
  // shortcuts, folders and names with no extension.
  builder_.IconOf = &ShellIcon;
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
  // Each kind gets an icon from the shell, not the generic program icon that
  // stands in when the shell has none.
  const COLORREF background = RGB(0, 128, 128);
  MemoryPicture generic(16, 16, background);
  DrawIcon(GenericIcon().get(), generic);
  for (int i = 0; i < EntryCount(); ++i) {
    SCOPED_TRACE(Item(i)->Hint());
    MemoryPicture image(16, 16, background);
    DrawImage(*images_, i, image);
    EXPECT_GT(image.LargestDifference(generic), 3);
  }
  // The program shows its own first icon.
  const std::vector<std::wstring> hints = Hints();
  const auto program = std::find(hints.begin(), hints.end(), L"notepad.exe") - hints.begin();
  ASSERT_LT(program, EntryCount());
  UniqueHIcon own = IconAt(desktop_.Directory() + L"notepad.exe", 0);
  ASSERT_NE(own, nullptr);
  MemoryPicture expected(16, 16, background), actual(16, 16, background);
  DrawIcon(own.get(), expected);
  DrawImage(*images_, static_cast<int>(program), actual);
  EXPECT_LE(actual.LargestDifference(expected), 3);
}

TEST_F(DesktopMenuTest, NamesOutsideTheAnsiCodePageAreListedIntact) {
  const std::wstring greek = L"\u0391\u03b8\u03ae\u03bd\u03b1.txt";  // Αθήνα.txt
  const std::wstring cjk = L"\u65e5\u672c\u8a9e & \u4e2d\u6587.lnk"; // 日本語 & 中文.lnk
  ASSERT_TRUE(desktop_.AddFile(greek));
  ASSERT_TRUE(desktop_.AddFile(cjk));
  Rebuild();
  std::map<std::wstring, std::wstring> captions;
  for (int i = 0; i < EntryCount(); ++i) captions[Item(i)->Hint()] = Item(i)->Caption();
  EXPECT_EQ(captions, (std::map<std::wstring, std::wstring>{
                          {greek, greek}, {cjk, L"\u65e5\u672c\u8a9e && \u4e2d\u6587"}}));
  EXPECT_TRUE(std::find(iconPaths_.begin(), iconPaths_.end(), desktop_.Directory() + cjk) !=
              iconPaths_.end());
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

TEST_F(DesktopMenuTest, BothDesktopsAreMergedInExplorersOrderWhateverTheListingOrder) {
  struct Entry {
    std::wstring Name;
    bool Shared;
  };
  // In the order Explorer shows them.
  const Entry expected[] = {
      // A leading "-": Explorer sorts "-Draft" as "Draft" (some platforms put
      // it first of all); either way before all of these.
      {L"-Draft.txt", false},        {L"file2.txt", true}, // numbers by their value
      {L"file10.txt", false},        {L"Kiwi.txt", false}, // case ignored
      {L"lemon.txt", true},          {L"Mango.txt", false},
      {L"Notes.txt", true}, // names that differ only in case: always in the same order
      {L"notes.txt", false},         {L"rest.txt", false}, // an accent after the letter it is on
      {L"resume.txt", true},         {L"r\u00e9sum\u00e9.txt", false},
      {L"Same.txt", false}, // the same name on both: the user's own first
      {L"Same.txt", true},           {L"Tom & Jerry.txt", true}, // "&" before letters
      {L"Tom and Jerry.txt", false},
  };
  // Made in another order than the one shown.
  for (auto entry = std::rbegin(expected); entry != std::rend(expected); ++entry)
    ASSERT_TRUE((entry->Shared ? shared_ : desktop_).AddFile(entry->Name)) << entry->Name;
  sharedFolder_ = shared_.Path();
  Rebuild();
  ASSERT_EQ(EntryCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < EntryCount(); ++i) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_EQ(Item(i)->Hint(), expected[i].Name);
    EXPECT_EQ(builder_.EntryFolder(i), (expected[i].Shared ? shared_ : desktop_).Directory());
  }
  ExpectTagsAreImageIndexes();
  EXPECT_EQ(builder_.EntryFolder(EntryCount()), L"");
  EXPECT_EQ(builder_.EntryFolder(-1), L"");
}

TEST_F(DesktopMenuTest, FoldersOfBothDesktopsComeBeforeTheirFiles) {
  struct Entry {
    std::wstring Name;
    bool Folder, Shared;
  };
  // In the order Explorer shows them: folders by name, then files by name;
  // a shortcut to a folder is a file.
  const Entry expected[] = {
      {L"Alpha", true, true},       {L"beta", true, false},     {L"Folder2", true, false},
      {L"Folder10", true, true},    {L"zeta", true, false},     {L"aardvark.txt", false, false},
      {L"Alpha.lnk", false, false}, {L"Zeta.txt", false, true}, {L"Zulu", false, true},
  };
  const Entry* made[std::size(expected)];
  for (size_t i = 0; i < std::size(expected); ++i) made[i] = &expected[std::size(expected) - 1 - i];
  for (const Entry* entry : made) {
    const ScratchDesktop& where = entry->Shared ? shared_ : desktop_;
    ASSERT_TRUE(entry->Folder ? where.AddFolder(entry->Name) : where.AddFile(entry->Name))
        << entry->Name;
  }
  sharedFolder_ = shared_.Path();
  Rebuild();
  std::vector<std::wstring> names;
  for (const Entry& entry : expected) names.push_back(entry.Name);
  EXPECT_EQ(Hints(), names);
  ExpectTagsAreImageIndexes();
}

TEST_F(DesktopMenuTest, AMissingSharedDesktopListsTheUsersAlone) {
  ASSERT_TRUE(desktop_.AddFile(L"Mine.txt"));
  ASSERT_TRUE(desktop_.AddFile(L"Both.txt"));
  ASSERT_TRUE(shared_.AddFile(L"Theirs.txt"));
  ASSERT_TRUE(shared_.AddFile(L"Both.txt"));
  const std::vector<std::wstring> merged = {L"Both.txt", L"Both.txt", L"Mine.txt", L"Theirs.txt"};
  const std::vector<std::wstring> mine = {L"Both.txt", L"Mine.txt"};
  struct Case {
    const wchar_t* What;
    std::wstring Shared;
    const std::vector<std::wstring>& Listed;
  };
  const Case cases[] = {
      {L"both Desktops", shared_.Path(), merged},
      {L"no shared Desktop", L"", mine},
      {L"a shared Desktop that is not there", shared_.Path() + L"\\gone", mine},
      {L"the user's folder named twice", desktop_.Path(), mine},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    sharedFolder_ = c.Shared;
    Rebuild();
    EXPECT_EQ(Hints(), c.Listed);
    ExpectTagsAreImageIndexes();
  }
  // Without a user's Desktop folder the shared one still shows.
  ASSERT_TRUE(ScratchRegistry::SetString(ScratchDesktop::kShellFolders, L"Desktop",
                                         desktop_.Path() + L"\\gone"));
  sharedFolder_ = shared_.Path();
  Rebuild();
  EXPECT_EQ(Hints(), (std::vector<std::wstring>{L"Both.txt", L"Theirs.txt"}));
  EXPECT_EQ(builder_.EntryFolder(0), shared_.Directory());
}

// A new last-write time for a file.
bool Touch(const std::wstring& path, ULONGLONG secondsLater) {
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
  time.QuadPart += secondsLater * 10000000;
  now = {time.LowPart, time.HighPart};
  const bool ok = SetFileTime(file, nullptr, nullptr, &now) != FALSE;
  CloseHandle(file);
  return ok;
}

std::wstring LastWriteOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return L"gone";
  return std::to_wstring(data.ftLastWriteTime.dwHighDateTime) + L"." +
         std::to_wstring(data.ftLastWriteTime.dwLowDateTime);
}

TEST_F(DesktopMenuTest, OnlyNewAndChangedEntriesAreLookedUpAndEachShowsItsCurrentIcon) {
  // The stand-in icon tells the file's name and last-write time apart.
  builder_.IconOf = [this](const std::wstring& path) {
    iconPaths_.push_back(path);
    return SolidIcon(ColorOf(FileNameOf(path) + LastWriteOf(path)));
  };
  auto iconOfNow = [](const std::wstring& path) {
    return ColorOf(FileNameOf(path) + LastWriteOf(path));
  };
  for (const wchar_t* name :
       {L"a.txt", L"b.txt", L"c.txt", L"Tool 1.exe", L"Tool 2.exe", L"Broken.lnk"})
    ASSERT_TRUE(desktop_.AddFile(name));
  ASSERT_TRUE(desktop_.AddFolder(L"Folder 1"));
  ASSERT_TRUE(desktop_.AddFolder(L"Folder 2"));
  const std::wstring dir = desktop_.Directory();
  // Each image: a program's own icon, else its type's (the first file's), a
  // folder the one all plain folders show.
  auto expectImages = [&](const std::wstring& firstText) {
    ExpectTagsAreImageIndexes();
    for (int i = 0; i < EntryCount(); ++i) {
      const std::wstring name = Item(i)->Hint();
      SCOPED_TRACE(name);
      if (name.starts_with(L"Folder")) {
        EXPECT_EQ(ImageColor(*images_, i), ColorOf(L"folder"));
        continue;
      }
      const std::wstring own = name.ends_with(L".txt") ? firstText : dir + name;
      EXPECT_EQ(ImageColor(*images_, i), iconOfNow(own));
    }
  };
  struct Step {
    const wchar_t* What;
    std::function<bool()> Change;
    std::vector<std::wstring> LookedUp;
  };
  const Step steps[] = {
      {L"the first rebuild: each type once, each program and shortcut",
       [] { return true; },
       {dir + L"a.txt", dir + L"Broken.lnk", dir + L"Tool 1.exe", dir + L"Tool 2.exe"}},
      {L"nothing changed", [] { return true; }, {}},
      {L"a document changed and one added: its type is known",
       [&] { return Touch(dir + L"b.txt", 5) && desktop_.AddFile(L"d.txt"); },
       {}},
      {L"a program changed: new last-write time, same name",
       [&] { return Touch(dir + L"Tool 1.exe", 10); },
       {dir + L"Tool 1.exe"}},
      {L"a program renamed",
       [&] {
         return MoveFileW((dir + L"Tool 2.exe").c_str(), (dir + L"Tool 3.exe").c_str()) != FALSE;
       },
       {dir + L"Tool 3.exe"}},
      {L"a program removed",
       [&] { return DeleteFileW((dir + L"Tool 1.exe").c_str()) != FALSE; },
       {}},
      {L"a new type", [&] { return desktop_.AddFile(L"e.newkind"); }, {dir + L"e.newkind"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    ASSERT_TRUE(step.Change());
    iconPaths_.clear();
    Rebuild();
    EXPECT_EQ(iconPaths_, step.LookedUp);
    // The type keeps the icon looked up first, for a.txt.
    expectImages(dir + L"a.txt");
  }
  EXPECT_EQ(Hints(),
            (std::vector<std::wstring>{L"Folder 1", L"Folder 2", L"a.txt", L"b.txt", L"Broken.lnk",
                                       L"c.txt", L"d.txt", L"e.newkind", L"Tool 3.exe"}));
  // Everything gone: the fixed items alone, no image left.
  for (const std::wstring& name : Hints()) ScratchDesktop::RemoveTree(dir + name);
  Rebuild();
  EXPECT_EQ(EntryCount(), 0);
  EXPECT_EQ(images_->Count(), 0);
  ExpectFixedItemsAtEnd();
}

// A file type described in HKEY_CLASSES_ROOT for the life of the object.
class ScratchFileType {
public:
  ScratchFileType(const std::wstring& name, const std::wstring& defaultIcon, bool iconHandler)
      : type_(L".trelvix-" + name + L"-" + std::to_wstring(GetCurrentProcessId())),
        program_(L"Trelvix.Test." + name + L"." + std::to_wstring(GetCurrentProcessId())) {
    ok_ = Set(type_, L"", program_) && (defaultIcon.empty() || SetDefaultIcon(defaultIcon)) &&
          (!iconHandler || Set(program_ + L"\\ShellEx\\IconHandler", L"",
                               L"{00000000-0000-0000-0000-000000000001}"));
  }
  ~ScratchFileType() {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, type_.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, program_.c_str());
  }
  bool Ok() const { return ok_; }
  const std::wstring& Type() const { return type_; }
  bool SetDefaultIcon(const std::wstring& icon) const {
    return Set(program_ + L"\\DefaultIcon", L"", icon);
  }

private:
  static bool Set(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &handle, nullptr) != ERROR_SUCCESS)
      return false;
    const LSTATUS status =
        RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
  }
  std::wstring type_, program_;
  bool ok_ = false;
};

TEST_F(DesktopMenuTest, ATypeShowsOneIconUnlessItsDescriptionNamesEachFile) {
  const ScratchFileType perFile(L"own", L"%1", false);
  const ScratchFileType handled(L"handled", L"", true);
  const ScratchFileType shared(L"shared", L"shell32.dll,3", false);
  ASSERT_TRUE(perFile.Ok() && handled.Ok() && shared.Ok());
  for (const ScratchFileType* type : {&perFile, &handled, &shared})
    for (const wchar_t* name : {L"one", L"two"}) ASSERT_TRUE(desktop_.AddFile(name + type->Type()));
  const std::wstring dir = desktop_.Directory();
  Rebuild();
  ExpectTagsAreImageIndexes();
  std::sort(iconPaths_.begin(), iconPaths_.end());
  std::vector<std::wstring> expected = {
      dir + L"one" + perFile.Type(), dir + L"two" + perFile.Type(), dir + L"one" + handled.Type(),
      dir + L"two" + handled.Type(), dir + L"one" + shared.Type()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(iconPaths_, expected);

  // A new description of the type (another program installed, say): looked up again.
  iconPaths_.clear();
  Rebuild();
  EXPECT_TRUE(iconPaths_.empty());
  ASSERT_TRUE(shared.SetDefaultIcon(L"shell32.dll,4"));
  Rebuild();
  EXPECT_EQ(iconPaths_, (std::vector<std::wstring>{dir + L"one" + shared.Type()}));
}

TEST_F(DesktopMenuTest, EntriesShowTheShellsIconsAndShortcutsTheirTargets) {
  builder_ = DesktopMenu(); // the shell's own lookups
  builder_.SharedDesktop = [] { return std::wstring(); };
  ScratchDesktop elsewhere;
  ASSERT_TRUE(elsewhere.Ok());
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring editor = elsewhere.Directory() + L"Editor.exe";
  ASSERT_TRUE(CopyFileW((std::wstring(system) + L"\\notepad.exe").c_str(), editor.c_str(), TRUE));
  ASSERT_TRUE(CopyFileW(editor.c_str(), (desktop_.Directory() + L"Editor.exe").c_str(), TRUE));
  ASSERT_TRUE(desktop_.AddFile(L"Notes.txt", FILE_ATTRIBUTE_NORMAL, "notes"));
  ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
  ASSERT_TRUE(desktop_.AddFile(L"Empty program.exe")); // no icon of its own
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"Link to editor.lnk", editor));
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"Link to notes.lnk",
                           desktop_.Directory() + L"Notes.txt"));
  Rebuild();
  ASSERT_EQ(Hints(),
            (std::vector<std::wstring>{L"Folder", L"Editor.exe", L"Empty program.exe",
                                       L"Link to editor.lnk", L"Link to notes.lnk", L"Notes.txt"}));
  ExpectTagsAreImageIndexes();
  const COLORREF background = RGB(0, 128, 128);
  auto imageOf = [&](int index) {
    auto canvas = std::make_unique<MemoryPicture>(16, 16, background);
    DrawImage(*images_, index, *canvas);
    return canvas;
  };
  // A document, a folder and a program without an icon show what the shell's
  // file information gives for them.
  for (int index : {5, 0, 2}) {
    SCOPED_TRACE(Item(index)->Hint());
    SHFILEINFOW info{};
    ASSERT_TRUE(SHGetFileInfoW((desktop_.Directory() + Item(index)->Hint()).c_str(), 0, &info,
                               sizeof(info), SHGFI_ICON | SHGFI_SMALLICON));
    UniqueHIcon icon(info.hIcon);
    MemoryPicture expected(16, 16, background);
    DrawIcon(icon.get(), expected);
    EXPECT_LE(imageOf(index)->LargestDifference(expected), 3);
  }
  // A shortcut shows its target's icon: the program's own, the document's.
  EXPECT_LE(imageOf(3)->LargestDifference(*imageOf(1)), 3);
  EXPECT_LE(imageOf(4)->LargestDifference(*imageOf(5)), 3);
  // and those differ: the program has an icon of its own.
  EXPECT_GT(imageOf(1)->LargestDifference(*imageOf(2)), 3);
  EXPECT_GT(imageOf(1)->LargestDifference(*imageOf(5)), 3);
}

TEST_F(DesktopMenuTest, AShortcutNamingAnIconShowsThatIcon) {
  builder_.IconOf = [this](const std::wstring& path) {
    iconPaths_.push_back(path);
    return SolidIcon(ColorOf(FileNameOf(path)));
  };
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring notepad = std::wstring(system) + L"\\notepad.exe";
  ASSERT_TRUE(desktop_.AddFile(L"Target.txt"));
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"Named.lnk",
                           desktop_.Directory() + L"Target.txt", notepad, 0));
  Rebuild();
  ASSERT_EQ(Hints(), (std::vector<std::wstring>{L"Named.lnk", L"Target.txt"}));
  // The named icon is the program's, not looked up through the shell.
  UniqueHIcon named = IconAt(notepad, 0);
  ASSERT_NE(named, nullptr);
  MemoryPicture expected(16, 16, RGB(255, 255, 255)), actual(16, 16, RGB(255, 255, 255));
  DrawIcon(named.get(), expected);
  DrawImage(*images_, 0, actual);
  EXPECT_LE(actual.LargestDifference(expected), 3);
  EXPECT_EQ(iconPaths_, (std::vector<std::wstring>{desktop_.Directory() + L"Target.txt"}));
}

// The tray menu's item for a Desktop entry.
TMenuItem* EntryItem(TPopupMenu& menu, const std::wstring& hint) {
  for (int i = 0; i < menu.Items()->Count(); ++i)
    if (menu.Items()->Items(i)->Hint() == hint) return menu.Items()->Items(i);
  return nullptr;
}

std::wstring SubHints(const TMenuItem& item) {
  std::wstring hints;
  for (int i = 0; i < item.Count(); ++i) hints += (i ? L"|" : L"") + item.Items(i)->Hint();
  return hints;
}

std::vector<ItemView> SubItems(const TMenuItem& item) {
  std::vector<ItemView> items;
  for (int i = 0; i < item.Count(); ++i) {
    const TMenuItem* child = item.Items(i);
    items.push_back({child->Caption(), child->Hint(), child->Tag(), child->Break()});
  }
  return items;
}

class DesktopCascadeTest : public DesktopMenuTest {
protected:
  void RebuildWithOpen() {
    builder_.Rebuild(*menu_, *images_, &owner_,
                     {[](TObject*) {}, [](TObject*) {}, [](TObject*) {},
                      [this](const std::wstring& path, const std::wstring& folder) {
                        opened_.push_back({path, folder});
                      }});
    ASSERT_TRUE(builder_.WaitForPictures(*images_));
  }
  // The sub-menu of item opens, as the platform's request would open it.
  bool Open(TMenuItem* item) {
    if (!item || !builder_.FillSubmenu(*menu_, *images_, item->Handle())) return false;
    // The pictures the worker finds for it, in place as the main form's
    // window would put them on hearing of them.
    return builder_.WaitForPictures(*images_);
  }
  // Every item of the open menus shows the image of its own entry (folders
  // show the one looked up for the first of them).
  void ExpectImagesOfTheirEntries(const TMenuItem& parent) {
    for (int i = 0; i < parent.Count(); ++i) {
      const TMenuItem* child = parent.Items(i);
      if (child->Hint().empty() || dynamic_cast<const TFolderMenuItem*>(child)) continue;
      EXPECT_EQ(ImageColor(*images_, child->Tag()), ColorOf(child->Hint())) << child->Hint();
    }
  }
  std::vector<std::pair<std::wstring, std::wstring>> opened_;
};

TEST_F(DesktopCascadeTest, AFolderIsReadOnlyWhenItsSubmenuOpensAndAgainAtEachOpening) {
  ASSERT_TRUE(desktop_.AddFolder(L"Tools"));
  ASSERT_TRUE(desktop_.AddFolder(L"Tools\\Sub"));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\b.bee"));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\A & B.lnk"));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\hidden.txt", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\Sub\\deep.dee"));
  ASSERT_TRUE(desktop_.AddFolder(L"Zeta"));
  ASSERT_TRUE(desktop_.AddFile(L"Zeta\\z.zed"));
  ASSERT_TRUE(desktop_.AddFile(L"top.txt"));
  RebuildWithOpen();
  ASSERT_EQ(Hints(), (std::vector<std::wstring>{L"Tools", L"Zeta", L"top.txt"}));
  ExpectTagsAreImageIndexes();
  // Before it opens the folder is not read: it shows the sub-menu arrow
  // through one disabled placeholder.
  TMenuItem* tools = EntryItem(*menu_, L"Tools");
  for (const std::wstring& path : iconPaths_) EXPECT_EQ(path.find(L"b.bee"), std::wstring::npos);
  ASSERT_EQ(tools->Count(), 1);
  EXPECT_FALSE(tools->Items(0)->Enabled());
  EXPECT_EQ(tools->Items(0)->Tag(), -2);
  EXPECT_EQ(GetSubMenu(menu_->Handle(), 0), tools->Handle());
  EXPECT_EQ(EntryItem(*menu_, L"top.txt")->Count(), 0);

  ASSERT_TRUE(Open(tools));
  // Folders first, Explorer's order, hidden files as Explorer hides them;
  // the images follow the tray entries'.
  EXPECT_EQ(SubItems(*tools), (std::vector<ItemView>{{L"Sub", L"Sub", 3, mbNone},
                                                     {L"A && B", L"A & B.lnk", 4, mbNone},
                                                     {L"b.bee", L"b.bee", 5, mbNone}}));
  EXPECT_EQ(GetMenuItemCount(tools->Handle()), 3);
  EXPECT_EQ(images_->Count(), 6);
  ExpectImagesOfTheirEntries(*menu_->Items());
  ExpectImagesOfTheirEntries(*tools);

  // A deeper folder's images follow those of the menus it opens from.
  TMenuItem* sub = tools->Items(0);
  ASSERT_TRUE(Open(sub));
  EXPECT_EQ(SubItems(*sub), (std::vector<ItemView>{{L"deep.dee", L"deep.dee", 6, mbNone}}));
  EXPECT_EQ(images_->Count(), 7);
  ExpectImagesOfTheirEntries(*sub);

  // Opened again, the folder shows what it holds now; the images of the
  // closed deeper menu are given up.
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\c.cee"));
  ASSERT_TRUE(Open(tools));
  EXPECT_EQ(SubHints(*tools), L"Sub|A & B.lnk|b.bee|c.cee");
  EXPECT_EQ(images_->Count(), 7);
  ExpectImagesOfTheirEntries(*tools);

  // A sibling takes the places of the one it closes.
  TMenuItem* zeta = EntryItem(*menu_, L"Zeta");
  ASSERT_TRUE(Open(zeta));
  EXPECT_EQ(SubItems(*zeta), (std::vector<ItemView>{{L"z.zed", L"z.zed", 3, mbNone}}));
  EXPECT_EQ(images_->Count(), 4);
  ExpectImagesOfTheirEntries(*menu_->Items());
  ExpectImagesOfTheirEntries(*zeta);

  // Every entry's item knows its path, for the shell's menu on a right click.
  EXPECT_EQ(builder_.EntryPath(*tools), desktop_.Directory() + L"Tools");
  EXPECT_EQ(builder_.EntryPath(*tools->Items(2)), desktop_.Directory() + L"Tools\\b.bee");
  EXPECT_EQ(builder_.EntryPath(*zeta->Items(0)), desktop_.Directory() + L"Zeta\\z.zed");
  EXPECT_EQ(builder_.EntryPath(*Item(menu_->Items()->Count() - 2)), L""); // "Options"
  EXPECT_EQ(builder_.EntryPath(*tools->Parent()), L"");

  // Choosing an entry opens its full path from its own folder.
  tools->Items(2)->Click();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].first, desktop_.Directory() + L"Tools\\b.bee");
  EXPECT_EQ(opened_[0].second, desktop_.Directory() + L"Tools\\");

  // The next rebuild starts over: the tray entries' images alone.
  RebuildWithOpen();
  ExpectTagsAreImageIndexes();
  EXPECT_EQ(EntryItem(*menu_, L"Tools")->Count(), 1);
  // Menus that are no folder's are left alone.
  EXPECT_FALSE(builder_.FillSubmenu(*menu_, *images_, menu_->Handle()));
}

TEST_F(DesktopCascadeTest, EmptyMissingAndUnreadableFoldersShowOneDisabledNotice) {
  ASSERT_TRUE(desktop_.AddFolder(L"Empty"));
  ASSERT_TRUE(desktop_.AddFolder(L"Gone"));
  RebuildWithOpen();
  ASSERT_TRUE(RemoveDirectoryW((desktop_.Directory() + L"Gone").c_str()));
  struct Case {
    const wchar_t* Name;
    std::wstring Caption;
  };
  const Case cases[] = {
      {L"Empty", L"(Empty)"},
      {L"Gone", SystemErrorText(ERROR_PATH_NOT_FOUND)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMenuItem* folder = EntryItem(*menu_, c.Name);
    ASSERT_TRUE(Open(folder));
    ASSERT_EQ(folder->Count(), 1);
    EXPECT_FALSE(c.Caption.empty());
    EXPECT_EQ(folder->Items(0)->Caption(), c.Caption);
    EXPECT_FALSE(folder->Items(0)->Enabled());
    EXPECT_EQ(folder->Items(0)->Tag(), -2);
    EXPECT_EQ(images_->Count(), EntryCount());
  }
}

TEST_F(DesktopCascadeTest, AShortcutToAFolderCascadesAndALoopOnlyAsFarAsOpened) {
  ASSERT_TRUE(shared_.AddFolder(L"Target"));
  ASSERT_TRUE(shared_.AddFile(L"Target\\inside.txt"));
  // A link back to the folder it lies in.
  ASSERT_TRUE(
      SaveShortcut(shared_.Directory() + L"Target\\Again.lnk", shared_.Path() + L"\\Target"));
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"To target.lnk", shared_.Path() + L"\\Target"));
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"To file.lnk",
                           shared_.Directory() + L"Target\\inside.txt"));
  RebuildWithOpen();
  ASSERT_EQ(Hints(), (std::vector<std::wstring>{L"To file.lnk", L"To target.lnk"}));
  EXPECT_EQ(EntryItem(*menu_, L"To file.lnk")->Count(), 0);
  TMenuItem* item = EntryItem(*menu_, L"To target.lnk");
  for (int depth = 1; depth <= 4; ++depth) {
    SCOPED_TRACE(depth);
    ASSERT_TRUE(Open(item));
    EXPECT_EQ(SubHints(*item), L"Again.lnk|inside.txt");
    EXPECT_EQ(images_->Count(), 2 + 2 * depth);
    // The loop's item is not read until it opens.
    item = item->Items(0);
    ASSERT_EQ(item->Count(), 1);
    EXPECT_FALSE(item->Items(0)->Enabled());
  }
  item->Parent()->Items(1)->Click();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].first, shared_.Directory() + L"Target\\inside.txt");
  EXPECT_EQ(opened_[0].second, shared_.Directory() + L"Target\\");
}

// The listings of folders whose path ends in name wait at the gate, as a
// file system that does not answer would hold them; the others go on.
std::function<void(const std::wstring&)> HeldListing(std::shared_ptr<test::Gate> gate,
                                                     std::wstring name) {
  return [gate, name](const std::wstring& folder) {
    if (folder.ends_with(L"\\" + name + L"\\")) gate->Pass();
  };
}

bool ShowsWaitingFor(const TMenuItem& item, const std::wstring& name) {
  return item.Count() == 1 &&
         item.Items(0)->Caption() == doubleamp(L"Waiting for " + name + L"...") &&
         !item.Items(0)->Enabled() && item.Items(0)->Tag() == -2;
}

TEST_F(DesktopCascadeTest, AListingThatNeverAnswersShowsTheWaitingItemAndHoldsNothingElse) {
  ASSERT_TRUE(desktop_.AddFolder(L"Slow & Co"));
  ASSERT_TRUE(desktop_.AddFile(L"Slow & Co\\a.aye"));
  ASSERT_TRUE(desktop_.AddFolder(L"Fast"));
  ASSERT_TRUE(desktop_.AddFile(L"Fast\\f.eff"));
  builder_.ListingWait = FolderMenu::kListingWait;
  const test::OpenedAtEnd opened{gate_};
  builder_.BeforeListing = HeldListing(gate_, L"Slow & Co");
  std::vector<HMENU> reopened;
  builder_.SubmenuShown = [](HMENU) { return true; };
  builder_.ReopenSubmenu = [&](HMENU submenu) { reopened.push_back(submenu); };
  RebuildWithOpen();
  TMenuItem* slow = EntryItem(*menu_, L"Slow & Co");
  TMenuItem* fast = EntryItem(*menu_, L"Fast");
  // The opening comes back, the folder's listing still held; pointing at it
  // again lists nothing more.
  for (int opening = 0; opening < 3; ++opening) {
    ASSERT_TRUE(builder_.FillSubmenu(*menu_, *images_, slow->Handle()));
    EXPECT_TRUE(ShowsWaitingFor(*slow, L"Slow & Co"));
    EXPECT_EQ(GetMenuItemCount(slow->Handle()), 1);
    EXPECT_EQ(images_->Count(), EntryCount());
  }
  ASSERT_TRUE(gate_->SomeoneWaits());
  // Other folders open meanwhile.
  ASSERT_TRUE(Open(fast));
  EXPECT_EQ(SubHints(*fast), L"f.eff");
  EXPECT_EQ(images_->Count(), EntryCount() + 1);
  ExpectImagesOfTheirEntries(*fast);
  EXPECT_EQ(gate_->Reached(), 1);

  // The menu closes; the listing that comes then changes nothing.
  builder_.MenuClosed();
  gate_->Open();
  const std::wstring folder = desktop_.Directory() + L"Slow & Co\\";
  ASSERT_TRUE(test::PumpUntil([&] { return !builder_.ListingRuns(folder); }));
  EXPECT_FALSE(builder_.ListingsArrived(*menu_));
  EXPECT_TRUE(reopened.empty());
  EXPECT_TRUE(ShowsWaitingFor(*slow, L"Slow & Co"));
  // Opened again, it lists the folder anew and shows it.
  ASSERT_TRUE(Open(slow));
  EXPECT_EQ(SubHints(*slow), L"a.aye");
  EXPECT_EQ(gate_->Reached(), 2);
}

// The captions of the tray menu's items, "|" between them.
std::wstring Captions(const TPopupMenu& menu) {
  std::wstring captions;
  for (int i = 0; i < menu.Items()->Count(); ++i)
    captions += (i > 0 ? L"|" : L"") + menu.Items()->Items(i)->Caption();
  return captions;
}

TEST_F(DesktopCascadeTest,
       ADesktopThatNeverAnswersGivesTheWaitingItemThenTheListedFoldersOptionsAndExit) {
  ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
  ASSERT_TRUE(desktop_.AddFile(L"a.aye"));
  ASSERT_TRUE(shared_.AddFile(L"s.ess"));
  const std::wstring listed = shared_.Path();
  builder_.ListedFolders = [listed] { return std::vector<std::wstring>{listed}; };
  builder_.ListingWait = FolderMenu::kListingWait;
  const test::OpenedAtEnd opened{gate_};
  builder_.BeforeListing = [gate = gate_, held = desktop_.Directory()](const std::wstring& folder) {
    if (folder == held) gate->Pass();
  };
  const std::wstring key = FolderMenu::TopListingKey({desktop_.Directory()});
  const std::wstring listedCaption = FolderDisplayName(shared_.Directory());
  // Each right click comes back with the listing held; the listing still in
  // flight is not asked again.
  for (int click = 0; click < 3; ++click) {
    SCOPED_TRACE(click);
    RebuildNow();
    ASSERT_EQ(Captions(*menu_), L"Waiting for Desktop...|-|" + listedCaption + L"|-|Options|Exit");
    const TMenuItem* waiting = Item(0);
    EXPECT_FALSE(waiting->Enabled());
    EXPECT_EQ(waiting->Tag(), kNoImageTag);
    EXPECT_EQ(waiting->Hint(), L"");
    EXPECT_EQ(Item(2)->Hint(), listed);
    EXPECT_EQ(Item(2)->Tag(), 0);
    EXPECT_EQ(images_->Count(), 1);
    EXPECT_EQ(builder_.ListedItemCount(), 6);
    EXPECT_EQ(builder_.EntryPath(*waiting), L"");
  }
  ASSERT_TRUE(gate_->SomeoneWaits());
  EXPECT_EQ(gate_->Reached(), 1);
  EXPECT_TRUE(builder_.ListingRuns(key));
  // The listed folder opens meanwhile, and the menu can be left.
  builder_.ListingWait = std::chrono::seconds(30);
  ASSERT_TRUE(Open(Item(2)));
  EXPECT_EQ(Item(2)->Count(), 1);
  EXPECT_EQ(Item(2)->Items(0)->Hint(), L"s.ess");
  builder_.MenuClosed();

  // It answers; the open menu stays as it is, and the next right click shows
  // the entries.
  builder_.ListingWait = FolderMenu::kListingWait;
  gate_->Open();
  ASSERT_TRUE(test::PumpUntil([&] { return !builder_.ListingRuns(key); }));
  EXPECT_FALSE(builder_.ListingsArrived(*menu_));
  EXPECT_EQ(Captions(*menu_), L"Waiting for Desktop...|-|" + listedCaption + L"|-|Options|Exit");
  RebuildNow();
  EXPECT_EQ(Captions(*menu_), L"Folder|a.aye|-|" + listedCaption + L"|-|Options|Exit");
  EXPECT_EQ(images_->Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Item(i == 2 ? 3 : i)->Tag(), i);
  EXPECT_EQ(builder_.ListedItemCount(), 7);
}

TEST_F(DesktopCascadeTest, AFolderMenuWhoseListingNeverAnswersWaitsAndTheNextOneShowsItsEntries) {
  ASSERT_TRUE(desktop_.AddFolder(L"Tools"));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\t.tee"));
  ASSERT_TRUE(desktop_.AddFolder(L"Tools\\Sub"));
  ASSERT_TRUE(desktop_.AddFolder(L"Other"));
  ASSERT_TRUE(desktop_.AddFile(L"Other\\o.oh"));
  const test::OpenedAtEnd opened{gate_};
  builder_.BeforeListing = HeldListing(gate_, L"Tools");
  const std::wstring tools = desktop_.Directory() + L"Tools";
  const std::wstring key = FolderMenu::FolderMenuKey(tools + L"\\");
  const auto rebuild = [&](const std::wstring& folder) {
    builder_.RebuildFolder(*menu_, *images_, folder,
                           [](const std::wstring&, const std::wstring&) {});
  };
  // Each request comes back with the listing held: one waiting item; the
  // listing still in flight is not asked again.
  builder_.ListingWait = FolderMenu::kListingWait;
  for (int request = 0; request < 3; ++request) {
    SCOPED_TRACE(request);
    rebuild(request == 1 ? tools + L"\\" : tools);
    ASSERT_EQ(Captions(*menu_), L"Waiting for Tools...");
    EXPECT_FALSE(Item(0)->Enabled());
    EXPECT_EQ(Item(0)->Tag(), kNoImageTag);
    EXPECT_EQ(builder_.EntryPath(*Item(0)), L"");
    EXPECT_EQ(images_->Count(), 0);
  }
  ASSERT_TRUE(gate_->SomeoneWaits());
  EXPECT_EQ(gate_->Reached(), 1);
  EXPECT_TRUE(builder_.ListingRuns(key));
  // Another folder's menu opens meanwhile.
  builder_.ListingWait = std::chrono::seconds(30);
  rebuild(desktop_.Directory() + L"Other");
  EXPECT_EQ(Captions(*menu_), L"o.oh");

  // It answers; the next request shows its entries, the folder first, which
  // cascades; the one after lists it anew.
  gate_->Open();
  ASSERT_TRUE(test::PumpUntil([&] { return !builder_.ListingRuns(key); }));
  EXPECT_FALSE(builder_.ListingsArrived(*menu_)); // as the main window hears of it
  builder_.ListingWait = FolderMenu::kListingWait;
  for (int request = 0; request < 2; ++request) {
    SCOPED_TRACE(request);
    rebuild(tools);
    ASSERT_EQ(Captions(*menu_), L"Sub|t.tee");
    EXPECT_NE(dynamic_cast<TFolderMenuItem*>(Item(0)), nullptr);
    EXPECT_EQ(images_->Count(), 2);
    ASSERT_TRUE(test::PumpUntil([&] { return !builder_.ListingRuns(key); }));
  }
  EXPECT_EQ(gate_->Reached(), 3);
}

// What a rebuild raised: its message, "" for none.
template <class Rebuild> std::wstring RaisedBy(Rebuild rebuild) {
  try {
    rebuild();
  } catch (const std::exception& error) {
    return L"raised: " + ExceptionMessage(error);
  } catch (...) {
    return L"raised: something else";
  }
  return L"";
}

TEST_F(DesktopCascadeTest, AListingThatThrowsIsRaisedForTheDesktopAndNamedInASubmenu) {
  ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
  ASSERT_TRUE(desktop_.AddFile(L"Folder\\f.eff"));
  ASSERT_TRUE(desktop_.AddFile(L"a.aye"));
  ASSERT_TRUE(shared_.AddFile(L"s.ess"));
  const std::wstring listed = shared_.Path();
  builder_.ListedFolders = [listed] { return std::vector<std::wstring>{listed}; };
  const std::wstring listedCaption = FolderDisplayName(shared_.Directory());
  RebuildWithOpen();
  ASSERT_EQ(Captions(*menu_), L"Folder|a.aye|-|" + listedCaption + L"|-|Options|Exit");
  struct Case {
    const wchar_t* Name;
    std::function<void()> Throw;
    std::wstring Raised;      // by the right click
    std::wstring SubmenuSays; // when the folder's listing throws
  };
  const Case cases[] = {
      {L"an error of ours", [] { throw Exception(L"The share broke"); }, L"raised: The share broke",
       L"The share broke"},
      {L"a standard error", [] { throw std::runtime_error("Bad name"); }, L"raised: Bad name",
       L"Bad name"},
      {L"out of memory", [] { throw std::bad_alloc(); },
       L"raised: " + ExceptionMessage(std::bad_alloc()), SystemErrorText(ERROR_NOT_ENOUGH_MEMORY)},
      {L"no error at all", [] { throw 42; }, L"raised: something else",
       SystemErrorText(ERROR_GEN_FAILURE)},
  };
  const std::wstring desktopFolder = desktop_.Directory();
  const std::wstring subFolder = desktop_.Directory() + L"Folder\\";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The Desktop's listing throws on the worker's thread: raised once the
    // listed folder and the fixed items are in.
    builder_.BeforeListing = [&](const std::wstring& folder) {
      if (folder == desktopFolder) c.Throw();
    };
    EXPECT_EQ(RaisedBy([&] { RebuildNow(); }), c.Raised);
    EXPECT_EQ(Captions(*menu_), listedCaption + L"|-|Options|Exit");
    EXPECT_EQ(builder_.ListedItemCount(), 4);
    EXPECT_EQ(images_->Count(), 1);
    EXPECT_EQ(Item(0)->Tag(), 0);
    // A sub-menu's listing throws: its one item says why.
    builder_.BeforeListing = nullptr;
    RebuildWithOpen();
    builder_.BeforeListing = [&](const std::wstring& folder) {
      if (folder == subFolder) c.Throw();
    };
    TMenuItem* sub = EntryItem(*menu_, L"Folder");
    ASSERT_TRUE(Open(sub));
    ASSERT_EQ(sub->Count(), 1);
    EXPECT_FALSE(c.SubmenuSays.empty());
    EXPECT_EQ(sub->Items(0)->Caption(), c.SubmenuSays);
    EXPECT_FALSE(sub->Items(0)->Enabled());
    // Listed again, it shows its entries.
    builder_.BeforeListing = nullptr;
    ASSERT_TRUE(Open(sub));
    EXPECT_EQ(SubHints(*sub), L"f.eff");
  }
}

// A window of the GUI thread that notes whether the opening had come back
// when a message sent from another thread was answered.
std::atomic<bool> openingReturned{false};
std::atomic<int> answeredDuringOpening{0};
LRESULT CALLBACK NotingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_APP && !openingReturned) ++answeredDuringOpening;
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(DesktopCascadeTest, WhileAnOpeningWaitsForItsListingMessagesSentToTheProgramAreAnswered) {
  ASSERT_TRUE(desktop_.AddFolder(L"Slow"));
  const test::OpenedAtEnd opened{gate_};
  builder_.BeforeListing = HeldListing(gate_, L"Slow");
  builder_.ListingWait = std::chrono::seconds(3); // long enough for the other thread to send
  RebuildWithOpen();
  WNDCLASSW type{};
  type.lpfnWndProc = &NotingProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.lpszClassName = L"TrelvixTestNoting";
  RegisterClassW(&type);
  const HWND window = CreateWindowExW(0, type.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, type.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  openingReturned = false;
  answeredDuringOpening = 0;
  std::thread sender([this, window] {
    // The opening waits once the listing has started.
    if (gate_->SomeoneWaits()) SendMessageW(window, WM_APP, 0, 0);
  });
  TMenuItem* slow = EntryItem(*menu_, L"Slow");
  EXPECT_TRUE(builder_.FillSubmenu(*menu_, *images_, slow->Handle()));
  openingReturned = true;
  sender.join();
  EXPECT_EQ(answeredDuringOpening, 1);
  EXPECT_TRUE(ShowsWaitingFor(*slow, L"Slow"));
  DestroyWindow(window);
}

TEST_F(DesktopCascadeTest, AListingThatComesWhileItsSubmenuWaitsIsShownWhenItOpensAnew) {
  ASSERT_TRUE(desktop_.AddFolder(L"Slow"));
  ASSERT_TRUE(desktop_.AddFolder(L"Slow\\Sub"));
  ASSERT_TRUE(desktop_.AddFile(L"Slow\\a.aye"));
  ASSERT_TRUE(desktop_.AddFolder(L"Other"));
  ASSERT_TRUE(desktop_.AddFile(L"Other\\o.oh"));
  builder_.ListingWait = FolderMenu::kListingWait;
  const test::OpenedAtEnd opened{gate_};
  std::vector<HMENU> reopened;
  std::set<HMENU> shown;
  builder_.SubmenuShown = [&](HMENU submenu) { return shown.contains(submenu); };
  builder_.ReopenSubmenu = [&](HMENU submenu) { reopened.push_back(submenu); };
  RebuildWithOpen();
  TMenuItem* slow = EntryItem(*menu_, L"Slow");
  TMenuItem* other = EntryItem(*menu_, L"Other");
  const std::wstring folder = desktop_.Directory() + L"Slow\\";
  struct Case {
    const wchar_t* Name;
    bool StillShown;    // the waiting sub-menu still shows when its listing comes
    bool SiblingOpened; // another folder's sub-menu opened while it waited
    bool Reopened;
  };
  const Case cases[] = {
      {L"still waiting", true, false, true},
      {L"closed, the menu open", false, false, false},
      {L"a sibling opened since", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto gate = std::make_shared<test::Gate>();
    const test::OpenedAtEnd let{gate};
    builder_.BeforeListing = HeldListing(gate, L"Slow");
    reopened.clear();
    ASSERT_TRUE(builder_.FillSubmenu(*menu_, *images_, slow->Handle()));
    ASSERT_TRUE(ShowsWaitingFor(*slow, L"Slow"));
    shown.clear();
    if (c.StillShown) shown = {slow->Handle()};
    if (c.SiblingOpened) {
      ASSERT_TRUE(Open(other));
      shown = {other->Handle()};
    }
    gate->Open();
    ASSERT_TRUE(test::PumpUntil([&] { return !builder_.ListingRuns(folder); }));
    EXPECT_EQ(builder_.ListingsArrived(*menu_), c.Reopened);
    // The sub-menu keeps its items until it opens again.
    EXPECT_TRUE(ShowsWaitingFor(*slow, L"Slow"));
    EXPECT_EQ(reopened, c.Reopened ? std::vector<HMENU>{slow->Handle()} : std::vector<HMENU>{});
    if (!c.Reopened) continue;
    // Its opening anew shows what came, not listed again.
    ASSERT_TRUE(Open(slow));
    EXPECT_EQ(SubHints(*slow), L"Sub|a.aye");
    EXPECT_EQ(GetMenuItemCount(slow->Handle()), 2);
    EXPECT_EQ(gate->Reached(), 1);
    EXPECT_EQ(images_->Count(), EntryCount() + 2);
    ExpectImagesOfTheirEntries(*slow);
    // Its sub-folder opens as any does.
    builder_.BeforeListing = nullptr;
    ASSERT_TRUE(Open(slow->Items(0)));
    EXPECT_EQ(slow->Items(0)->Items(0)->Caption(), L"(Empty)");
  }
}

TEST_F(DesktopCascadeTest, AFolderWithMoreEntriesThanAMenuShowsEndsWithOneItemOpeningIt) {
  constexpr size_t kMore = 7;
  ASSERT_TRUE(desktop_.AddFolder(L"Huge"));
  for (size_t i = 0; i < FolderMenu::kMostEntriesShown + kMore; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"Huge\\%05u.txt", static_cast<unsigned>(i));
    ASSERT_TRUE(desktop_.AddFile(name));
  }
  ASSERT_TRUE(desktop_.AddFolder(L"Huge\\zz folder"));
  rowsPerColumn_ = 50;
  RebuildWithOpen();
  TMenuItem* huge = EntryItem(*menu_, L"Huge");
  ASSERT_TRUE(builder_.FillSubmenu(*menu_, *images_, huge->Handle()));
  ASSERT_TRUE(test::PumpUntil(
      [&] {
        builder_.ListingsArrived(*menu_);
        return !builder_.ListingRuns(desktop_.Directory() + L"Huge\\");
      },
      std::chrono::seconds(60)));
  if (huge->Count() == 1) { // it took longer than the wait
    ASSERT_TRUE(Open(huge));
  }
  const int shown = static_cast<int>(FolderMenu::kMostEntriesShown);
  ASSERT_EQ(huge->Count(), shown + 1);
  // The first in Explorer's order: the folder first, then the names.
  EXPECT_EQ(huge->Items(0)->Hint(), L"zz folder");
  EXPECT_EQ(huge->Items(shown - 1)->Hint(), L"00998.txt");
  const TMenuItem* more = huge->Items(shown);
  EXPECT_EQ(more->Caption(), std::to_wstring(kMore + 1) + L" more...");
  EXPECT_TRUE(more->Enabled());
  EXPECT_EQ(more->Tag(), -2);
  EXPECT_EQ(more->Break(), mbBarBreak); // 1,000 is a whole multiple of 50 rows
  EXPECT_EQ(images_->Count(), EntryCount() + shown);
  huge->Items(shown)->Click();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].first, desktop_.Directory() + L"Huge");
  EXPECT_EQ(opened_[0].second, desktop_.Directory());
}


TEST_F(DesktopCascadeTest, AShortcutToAFolderThatDoesNotAnswerHoldsNoRightClickAndCascadesAsRecorded) {
  ASSERT_TRUE(shared_.AddFolder(L"Target"));
  ASSERT_TRUE(shared_.AddFile(L"Target\\inside.txt"));
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"To target.lnk", shared_.Path() + L"\\Target"));
  // A file system that stops answering: every question about a target
  // waits at the gate.
  auto asked = std::make_shared<test::Gate>();
  const test::OpenedAtEnd opened{asked};
  builder_.TargetAttributesOf = [asked](const std::wstring&) {
    asked->Pass();
    return static_cast<DWORD>(INVALID_FILE_ATTRIBUTES);
  };
  for (int click = 0; click < 3; ++click) {
    SCOPED_TRACE(click);
    RebuildWithOpen();
    // What the shortcut recorded: a folder.
    EXPECT_NE(dynamic_cast<TFolderMenuItem*>(EntryItem(*menu_, L"To target.lnk")), nullptr);
  }
  ASSERT_TRUE(asked->SomeoneWaits());
  EXPECT_EQ(asked->Reached(), 1) << "the target was asked again while its answer was on its way";
  // It answers at last (the folder is gone): the next right click believes it.
  asked->Open();
  ASSERT_TRUE(builder_.WaitForShortcutTargets());
  RebuildWithOpen();
  EXPECT_EQ(dynamic_cast<TFolderMenuItem*>(EntryItem(*menu_, L"To target.lnk")), nullptr);
}

TEST_F(DesktopCascadeTest, WhatShortcutsPointToIsKeptAcrossProcessesAndABadFileIsWrittenAnew) {
  ASSERT_TRUE(shared_.AddFolder(L"Target"));
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"To target.lnk", shared_.Path() + L"\\Target"));
  ASSERT_TRUE(desktop_.AddFile(L"note.txt"));
  ScratchDesktop cacheFolder;
  const std::wstring cache = cacheFolder.Directory() + L"Trelvix\\ShortcutTargets.bin";
  auto reads = std::make_shared<std::atomic<int>>(0);
  // A process of its own: nothing but the files is shared with the last.
  auto freshProcess = [&] {
    menu_ = new TPopupMenu(&owner_);
    images_ = new TImageList(&owner_);
    builder_ = DesktopMenu();
    builder_.RowsPerColumn = [this] { return rowsPerColumn_; };
    builder_.SharedDesktop = [] { return std::wstring(); };
    builder_.IconOf = [](const std::wstring& path) { return SolidIcon(ColorOf(FileNameOf(path))); };
    builder_.KindIconOf = [](const std::wstring& name, DWORD) { return SolidIcon(ColorOf(name)); };
    builder_.ShortcutTargetsCache = cache;
    builder_.ShortcutWait = std::chrono::seconds(20);
    builder_.ReadShortcut = [reads](const std::wstring& path, ShortcutReader& reader) {
      ++*reads;
      return reader.Read(path);
    };
    *reads = 0;
  };
  auto cascades = [&] {
    return dynamic_cast<TFolderMenuItem*>(EntryItem(*menu_, L"To target.lnk")) != nullptr;
  };
  struct Step {
    const char* What;
    std::function<bool()> Before;
    int Reads;
  };
  const Step steps[] = {
      {"no file yet", [] { return true; }, 1},
      {"the file of the last process", [] { return true; }, 0},
      {"a damaged file",
       [&] {
         const char junk[] = "TrvxLnk\x1A but not one of ours";
         return ScratchDesktop::WriteBytes(cache, junk, sizeof(junk));
       },
       1},
      {"the file written anew", [] { return true; }, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    ASSERT_TRUE(step.Before());
    freshProcess();
    RebuildWithOpen();
    EXPECT_TRUE(cascades());
    EXPECT_EQ(reads->load(), step.Reads);
    ASSERT_TRUE(builder_.WaitForShortcutTargets());
    const auto kept = ShortcutTargetsFile(cache).Load();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front().Target, shared_.Path() + L"\\Target");
    EXPECT_TRUE(kept->front().Asked);
  }
}

TEST_F(DesktopCascadeTest, ALongSubmenuIsLaidOutInColumnsLikeTheTrayMenu) {
  ASSERT_TRUE(desktop_.AddFolder(L"Many"));
  for (int i = 0; i < 7; ++i)
    ASSERT_TRUE(desktop_.AddFile(L"Many\\" + std::to_wstring(i) + L".txt"));
  rowsPerColumn_ = 3;
  RebuildWithOpen();
  TMenuItem* many = EntryItem(*menu_, L"Many");
  ASSERT_TRUE(Open(many));
  ASSERT_EQ(many->Count(), 7);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(many->Items(i)->Break(), i == 3 || i == 6 ? mbBarBreak : mbNone) << i;
}

// The item objects of a menu's entries, to tell kept items from new ones.
std::vector<const TMenuItem*> ItemObjects(const TMenuItem& item) {
  std::vector<const TMenuItem*> objects;
  for (int i = 0; i < item.Count(); ++i) objects.push_back(item.Items(i));
  return objects;
}

// Marks every item of a sub-menu with what its filling never sets, so that
// a kept item shows it at the next opening and a new one does not.
void MarkItems(TMenuItem& item) {
  for (int i = 0; i < item.Count(); ++i) item.Items(i)->SetChecked(true);
}
bool AnyMarked(const TMenuItem& item) {
  for (int i = 0; i < item.Count(); ++i)
    if (item.Items(i)->Checked()) return true;
  return false;
}

TEST_F(DesktopCascadeTest, OpenedAgainWithNothingChangedASubmenuKeepsItsVeryItems) {
  ASSERT_TRUE(desktop_.AddFolder(L"Tools"));
  ASSERT_TRUE(desktop_.AddFolder(L"Tools\\Sub"));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\b.bee"));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\c.cee"));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\Sub\\deep.dee"));
  ASSERT_TRUE(desktop_.AddFolder(L"Zeta"));
  ASSERT_TRUE(desktop_.AddFile(L"Zeta\\z.zed"));
  ASSERT_TRUE(desktop_.AddFile(L"top.txt"));
  RebuildWithOpen();
  TMenuItem* tools = EntryItem(*menu_, L"Tools");
  ASSERT_TRUE(Open(tools));
  const std::vector<const TMenuItem*> objects = ItemObjects(*tools);
  const std::vector<ItemView> views = SubItems(*tools);
  MarkItems(*tools);
  ASSERT_TRUE(Open(tools->Items(0)));
  EXPECT_EQ(images_->Count(), 7);
  // A sibling opened in between takes the places of its images.
  ASSERT_TRUE(Open(EntryItem(*menu_, L"Zeta")));
  EXPECT_EQ(images_->Count(), 4);

  ASSERT_TRUE(Open(tools));
  EXPECT_EQ(ItemObjects(*tools), objects);
  EXPECT_TRUE(AnyMarked(*tools));
  EXPECT_EQ(SubItems(*tools), views);
  EXPECT_EQ(GetMenuItemCount(tools->Handle()), 3);
  EXPECT_EQ(GetSubMenu(tools->Handle(), 0), tools->Items(0)->Handle());
  // Its images are in their places again, the closed deeper menu's given up.
  EXPECT_EQ(images_->Count(), 6);
  ExpectImagesOfTheirEntries(*menu_->Items());
  ExpectImagesOfTheirEntries(*tools);
  // A kept entry still opens, and a kept folder still opens its folder.
  tools->Items(2)->Click();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0].first, desktop_.Directory() + L"Tools\\c.cee");
  ASSERT_TRUE(Open(tools->Items(0)));
  EXPECT_EQ(SubHints(*tools->Items(0)), L"deep.dee");
  EXPECT_EQ(images_->Count(), 7);
  ExpectImagesOfTheirEntries(*tools->Items(0));
}

TEST_F(DesktopCascadeTest, ASubmenuOpenedAgainAfterItsSiblingsShowsItsPicturesWithoutALookup) {
  ASSERT_TRUE(desktop_.AddFolder(L"Tools"));
  for (const wchar_t* name : {L"a.aye", L"b.bee", L"Tool.exe"})
    ASSERT_TRUE(desktop_.AddFile(std::wstring(L"Tools\\") + name));
  // As many siblings as sub-menus are remembered besides it.
  std::vector<std::wstring> siblings;
  for (int i = 0; i < EntryIcons::kRememberedSubmenus; ++i) {
    siblings.push_back(L"Sibling " + std::to_wstring(i));
    ASSERT_TRUE(desktop_.AddFolder(siblings.back()));
    ASSERT_TRUE(desktop_.AddFile(siblings.back() + L"\\s" + std::to_wstring(i) + L".ess"));
  }
  RebuildWithOpen();
  TMenuItem* tools = EntryItem(*menu_, L"Tools");
  ASSERT_TRUE(Open(tools));
  ExpectImagesOfTheirEntries(*tools);
  TMenuItem* sibling = EntryItem(*menu_, siblings[0]);
  ASSERT_TRUE(Open(sibling));
  ExpectImagesOfTheirEntries(*sibling);

  // Back to the first: its own pictures at once, nothing looked up.
  iconPaths_.clear();
  kindNames_.clear();
  ASSERT_TRUE(builder_.FillSubmenu(*menu_, *images_, tools->Handle()));
  EXPECT_EQ(images_->Count(), EntryCount() + tools->Count());
  ExpectImagesOfTheirEntries(*tools);
  ASSERT_TRUE(builder_.WaitForPictures(*images_));
  EXPECT_TRUE(iconPaths_.empty());
  EXPECT_TRUE(kindNames_.empty());
  ExpectImagesOfTheirEntries(*tools);

  // Once as many other sub-menus have opened since, its pictures are gone
  // (memory stays flat) and found again.
  for (const std::wstring& name : siblings) ASSERT_TRUE(Open(EntryItem(*menu_, name)));
  iconPaths_.clear();
  ASSERT_TRUE(Open(tools));
  std::sort(iconPaths_.begin(), iconPaths_.end());
  const std::wstring folder = desktop_.Directory() + L"Tools\\";
  std::vector<std::wstring> own = {folder + L"a.aye", folder + L"b.bee", folder + L"Tool.exe"};
  std::sort(own.begin(), own.end());
  EXPECT_EQ(iconPaths_, own);
  ExpectImagesOfTheirEntries(*tools);
}

TEST_F(DesktopCascadeTest, EachChangeOfWhatASubmenuShowsMakesItsItemsAnewAtTheNextOpening) {
  const std::wstring longName = L"Middle" + std::wstring(80, L'm') + L".emm";
  const HFONT otherFont = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  builder_.MaxCaptionWidth = [](int) { return 0; };
  auto setLastWrite = [&](const std::wstring& name) {
    const std::wstring path = desktop_.Directory() + name;
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const FILETIME time{0x12345678, 0x01D00000};
    const bool set = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return set;
  };
  struct Case {
    const wchar_t* Folder;
    std::function<bool()> Change; // what happens between the two openings
    std::wstring Hints;           // what the sub-menu lists then
  };
  const Case cases[] = {
      {L"Added", [&] { return desktop_.AddFile(L"Added\\c.cee"); },
       L"a.aye|b.bee|c.cee|" + longName + L"|To target.lnk"},
      {L"Removed",
       [&] { return !!DeleteFileW((desktop_.Directory() + L"Removed\\b.bee").c_str()); },
       L"a.aye|" + longName + L"|To target.lnk"},
      {L"Renamed",
       [&] {
         return !!MoveFileW((desktop_.Directory() + L"Renamed\\b.bee").c_str(),
                            (desktop_.Directory() + L"Renamed\\c.cee").c_str());
       },
       L"a.aye|c.cee|" + longName + L"|To target.lnk"},
      {L"Touched", [&] { return setLastWrite(L"Touched\\a.aye"); },
       L"a.aye|b.bee|" + longName + L"|To target.lnk"},
      {L"Target gone",
       [&] { return !!RemoveDirectoryW((shared_.Directory() + L"Target gone").c_str()); },
       L"a.aye|b.bee|" + longName + L"|To target.lnk"},
      {L"Narrower",
       [&] {
         builder_.MaxCaptionWidth = [](int) { return 150; };
         return true;
       },
       L"a.aye|b.bee|" + longName + L"|To target.lnk"},
      {L"Other font",
       [&] {
         builder_.CaptionFont = [otherFont] { return otherFont; };
         return true;
       },
       L"a.aye|b.bee|" + longName + L"|To target.lnk"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(desktop_.AddFolder(c.Folder));
    for (const std::wstring& name : {std::wstring(L"a.aye"), std::wstring(L"b.bee"), longName})
      ASSERT_TRUE(desktop_.AddFile(std::wstring(c.Folder) + L"\\" + name));
    ASSERT_TRUE(shared_.AddFolder(c.Folder));
    ASSERT_TRUE(SaveShortcut(desktop_.Directory() + c.Folder + L"\\To target.lnk",
                             shared_.Directory() + c.Folder));
  }
  RebuildWithOpen();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Folder);
    TMenuItem* folder = EntryItem(*menu_, c.Folder);
    ASSERT_TRUE(Open(folder));
    ASSERT_EQ(folder->Count(), 4);
    const std::wstring caption = folder->Items(2)->Caption();
    MarkItems(*folder);
    ASSERT_TRUE(c.Change());

    ASSERT_TRUE(Open(folder));
    EXPECT_FALSE(AnyMarked(*folder));
    EXPECT_EQ(SubHints(*folder), c.Hints);
    EXPECT_EQ(images_->Count(), EntryCount() + folder->Count());
    ExpectImagesOfTheirEntries(*folder);
    for (int i = 0; i < folder->Count(); ++i) EXPECT_EQ(folder->Items(i)->Tag(), EntryCount() + i);
    // The shortcut whose target folder went has lost its arrow.
    const TMenuItem* shortcut = folder->Items(folder->Count() - 1);
    const bool targetGone = std::wstring_view(c.Folder) == L"Target gone";
    EXPECT_EQ(dynamic_cast<const TFolderMenuItem*>(shortcut) == nullptr, targetGone);
    EXPECT_EQ(GetSubMenu(folder->Handle(), folder->Count() - 1) == nullptr, targetGone);
    // A narrower limit shortens the long caption.
    if (std::wstring_view(c.Folder) == L"Narrower") {
      EXPECT_NE(folder->Items(2)->Caption(), caption);
    }
  }
}

TEST_F(DesktopMenuTest, AFolderWithAnIconOfItsOwnDoesNotLendItToThePlainFolders) {
  // The stand-in tells every path apart; plain folders show the one folder
  // picture whatever folder comes first.
  const std::wstring classFolder = L"A.{645FF040-5081-101B-9F08-00AA002F954E}";
  ASSERT_TRUE(desktop_.AddFolder(classFolder));
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"B drive.lnk", L"C:\\"));
  ASSERT_TRUE(desktop_.AddFolder(L"C plain"));
  ASSERT_TRUE(desktop_.AddFolder(L"D plain"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Rebuild();
    // Folders come first: the class folder before the plain ones, the
    // shortcut to the drive root after them.
    ASSERT_EQ(Hints(),
              (std::vector<std::wstring>{classFolder, L"C plain", L"D plain", L"B drive.lnk"}));
    ExpectTagsAreImageIndexes();
    EXPECT_EQ(ImageColor(*images_, 0), ColorOf(classFolder));
    EXPECT_EQ(ImageColor(*images_, 1), ImageColor(*images_, 2));
    EXPECT_NE(ImageColor(*images_, 1), ImageColor(*images_, 0));
    EXPECT_NE(ImageColor(*images_, 1), ImageColor(*images_, 3));
  }
}

// The picture the shell gives any document, or any folder: what an entry
// shows until its own is found.
std::unique_ptr<MemoryPicture> PlainPicture(bool folder) {
  SHFILEINFOW info{};
  SHGetFileInfoW(folder ? L"folder" : L"file",
                 folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                 SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES);
  UniqueHIcon icon(info.hIcon);
  auto picture = std::make_unique<MemoryPicture>(16, 16, RGB(0, 128, 128));
  DrawIcon(icon.get(), *picture);
  return picture;
}

TEST_F(DesktopMenuTest, PlaceholdersFirstThenTheFoundPicturesInTheOpenMenu) {
  for (const wchar_t* name : {L"a.txt", L"Tool.exe", L"b.txt"}) ASSERT_TRUE(desktop_.AddFile(name));
  ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
  HoldLookups();
  RebuildNow();
  // Every lookup waits, the menu does not.
  ASSERT_TRUE(gate_->SomeoneWaits());
  ASSERT_EQ(Hints(), (std::vector<std::wstring>{L"Folder", L"a.txt", L"b.txt", L"Tool.exe"}));
  ExpectTagsAreImageIndexes();
  auto imageOf = [&](int index) {
    auto canvas = std::make_unique<MemoryPicture>(16, 16, RGB(0, 128, 128));
    DrawImage(*images_, index, *canvas);
    return canvas;
  };
  for (int index : {1, 2, 3}) EXPECT_LE(imageOf(index)->LargestDifference(*PlainPicture(false)), 3);
  EXPECT_LE(imageOf(0)->LargestDifference(*PlainPicture(true)), 3);

  // The menu opens at once; the pictures arrive while it is open, and its
  // window is drawn again with them.
  test::PopupListSpy spy;
  bool redrawn = false;
  spy.OnIdle = [&](HWND menuWindow) {
    ValidateRect(menuWindow, nullptr);
    gate_->Open();
    EXPECT_TRUE(builder_.WaitForPictures(*images_));
    RECT update{};
    redrawn = GetUpdateRect(menuWindow, &update, FALSE) != FALSE;
  };
  menu_->Popup(0, 0);
  ASSERT_EQ(spy.MenusShown, 1);
  EXPECT_TRUE(redrawn);
  ExpectTagsAreImageIndexes();
  EXPECT_EQ(ImageColor(*images_, 0), ColorOf(L"folder"));
  EXPECT_EQ(ImageColor(*images_, 1), ColorOf(L"a.txt"));
  EXPECT_EQ(ImageColor(*images_, 2), ColorOf(L"a.txt")); // its type's, the first file's
  EXPECT_EQ(ImageColor(*images_, 3), ColorOf(L"Tool.exe"));
}

TEST_F(DesktopMenuTest, ALookupThatNeverAnswersHoldsNeitherTheRebuildNorTheMenu) {
  AddFiles(3);
  HoldLookups(); // never opened before the test ends
  RebuildNow();
  ASSERT_TRUE(gate_->SomeoneWaits());
  ExpectTagsAreImageIndexes();
  test::PopupListSpy spy;
  menu_->Popup(0, 0);
  EXPECT_EQ(spy.MenusShown, 1);
  EXPECT_TRUE(spy.MenuWindowVisible);
  // Nothing found, nothing changed: the placeholders stay.
  EXPECT_FALSE(builder_.PicturesArrived(*images_));
  RebuildNow();
  ExpectTagsAreImageIndexes();
}

TEST_F(DesktopMenuTest, ALateAnswerForAnEarlierRebuildLandsOnlyWhereItsKeyIsShown) {
  ASSERT_TRUE(desktop_.AddFile(L"b.txt"));
  HoldLookups();
  RebuildNow();
  ASSERT_TRUE(gate_->SomeoneWaits());
  // The Desktop changes before the answer for b.txt comes: another entry
  // now has index 0.
  ScratchDesktop::RemoveTree(desktop_.Directory() + L"b.txt");
  ASSERT_TRUE(desktop_.AddFile(L"a.newkind"));
  ASSERT_TRUE(desktop_.AddFile(L"c.txt"));
  RebuildNow();
  ASSERT_EQ(Hints(), (std::vector<std::wstring>{L"a.newkind", L"c.txt"}));
  gate_->Open();
  ASSERT_TRUE(builder_.WaitForPictures(*images_));
  ExpectTagsAreImageIndexes();
  EXPECT_EQ(ImageColor(*images_, 0), ColorOf(L"a.newkind"));
  // The earlier answer fills the key the .txt files share.
  EXPECT_EQ(ImageColor(*images_, 1), ColorOf(L"b.txt"));
}

TEST_F(DesktopMenuTest, PicturesOfAnotherSizeThanTheListsAreNeitherKeptNorShown) {
  for (const wchar_t* name : {L"Tool.exe", L"a.txt"}) ASSERT_TRUE(desktop_.AddFile(name));
  // The program's own icon is looked up at 16 x 16 and does not answer yet.
  builder_.IconOf = [gate = gate_](const std::wstring& path) {
    if (FileNameOf(path) == L"Tool.exe") gate->Pass();
    return SolidIcon(ColorOf(FileNameOf(path)));
  };
  RebuildNow();
  ASSERT_TRUE(gate_->SomeoneWaits());
  // The menu opens again on a monitor of another scale before those answer;
  // the new lookups answer first.
  images_->SetWidth(24);
  images_->SetHeight(24);
  builder_.IconOf = [](const std::wstring& path) { return SolidIcon(ColorOf(FileNameOf(path))); };
  builder_.KindIconOf = [](const std::wstring& name, DWORD) { return SolidIcon(ColorOf(name)); };
  RebuildNow();
  const DWORD deadline = GetTickCount() + 20000;
  while (builder_.EntriesWaiting() > 0 && GetTickCount() < deadline) {
    EXPECT_NO_THROW(builder_.PicturesArrived(*images_));
    Sleep(10);
  }
  ASSERT_EQ(builder_.EntriesWaiting(), 0);
  // Then the old-size answers come.
  gate_->Open();
  EXPECT_NO_THROW(builder_.WaitForPictures(*images_));
  ASSERT_EQ(images_->Width(), 24);
  ExpectTagsAreImageIndexes();
  EXPECT_EQ(ImageColor(*images_, 0), ColorOf(L"a.txt"));
  EXPECT_EQ(ImageColor(*images_, 1), ColorOf(L"Tool.exe"));
  // Nothing of the old size was kept: the next rebuild shows every entry.
  EXPECT_NO_THROW(RebuildNow());
  ExpectTagsAreImageIndexes();
  EXPECT_EQ(ImageColor(*images_, 1), ColorOf(L"Tool.exe"));
}

TEST_F(DesktopMenuTest, AFreshMenuShowsThePicturesAnEarlierOneKeptOnDisk) {
  for (const wchar_t* name : {L"a.txt", L"Tool.exe"}) ASSERT_TRUE(desktop_.AddFile(name));
  ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
  ScratchDesktop cacheFolder;
  builder_.IconCache = cacheFolder.Directory() + L"Trelvix\\IconCache.bin";
  Rebuild();
  // As the next process: nothing found yet, every lookup would wait.
  menu_ = new TPopupMenu(&owner_);
  images_ = new TImageList(&owner_);
  builder_ = DesktopMenu();
  builder_.RowsPerColumn = [this] { return rowsPerColumn_; };
  builder_.SharedDesktop = [] { return std::wstring(); };
  builder_.IconCache = cacheFolder.Directory() + L"Trelvix\\IconCache.bin";
  HoldLookups();
  RebuildNow();
  ExpectTagsAreImageIndexes();
  EXPECT_EQ(ImageColor(*images_, 0), ColorOf(L"folder"));
  EXPECT_EQ(ImageColor(*images_, 1), ColorOf(L"a.txt"));
  EXPECT_EQ(ImageColor(*images_, 2), ColorOf(L"Tool.exe"));
}

TEST_F(DesktopMenuTest, TypeAndFolderPicturesKeptEarlierAreLookedUpAgainOncePerProcess) {
  ASSERT_TRUE(desktop_.AddFile(L"a.txt"));
  ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
  ScratchDesktop cacheFolder;
  const std::wstring cache = cacheFolder.Directory() + L"Trelvix\\IconCache.bin";
  builder_.IconCache = cache;
  Rebuild();
  ASSERT_EQ(ImageColor(*images_, 0), ColorOf(L"folder"));
  ASSERT_EQ(ImageColor(*images_, 1), ColorOf(L"a.txt"));
  // The next process, after the program behind .txt files and the folder
  // icon were updated: their keys are the same, their pictures are not.
  menu_ = new TPopupMenu(&owner_);
  images_ = new TImageList(&owner_);
  builder_ = DesktopMenu();
  builder_.RowsPerColumn = [this] { return rowsPerColumn_; };
  builder_.SharedDesktop = [] { return std::wstring(); };
  builder_.IconCache = cache;
  const COLORREF updated = RGB(0x30, 0x90, 0x60);
  auto lookups = std::make_shared<std::atomic<int>>(0);
  builder_.IconOf = [lookups, updated](const std::wstring&) {
    ++*lookups;
    return SolidIcon(updated);
  };
  builder_.KindIconOf = [lookups, updated](const std::wstring&, DWORD) {
    ++*lookups;
    return SolidIcon(updated);
  };
  Rebuild();
  ExpectTagsAreImageIndexes();
  EXPECT_EQ(ImageColor(*images_, 0), updated);
  EXPECT_EQ(ImageColor(*images_, 1), updated);
  const int once = *lookups;
  Rebuild();
  EXPECT_EQ(*lookups, once) << "looked up again within the same process";
}

TEST_F(DesktopMenuTest, TheCacheFileIsWrittenWhileTheGuiThreadGoesOn) {
  for (const wchar_t* name : {L"a.txt", L"Tool.exe"}) ASSERT_TRUE(desktop_.AddFile(name));
  ScratchDesktop cacheFolder;
  const std::wstring cache = cacheFolder.Directory() + L"Trelvix\\IconCache.bin";
  builder_.IconCache = cache;
  // A disk that takes its time: the write waits until it is let go (a write
  // on this thread would wait out the bound instead).
  auto disk = std::make_shared<test::Gate>();
  auto writer = std::make_shared<std::atomic<DWORD>>(0);
  builder_.SaveIconCache = [disk, writer](const std::wstring& path, const KeptPictures& pictures,
                                          int width, int height) {
    *writer = GetCurrentThreadId();
    disk->Pass(std::chrono::seconds(10));
    return IconCacheWriter::SaveToFile(path, pictures, width, height);
  };
  const test::OpenedAtEnd opened{disk};
  RebuildNow();
  // The pictures come in as the main window hears of them; once the worker
  // has nothing left to find, they are handed to the writer.
  const DWORD deadline = GetTickCount() + 20000;
  while (disk->Reached() == 0 && GetTickCount() < deadline) {
    builder_.PicturesArrived(*images_);
    Sleep(10);
  }
  ASSERT_TRUE(disk->Reached() > 0);
  EXPECT_NE(*writer, GetCurrentThreadId()) << "the cache file was written on the GUI thread";
  EXPECT_EQ(GetFileAttributesW(cache.c_str()), INVALID_FILE_ATTRIBUTES);
  disk->Open();
  ASSERT_TRUE(builder_.WaitForPictures(*images_));
  int width = 0, height = 0;
  const std::optional<KeptPictures> kept = IconCacheFile(cache).Load(width, height);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->empty());
}

TEST_F(DesktopCascadeTest, LongNamesAreShortenedToTheWidthLimitInTheTrayAndInSubmenus) {
  const std::wstring longName = L"Begin" + std::wstring(239, L'm') + L" Finish.txt"; // 255
  ASSERT_EQ(longName.size(), 255u);
  ASSERT_TRUE(desktop_.AddFolder(L"Deep"));
  ASSERT_TRUE(desktop_.AddFile(L"Deep\\" + longName.substr(0, 200)));
  ASSERT_TRUE(desktop_.AddFile(longName));
  ASSERT_TRUE(desktop_.AddFile(L"short.txt"));
  constexpr int kLimit = 150;
  rowsPerColumn_ = 2; // the tray menu in two columns
  std::vector<int> columnsAsked;
  builder_.MaxCaptionWidth = [&](int columns) {
    columnsAsked.push_back(columns);
    return kLimit;
  };
  RebuildWithOpen();
  const CaptionBound measure(nullptr, kLimit);
  ASSERT_EQ(Hints(), (std::vector<std::wstring>{L"Deep", longName, L"short.txt"}));
  const std::wstring shown = Item(1)->Caption();
  EXPECT_LE(measure.Width(shown), kLimit);
  EXPECT_GT(measure.Width(shown + L"mmm"), kLimit); // no narrower than it must be
  EXPECT_TRUE(shown.starts_with(L"Begin")) << shown;
  EXPECT_TRUE(shown.ends_with(L"Finish.txt")) << shown;
  EXPECT_NE(shown.find(kEllipsis), std::wstring::npos);
  EXPECT_EQ(Item(2)->Caption(), L"short.txt");
  ExpectTagsAreImageIndexes();
  // The full name still opens the entry.
  EXPECT_EQ(builder_.EntryPath(*Item(1)), desktop_.Directory() + longName);

  TMenuItem* deep = EntryItem(*menu_, L"Deep");
  ASSERT_TRUE(Open(deep));
  ASSERT_EQ(deep->Count(), 1);
  EXPECT_EQ(deep->Items(0)->Hint(), longName.substr(0, 200));
  EXPECT_LE(measure.Width(deep->Items(0)->Caption()), kLimit);
  EXPECT_TRUE(deep->Items(0)->Caption().starts_with(L"Begin"));
  // The limit is asked for each menu's number of columns.
  EXPECT_EQ(columnsAsked, (std::vector<int>{2, 1}));

  // No limit shows the whole name.
  builder_.MaxCaptionWidth = [](int) { return 0; };
  RebuildWithOpen();
  EXPECT_EQ(Item(1)->Caption(), longName);
}

TEST(DesktopMenuCaptionWidth, KeptWidthsGoWithTheirFont) {
  // Measured as the font gives them, also when a caption was measured before
  // in another font: the widths a right click keeps are of one font.
  auto font = [](int height) {
    LOGFONTW logFont{};
    logFont.lfHeight = height;
    lstrcpynW(logFont.lfFaceName, L"Tahoma", LF_FACESIZE);
    return UniqueHFont(CreateFontIndirectW(&logFont));
  };
  const UniqueHFont small = font(-11), large = font(-33);
  auto measured = [](HFONT in, const std::wstring& caption) {
    ScopedGetDC screen(nullptr);
    ScopedSelectObject selected(screen.get(), in);
    SIZE size{};
    GetTextExtentPoint32W(screen.get(), caption.c_str(), static_cast<int>(caption.size()), &size);
    return static_cast<int>(size.cx);
  };
  const std::wstring captions[] = {L"Notes.txt", L"A longer caption of the Desktop"};
  for (HFONT in : {small.get(), large.get(), small.get()})
    for (const std::wstring& caption : captions) {
      const CaptionBound bound(in, 0);
      EXPECT_EQ(bound.Width(caption), measured(in, caption)) << caption;
      EXPECT_EQ(bound.Width(caption), measured(in, caption)) << caption << " again";
    }
  EXPECT_LT(CaptionBound(small.get(), 0).Width(captions[1]),
            CaptionBound(large.get(), 0).Width(captions[1]));
}

TEST(DesktopMenuCaptionWidth, IsAThirdOfTheWorkAreaUnderTheCursorOrAColumnsShareOfIt) {
  POINT cursor{};
  ASSERT_TRUE(GetCursorPos(&cursor));
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &info));
  const int work = info.rcWork.right - info.rcWork.left;
  for (int columns : {0, 1, 3}) {
    EXPECT_LE(CursorMonitorCaptionWidth(columns), work / 3) << columns;
    EXPECT_GE(CursorMonitorCaptionWidth(columns), work / 6) << columns;
  }
  EXPECT_EQ(CursorMonitorCaptionWidth(1), CursorMonitorCaptionWidth(3));
  // More columns share the width: together they still fit.
  for (int columns : {4, 5, 8}) {
    EXPECT_LT(CursorMonitorCaptionWidth(columns), CursorMonitorCaptionWidth(columns - 1));
    EXPECT_LE(CursorMonitorCaptionWidth(columns) * columns, work) << columns;
  }
}

TEST(DesktopMenuRows, ScreenRowsPerColumnComesFromTheScreenAndMenuHeights) {
  // A column of that many entries, opened for real, fits on the screen and
  // takes most of its height.
  const int rows = ScreenRowsPerColumn();
  ASSERT_GE(rows, 1);
  TComponent owner(nullptr);
  auto* menu = new TPopupMenu(&owner);
  for (int i = 0; i < rows; ++i) {
    auto* item = new TMenuItem(&owner);
    item->SetCaption(L"Entry " + std::to_wstring(i));
    menu->Items()->Add(item);
  }
  test::PopupListSpy spy;
  menu->Popup(0, 0);
  ASSERT_EQ(spy.MenusShown, 1);
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_LE(spy.MenuSize.cy, screen);
  EXPECT_GT(spy.MenuSize.cy, screen / 2);
}

} // namespace
} // namespace trelvix
