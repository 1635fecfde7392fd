// The link label on a real form: its look (read off the screen), its cursor,
// and what it asks of the shell, seen through its seam.
#include "dialogs/LinkLabel.h"
#include "TestSupport.h"
#include "ui/forms/Form.h"
#include "ui/forms/FormReader.h"
#include "ui/system/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvix {
namespace {

class TLinkSample : public TForm {
public:
  using TForm::TForm;
  // The form description below names its root object's class, and this is the name it has to
  // match.
  std::wstring_view ClassName() const override { return L"TLinkSample"; }
};

struct ShellCall {
  HWND Owner;
  // A null string is recorded as "(null)", which keeps it distinct from an empty one.
  std::wstring Verb, File;
  bool NoParameters, NoDirectory;
  int Show;
};

class LinkLabelTest : public ::testing::Test {
protected:
  void SetUp() override {
    form_.reset(new TLinkSample(nullptr));
    // Without a border the full 300 by 60 is client area, so the point 250, 50 that tests use as
    // "beside the label" lies inside the form.
    form_->SetBorderStyle(bsNone);
    form_->SetBounds(100, 100, 300, 60);
    // Created with the form as its owner and never deleted here, so the pointer must not be used
    // once form_ is reset.
    link_ = new TLinkLabel(form_.get());
    link_->SetParent(form_.get());
    link_->SetLeft(kLeft);
    link_->SetTop(kTop);
    link_->SetCaption(L"www.quorvane.example");
    // Non-ASCII letters and an ampersand would reveal any conversion or escaping on the way to the
    // shell.
    link_->LinkTo = L"https://www.\u00fcber.example/\u65e5\u672c?a=1&b=2";
    link_->ShellExecuteCall = [this](HWND owner, const wchar_t* verb, const wchar_t* file,
                                     const wchar_t* parameters, const wchar_t* directory,
                                     int show) {
      calls_.push_back({owner, verb ? verb : L"(null)", file ? file : L"(null)",
                        parameters == nullptr, directory == nullptr, show});
      return reinterpret_cast<HINSTANCE>(42);
    };
    link_->OnClick = [this](TObject*) { ++clicks_; };
    form_->Show();
    // Lets the pending paint happen first, since PixelsOf reads what is really on the screen.
    test::PumpPending();
  }

  // The number of pixels of the label drawn in colour.
  int PixelsOf(COLORREF colour) {
    // The device context uses the form's client coordinates, as the label's bounds do. Only exact
    // colour matches count; smoothed glyph edges are missed, which is why the tests ask for more
    // than 20 pixels and not for a fixed number.
    ScopedGetDC dc(form_->Handle());
    int count = 0;
    for (int y = link_->Top(); y < link_->Top() + link_->Height(); ++y)
      for (int x = link_->Left(); x < link_->Left() + link_->Width(); ++x)
        if (GetPixel(dc.get(), x, y) == colour) ++count;
    return count;
  }
  LRESULT Mouse(UINT message, int x, int y) {
    // The message goes to the form's window in client coordinates. SendMessage returns only after
    // it was handled, so results can be checked at once.
    return SendMessageW(form_->Handle(), message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                        MAKELPARAM(x, y));
  }

  static constexpr int kLeft = 20, kTop = 16;
  TComponentPtr<TLinkSample> form_;
  TLinkLabel* link_ = nullptr;
  std::vector<ShellCall> calls_;
  int clicks_ = 0;
};

TEST(LinkLabel, ANewLabelIsUnderlinedBlueWithTheLinkCursor) {
  TComponentPtr<TLinkLabel> link(new TLinkLabel(nullptr));
  EXPECT_EQ(link->Font().Style(), static_cast<unsigned>(fsUnderline));
  EXPECT_EQ(link->Font().Color(), clBlue);
  EXPECT_EQ(link->LinkColor(), clBlue);
  EXPECT_EQ(link->LinkTo, L"");
  // This is the index under which the screen's cursor list is asked for the hand below.
  EXPECT_EQ(link->Cursor(), 1);
  // The common controls' hand, or the system's where the library has none.
  HMODULE commonControls = GetModuleHandleW(L"comctl32.dll");
  HCURSOR library = commonControls ? LoadCursorW(commonControls, MAKEINTRESOURCEW(108)) : nullptr;
  HCURSOR expected = library ? library : LoadCursorW(nullptr, IDC_HAND);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(Screen().Cursors(1), expected);
}

TEST_F(LinkLabelTest, LinkColorRecoloursTheTextAtOnce) {
  EXPECT_GT(PixelsOf(RGB(0, 0, 255)), 20) << "blue text";
  link_->SetLinkColor(0x0000FF); // red, in the low-byte-red order
  EXPECT_EQ(link_->LinkColor(), 0x0000FF);
  EXPECT_EQ(link_->Font().Color(), 0x0000FF);
  // Drawn before any message is handled.
  EXPECT_GT(PixelsOf(RGB(255, 0, 0)), 20) << "red text";
  // No blue may remain: the old text has to be erased and not just drawn over.
  EXPECT_EQ(PixelsOf(RGB(0, 0, 255)), 0);
  EXPECT_EQ(link_->LinkTo, L"https://www.\u00fcber.example/\u65e5\u672c?a=1&b=2");
}

TEST(LinkLabel, ADescriptionSettingTheFontOverridesTheLinkLook) {
  TComponentPtr<TLinkSample> form(new TLinkSample(nullptr));
  // The description is applied after the constructor has set blue and underline, so its font
  // values win.
  TFormReader(*form, L"TLinkSample")
      .Read("object F: TLinkSample\n"
            "  object Link: TLinkLabel\n"
            "    Caption = 'mail'\n"
            "    LinkTo = 'mailto:someone@quorvane.example'\n"
            "    Font.Color = $008000\n"
            "    Font.Style = [fsBold]\n"
            "  end\n"
            "end\n");
  auto* link = dynamic_cast<TLinkLabel*>(form->FindComponent(L"Link"));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Font().Color(), 0x008000);
  EXPECT_EQ(link->Font().Style(), static_cast<unsigned>(fsBold));
  // LinkColor does not follow the font: a colour set on the font leaves it blue, whereas
  // SetLinkColor changes both.
  EXPECT_EQ(link->LinkColor(), clBlue);
  EXPECT_EQ(link->LinkTo, L"mailto:someone@quorvane.example");
}

TEST_F(LinkLabelTest, ALeftPressOpensTheTargetAtOnceAndGoesNoFurther) {
  Mouse(WM_LBUTTONDOWN, kLeft + 3, kTop + 3);
  ASSERT_EQ(calls_.size(), 1u);
  // The desktop window is the owner here, not the form.
  EXPECT_EQ(calls_[0].Owner, GetDesktopWindow());
  EXPECT_EQ(calls_[0].Verb, L"open");
  EXPECT_EQ(calls_[0].File, link_->LinkTo);
  EXPECT_TRUE(calls_[0].NoParameters);
  EXPECT_TRUE(calls_[0].NoDirectory);
  EXPECT_EQ(calls_[0].Show, SW_SHOWNORMAL);
  // The press must not capture the mouse, or the release elsewhere would still be routed to the
  // form and could complete a click.
  EXPECT_NE(GetCapture(), form_->Handle());
  // Released elsewhere: nothing more.
  Mouse(WM_LBUTTONUP, 250, 50);
  EXPECT_EQ(calls_.size(), 1u);
  // The press is used up by opening the target, so OnClick does not fire as well.
  EXPECT_EQ(clicks_, 0);
  // The right button and presses beside the label do nothing.
  Mouse(WM_RBUTTONDOWN, kLeft + 3, kTop + 3);
  Mouse(WM_RBUTTONUP, kLeft + 3, kTop + 3);
  Mouse(WM_LBUTTONDOWN, 250, 50);
  Mouse(WM_LBUTTONUP, 250, 50);
  EXPECT_EQ(calls_.size(), 1u);
  EXPECT_EQ(clicks_, 0);
}

TEST_F(LinkLabelTest, ThePointerOverTheLabelIsTheLinkCursor) {
  struct Case {
    POINT At;
    HCURSOR Expected;
  };
  const Case cases[] = {
      {{kLeft + 3, kTop + 3}, Screen().Cursors(TLinkLabel::kLinkCursor)},
      {{250, 50}, LoadCursorW(nullptr, IDC_ARROW)},
  };
  for (const Case& c : cases) {
    POINT screen = c.At;
    ClientToScreen(form_->Handle(), &screen);
    // WM_SETCURSOR carries no coordinates, so the real pointer has to be moved for the form to
    // find out what lies under it.
    SetCursorPos(screen.x, screen.y);
    SendMessageW(form_->Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(form_->Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), c.Expected) << c.At.x << "," << c.At.y;
  }
}

} // namespace
} // namespace trelvix
