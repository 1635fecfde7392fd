// The folders the settings list, in the tray menu after the Desktop's entries.
#include "ImageColour.h"
#include "Menus97Fixture.h"
#include "ScratchDesktop.h"
#include "ScratchRegistry.h"
#include "app/DesktopMenu.h"
#include "app/LauncherSettings.h"
#include "app/MainForm.h"
#include "folders/FolderMenuItem.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"
#include "ui/system/AssociatedIcon.h"
#include "ui/system/SystemErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace trelvix {
namespace {

using test::ScratchDesktop;

struct ItemView {
  std::wstring Caption, Hint;
  int Tag;
  TMenuBreak Break;
  bool Cascades; // a folder's item, whose sub-menu lists its folder
  bool operator==(const ItemView&) const = default;
};

std::vector<ItemView> ViewOf(const TMenuItem& parent) {
  std::vector<ItemView> items;
  for (int i = 0; i < parent.Count(); ++i) {
    const TMenuItem* item = parent.Items(i);
    items.push_back({item->Caption(), item->Hint(), item->Tag(), item->Break(),
                     dynamic_cast<const TFolderMenuItem*>(item) != nullptr});
  }
  return items;
}

// The rebuild with a Desktop of its own and the listed folders a test gives;
// every picture looked up is recorded (by path, or by name for a folder's or
// a type's picture).
class TrayListedFoldersTest : public test::ScratchRegistryTest {
protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    ASSERT_TRUE(desktop_.Ok() && desktop_.Register() && places_.Ok());
    menu_ = new TPopupMenu(&owner_);
    images_ = new TImageList(&owner_);
    builder_.RowsPerColumn = [this] { return rowsPerColumn_; };
    builder_.SharedDesktop = [] { return std::wstring(); };
    builder_.IconOf = [this](const std::wstring& path) {
      lookedUp_.push_back(path);
      return GenericIcon();
    };
    builder_.KindIconOf = [this](const std::wstring& name, DWORD) {
      lookedUp_.push_back(name);
      return GenericIcon();
    };
    builder_.ShowDesktop = [this] { return showDesktop_; };
    builder_.ListedFolders = [this] { return listed_; };
    // The Desktop and the sub-menus show their entries however busy the machine.
    builder_.ListingWait = std::chrono::seconds(30);
  }

  void Rebuild() {
    builder_.Rebuild(*menu_, *images_, &owner_,
                     {[this](TObject* sender) { chosen_.push_back(sender); }, [](TObject*) {},
                      [](TObject*) {},
                      [this](const std::wstring& path, const std::wstring& folder) {
                        opened_.push_back({path, folder});
                      }});
  }
  TMenuItem* Item(int index) const { return menu_->Items()->Items(index); }
  // The sub-menu of item opens, as the platform's request would open it.
  bool Open(TMenuItem* item) {
    return item && builder_.FillSubmenu(*menu_, *images_, item->Handle());
  }
  std::wstring Place(const std::wstring& name) const { return places_.Directory() + name; }

  ScratchDesktop desktop_;
  ScratchDesktop places_; // the listed folders lie in here
  TComponent owner_{nullptr};
  TPopupMenu* menu_ = nullptr;
  TImageList* images_ = nullptr;
  DesktopMenu builder_;
  int rowsPerColumn_ = 36;
  bool showDesktop_ = true;
  std::vector<std::wstring> listed_;
  std::vector<std::wstring> lookedUp_;
  std::vector<TObject*> chosen_;
  std::vector<std::pair<std::wstring, std::wstring>> opened_;
};

TEST_F(TrayListedFoldersTest, ListedFoldersFollowTheDesktopsEntriesOrStandAlone) {
  ASSERT_TRUE(desktop_.AddFolder(L"Sub") && desktop_.AddFile(L"a.txt"));
  ASSERT_TRUE(places_.AddFolder(L"Tools") && places_.AddFolder(L"Servers & Co"));
  const ItemView separator{L"-", L"", -2, mbNone, false};
  const std::vector<ItemView> fixed{{L"-", L"", 0, mbNone, false},
                                    {L"Options", L"", -2, mbNone, false},
                                    {L"Exit", L"", -2, mbNone, false}};
  const std::vector<ItemView> desktop{{L"Sub", L"Sub", 0, mbNone, true},
                                      {L"a.txt", L"a.txt", 1, mbNone, false}};
  struct Case {
    const char* Name;
    bool ShowDesktop;
    std::vector<std::wstring> Listed;
    std::vector<ItemView> Expected; // before the fixed items
  };
  const Case cases[] = {
      {"no folders", true, {}, desktop},
      {"folders with the Desktop",
       true,
       {Place(L"Tools"), Place(L"Servers & Co\\")},
       {desktop[0],
        desktop[1],
        separator,
        {L"Tools", Place(L"Tools"), 2, mbNone, true},
        {L"Servers && Co", Place(L"Servers & Co\\"), 3, mbNone, true}}},
      {"folders without the Desktop",
       false,
       {Place(L"Servers & Co"), Place(L"Tools")},
       {{L"Servers && Co", Place(L"Servers & Co"), 0, mbNone, true},
        {L"Tools", Place(L"Tools"), 1, mbNone, true}}},
      {"a missing folder, a root",
       true,
       {Place(L"Gone"), L"C:\\"},
       {desktop[0],
        desktop[1],
        separator,
        {L"Gone", Place(L"Gone"), 2, mbNone, true},
        {L"C:", L"C:\\", 3, mbNone, true}}},
      {"neither", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    showDesktop_ = c.ShowDesktop;
    listed_ = c.Listed;
    Rebuild();
    std::vector<ItemView> expected = c.Expected;
    expected.insert(expected.end(), fixed.begin(), fixed.end());
    EXPECT_EQ(ViewOf(*menu_->Items()), expected);
    EXPECT_EQ(builder_.ListedItemCount(), static_cast<int>(expected.size()));
    // Every tag an image's index: one image per entry and listed folder.
    const int tagged = static_cast<int>(c.Listed.size()) + (c.ShowDesktop ? 2 : 0);
    EXPECT_EQ(images_->Count(), tagged);
    // Each listed folder's item opens its folder, and stands for it (the
    // shell's menu on a right click, the click that opens it in Explorer).
    for (int i = 0; i < menu_->Items()->Count(); ++i) {
      auto* folder = dynamic_cast<TFolderMenuItem*>(Item(i));
      if (!folder || Item(i)->Tag() < (c.ShowDesktop ? 2 : 0)) continue;
      std::wstring path = folder->Hint();
      EXPECT_EQ(folder->Folder(), path.ends_with(L'\\') ? path : path + L'\\');
      if (path.size() > 3 && path.ends_with(L'\\')) path.pop_back();
      EXPECT_EQ(builder_.EntryPath(*folder), path);
    }
  }
  // The separators are no entries.
  EXPECT_EQ(builder_.EntryPath(*Item(2)), L"");
}

TEST_F(TrayListedFoldersTest, ColumnsCountTheListedFoldersWithTheEntries) {
  rowsPerColumn_ = 2;
  ASSERT_TRUE(desktop_.AddFile(L"a.txt") && desktop_.AddFile(L"b.txt") &&
              desktop_.AddFile(L"c.txt"));
  listed_ = {Place(L"One"), Place(L"Two"), Place(L"Three")};
  Rebuild();
  std::vector<std::pair<int, TMenuBreak>> breaks;
  for (int i = 0; i < menu_->Items()->Count(); ++i)
    if (Item(i)->Caption() != L"-") breaks.push_back({Item(i)->Tag(), Item(i)->Break()});
  EXPECT_EQ(breaks, (std::vector<std::pair<int, TMenuBreak>>{{0, mbNone},
                                                             {1, mbNone},
                                                             {2, mbBarBreak},
                                                             {3, mbNone},
                                                             {4, mbBarBreak},
                                                             {5, mbNone},
                                                             {-2, mbNone},
                                                             {-2, mbNone}}));
}

TEST_F(TrayListedFoldersTest, TheRebuildReadsNoListedFolderItsSubmenuListsItWhenItOpens) {
  // Listed before it exists, and a file that is listed as a folder: the
  // rebuild takes both as folders, since it does not look.
  ASSERT_TRUE(places_.AddFile(L"plain.txt"));
  listed_ = {Place(L"Later"), Place(L"plain.txt")};
  showDesktop_ = false;
  Rebuild();
  ASSERT_TRUE(builder_.WaitForPictures(*images_));
  ASSERT_EQ(images_->Count(), 2);
  // Nothing inside a listed folder is looked at; each one's own picture is
  // looked up by its path, on the worker's thread, once.
  std::vector<std::wstring> listedLookups;
  for (const std::wstring& looked : lookedUp_)
    if (looked.find(places_.Path()) != std::wstring::npos) listedLookups.push_back(looked);
  std::sort(listedLookups.begin(), listedLookups.end());
  EXPECT_EQ(listedLookups, (std::vector<std::wstring>{Place(L"Later"), Place(L"plain.txt")}));
  auto* later = dynamic_cast<TFolderMenuItem*>(Item(0));
  ASSERT_NE(later, nullptr);
  ASSERT_EQ(later->Count(), 1); // the placeholder that gives the arrow
  EXPECT_FALSE(later->Items(0)->Enabled());

  // Made after the rebuild, it shows what it holds when its sub-menu opens:
  // Explorer's order, without what Explorer hides, tags after the tray's.
  ASSERT_TRUE(places_.AddFolder(L"Later") && places_.AddFolder(L"Later\\Zeta") &&
              places_.AddFile(L"Later\\file10.txt") && places_.AddFile(L"Later\\file2.txt") &&
              places_.AddFile(L"Later\\hidden.txt", FILE_ATTRIBUTE_HIDDEN) &&
              places_.AddFile(L"Later\\Notes.lnk"));
  ASSERT_TRUE(Open(later));
  EXPECT_EQ(ViewOf(*later), (std::vector<ItemView>{{L"Zeta", L"Zeta", 2, mbNone, true},
                                                   {L"file2.txt", L"file2.txt", 3, mbNone, false},
                                                   {L"file10.txt", L"file10.txt", 4, mbNone, false},
                                                   {L"Notes", L"Notes.lnk", 5, mbNone, false}}));
  EXPECT_EQ(images_->Count(), 6);
  // Its entries open from their own folder, and stand for their paths.
  later->Items(1)->Click();
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], std::make_pair(Place(L"Later\\file2.txt"), Place(L"Later\\")));
  EXPECT_EQ(builder_.EntryPath(*later->Items(3)), Place(L"Later\\Notes.lnk"));
  // Its own item opens it (in Explorer), from the folder above it.
  Item(0)->Click();
  ASSERT_EQ(chosen_.size(), 1u);
  EXPECT_EQ(chosen_[0], Item(0));
  EXPECT_EQ(builder_.EntryFolder(0), places_.Directory());

  // What is no folder says why, as a Desktop folder gone since does.
  TMenuItem* plain = Item(1);
  ASSERT_TRUE(Open(plain));
  ASSERT_EQ(plain->Count(), 1);
  EXPECT_FALSE(plain->Items(0)->Enabled());
  EXPECT_NE(plain->Items(0)->Caption(), L"(Empty)");
  EXPECT_FALSE(plain->Items(0)->Caption().empty());
  EXPECT_EQ(images_->Count(), 2);
}

TEST_F(TrayListedFoldersTest, AListedFolderShowsItsOwnIconLookedUpOnceInAProcess) {
  ASSERT_TRUE(places_.AddFolder(L"Tools"));
  listed_ = {Place(L"Tools")};
  showDesktop_ = false;
  constexpr COLORREF kOwnColour = RGB(200, 40, 0);
  builder_.IconOf = [this](const std::wstring& path) {
    lookedUp_.push_back(path);
    return path == Place(L"Tools") ? test::SolidIcon(kOwnColour) : GenericIcon();
  };
  auto ownLookups = [this] {
    return std::count(lookedUp_.begin(), lookedUp_.end(), Place(L"Tools"));
  };
  for (int rebuild = 1; rebuild <= 2; ++rebuild) {
    SCOPED_TRACE(rebuild);
    Rebuild();
    ASSERT_TRUE(builder_.WaitForPictures(*images_));
    ASSERT_EQ(Item(0)->Tag(), 0);
    EXPECT_EQ(test::ImageColor(*images_, 0), kOwnColour);
    EXPECT_EQ(ownLookups(), 1);
  }
}

TEST_F(TrayListedFoldersTest, TheListedFoldersStayWhenTheDesktopCannotBeRead) {
  const DWORD number = 7;
  ASSERT_TRUE(test::ScratchRegistry::SetRaw(ScratchDesktop::kShellFolders, L"Desktop", REG_DWORD,
                                            &number, sizeof(number)));
  listed_ = {Place(L"Tools")};
  EXPECT_ANY_THROW(Rebuild());
  ASSERT_EQ(menu_->Items()->Count(), 4);
  EXPECT_EQ(Item(0)->Hint(), Place(L"Tools"));
  EXPECT_EQ(Item(0)->Tag(), 0);
  EXPECT_EQ(images_->Count(), 1);
  EXPECT_EQ(builder_.ListedItemCount(), 4);
}

// The main form reads the settings at every right click: what Options
// stored shows at the next one, and the listed folders' entries open.
class MainFormListedFoldersTest : public test::ScratchRegistryTest {
protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    ASSERT_TRUE(desktop_.Ok() && desktop_.Register() && places_.Ok());
    menu_ = new TPopupMenu(&form_);
    menu_->SetName(L"PopupMenu1");
    images_ = new TImageList(&form_);
    images_->SetName(L"ImageList1");
    form_.ShellExecuteCall = [this](HWND, const wchar_t*, const wchar_t* file, const wchar_t*,
                                    const wchar_t* directory, int) {
      calls_.push_back({file, directory});
      return reinterpret_cast<HINSTANCE>(42);
    };
  }
  void TearDown() override {
    LauncherSettings.Folders.clear();
    LauncherSettings.ShowDesktop = true;
    ScratchRegistryTest::TearDown();
  }
  std::vector<std::wstring> Captions() const {
    std::vector<std::wstring> captions;
    for (int i = 0; i < menu_->Items()->Count(); ++i)
      captions.push_back(menu_->Items()->Items(i)->Caption());
    return captions;
  }

  ScratchDesktop desktop_;
  ScratchDesktop places_;
  TForm1 form_{nullptr};
  TPopupMenu* menu_ = nullptr;
  TImageList* images_ = nullptr;
  std::vector<std::pair<std::wstring, std::wstring>> calls_;
};

TEST_F(MainFormListedFoldersTest, TheNextRightClickShowsWhatTheSettingsListNow) {
  ASSERT_TRUE(desktop_.AddFile(L"Report.txt"));
  ASSERT_TRUE(places_.AddFolder(L"Tools") && places_.AddFile(L"Tools\\Editor.exe") &&
              places_.AddFolder(L"Games"));
  form_.PopupMenu1Popup(menu_);
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Report.txt", L"-", L"Options", L"Exit"}));

  LauncherSettings.Folders = {ListedFolder::Picked(places_.Directory() + L"Tools"),
                              ListedFolder::Picked(places_.Directory() + L"Games")};
  form_.PopupMenu1Popup(menu_);
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Report.txt", L"-", L"Tools", L"Games", L"-",
                                                   L"Options", L"Exit"}));
  // The folder's item opens the folder itself; its entries open from it.
  auto* tools = dynamic_cast<TFolderMenuItem*>(menu_->Items()->Items(2));
  ASSERT_NE(tools, nullptr);
  tools->Click();
  SendMessageW(PopupList::Window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(tools->Handle()), 0);
  ASSERT_EQ(tools->Count(), 1);
  EXPECT_EQ(tools->Items(0)->Caption(), L"Editor.exe");
  tools->Items(0)->Click();
  EXPECT_EQ(calls_,
            (std::vector<std::pair<std::wstring, std::wstring>>{
                {places_.Directory() + L"Tools", places_.Directory()},
                {places_.Directory() + L"Tools\\Editor.exe", places_.Directory() + L"Tools\\"}}));

  LauncherSettings.ShowDesktop = false;
  LauncherSettings.Folders.pop_back();
  form_.PopupMenu1Popup(menu_);
  EXPECT_EQ(Captions(), (std::vector<std::wstring>{L"Tools", L"-", L"Options", L"Exit"}));
  EXPECT_EQ(images_->Count(), 1);
}

} // namespace
} // namespace trelvix
