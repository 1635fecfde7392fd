/*
 * Checks a form's life with real windows: the window is made when Handle is first asked for, shown
 * and hidden through Show and WM_CLOSE, and destroyed with the form. The last test reads the main
 * form from its embedded description and compares its properties and icon.
 */
#include "ui/forms/Form.h"
#include "TestSupport.h"
#include "app/MainForm.h"
#include "ui/forms/FormReader.h"

#include <gtest/gtest.h>

using namespace trelvix;

namespace {
class TSampleForm : public TForm {
public:
  using TForm::TForm;
  std::wstring_view ClassName() const override { return L"TSampleForm"; }
};
} // namespace

TEST(Form, TheWindowIsMadeOnFirstRequestWithTheFormsClassName) {
  TComponentPtr<TSampleForm> form(new TSampleForm(Application));
  form->SetCaption(L"Sample \u03B3");
  form->SetBounds(20, 30, 200, 100);
  // Has to come before the first Handle call, which itself makes the window.
  EXPECT_FALSE(form->HandleAllocated());
  HWND wnd = form->Handle();
  ASSERT_TRUE(wnd);
  wchar_t className[64] = {};
  GetClassNameW(wnd, className, 64);
  EXPECT_STREQ(className, L"TSampleForm");
  EXPECT_EQ(FindWindowW(L"TSampleForm", L"Sample \u03B3"), wnd);
  EXPECT_FALSE(IsWindowVisible(wnd));
  RECT rect;
  GetWindowRect(wnd, &rect);
  EXPECT_EQ(rect.right - rect.left, 200);
  // The handle was saved in wnd because the form cannot be asked for it after this.
  form.reset();
  EXPECT_FALSE(IsWindow(wnd));
}

TEST(Form, ShowRunsOnShowAndCloseHidesAFormThatIsNotTheMainForm) {
  TComponentPtr<TSampleForm> form(new TSampleForm(Application));
  int shown = 0;
  form->OnShow = [&](TObject*) { ++shown; };
  // SendMessageW below returns only after WM_CLOSE is handled, so the result can be checked
  // without a message loop.
  form->Show();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  // The close box goes through WM_CLOSE.
  SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(IsWindow(form->Handle()));
}

TEST(Form, TheMainFormIsReadFromItsEmbeddedDescription) {
  TComponentPtr<TForm1> form(new TForm1(nullptr));
  ReadFormResource(*form, L"TForm1");
  EXPECT_EQ(form->Name(), L"Form1");
  EXPECT_EQ(form->Caption(), L"Trelvix");
  EXPECT_EQ(form->Left(), 192);
  EXPECT_EQ(form->Top(), 108);
  EXPECT_EQ(form->Width(), 264);
  EXPECT_EQ(form->Height(), 76);
  EXPECT_EQ(form->Font().Name(), L"MS Sans Serif");
  EXPECT_EQ(form->Font().Height(), -11);
  EXPECT_EQ(form->Font().Color(), clWindowText);
  EXPECT_FALSE(form->Visible());
  // The program icon, as a picture of the form's own.
  ASSERT_TRUE(form->Icon().Handle());
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(form->Icon().Handle(), &info));
  BITMAP bitmap{};
  // A black-and-white icon has no colour bitmap; its mask has the same width, so either one
  // serves.
  GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  EXPECT_EQ(bitmap.bmWidth, 32);
  // GetIconInfo makes new bitmaps that the caller must delete.
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}
