#pragma once
#include "ui/core/Component.h"
#include "ui/core/Events.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Font.h"

#include <string>

namespace trelvix {

class TWinControl;

// Where a control sits in its parent: nowhere in particular, or along one
// side, or filling what the others leave.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The mouse button of a press or release, and the keys and buttons held
// down with it (the MK_ flags of the mouse message).
enum TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = unsigned;

// An index into the screen's cursor table: crDefault is the platform's arrow;
// positive numbers are the program's own cursors.
using TCursor = int;
inline constexpr TCursor crDefault = 0;

// A visual component placed in a parent control, with a caption, a font, a
// colour and a cursor. Bounds are in pixels within the parent's client area.
//
// ParentFont: until the control's own font is changed, it takes its parent's
// font and follows its changes.
class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  std::wstring_view ClassName() const override { return L"TControl"; }

  TWinControl* Parent() const { return parent_; }
  // Takes the control out of its previous parent and puts it on top of the
  // new one's controls.
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int left, int top, int width, int height);
  // Scales the bounds and the control's own font (a parent's font is scaled
  // where it belongs) from one display DPI to another.
  virtual void ChangeScale(UINT toDpi, UINT fromDpi);
  RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  // The area inside the control, from 0, 0.
  virtual RECT ClientRect();

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  virtual std::wstring Caption() const { return text_; }
  virtual void SetCaption(const std::wstring& caption);

  TFont& Font() { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool value);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor) { cursor_ = cursor; }
  // A value of the host's, pointer-sized so that it can hold a handle.
  INT_PTR Tag() const { return tag_; }
  void SetTag(INT_PTR tag) { tag_ = tag; }
  const std::wstring& Hint() const { return hint_; }
  void SetHint(const std::wstring& hint) { hint_ = hint; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value) { showHint_ = value; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  // Visible, and so is every parent up to the form.
  virtual bool Showing() const;
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TNotifyEvent OnClick;
  virtual void Click();

  // Asks for the control to be painted again.
  virtual void Invalidate();
  // Paints the control again at once.
  void Refresh();

  // Hands a message to the control's window procedure and returns its result.
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& message);

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  friend class TWinControl;
  // The caption, font or colour changed: descendants repaint or resize.
  virtual void TextChanged() { Invalidate(); }
  virtual void FontChanged() { Invalidate(); }
  virtual void ColorChanged() { Invalidate(); }
  // The parent's font changed or the control has a new parent.
  void TakeParentFont();
  void ScaleFont(UINT toDpi, UINT fromDpi);

  std::wstring text_;
  bool visible_ = true;

private:
  void FontSettingsChanged();

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  TFont font_;
  bool parentFont_ = true;
  bool takingParentFont_ = false;
  TColor color_ = clBtnFace;
  TCursor cursor_ = crDefault;
  std::wstring hint_;
  INT_PTR tag_ = 0;
  bool showHint_ = false;
  bool enabled_ = true;
};

} // namespace trelvix
