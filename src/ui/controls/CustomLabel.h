#pragma once
#include "ui/controls/GraphicControl.h"
#include "ui/graphics/Palette.h"

namespace trelvix {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// The base of labels: a caption painted on the parent in the label's font.
// With AutoSize the label takes the size of its text (its left edge stays, or
// its right edge for right-aligned text); with WordWrap the text breaks at
// the label's width. Unless Transparent, the label's Color fills it first.
// With ShowAccelChar an "&" underlines the next character ("&&" shows one).
class TCustomLabel : public TGraphicControl {
public:
  explicit TCustomLabel(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TCustomLabel"; }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);

  void Paint(HDC dc) override;
  void Loaded() override;

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void TextChanged() override;
  void FontChanged() override;
  // Takes the size of the text, when AutoSize says so.
  void AdjustBounds();
  // The palette's colour for the text, in the dark look and high contrast.
  virtual COLORREF TPalette::*TextRole() const { return &TPalette::Text; }

private:
  UINT DrawFlags() const;
  // The caption as drawn: an empty caption still takes a line.
  std::wstring DrawnText() const;

  bool autoSize_ = true;
  bool wordWrap_ = false;
  TAlignment alignment_ = taLeftJustify;
  bool transparent_ = false;
  bool showAccelChar_ = true;
};

} // namespace trelvix
