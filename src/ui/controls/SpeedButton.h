#pragma once
#include "ui/controls/GraphicControl.h"

namespace trelvix {

// A windowless button. A left press shows it pressed until the release; a
// button of a group (GroupIndex other than 0) stays down after its click and
// lets the others of its group up, and one with AllowAllUp can be let up by a
// second click. A flat button has no frame of its own: it looks raised while
// the mouse is over it (CM_MOUSEENTER to CM_MOUSELEAVE) and sunken while down.
class TSpeedButton : public TGraphicControl {
public:
  explicit TSpeedButton(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TSpeedButton"; }

  bool Flat() const { return flat_; }
  void SetFlat(bool value);
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool value) { allowAllUp_ = value; }
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value) { groupIndex_ = value; }
  bool Down() const { return down_; }
  void SetDown(bool value);

  // The look now: pressed (down or held by the mouse), and the mouse over it.
  bool Pressed() const { return pressed_ || down_; }
  bool MouseInControl() const { return mouseInControl_; }

  // The speed button's own reaction to the mouse, which the window's mouse
  // messages call (X and Y in the button's coordinates).
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);

  void Paint(HDC dc) override;

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }
  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void TextChanged() override { Invalidate(); }
  void WMLButtonDown(TMessage& message);
  void WMLButtonUp(TMessage& message);
  void WMMouseMove(TMessage& message);
  void CMMouseEnter(TMessage& message);
  void CMMouseLeave(TMessage& message);

private:
  // Lets the other buttons of the group up.
  void UpdateExclusive();

  bool flat_ = false;
  bool allowAllUp_ = false;
  int groupIndex_ = 0;
  bool down_ = false;
  bool pressed_ = false;  // held by the mouse
  bool dragging_ = false; // between the press and the release
  bool mouseInControl_ = false;
};

} // namespace trelvix
