// A form follows the display scale: made at 144 dpi, its 96-dpi layout and
// fonts are 1.5 times as large; moved between scales (WM_DPICHANGED), it takes
// the suggested window rectangle and comes back to the same layout.
#include "TestSupport.h"
#include "ui/buttons/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/Panel.h"
#include "ui/forms/Form.h"
#include "ui/graphics/Dpi.h"

#include <gtest/gtest.h>

#include <vector>

namespace trelvix {
namespace {

class TScaledForm : public TForm {
public:
  explicit TScaledForm(TComponent* owner) : TForm(owner) {
    SetBounds(40, 50, 300, 200);
    SetClientSize(292, 166);
    Font().SetHeight(-11);
    panel = new TPanel(this);
    panel->SetParent(this);
    panel->SetBounds(8, 8, 200, 100);
    button = new TButton(panel);
    button->SetParent(panel);
    button->SetBounds(13, 21, 75, 25);
    button->Font().SetHeight(-16);
    label = new TLabel(this);
    label->SetParent(this);
    label->SetCaption(L"Name:");
    label->SetBounds(7, 120, 41, 13);
  }
  std::wstring_view ClassName() const override { return L"TScaledForm"; }

  TPanel* panel;
  TButton* button;
  TLabel* label;
};

// The places and font heights of the form's controls; a label's size is its
// text's, so only its place counts.
std::vector<int> Layout(TScaledForm& form) {
  std::vector<int> layout;
  for (TControl* control :
       {static_cast<TControl*>(form.panel), static_cast<TControl*>(form.button)}) {
    const RECT r = control->BoundsRect();
    layout.insert(layout.end(),
                  {r.left, r.top, r.right - r.left, r.bottom - r.top, control->Font().Height()});
  }
  layout.insert(layout.end(), {form.label->Left(), form.label->Top(), form.label->Font().Height()});
  layout.push_back(form.Font().Height());
  return layout;
}

std::vector<int> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Where a window child sits in its parent's client area, as the system has it.
std::vector<int> PlacedRect(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return Edges(r);
}

TEST(FormScale, AFormMadeAt144DpiHasItsLayoutAndFontsOneAndAHalfTimesAsLarge) {
  TComponentPtr<TScaledForm> form(new TScaledForm(Application));
  form->ScaleTo(144);
  EXPECT_EQ(form->PixelsPerInch, 144);
  const std::vector<int> expected = {12, 12,  300, 150, -17, // panel (the form's font)
                                     20, 32,  113, 38,  -24, // button: 13 21 75 25 and its own font
                                     11, 180, -17,           // label at 7 120
                                     -17};
  EXPECT_EQ(Layout(*form), expected);
  // The form keeps its place and grows: its client area is 292 x 166 times 1.5.
  EXPECT_EQ(form->Left(), 40);
  EXPECT_EQ(form->Top(), 50);
  EXPECT_EQ(form->ClientWidthSetting(), 438);
  EXPECT_EQ(form->ClientHeightSetting(), 249);
  // The windows are made where the layout says.
  RECT client;
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.right, 438);
  EXPECT_EQ(client.bottom, 249);
  EXPECT_EQ(PlacedRect(form->button->Handle()), Edges(RECT{20, 32, 133, 70}));
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form->button->Handle(), WM_GETFONT, 0, 0)),
             sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -24);
  // Made at the scale it is at, nothing changes.
  form->ScaleTo(144);
  EXPECT_EQ(Layout(*form), expected);
}

TEST(FormScale, MovedTo144DpiAndBackItTakesTheSuggestedRectangleAndReturnsToTheSameLayout) {
  TComponentPtr<TScaledForm> form(new TScaledForm(Application));
  form->ScaleTo(96);
  const HWND window = form->Handle();
  const std::vector<int> at96 = Layout(*form);
  const std::vector<int> buttonAt96 = PlacedRect(form->button->Handle());

  RECT suggested{60, 70, 60 + 450, 70 + 300};
  EXPECT_EQ(SendMessageW(window, kDpiChangedMessage, MAKEWPARAM(144, 144),
                         reinterpret_cast<LPARAM>(&suggested)),
            0);
  EXPECT_EQ(form->PixelsPerInch, 144);
  RECT placed;
  GetWindowRect(window, &placed);
  EXPECT_EQ(Edges(placed), Edges(suggested));
  EXPECT_EQ(PlacedRect(form->button->Handle()), Edges(RECT{20, 32, 133, 70}));
  EXPECT_EQ(form->button->Font().Height(), -24);

  suggested = RECT{60, 70, 60 + 300, 70 + 200};
  SendMessageW(window, kDpiChangedMessage, MAKEWPARAM(96, 96),
               reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(form->PixelsPerInch, 96);
  GetWindowRect(window, &placed);
  EXPECT_EQ(Edges(placed), Edges(suggested));
  EXPECT_EQ(Layout(*form), at96);
  EXPECT_EQ(PlacedRect(form->button->Handle()), buttonAt96);
}

} // namespace
} // namespace trelvix
