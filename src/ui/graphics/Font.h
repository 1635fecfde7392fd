#pragma once
#include "ui/core/Handles.h"
#include "ui/core/Persistent.h"
#include "ui/graphics/Color.h"

#include <functional>
#include <string>

namespace trelvix {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// Font settings: face name, height (negative: character height in pixels),
// character set, colour and style. The GDI font is made when first asked for
// and made again after a change.
class TFont : public TPersistent {
public:
  TFont();
  std::wstring_view ClassName() const override { return L"TFont"; }

  const std::wstring& Name() const { return name_; }
  void SetName(const std::wstring& name);
  int Height() const { return height_; }
  void SetHeight(int height);
  // Size in points at 96 pixels per inch; sets the height.
  int Size() const;
  void SetSize(int points);
  BYTE Charset() const { return charset_; }
  void SetCharset(BYTE charset);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  unsigned Style() const { return style_; }
  void SetStyle(unsigned style);
  // Tenths of a degree, for rotated text.
  int Escapement() const { return escapement_; }
  void SetEscapement(int escapement);

  // Copies every setting of source; nothing happens (no OnChange) when they
  // are the same already.
  void Assign(const TFont& source);
  bool SameAs(const TFont& other) const;
  // The same settings apart from the colour: the same GDI font.
  bool SameShape(const TFont& other) const;
  // The GDI font, owned by this object. A change of the colour keeps it; any
  // other change makes a new one, and the old one is deleted once OnChange
  // has run.
  HFONT Handle();

  std::function<void(TObject* sender)> OnChange;

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

private:
  void Changed(bool shapeChanged = true);

  std::wstring name_ = L"MS Sans Serif";
  int height_ = -11;
  BYTE charset_ = DEFAULT_CHARSET;
  TColor color_ = clWindowText;
  unsigned style_ = 0;
  int escapement_ = 0;
  UniqueHFont handle_;
};

} // namespace trelvix
