/*
 * Holds the state that controls share and passes changes on to the parent, which lists, aligns and
 * paints them. Most setters return early on an equal value, then store the new one and call a
 * change hook or Invalidate. The font is either the control's own or a copy of the parent's, and
 * parentFont_ says which.
 */
#include "ui/controls/Control.h"
#include "ui/graphics/Dpi.h"

#include "ui/controls/WinControl.h"
#include "ui/forms/PropertySetters.h"

namespace trelvix {

TControl::TControl(TComponent* owner) : TComponent(owner) {
  font_.OnChange = [this](TObject*) { FontSettingsChanged(); };
}

TControl::~TControl() {
  // The font member outlives this body, so its callback is cut before the control goes.
  font_.OnChange = nullptr;
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  // Thrown before anything changes, so the old parent stays in place.
  if (parent == this) throw Exception(L"A control cannot be its own parent");
  if (parent_) {
    // Must come before parent_ is cleared: Invalidate paints through the parent's window.
    Invalidate();
    TWinControl* previous = parent_;
    parent_ = nullptr;
    previous->RemoveControl(this);
  }
  if (parent) {
    parent_ = parent;
    TakeParentFont();
    parent->InsertControl(this);
    if (align_ != alNone) parent_->AlignControls();
    Invalidate();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  Invalidate(); // where it was
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
}

void TControl::ChangeScale(UINT toDpi, UINT fromDpi) {
  SetBounds(ScaleToDpi(left_, toDpi, fromDpi), ScaleToDpi(top_, toDpi, fromDpi),
            ScaleToDpi(width_, toDpi, fromDpi), ScaleToDpi(height_, toDpi, fromDpi));
  // A font taken from the parent is skipped, or it would be scaled twice. From 96 to 144 DPI an
  // own height of 20 becomes 30.
  if (!parentFont_ || !parent_) ScaleFont(toDpi, fromDpi);
}

void TControl::ScaleFont(UINT toDpi, UINT fromDpi) {
  // Changing the height can fire OnChange, which clears parentFont_; the saved value undoes that,
  // so scaling does not count as choosing a font.
  const bool followedParent = parentFont_;
  font_.SetHeight(ScaleToDpi(font_.Height(), toDpi, fromDpi));
  parentFont_ = followedParent;
}

RECT TControl::ClientRect() { return {0, 0, width_, height_}; }

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  // Runs for alNone too, as the siblings may now fill the room given up.
  if (parent_) parent_->AlignControls();
}

void TControl::SetCaption(const std::wstring& caption) {
  if (caption == text_) return;
  text_ = caption;
  TextChanged();
}

void TControl::SetParentFont(bool value) {
  parentFont_ = value;
  TakeParentFont();
}

void TControl::TakeParentFont() {
  if (!parentFont_ || !parent_) return;
  // While this is set, FontSettingsChanged ignores the copy, so the control goes on following its
  // parent; FontChanged is then called once below.
  takingParentFont_ = true;
  font_.Assign(parent_->Font());
  takingParentFont_ = false;
  FontChanged();
}

// A change of the control's own font ends its following of the parent's.
void TControl::FontSettingsChanged() {
  if (takingParentFont_) return;
  parentFont_ = false;
  FontChanged();
}

void TControl::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  ColorChanged();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  // Both calls run while visible_ is true, so an override that checks it still repaints the area.
  if (!visible) Invalidate();
  visible_ = visible;
  if (visible) Invalidate();
  if (parent_ && align_ != alNone) parent_->AlignControls();
}

// Without a parent the answer is false, unless a descendant overrides this.
bool TControl::Showing() const { return visible_ && parent_ && parent_->Showing(); }

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Invalidate();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

// A windowless control is painted by its parent, within its bounds.
void TControl::Invalidate() {
  if (!parent_ || !parent_->HandleAllocated()) return;
  RECT bounds = BoundsRect();
  InvalidateRect(parent_->Handle(), &bounds, TRUE);
}

void TControl::Refresh() {
  Invalidate();
  if (parent_ && parent_->HandleAllocated()) UpdateWindow(parent_->Handle());
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The result starts at 0, which the caller gets if no handler sets it.
  TMessage message{msg, wParam, lParam, 0};
  WndProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& message) { Dispatch(message); }

namespace {

const TEnumName kAligns[] = {{L"alNone", alNone}, {L"alTop", alTop},     {L"alBottom", alBottom},
                             {L"alLeft", alLeft}, {L"alRight", alRight}, {L"alClient", alClient}};

const TPropertyInfo kControlProperties[] = {
    PropInt<&TControl::SetLeft>(L"Left"),
    PropInt<&TControl::SetTop>(L"Top"),
    PropInt<&TControl::SetWidth>(L"Width"),
    PropInt<&TControl::SetHeight>(L"Height"),
    PropEnum<&TControl::SetAlign, kAligns>(L"Align"),
    PropString<&TControl::SetCaption>(L"Caption"),
    PropObject<&TControl::Font>(L"Font"),
    PropBool<&TControl::SetParentFont>(L"ParentFont"),
    PropColor<&TControl::SetColor>(L"Color"),
    PropInt<&TControl::SetCursor>(L"Cursor"),
    PropString<&TControl::SetHint>(L"Hint"),
    PropBool<&TControl::SetShowHint>(L"ShowHint"),
    PropBool<&TControl::SetVisible>(L"Visible"),
    PropBool<&TControl::SetEnabled>(L"Enabled"),
    PropEvent<&TControl::OnClick>(L"OnClick"),
};

} // namespace

const TPropertyMap& TControl::ClassProperties() {
  static const TPropertyMap map{&TComponent::ClassProperties(), kControlProperties};
  return map;
}

} // namespace trelvix
