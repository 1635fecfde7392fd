/*
 * Holds font settings and makes the GDI font from them when Handle is called. Each setter ignores
 * an equal value and otherwise calls Changed, which separates changes of shape, needing a new GDI
 * font, from changes of colour, which keep the present one. Listeners can tell the two apart by
 * comparing Handle before and after.
 */
#include "ui/graphics/Font.h"

#include <cmath>

namespace trelvix {

namespace {
constexpr int kPixelsPerInch = 96;
}

TFont::TFont() = default;

void TFont::Changed(bool shapeChanged) {
  // The old font stays alive while the listeners are told: a canvas that has
  // it selected puts it out of its device context first.
  UniqueHFont previous;
  // For a colour change handle_ stays where it is and previous stays empty. For a shape change
  // handle_ is emptied before OnChange, so a listener calling Handle already gets the new font.
  if (shapeChanged) previous = std::move(handle_);
  if (OnChange) OnChange(this);
}

bool TFont::SameShape(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && charset_ == other.charset_ &&
         style_ == other.style_ && escapement_ == other.escapement_;
}

bool TFont::SameAs(const TFont& other) const { return SameShape(other) && color_ == other.color_; }

void TFont::SetName(const std::wstring& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}
void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}
// The sign flips because a negative height means character height. The default height of -11 gives
// 8.25, so 8 points; SetSize(8) gives 10.67, so -11 again. Rounding means that not every height
// survives the trip through points.
int TFont::Size() const { return -MulDiv(height_, 72, kPixelsPerInch); }
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, kPixelsPerInch, 72)); }
void TFont::SetCharset(BYTE charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}
void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed(false); // the colour is the text's, not the font's
}
void TFont::SetStyle(unsigned style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}
void TFont::SetEscapement(int escapement) {
  if (escapement == escapement_) return;
  escapement_ = escapement;
  Changed();
}

void TFont::Assign(const TFont& source) {
  if (SameAs(source)) return;
  // Compared before the fields are copied, since afterwards the shapes would always match. One
  // Changed call covers the whole copy, so listeners hear of it once.
  const bool shapeChanged = !SameShape(source);
  name_ = source.name_;
  height_ = source.height_;
  charset_ = source.charset_;
  color_ = source.color_;
  style_ = source.style_;
  escapement_ = source.escapement_;
  Changed(shapeChanged);
}

HFONT TFont::Handle() {
  if (!handle_) {
    LOGFONTW lf{};
    lf.lfHeight = height_;
    // Both angles are set alike, as GDI's compatible graphics mode expects.
    lf.lfEscapement = lf.lfOrientation = escapement_;
    lf.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style_ & fsItalic) != 0;
    lf.lfUnderline = (style_ & fsUnderline) != 0;
    lf.lfStrikeOut = (style_ & fsStrikeOut) != 0;
    lf.lfCharSet = charset_;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    // A face name longer than 31 characters is cut to fit, with the closing null kept.
    lstrcpynW(lf.lfFaceName, name_.c_str(), LF_FACESIZE);
    handle_.reset(CreateFontIndirectW(&lf));
  }
  return handle_.get();
}

} // namespace trelvix
