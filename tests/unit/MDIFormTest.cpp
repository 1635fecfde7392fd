// MDI parent and child forms against the platform's MDI client window.
#include "TestSupport.h"
#include "ui/forms/Form.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/MenuItem.h"

#include <gtest/gtest.h>

using namespace trelvix;

namespace {

class TMdiParentForm : public TForm {
public:
  using TForm::TForm;
  std::wstring_view ClassName() const override { return L"TMdiParentForm"; }
};

class TMdiDocumentForm : public TForm {
public:
  using TForm::TForm;
  std::wstring_view ClassName() const override { return L"TMdiDocumentForm"; }
};

std::wstring ClassOf(HWND wnd) {
  wchar_t name[64] = {};
  GetClassNameW(wnd, name, 64);
  return name;
}

// The captions of a drop-down menu's entries, as the platform has them.
std::vector<std::wstring> EntryTexts(HMENU menu) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, i, text, 128, MF_BYPOSITION);
    texts.push_back(text);
  }
  return texts;
}

bool Lists(HMENU menu, const std::wstring& caption) {
  for (const auto& text : EntryTexts(menu))
    if (text.find(caption) != std::wstring::npos) return true;
  return false;
}

// A parent form with File and Window drop-downs, the Window one as its window
// menu; the style set before the window exists, as a description sets it.
struct MdiParent {
  TComponentPtr<TMdiParentForm> form{new TMdiParentForm(Application)};
  TMainMenu* menu = new TMainMenu(form.get());
  TMenuItem* file = new TMenuItem(form.get());
  TMenuItem* newItem = new TMenuItem(form.get());
  TMenuItem* window = new TMenuItem(form.get());
  TMenuItem* cascade = new TMenuItem(form.get());

  MdiParent() {
    file->SetCaption(L"&File");
    newItem->SetCaption(L"&New window");
    file->Add(newItem);
    window->SetCaption(L"&Window");
    cascade->SetCaption(L"&Cascade");
    window->Add(cascade);
    menu->Items()->Add(file);
    menu->Items()->Add(window);
    form->SetFormStyle(fsMDIForm);
    form->SetMenu(menu);
    form->SetWindowMenu(window);
    form->SetBounds(10, 10, 500, 400);
    form->Show();
  }
};

TMdiDocumentForm* NewDocument(const std::wstring& caption) {
  auto* child = new TMdiDocumentForm(Application);
  child->SetFormStyle(fsMDIChild);
  child->SetCaption(caption);
  child->SetBounds(0, 0, 200, 150);
  child->Handle();
  return child;
}

} // namespace

TEST(MDIForm, AParentFormGetsAnMdiClientWindowThatFillsWhatAlignedControlsLeave) {
  MdiParent parent;
  auto* bar = new TWinControl(parent.form.get());
  bar->SetParent(parent.form.get());
  bar->SetHeight(30);
  bar->SetAlign(alTop);
  HWND client = parent.form->ClientHandle();
  ASSERT_TRUE(client);
  EXPECT_EQ(_wcsicmp(ClassOf(client).c_str(), L"MDIClient"), 0) << ClassOf(client);
  EXPECT_EQ(GetParent(client), parent.form->Handle());
  EXPECT_TRUE(IsWindowVisible(client));
  RECT area{}, clientRect{};
  GetClientRect(parent.form->Handle(), &area);
  GetWindowRect(client, &clientRect);
  MapWindowPoints(nullptr, parent.form->Handle(), reinterpret_cast<POINT*>(&clientRect), 2);
  EXPECT_EQ(clientRect.top, 30);
  EXPECT_EQ(clientRect.bottom, area.bottom);
  // An ordinary form has none.
  TComponentPtr<TMdiDocumentForm> plain(new TMdiDocumentForm(Application));
  plain->Handle();
  EXPECT_FALSE(plain->ClientHandle());
}

TEST(MDIForm, ANewStyleTakesEffectOnTheWindowAsItIs) {
  MdiParent parent;
  HWND wnd = parent.form->Handle();
  TMdiDocumentForm* child = NewDocument(L"Document A");
  HWND childWnd = child->Handle();
  // No longer a parent: the client window goes, with the children's windows.
  parent.form->SetFormStyle(fsNormal);
  EXPECT_EQ(parent.form->Handle(), wnd);
  EXPECT_FALSE(parent.form->ClientHandle());
  EXPECT_FALSE(IsWindow(childWnd));
  EXPECT_FALSE(child->HandleAllocated());
  EXPECT_EQ(GetMenu(wnd), parent.menu->Handle());
  // A parent again: a new client window.
  parent.form->SetFormStyle(fsMDIForm);
  EXPECT_EQ(parent.form->Handle(), wnd);
  ASSERT_TRUE(parent.form->ClientHandle());
  EXPECT_EQ(GetParent(parent.form->ClientHandle()), wnd);
  NewDocument(L"Document B");
  EXPECT_EQ(parent.form->MDIChildCount(), 1);
  EXPECT_TRUE(Lists(parent.window->Handle(), L"Document B"));
  // Kept on top. (Wine 8 keeps WS_EX_TOPMOST after HWND_NOTOPMOST on this
  // owned window, so the way back is not checked here.)
  parent.form->SetFormStyle(fsStayOnTop);
  EXPECT_TRUE(GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(parent.form->ClientHandle());
  parent.form->SetFormStyle(fsNormal);
  // A window cannot become a child.
  EXPECT_TRUE(test::ErrorOf([&] { parent.form->SetFormStyle(fsMDIChild); }));
  EXPECT_EQ(parent.form->FormStyle(), fsNormal);
  EXPECT_EQ(parent.form->Handle(), wnd);
}

TEST(MDIForm, ChildrenShowInTheClientAndAreListedInTheWindowMenuUntilClosed) {
  MdiParent parent;
  TMdiDocumentForm* first = NewDocument(L"Document A");
  TMdiDocumentForm* second = NewDocument(L"Document B");
  EXPECT_EQ(GetParent(first->Handle()), parent.form->ClientHandle());
  // Placed where their bounds say; poDefault lets the client window cascade.
  EXPECT_EQ(first->Left(), 0);
  auto* third = new TMdiDocumentForm(Application);
  third->SetFormStyle(fsMDIChild);
  third->SetPosition(poDefault);
  third->SetBounds(0, 0, 200, 150);
  third->Handle();
  EXPECT_GT(third->Left(), 0);
  third->Free();
  EXPECT_TRUE(IsWindowVisible(first->Handle()));
  EXPECT_TRUE(first->Visible());
  EXPECT_EQ(parent.form->MDIChildCount(), 2);
  EXPECT_EQ(parent.form->ActiveMDIChild(), second);
  HMENU windowMenu = parent.window->Handle();
  EXPECT_TRUE(Lists(windowMenu, L"Document A"));
  EXPECT_TRUE(Lists(windowMenu, L"Document B"));
  EXPECT_TRUE(Lists(windowMenu, L"&Cascade"));

  // The close box's message: the child goes, and out of the list.
  bool freed = false;
  struct Watch : TComponent {
    bool* freed;
    Watch(bool* f) : TComponent(nullptr), freed(f) {}
    void Notification(TComponent* c, TOperation op) override {
      TComponent::Notification(c, op);
      if (op == TOperation::opRemove && c->Name() == L"ClosedOne") *freed = true;
    }
  };
  TComponentPtr<Watch> watch(new Watch(&freed));
  first->SetName(L"ClosedOne");
  watch->FreeNotification(first);
  HWND firstWnd = first->Handle();
  SendMessageW(firstWnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(test::PumpUntil([&] { return freed; }));
  EXPECT_FALSE(IsWindow(firstWnd));
  EXPECT_EQ(parent.form->MDIChildCount(), 1);
  EXPECT_FALSE(Lists(windowMenu, L"Document A"));
  EXPECT_TRUE(Lists(windowMenu, L"Document B"));

  // A change of the window menu's own entries keeps the list.
  parent.cascade->SetCaption(L"C&ascade");
  windowMenu = parent.window->Handle();
  EXPECT_TRUE(Lists(windowMenu, L"C&ascade"));
  EXPECT_TRUE(Lists(windowMenu, L"Document B"));
}

TEST(MDIForm, MenuCommandsOfTheParentRunTheirItemsAndWindowEntriesActivateChildren) {
  MdiParent parent;
  int clicks = 0;
  parent.newItem->OnClick = [&](TObject*) { ++clicks; };
  SendMessageW(parent.form->Handle(), WM_COMMAND, parent.newItem->Command(), 0);
  EXPECT_EQ(clicks, 1);
  TMdiDocumentForm* first = NewDocument(L"Document A");
  NewDocument(L"Document B");
  EXPECT_NE(parent.form->ActiveMDIChild(), first);
  // The first child's entry of the list (the platform numbers them from 0xFF00).
  SendMessageW(parent.form->Handle(), WM_COMMAND, 0xFF00, 0);
  EXPECT_EQ(parent.form->ActiveMDIChild(), first);
}

TEST(MDIForm, AChildWithoutAParentFormIsRefused) {
  TComponentPtr<TMdiDocumentForm> child(new TMdiDocumentForm(Application));
  child->SetFormStyle(fsMDIChild);
  EXPECT_TRUE(test::ErrorOf([&] { child->Handle(); }));
  EXPECT_FALSE(child->HandleAllocated());
}

// As when a component subclasses the form's window while the description is
// read: the window and its client window exist before the menus are set.
TEST(MDIForm, AWindowMenuSetAfterTheWindowExistsListsTheChildren) {
  TComponentPtr<TMdiParentForm> form(new TMdiParentForm(Application));
  form->SetFormStyle(fsMDIForm);
  form->SetBounds(10, 10, 500, 400);
  form->Handle();
  auto* menu = new TMainMenu(form.get());
  auto* window = new TMenuItem(form.get());
  auto* cascade = new TMenuItem(form.get());
  window->SetCaption(L"&Window");
  cascade->SetCaption(L"&Cascade");
  window->Add(cascade);
  menu->Items()->Add(window);
  form->SetMenu(menu);
  form->SetWindowMenu(window);
  form->Show();
  NewDocument(L"Document A");
  EXPECT_EQ(GetMenu(form->Handle()), menu->Handle());
  EXPECT_TRUE(Lists(window->Handle(), L"Document A"));
}
