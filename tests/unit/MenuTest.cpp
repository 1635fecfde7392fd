// The menu layer against real user32 menus: the platform menus it builds,
// the popup-list window and the menu-changed notification of main menus.
#include "PlatformMenuItem.h"
#include "PopupListSpy.h"
#include "TestSupport.h"
#include "ui/forms/Form.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace trelvix;

namespace {

using test::PlatformItem;
using test::ReadItem;

// The owner only settles who frees the item. The item shows in no menu until the caller adds it to
// a parent, and some tests below pass a null owner for items that go straight into a menu.
TMenuItem* NewItem(TComponent* owner, const std::wstring& caption, const std::wstring& hint = L"") {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  item->SetHint(hint);
  return item;
}

// Menus and items made with owner_ as their owner go when TearDown frees it. The popup-list test
// relies on this: its first assertion demands that no popup menu of an earlier test is left.
class Menu : public testing::Test {
protected:
  void SetUp() override { owner_.reset(new TComponent(nullptr)); }
  void TearDown() override { owner_.reset(); }
  TComponentPtr<TComponent> owner_;
};

} // namespace

TEST_F(Menu, ItemPropertiesShowInThePlatformMenu) {
  // One row sets one property and lists what the platform entry must then hold. Set is a plain
  // function pointer, so the lambdas in the table must not capture anything.
  struct Case {
    const wchar_t* Name;
    void (*Set)(TMenuItem&);
    UINT Type;
    UINT State;
    const wchar_t* Text;
  };
  // Types and states are compared whole, not bit by bit, so a row also fails on a flag it does not
  // list. The radio row, for example, expects the radio type with state 0, as the item is not
  // checked. In the last row 0x4000 | 'O' is 0x404F, and its text follows the caption after a tab.
  static const Case kCases[] = {
      {L"plain", [](TMenuItem&) {}, MFT_STRING, 0, L"Item"},
      {L"separator", [](TMenuItem& i) { i.SetCaption(L"-"); }, MFT_SEPARATOR, 0, L""},
      {L"checked", [](TMenuItem& i) { i.SetChecked(true); }, MFT_STRING, MFS_CHECKED, L"Item"},
      {L"radio", [](TMenuItem& i) { i.SetRadioItem(true); }, MFT_RADIOCHECK, 0, L"Item"},
      {L"default", [](TMenuItem& i) { i.SetDefault(true); }, MFT_STRING, MFS_DEFAULT, L"Item"},
      {L"disabled", [](TMenuItem& i) { i.SetEnabled(false); }, MFT_STRING, MFS_GRAYED, L"Item"},
      {L"break", [](TMenuItem& i) { i.SetBreak(mbBreak); }, MFT_MENUBREAK, 0, L"Item"},
      {L"bar break", [](TMenuItem& i) { i.SetBreak(mbBarBreak); }, MFT_MENUBARBREAK, 0, L"Item"},
      {L"shortcut", [](TMenuItem& i) { i.SetShortCut(0x4000 | 'O'); }, MFT_STRING, 0,
       L"Item\tCtrl+O"},
  };
  auto* menu = new TPopupMenu(owner_.get());
  for (const Case& c : kCases) {
    TMenuItem* item = NewItem(owner_.get(), L"Item");
    c.Set(*item);
    menu->Items()->Add(item);
  }
  // The handle is asked for only after all items are set up and added, so this test covers
  // building a menu. Changing one that is already built is the next test's subject.
  const HMENU handle = menu->Handle();
  ASSERT_EQ(GetMenuItemCount(handle), static_cast<int>(std::size(kCases)));
  for (int i = 0; i < static_cast<int>(std::size(kCases)); ++i) {
    SCOPED_TRACE(kCases[i].Name);
    const PlatformItem read = ReadItem(handle, i);
    EXPECT_EQ(read.Type, kCases[i].Type);
    EXPECT_EQ(read.State, kCases[i].State);
    // The platform entry's id must be the item's command, since that id is what WM_COMMAND carries
    // when the user picks the entry.
    EXPECT_EQ(read.Id, menu->Items()->Items(i)->Command());
    EXPECT_EQ(read.Text, kCases[i].Text);
  }
}

TEST_F(Menu, ChangesRebuildAMenuAlreadyHandedOut) {
  auto* menu = new TPopupMenu(owner_.get());
  TMenuItem* open = NewItem(owner_.get(), L"Open");
  TMenuItem* exit = NewItem(owner_.get(), L"Exit");
  menu->Items()->Add(open);
  menu->Items()->Add(exit);
  // Taken once and used to the end of the test: the changes must show under this same HMENU,
  // because a caller may still be holding it.
  const HMENU handle = menu->Handle();

  open->SetCaption(L"Open all");
  exit->SetChecked(true);
  EXPECT_EQ(ReadItem(handle, 0).Text, L"Open all");
  EXPECT_EQ(ReadItem(handle, 1).State, static_cast<UINT>(MFS_CHECKED));

  // Sub-items make a sub-menu; inserting and freeing items reorder the menu.
  TMenuItem* recent = NewItem(owner_.get(), L"Recent");
  TMenuItem* first = NewItem(owner_.get(), L"first.txt");
  // The sub-item goes in before Recent joins the menu, so Recent arrives with a sub-menu. After
  // the insert at index 1 the order is "Open all", "Recent", "Exit".
  recent->Add(first);
  menu->Items()->Insert(1, recent);
  ASSERT_EQ(GetMenuItemCount(handle), 3);
  EXPECT_EQ(ReadItem(handle, 1).SubMenu, recent->Handle());
  EXPECT_EQ(ReadItem(recent->Handle(), 0).Text, L"first.txt");
  EXPECT_EQ(recent->MenuIndex(), 1);
  EXPECT_EQ(first->Parent(), recent);

  // Freeing an item also takes it out of its parent. "Recent" moves from position 1 to 0, and both
  // the platform menu and the item list drop to two.
  open->Free();
  ASSERT_EQ(GetMenuItemCount(handle), 2);
  EXPECT_EQ(ReadItem(handle, 0).Text, L"Recent");
  EXPECT_EQ(menu->Items()->Count(), 2);
}

TEST_F(Menu, EveryItemGetsItsOwnCommand) {
  std::set<WORD> commands;
  std::vector<TMenuItem*> items;
  for (int i = 0; i < 300; ++i) {
    items.push_back(new TMenuItem(owner_.get()));
    EXPECT_NE(items.back()->Command(), 0);
    commands.insert(items.back()->Command());
  }
  // The set drops duplicates, so equal sizes mean that all 300 commands differ.
  EXPECT_EQ(commands.size(), items.size());
  // A freed item's command goes back to the pool and is handed out again
  // (at the latest once the others are used up); live ones stay unique.
  const WORD freed = items[10]->Command();
  items[10]->Free();
  // From here the set holds the commands of live items only. Without this step the awaited reuse
  // of the freed command would be reported as a duplicate.
  commands.erase(freed);
  std::vector<TComponentPtr<TMenuItem>> later; // no owner: freed one by one cheaply
  bool reused = false;
  // The bound makes the loop end even if the command never comes back: a WORD has 0x10000 values,
  // so that many further items could not all get one of their own.
  while (!reused && later.size() < 0x10000) {
    later.emplace_back(new TMenuItem(nullptr));
    const WORD command = later.back()->Command();
    reused = command == freed;
    // insert gives false in second when the command is already in the set, that is, when a live
    // item has it.
    EXPECT_TRUE(commands.insert(command).second) << "command " << command << " handed out twice";
  }
  EXPECT_TRUE(reused);
}

TEST_F(Menu, FindItemByCommandAndByHandle) {
  auto* menu = new TPopupMenu(owner_.get());
  TMenuItem* file = NewItem(owner_.get(), L"File");
  TMenuItem* recent = NewItem(owner_.get(), L"Recent");
  TMenuItem* deep = NewItem(owner_.get(), L"deep.txt");
  menu->Items()->Add(file);
  file->Add(recent);
  recent->Add(deep);
  menu->Handle();
  // It shares the owner with the menu's items but was added to no menu, so the failed lookup below
  // shows that the search follows the menu tree and not ownership.
  TMenuItem* stranger = new TMenuItem(owner_.get());

  EXPECT_EQ(menu->FindItem(deep->Command(), fkCommand), deep);
  EXPECT_EQ(menu->FindItem(file->Command(), fkCommand), file);
  EXPECT_EQ(menu->FindItem(stranger->Command(), fkCommand), nullptr);
  // By handle, an item is found through the sub-menu it opens, not through the menu it stands in.
  // The popup menu's own handle therefore leads to its root item, as the next line checks.
  EXPECT_EQ(menu->FindItem(reinterpret_cast<UINT_PTR>(recent->Handle()), fkHandle), recent);
  EXPECT_EQ(menu->FindItem(reinterpret_cast<UINT_PTR>(menu->Handle()), fkHandle), menu->Items());
  EXPECT_EQ(menu->FindItem(0, fkHandle), nullptr);
}

TEST_F(Menu, ThePopupListWindowLivesFromTheFirstPopupMenuToTheLast) {
  ASSERT_TRUE(PopupList::Menus().empty()) << "a popup menu of an earlier test is still alive";
  EXPECT_EQ(PopupList::Window(), nullptr);
  auto* first = new TPopupMenu(owner_.get());
  const HWND wnd = PopupList::Window();
  ASSERT_TRUE(IsWindow(wnd));
  wchar_t className[64] = {};
  GetClassNameW(wnd, className, 64);
  EXPECT_STREQ(className, L"TPUtilWindow");
  EXPECT_EQ(GetWindowTextLengthW(wnd), 0);
  EXPECT_FALSE(IsWindowVisible(wnd));
  // FindWindowW looks through top-level windows only, so this would fail for a message-only
  // window.
  EXPECT_EQ(FindWindowW(L"TPUtilWindow", L""), wnd);

  auto* second = new TPopupMenu(owner_.get());
  EXPECT_EQ(PopupList::Window(), wnd);
  first->Free();
  // One popup menu is still alive, so the window must stay. Only freeing the second one destroys
  // it.
  EXPECT_TRUE(IsWindow(wnd));
  second->Free();
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(PopupList::Window(), nullptr);
  // Main menus do not need it.
  TComponentPtr<TMainMenu> bar(new TMainMenu(nullptr));
  EXPECT_EQ(PopupList::Window(), nullptr);
}

TEST_F(Menu, ACommandAtThePopupListWindowRunsTheItemsOnClick) {
  auto* one = new TPopupMenu(owner_.get());
  auto* two = new TPopupMenu(owner_.get());
  TMenuItem* a = NewItem(owner_.get(), L"a");
  TMenuItem* b = NewItem(owner_.get(), L"b");
  one->Items()->Add(a);
  two->Items()->Add(b);
  std::vector<TObject*> clicked;
  a->OnClick = [&](TObject* sender) { clicked.push_back(sender); };
  b->OnClick = [&](TObject* sender) { clicked.push_back(sender); };

  // SendMessageW returns after the window has handled the message, so the clicks are noted by the
  // time they are compared. The two items stand in different popup menus, so one window has to
  // serve both, and b goes first to show that the order of sending counts.
  SendMessageW(PopupList::Window(), WM_COMMAND, MAKEWPARAM(b->Command(), 0), 0);
  SendMessageW(PopupList::Window(), WM_COMMAND, MAKEWPARAM(a->Command(), 0), 0);
  EXPECT_EQ(clicked, (std::vector<TObject*>{b, a}));

  // An item whose handler frees it: the popup list copes.
  b->OnClick = [&](TObject*) { b->Free(); };
  SendMessageW(PopupList::Window(), WM_COMMAND, MAKEWPARAM(b->Command(), 0), 0);
  // b is gone by now and must not be touched, so the check goes through the menu that held it.
  EXPECT_EQ(two->Items()->Count(), 0);
}

TEST_F(Menu, AMenuSelectionSetsTheApplicationsHint) {
  auto* menu = new TPopupMenu(owner_.get());
  TMenuItem* open = NewItem(owner_.get(), L"Open", L"Opens it");
  TMenuItem* more = NewItem(owner_.get(), L"More", L"More things");
  TMenuItem* inner = NewItem(owner_.get(), L"Inner", L"Deep inside");
  TMenuItem* silent = NewItem(owner_.get(), L"Silent");
  menu->Items()->Add(open);
  menu->Items()->Add(more);
  menu->Items()->Add(silent);
  more->Add(inner);
  const HMENU handle = menu->Handle();
  const HWND wnd = PopupList::Window();
  // The hint is set to "stale" before each message. An empty result thus proves that the message
  // cleared the hint, and was not merely ignored.
  auto select = [&](WPARAM wParam, LPARAM lParam) {
    Application->SetHint(L"stale");
    SendMessageW(wnd, WM_MENUSELECT, wParam, lParam);
    return Application->Hint();
  };

  EXPECT_EQ(select(MAKEWPARAM(open->Command(), MF_HILITE), reinterpret_cast<LPARAM>(handle)),
            L"Opens it");
  // For a plain entry the low word is its command and lParam is the menu it stands in, here the
  // sub-menu of More and not the root.
  EXPECT_EQ(
      select(MAKEWPARAM(inner->Command(), MF_HILITE), reinterpret_cast<LPARAM>(more->Handle())),
      L"Deep inside");
  // A sub-menu entry is named by its position in the menu.
  EXPECT_EQ(select(MAKEWPARAM(1, MF_HILITE | MF_POPUP), reinterpret_cast<LPARAM>(handle)),
            L"More things");
  EXPECT_EQ(select(MAKEWPARAM(silent->Command(), MF_HILITE), reinterpret_cast<LPARAM>(handle)),
            L"");
  // The form a probe uses: the command with no flags, and the command again.
  EXPECT_EQ(select(MAKEWPARAM(open->Command(), 0), open->Command()), L"Opens it");
  TMenuItem* stranger = new TMenuItem(owner_.get());
  EXPECT_EQ(select(MAKEWPARAM(stranger->Command(), 0), stranger->Command()), L"");
  // The menu closed.
  EXPECT_EQ(select(MAKEWPARAM(0, 0xFFFF), 0), L"");
  // Application outlives the test, so the hint is cleared for the tests that follow.
  Application->SetHint(L"");
}

TEST_F(Menu, AMainMenuTellsItsFormOfEveryChange) {
  class TMenuForm : public TForm {
  public:
    using TForm::TForm;
    std::wstring_view ClassName() const override { return L"TMenuTestForm"; }
    int MenuChanges = 0;
    void WndProc(TMessage& message) override {
      // Counted before the base class handles it, and then passed on, so the form still reacts to
      // the change as usual.
      if (message.Msg == CM_MENUCHANGED) ++MenuChanges;
      TForm::WndProc(message);
    }
  };
  TComponentPtr<TMenuForm> form(new TMenuForm(nullptr));
  const HWND wnd = form->Handle();
  auto* bar = new TMainMenu(form.get());
  auto* spare = new TMainMenu(form.get());
  form->SetMenu(bar);

  TMenuItem* file = NewItem(form.get(), L"&File");
  bar->Items()->Add(file);
  // The count is not reset after SetMenu, so 1 also shows that attaching the still empty menu
  // added no notification of its own.
  EXPECT_EQ(form->MenuChanges, 1);
  EXPECT_EQ(GetMenu(wnd), bar->Handle());
  EXPECT_EQ(ReadItem(GetMenu(wnd), 0).Text, L"&File");
  file->SetCaption(L"&Datei");
  EXPECT_EQ(form->MenuChanges, 2);
  EXPECT_EQ(ReadItem(GetMenu(wnd), 0).Text, L"&Datei");

  // A main menu that is not the form's menu says nothing.
  spare->Items()->Add(NewItem(form.get(), L"Spare"));
  // Still the 2 from before: spare has the same form as its owner, but being owned by a form does
  // not make it that form's menu.
  EXPECT_EQ(form->MenuChanges, 2);
}

TEST_F(Menu, PopupRunsOnPopupThenTracksTheMenuUntilItCloses) {
  auto* menu = new TPopupMenu(owner_.get());
  test::PopupListSpy spy;
  // Starts as true so that the check after Popup also fails if OnPopup never runs.
  bool trackedBeforeOnPopup = true;
  menu->OnPopup = [&](TObject* sender) {
    EXPECT_EQ(sender, menu);
    trackedBeforeOnPopup = spy.Saw(WM_INITMENUPOPUP);
    // Items added now are in the menu that is shown.
    menu->Items()->Add(NewItem(owner_.get(), L"Added by OnPopup"));
    menu->Items()->Add(NewItem(owner_.get(), L"Exit"));
  };
  menu->Popup(100, 100);

  EXPECT_FALSE(trackedBeforeOnPopup);
  EXPECT_TRUE(spy.Saw(WM_INITMENUPOPUP));
  // The menu was empty before Popup, so both items shown were added by the handler.
  EXPECT_EQ(spy.ItemsShown, 2);
  EXPECT_EQ(spy.MenusShown, 1);
  EXPECT_TRUE(spy.MenuWindowVisible);
  // Popup came back only once the menu loop had ended.
  EXPECT_TRUE(spy.Saw(WM_EXITMENULOOP));
  // When no menu window is left, FindWindowW gives null, and IsWindowVisible is false for that as
  // well.
  EXPECT_FALSE(IsWindowVisible(FindWindowW(L"#32768", nullptr)));
}

TEST_F(Menu, ABulkUpdateRebuildsAHandedOutMenuOnceAtItsEnd) {
  auto* menu = new TPopupMenu(owner_.get());
  menu->Items()->Add(NewItem(owner_.get(), L"Old"));
  // Asking for the handle builds the platform menu with its one entry, "Old". Without that there
  // would be nothing for the update to leave untouched.
  const HMENU handle = menu->Handle();
  menu->Items()->BeginUpdate();
  menu->Items()->Items(0)->Free();
  for (const wchar_t* caption : {L"One", L"Two", L"Three"})
    menu->Items()->Add(NewItem(owner_.get(), caption));
  // The item list already holds three new items and "Old" is freed, yet the platform menu keeps
  // its single entry. Rebuilt at each change, it would have gone from 1 to 0 and up to 3.
  EXPECT_EQ(GetMenuItemCount(handle), 1); // not yet
  menu->Items()->EndUpdate();
  ASSERT_EQ(GetMenuItemCount(handle), 3);
  EXPECT_EQ(ReadItem(handle, 0).Text, L"One");
  EXPECT_EQ(ReadItem(handle, 2).Text, L"Three");
}

TEST_F(Menu, ChangingASubMenuRebuildsOnlyTheMenusWhoseEntriesChanged) {
  auto* menu = new TPopupMenu(owner_.get());
  TMenuItem* folder = NewItem(owner_.get(), L"Folder");
  TMenuItem* plain = NewItem(owner_.get(), L"Plain");
  folder->Add(NewItem(owner_.get(), L"placeholder"));
  menu->Items()->Add(folder);
  menu->Items()->Add(plain);
  const HMENU root = menu->Handle();
  const HMENU sub = folder->Handle();
  // Marks that a rebuild of the root's platform menu would take away, as it
  // would the styling of a menu open on screen.
  MENUITEMINFOW data{sizeof(data)};
  data.fMask = MIIM_DATA;
  data.dwItemData = 77;
  // TRUE makes the second argument a position, so entries 0 and 1, Folder and Plain, both get the
  // mark.
  ASSERT_TRUE(SetMenuItemInfoW(root, 0, TRUE, &data));
  ASSERT_TRUE(SetMenuItemInfoW(root, 1, TRUE, &data));
  const unsigned revision = menu->Items()->Revision();

  // Sub-items replaced in bulk: the sub-menu is rebuilt once, at the end.
  folder->BeginUpdate();
  folder->Clear();
  for (const wchar_t* caption : {L"a", L"b", L"c"}) folder->Add(NewItem(nullptr, caption));
  EXPECT_EQ(GetMenuItemCount(sub), 1); // not yet
  folder->EndUpdate();
  ASSERT_EQ(GetMenuItemCount(sub), 3);
  EXPECT_EQ(ReadItem(sub, 2).Text, L"c");
  // The sub-menu is refilled under its old handle. That is why the root's entry for Folder can
  // stay as it is and still open the new items.
  EXPECT_EQ(folder->Handle(), sub);
  EXPECT_EQ(ReadItem(root, 0).Data, 77u);
  EXPECT_EQ(ReadItem(root, 0).SubMenu, sub);
  // and so does the root, when asked for its menu.
  EXPECT_EQ(menu->Handle(), root);
  EXPECT_EQ(ReadItem(root, 0).Data, 77u);
  // The root's revision moves on although its platform menu was not rebuilt, so a change deeper in
  // the tree can be noticed by comparing revisions.
  EXPECT_NE(menu->Items()->Revision(), revision); // what was worked out from it is stale

  // An item's own entry changes in its parent only: gaining a first sub-item.
  plain->Add(NewItem(nullptr, L"first"));
  EXPECT_EQ(ReadItem(root, 1).SubMenu, plain->Handle());
  EXPECT_EQ(ReadItem(plain->Handle(), 0).Text, L"first");
  // and losing the last.
  plain->Items(0)->Free();
  // With its last sub-item gone, the entry must lose its sub-menu and be a plain item again, with
  // its caption kept.
  EXPECT_EQ(ReadItem(root, 1).SubMenu, nullptr);
  EXPECT_EQ(ReadItem(root, 1).Text, L"Plain");
}

TEST_F(Menu, AShortcutKeyWithItsModifiersHeldRunsItsEnabledItem) {
  auto* menu = new TMainMenu(owner_.get());
  TMenuItem* file = NewItem(owner_.get(), L"&File");
  TMenuItem* open = NewItem(owner_.get(), L"&Open");
  TMenuItem* print = NewItem(owner_.get(), L"&Print");
  menu->Items()->Add(file);
  file->Add(open);
  file->Add(print);
  open->SetShortCut(scCtrl | 'O');
  print->SetShortCut(scCtrl | 'P');
  print->SetEnabled(false);
  std::vector<std::wstring> clicked;
  // item is captured by value because the loop variable changes and ends with the loop, while the
  // handlers run later.
  for (TMenuItem* item : {open, print})
    item->OnClick = [&clicked, item](TObject*) { clicked.push_back(item->Caption()); };

  // The modifier keys as the thread's keyboard state has them.
  auto pressKeys = [](std::initializer_list<int> keys) {
    // SetKeyboardState replaces the thread's whole table, so a key that is not listed counts as
    // up. The high bit, 0x80, marks a key as down.
    BYTE state[256] = {};
    for (int key : keys) state[key] = 0x80;
    SetKeyboardState(state);
  };
  struct Case {
    std::initializer_list<int> held;
    WORD key;
    bool taken;
  };
  const Case cases[] = {
      {{VK_CONTROL}, 'O', true},            // Ctrl+O
      {{}, 'O', false},                     // O alone
      {{VK_CONTROL, VK_SHIFT}, 'O', false}, // Ctrl+Shift+O is another key
      {{VK_CONTROL}, 'P', false},           // a disabled item takes no key
      {{VK_CONTROL}, 'Q', false},           // no item has it
  };
  for (const Case& c : cases) {
    pressKeys(c.held);
    // IsShortCut gets the bare key. The modifiers come from the keyboard state set just before, so
    // the same 'O' is taken in the first case and refused in the next two.
    EXPECT_EQ(menu->IsShortCut(c.key), c.taken) << char(c.key);
  }
  pressKeys({});
  // Five keys were tried and one click noted: the refused keys ran no handler, the disabled item's
  // included.
  EXPECT_EQ(clicked, std::vector<std::wstring>{L"&Open"});
  file->SetEnabled(false); // nor does an item in a disabled drop-down
  pressKeys({VK_CONTROL});
  // Open itself is still enabled and Ctrl+O worked above, so only the disabled parent can be the
  // reason for the refusal.
  EXPECT_FALSE(menu->IsShortCut('O'));
  // Lets go of Ctrl again, as the keyboard state belongs to the thread and would carry over into
  // later tests.
  pressKeys({});
}
