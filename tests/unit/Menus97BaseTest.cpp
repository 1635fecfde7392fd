// The menu style base: creation and destruction with the subclassing of the
// owner form, binding a menu (items to owner-drawn and back), command lookup
// with the copies of an MDI window list, default tags, and the routing of the
// form window's messages.
#include "Menus97Fixture.h"
#include "PlatformMenuItem.h"

#include "ui/menus/MainMenu.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace trelvix {
namespace {

using test::Menus97Fixture;

using test::PlatformItem;
using test::ReadItem;

// Binding stores the component's address as the data of the platform items it converts, and the
// form hands requests back by it. Taking the base pointer fixes which address is cast, whatever
// derived type the caller holds.
ULONG_PTR DataOf(const TCustomMenus97* component) { return reinterpret_cast<ULONG_PTR>(component); }

// Notes the order in which the form's procedures see a message, and the
// style changes.
class TLoggingMenus97 : public TPopupMenus97 {
public:
  // The log is held by reference, so several components can write into one list and their relative
  // order shows.
  TLoggingMenus97(TComponent* owner, std::wstring name, std::vector<std::wstring>& log)
      : TPopupMenus97(owner), name_(std::move(name)), log_(log) {}
  // Notes the name before passing the message on, so the log reads from the outermost procedure
  // inwards. WM_NULL is picked because it asks nothing of the window; other messages go through
  // unlogged.
  void FormWndProc(TMessage& message) override {
    if (message.Msg == WM_NULL) log_.push_back(name_);
    TPopupMenus97::FormWndProc(message);
  }
  // Font and brush changes arrive here; the entry is the name plus " style", which keeps it apart
  // from the message entries.
  void StyleChanged(TObject* sender) override {
    log_.push_back(name_ + L" style");
    TPopupMenus97::StyleChanged(sender);
  }

private:
  std::wstring name_;
  std::vector<std::wstring>& log_;
};

// The procedure the window calls first at this moment, which is the head of the subclass chain.
WNDPROC ProcedureOf(HWND wnd) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC));
}

using Menus97Base = Menus97Fixture;

// Pins the state of a component nobody has configured. The check cell starts at the system's check
// mark metrics and takes its size from images only once a list is set.
TEST_F(Menus97Base, CreateGivesEveryFieldItsDefault) {
  TPopupMenus97* styling = NewStyling(false);
  EXPECT_EQ(styling->Images(), nullptr);
  EXPECT_FALSE(styling->Canvas().HandleAllocated());
  EXPECT_EQ(styling->AttachedMenu(), nullptr);
  EXPECT_EQ(styling->Font().Name(), L"MS Sans Serif");
  EXPECT_EQ(styling->Brush().Color(), clBtnFace);
  EXPECT_EQ(styling->ItemHeight(), 0);
  EXPECT_EQ(styling->ItemWidth(), 0);
  EXPECT_FALSE(styling->OnDrawItem);
  EXPECT_FALSE(styling->OnMeasureItem);
  EXPECT_EQ(styling->HiliteBar(), clHighlight);
  EXPECT_EQ(styling->HiliteFont().Color(), clHighlightText);
  EXPECT_EQ(styling->CheckCellWidth(), GetSystemMetrics(SM_CXMENUCHECK));
  EXPECT_EQ(styling->CheckCellHeight(), GetSystemMetrics(SM_CYMENUCHECK));
  EXPECT_EQ(styling->RadioMarkBitmap().Width(), 17);
  EXPECT_EQ(styling->CheckMarkBitmap().Height(), 17);
  EXPECT_FALSE(styling->Banner());
  EXPECT_EQ(styling->BannerText(), L"");
  EXPECT_EQ(styling->BannerFont().Name(), L"Arial");
  EXPECT_EQ(styling->BannerFont().Size(), 12);
  EXPECT_EQ(styling->BannerWidth(), 20);
  EXPECT_EQ(styling->BannerColor(), clBlack);
  EXPECT_EQ(styling->BannerJustification(), bjCenter);
  EXPECT_EQ(styling->BannerImage(), 0);
  EXPECT_TRUE(styling->WindowItemCopies().empty());
  EXPECT_FALSE(styling->WindowListCopied());
  EXPECT_EQ(styling->Menus97Look(), mlOffice97Look);
  EXPECT_TRUE(IsRectEmpty(&styling->BannerRect()));
  EXPECT_FALSE(styling->BannerPending());
}

TEST_F(Menus97Base, ComponentsOnAFormChainLastCreatedFirstAndGoInReverse) {
  const HWND wnd = form_->Handle();
  // Read before any component exists, as the end of the chain that must be back in place once both
  // are gone.
  const WNDPROC formProcedure = ProcedureOf(wnd);
  std::vector<std::wstring> log;
  auto* first = new TLoggingMenus97(form_.get(), L"first", log);
  auto* second = new TLoggingMenus97(form_.get(), L"second", log);
  // Each component saves the procedure it found and installs its own, so the chain runs from
  // second to first to the form.
  EXPECT_EQ(first->PrevFormWndProc(), formProcedure);
  EXPECT_EQ(second->PrevFormWndProc(), first->FormWndInstance());
  EXPECT_EQ(ProcedureOf(wnd), second->FormWndInstance());
  SendMessageW(wnd, WM_NULL, 0, 0);
  EXPECT_EQ(log, (std::vector<std::wstring>{L"second", L"first"}));
  // Freed in reverse order, each component is at the head of the chain when it goes and can simply
  // put back the procedure it saved.
  second->Free();
  EXPECT_EQ(ProcedureOf(wnd), first->FormWndInstance());
  first->Free();
  EXPECT_EQ(ProcedureOf(wnd), formProcedure);

  // A component that is not a form's subclasses nothing.
  TComponentPtr<TComponent> owner(new TComponent(nullptr));
  auto* loose = new TPopupMenus97(owner.get());
  EXPECT_EQ(loose->FormWndInstance(), nullptr);
}

// Freeing the older component first is the hard case: the newer one still holds the older one's
// procedure as the next to call, so that address has to stay callable.
TEST_F(Menus97Base, AComponentGoneOutOfOrderLeavesTheChainWorking) {
  const HWND wnd = form_->Handle();
  form_->SetCaption(L"Chain");
  std::vector<std::wstring> log;
  auto* first = new TLoggingMenus97(form_.get(), L"first", log);
  auto* second = new TLoggingMenus97(form_.get(), L"second", log);
  first->Free(); // the second one chains to it: it stays, passing messages on
  EXPECT_EQ(ProcedureOf(wnd), second->FormWndInstance());
  SendMessageW(wnd, WM_NULL, 0, 0);
  // The freed component's override no longer runs, although its procedure is still a link in the
  // chain.
  EXPECT_EQ(log, (std::vector<std::wstring>{L"second"}));
  // The answer is the length of "Chain". It comes from the far end, so getting 5 proves that the
  // message and its result pass through the link left behind.
  EXPECT_EQ(SendMessageW(wnd, WM_GETTEXTLENGTH, 0, 0), 5);
  // With no component left the window must still answer, whichever procedure it has been left
  // with.
  second->Free();
  EXPECT_EQ(SendMessageW(wnd, WM_GETTEXTLENGTH, 0, 0), 5);
}

TEST_F(Menus97Base, BindingMakesItemsOwnerDrawnForTheComponentAndUnbindingGivesTheirTextBack) {
  TMenuItem* open = Add(L"&Open");
  open->SetChecked(true);
  open->SetShortCut(scCtrl | 'O');
  Add(L"-");
  TMenuItem* disabled = Add(L"Disabled");
  disabled->SetEnabled(false);
  TMenuItem* column = Add(L"Column");
  column->SetBreak(mbBarBreak);
  Add(L"-Title");
  TMenuItem* more = Add(L"More");
  Add(L"Inner", -2, more);
  // Asking for the handles first makes the platform menus exist before binding, so the test sees
  // existing items converted in place and can check that the sub-menu handle survives.
  const HMENU handle = menu_->Handle();
  const HMENU subMenu = more->Handle();

  TPopupMenus97* styling = NewStyling();
  styling->SetPopupMenu(menu_);
  EXPECT_EQ(styling->PopupMenu(), menu_);
  struct Expected {
    UINT Type;
    UINT State;
  };
  // One entry per item in menu order. The type must match exactly; the state is compared for the
  // grayed and checked bits alone, so the checked "&Open" is expected with 0.
  const Expected kConverted[] = {
      {MFT_OWNERDRAW, 0},                    // the check is drawn, not passed on
      {MFT_SEPARATOR, 0},                    // the platform's own separator
      {MFT_OWNERDRAW, MFS_GRAYED},           // disabled and grayed
      {MFT_OWNERDRAW | MFT_MENUBARBREAK, 0}, // its break kept
      {MFT_OWNERDRAW, 0},                    // a titled separator is converted
      {MFT_OWNERDRAW, 0},                    // an item with a sub-menu keeps it
  };
  ASSERT_EQ(GetMenuItemCount(handle), static_cast<int>(std::size(kConverted)));
  for (int i = 0; i < GetMenuItemCount(handle); ++i) {
    SCOPED_TRACE(i);
    const PlatformItem item = ReadItem(handle, i);
    EXPECT_EQ(item.Type, kConverted[i].Type);
    EXPECT_EQ(item.State & (MFS_GRAYED | MFS_CHECKED), kConverted[i].State);
    if (item.Type & MFT_OWNERDRAW) {
      // Without this data the form could not tell which component an owner-drawn item belongs to.
      EXPECT_EQ(item.Data, DataOf(styling));
    }
  }
  EXPECT_EQ(ReadItem(handle, 5).SubMenu, subMenu);
  // Binding goes down into sub-menus as well, not just the top level.
  EXPECT_EQ(ReadItem(subMenu, 0).Type, static_cast<UINT>(MFT_OWNERDRAW));

  // Binding the same menu again converts nothing.
  ModifyMenuW(handle, column->Command(), MF_BYCOMMAND | MF_STRING, column->Command(), L"plain");
  // Item 3 was turned into plain text behind the component's back. A second conversion would make
  // it owner-drawn again, so the surviving text shows that rebinding the same menu does nothing.
  styling->SetPopupMenu(menu_);
  EXPECT_EQ(ReadItem(handle, 3).Text, L"plain");

  styling->SetPopupMenu(nullptr);
  EXPECT_EQ(styling->AttachedMenu(), nullptr);
  const PlatformItem restored = ReadItem(handle, 0);
  EXPECT_EQ(restored.Type, static_cast<UINT>(MFT_STRING));
  // The shortcut Ctrl+O set above is not appended to the restored text.
  EXPECT_EQ(restored.Text, L"&Open"); // its caption only
  EXPECT_EQ(ReadItem(handle, 2).State & MFS_GRAYED, static_cast<UINT>(MFS_GRAYED));
  // MFT_STRING is zero, so a text item with a bar break has the break flag as its whole type.
  EXPECT_EQ(ReadItem(handle, 3).Type, static_cast<UINT>(MFT_MENUBARBREAK));
  EXPECT_EQ(ReadItem(handle, 5).SubMenu, subMenu);
  EXPECT_EQ(ReadItem(subMenu, 0).Text, L"Inner");
}

TEST_F(Menus97Base, AFreedMenuIsForgottenAndImagesSetTheCellSize) {
  TPopupMenus97* styling = NewStyling(false);
  styling->SetPopupMenu(menu_);
  menu_->Free();
  // Clears the shared fixture pointer, which would otherwise still point at the freed menu.
  menu_ = nullptr;
  EXPECT_EQ(styling->AttachedMenu(), nullptr);

  styling->SetImages(images_);
  EXPECT_EQ(styling->CheckCellWidth(), 20);
  EXPECT_EQ(styling->CheckCellHeight(), 20);
  styling->SetImages(nullptr);
  // Removing the list does not bring back the system metrics; the last cell size stays.
  EXPECT_EQ(styling->CheckCellWidth(), 20);
  auto* wide = new TImageList(form_.get());
  wide->SetWidth(24);
  wide->SetHeight(30);
  styling->SetImages(wide);
  // The cell is the image plus 4 pixels each way: 24 by 30 gives 28 by 34.
  EXPECT_EQ(styling->CheckCellWidth(), 28);
  EXPECT_EQ(styling->CheckCellHeight(), 34);
}

TEST_F(Menus97Base, AnImageListFreedElsewhereIsForgottenAndItemsDrawWithoutIt) {
  // The list belongs to a second form, so it can be destroyed while the component lives on with
  // the fixture's form.
  TComponentPtr<TForm> other(new TForm(nullptr));
  auto* images = new TImageList(other.get());
  images->AddIcon(test::SolidIcon(test::kRedImage).get());
  TPopupMenus97* styling = NewStyling(false);
  styling->SetImages(images);
  TMenuItem* item = Add(L"Open", 0); // the first image
  styling->SetPopupMenu(menu_);
  other.reset(); // the list goes with its form
  ASSERT_EQ(styling->Images(), nullptr);
  EXPECT_EQ(styling->CheckCellWidth(), 20); // the cell keeps its size
  // The item's tag still names image 0, so measuring and drawing both have to cope with an index
  // that has no list behind it.
  EXPECT_GT(Measure(*styling, item).cx, 0);
  test::MemoryPicture picture(120, 24, RGB(1, 2, 3));
  EXPECT_EQ(Draw(*styling, item, picture, RECT{0, 0, 120, 24}), 1);
  EXPECT_EQ(picture.Count(RECT{0, 0, 120, 24}, test::kRedImage), 0);
  // A list set again is watched again; one set to none is no longer watched.
  auto* own = new TImageList(form_.get());
  styling->SetImages(own);
  styling->SetImages(nullptr);
  own->Free();
  EXPECT_EQ(styling->Images(), nullptr);
}

TEST_F(Menus97Base, TheWindowListOfAnMdiFormIsCopiedOncePerMenuLoop) {
  TMenuItem* window = Add(L"&Window");
  Add(L"&Tile", -2, window);
  Add(L"&Cascade", -2, window);
  form_->SetFormStyle(fsMDIForm);
  form_->SetWindowMenu(window);
  TPopupMenus97* styling = NewStyling();
  styling->SetPopupMenu(menu_);
  // The platform appends the window list after a separator.
  const HMENU list = window->Handle();
  // Longer than the 100-character buffer the titles are read into, so 99 characters and the
  // terminator fit.
  const std::wstring longTitle(150, L'x');
  // Tile and Cascade take positions 0 and 1, so the separator is at 2 and the window entries are
  // at 3 to 5.
  AppendMenuW(list, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(list, MF_STRING, 0xFF00, L"&1 Report\tCtrl+F6");
  AppendMenuW(list, MF_STRING | MF_CHECKED, 0xFF01, L"&2 Notes");
  AppendMenuW(list, MF_STRING, 0xFF02, longTitle.c_str());

  const HWND wnd = form_->Handle();
  SendMessageW(wnd, WM_ENTERMENULOOP, 0, 0);
  // The copying happens as the window list's popup opens; the loop message before it merely allows
  // a fresh copy.
  SendMessageW(wnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(list), 0);
  ASSERT_EQ(styling->WindowItemCopies().size(), 3u);
  EXPECT_TRUE(styling->WindowListCopied());
  // The copies stand in reverse menu order: the last entry, 0xFF02, is at index 0 and the first,
  // 0xFF00, at index 2.
  const TMenuItem* newest = styling->WindowItemCopies()[0];
  const TMenuItem* report = styling->WindowItemCopies()[2];
  EXPECT_EQ(newest->Caption().size(), 99u); // read into 100 characters
  EXPECT_EQ(report->Caption(), L"&1 Report");
  // The entry's text is split at the tab: the left part becomes the caption, and "Ctrl+F6" is
  // parsed into a shortcut.
  EXPECT_EQ(report->ShortCut(), scCtrl | VK_F6);
  // The copy carries the platform's command number in its help context, which ties it to its
  // entry.
  EXPECT_EQ(report->HelpContext(), 0xFF00);
  EXPECT_EQ(report->Tag(), -2);
  EXPECT_TRUE(styling->WindowItemCopies()[1]->Checked());
  EXPECT_EQ(ReadItem(list, 3).Type, static_cast<UINT>(MFT_OWNERDRAW));
  EXPECT_EQ(ReadItem(list, 3).Data, DataOf(styling));
  EXPECT_EQ(styling->FindCommandItem(0xFF00), report);
  // Ordinary items are still found by their own command, next to the copies.
  EXPECT_EQ(styling->FindCommandItem(window->Items(0)->Command()), window->Items(0));
  EXPECT_EQ(styling->FindCommandItem(0xFF0F), nullptr);

  // Once per loop; a later loop only refreshes the check of known entries.
  CheckMenuItem(list, 0xFF00, MF_BYCOMMAND | MF_CHECKED);
  SendMessageW(wnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(list), 0);
  // The check set on 0xFF00 goes unnoticed, because the list has already been handled in this menu
  // loop.
  EXPECT_FALSE(report->Checked());
  SendMessageW(wnd, WM_ENTERMENULOOP, 0, 0);
  EXPECT_FALSE(styling->WindowListCopied());
  SendMessageW(wnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(list), 0);
  // Entries already copied are recognised and not added twice, so the pointer in report stays
  // valid and its check can be refreshed.
  EXPECT_EQ(styling->WindowItemCopies().size(), 3u);
  EXPECT_TRUE(report->Checked());
  EXPECT_EQ(report->Caption(), L"&1 Report");

  // Not an MDI form: no copies are looked at.
  form_->SetFormStyle(fsNormal);
  EXPECT_EQ(styling->FindCommandItem(0xFF00), nullptr);
}

TEST_F(Menus97Base, ZeroTagsGetTheirDefaultMenuBarItemsOnlyOutsidePopups) {
  TMenuItem* top = Add(L"File", 0);
  TMenuItem* inner = Add(L"Open", 0, top);
  TMenuItem* tagged = Add(L"Save", 3, top);
  TPopupMenus97* popup = NewStyling();
  popup->SetPopupMenu(menu_);
  popup->InitTags();
  EXPECT_EQ(top->Tag(), -2);
  EXPECT_EQ(inner->Tag(), -2);
  // A tag that is not zero counts as chosen by the host and is left alone.
  EXPECT_EQ(tagged->Tag(), 3);

  auto* bar = new TMainMenu(form_.get());
  auto* barItem = new TMenuItem(form_.get());
  barItem->SetCaption(L"Edit");
  bar->Items()->Add(barItem);
  auto* barInner = new TMenuItem(form_.get());
  barInner->SetCaption(L"Copy");
  barItem->Add(barInner);
  auto* base = new TCustomMenus97(form_.get()); // the base, as a main menu flavour sees it
  // Called on the base class, the same walk gives the bar's own items -1 and the items below them
  // -2; in the popup above, both levels got -2.
  base->InitItemTags(bar->Items(), 0);
  EXPECT_EQ(barItem->Tag(), -1);
  EXPECT_EQ(barInner->Tag(), -2);
}

TEST_F(Menus97Base, TheFormRoutesItemRequestsToTheComponentNamedByTheItem) {
  auto* second = new TPopupMenu(form_.get());
  TMenuItem* mine = Add(L"Mine");
  auto* theirs = new TMenuItem(form_.get());
  theirs->SetCaption(L"Theirs");
  second->Items()->Add(theirs);
  TPopupMenus97* a = NewStyling();
  TPopupMenus97* b = NewStyling();
  a->SetPopupMenu(menu_);
  b->SetPopupMenu(second);
  std::vector<std::wstring> measured;
  a->OnMeasureItem = [&](TMenu*, TMenuItem* item, int&, int&) {
    measured.push_back(L"a " + item->Caption());
  };
  b->OnMeasureItem = [&](TMenu*, TMenuItem* item, int&, int&) {
    measured.push_back(L"b " + item->Caption());
  };
  auto measure = [&](TMenuItem* item, ULONG_PTR data, WPARAM wParam = 0) {
    MEASUREITEMSTRUCT request{ODT_MENU, 0, item->Command(), 0, 0, data};
    SendMessageW(form_->Handle(), WM_MEASUREITEM, wParam, reinterpret_cast<LPARAM>(&request));
  };
  measure(mine, DataOf(a));
  measure(theirs, DataOf(b));
  measure(mine, DataOf(a), 7); // a control's request
  measure(mine, 0);
  {
    TComponentPtr<TPopupMenus97> gone(new TPopupMenus97(nullptr));
    const ULONG_PTR stale = DataOf(gone.get());
    gone.reset();
    measure(mine, stale); // the item of a component that is gone
  }
  // Both components are on the form; the request is answered once, not once
  // per component (drawing a large menu twice doubled its cost).
  EXPECT_EQ(measured, (std::vector<std::wstring>{L"a Mine", L"b Theirs"}));
  // A request made while another is being answered is answered too, and
  // the same record sent again is answered again.
  measured.clear();
  a->OnMeasureItem = [&](TMenu*, TMenuItem* item, int&, int&) {
    measured.push_back(L"a " + item->Caption());
    if (measured.size() == 1) measure(theirs, DataOf(b));
  };
  measure(mine, DataOf(a));
  measure(mine, DataOf(a));
  EXPECT_EQ(measured, (std::vector<std::wstring>{L"a Mine", L"b Theirs", L"a Mine"}));
  // An answer that failed leaves nothing behind: the next request, its record
  // at the same place, is answered.
  measured.clear();
  bool fail = true;
  a->OnMeasureItem = [&](TMenu*, TMenuItem* item, int&, int&) {
    measured.push_back(L"a " + item->Caption());
    if (std::exchange(fail, false)) throw std::runtime_error("no room to measure");
  };
  MEASUREITEMSTRUCT again{ODT_MENU, 0, mine->Command(), 0, 0, DataOf(a)};
  for (int i = 0; i < 2; ++i)
    SendMessageW(form_->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&again));
  EXPECT_EQ(measured, (std::vector<std::wstring>{L"a Mine", L"a Mine"}));
  EXPECT_EQ(test::ReportedErrors(), (std::vector<std::wstring>{L"no room to measure"}));
  test::ReportedErrors().clear();

  int drawn = 0;
  a->OnDrawItem = [&](TMenu*, TMenuItem*, RECT, TOwnerDrawState) { return ++drawn > 0; };
  test::MemoryPicture picture(10, 10, 0);
  DRAWITEMSTRUCT request{ODT_BUTTON, 0,       mine->Command(), ODA_DRAWENTIRE,
                         0,          nullptr, picture.DC(),    {0, 0, 10, 10},
                         DataOf(a)};
  SendMessageW(form_->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(drawn, 0); // a control's drawing
  request.CtlType = ODT_MENU;
  SendMessageW(form_->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&request));
  EXPECT_EQ(drawn, 1);

  // An opening menu places the banner anew when there is one.
  SendMessageW(form_->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu_->Handle()), 0);
  EXPECT_FALSE(a->BannerPending());
  a->SetBanner(true);
  SendMessageW(form_->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu_->Handle()), 0);
  EXPECT_TRUE(a->BannerPending());
}

TEST_F(Menus97Base, FontHiliteFontAndBrushChangesReachStyleChangedButTheBannerFontsDoNot) {
  std::vector<std::wstring> log;
  auto* styling = new TLoggingMenus97(form_.get(), L"c", log);
  styling->Font().SetHeight(-14);
  styling->HiliteFont().SetColor(clBlue);
  styling->Brush().SetColor(clWhite);
  styling->BannerFont().SetHeight(-30);
  // Three changes give exactly three entries; the banner font's change, made last, adds none.
  EXPECT_EQ(log, (std::vector<std::wstring>{L"c style", L"c style", L"c style"}));
}

} // namespace
} // namespace trelvix
