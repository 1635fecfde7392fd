// Speed buttons on a panel: the mouse as the panel's window hands it on, the
// looks that follow, groups, and the panel's list of controls.
#include "ui/controls/SpeedButton.h"
#include "MemoryPicture.h"
#include "TestSupport.h"
#include "ui/controls/Panel.h"
#include "ui/forms/Form.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using test::MemoryPicture;

class SpeedButtons : public ::testing::Test {
public:
  void SetUp() override {
    form_.reset(new TForm(nullptr));
    panel_ = new TPanel(form_.get());
    panel_->SetBounds(0, 0, 200, 30);
    panel_->SetParent(form_.get());
    for (int i = 0; i < 3; ++i) {
      auto* button = new TSpeedButton(form_.get());
      button->SetBounds(4 + i * 30, 4, 30, 22);
      button->SetFlat(true);
      button->SetParent(panel_);
    }
    form_->Show();
  }
  TSpeedButton* Button(int index) const {
    return dynamic_cast<TSpeedButton*>(panel_->Controls(index));
  }
  void Mouse(UINT msg, int x, int y) {
    SendMessageW(panel_->Handle(), msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }

  TComponentPtr<TForm> form_;
  TPanel* panel_ = nullptr;
};

// The colours at the button's top left corner and inside its face.
struct Look {
  COLORREF Corner;
  COLORREF BottomRight;
};

Look LookOf(TSpeedButton& button) {
  MemoryPicture picture(button.Width(), button.Height(), RGB(1, 2, 3));
  button.Paint(picture.DC());
  return {picture.At(0, 0), picture.At(button.Width() - 1, button.Height() - 1)};
}

TEST_F(SpeedButtons, AFlatButtonIsRaisedWhileTheMouseIsOverItAndSunkenWhilePressed) {
  const COLORREF face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight),
                 dark = ColorToRGB(clBtnShadow);
  TSpeedButton& first = *Button(0);
  int clicks = 0;
  first.OnClick = [&](TObject*) { ++clicks; };
  struct Step {
    UINT Msg;
    int X;
    bool InControl;
    bool Pressed;
    COLORREF Corner, BottomRight;
  };
  const Step kSteps[] = {
      {WM_MOUSEMOVE, 10, true, false, light, dark},
      {WM_LBUTTONDOWN, 10, true, true, dark, light},
      {WM_LBUTTONUP, 10, false, false, face, face}, // the release ends the raised look
      {WM_MOUSEMOVE, 40, false, false, face, face}, // onto the second button
      {WM_MOUSEMOVE, 10, true, false, light, dark},
      {WM_MOUSEMOVE, 150, false, false, face, face}, // off every button
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(testing::Message() << std::hex << step.Msg << " at " << std::dec << step.X);
    Mouse(step.Msg, step.X, 10);
    EXPECT_EQ(first.MouseInControl(), step.InControl);
    EXPECT_EQ(first.Pressed(), step.Pressed);
    const Look look = LookOf(first);
    EXPECT_EQ(look.Corner, step.Corner);
    EXPECT_EQ(look.BottomRight, step.BottomRight);
  }
  EXPECT_EQ(clicks, 1);
  Mouse(WM_MOUSEMOVE, 40, 10);
  EXPECT_TRUE(Button(1)->MouseInControl());
  SendMessageW(panel_->Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(Button(1)->MouseInControl());
  EXPECT_EQ(panel_->MouseControl(), nullptr);
  // A button that is not flat always has its frame.
  Button(2)->SetFlat(false);
  EXPECT_EQ(LookOf(*Button(2)).Corner, light);
}

TEST_F(SpeedButtons, GroupedButtonsStayDownOneAtATimeAndAllowAllUpLetsTheLastUp) {
  for (int i = 0; i < 3; ++i) Button(i)->SetGroupIndex(1);
  Mouse(WM_LBUTTONDOWN, 10, 10);
  Mouse(WM_LBUTTONUP, 10, 10);
  EXPECT_TRUE(Button(0)->Down());
  Mouse(WM_LBUTTONDOWN, 40, 10);
  Mouse(WM_LBUTTONUP, 40, 10);
  EXPECT_FALSE(Button(0)->Down());
  EXPECT_TRUE(Button(1)->Down());
  // Without AllowAllUp a second click keeps it down; with it the button goes up.
  Mouse(WM_LBUTTONDOWN, 40, 10);
  Mouse(WM_LBUTTONUP, 40, 10);
  EXPECT_TRUE(Button(1)->Down());
  Button(1)->SetAllowAllUp(true);
  Mouse(WM_LBUTTONDOWN, 40, 10);
  Mouse(WM_LBUTTONUP, 40, 10);
  EXPECT_FALSE(Button(1)->Down());
  // A button outside any group never stays down.
  Button(2)->SetGroupIndex(0);
  Button(2)->SetDown(true);
  EXPECT_FALSE(Button(2)->Down());
}

TEST_F(SpeedButtons, ControlAtPosFindsOnlyVisibleEnabledControlsAndPerformAnswers) {
  ASSERT_EQ(panel_->ControlCount(), 3);
  EXPECT_EQ(panel_->ControlAtPos(POINT{10, 10}), Button(0));
  EXPECT_EQ(panel_->ControlAtPos(POINT{2, 10}), nullptr);
  Button(0)->SetEnabled(false);
  EXPECT_EQ(panel_->ControlAtPos(POINT{10, 10}), nullptr);
  Button(1)->SetVisible(false);
  EXPECT_EQ(panel_->ControlAtPos(POINT{40, 10}), nullptr);
  // A disabled button does not take the mouse: the press goes nowhere.
  Mouse(WM_LBUTTONDOWN, 10, 10);
  EXPECT_FALSE(Button(0)->Pressed());
  EXPECT_EQ(Button(2)->Perform(CM_MOUSEENTER), 0);
  EXPECT_TRUE(Button(2)->MouseInControl());
  Button(2)->Perform(CM_MOUSELEAVE);
  EXPECT_FALSE(Button(2)->MouseInControl());
}

} // namespace
} // namespace trelvix
