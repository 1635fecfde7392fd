#include "dialogs/LinkLabel.h"

#include "ui/forms/PropertySetters.h"
#include "ui/system/Screen.h"

namespace trelvix {

namespace {
constexpr WORD kCommonControlsHandCursor = 108;
} // namespace

HCURSOR LoadLinkCursor() {
  // Loaded once and kept: the program uses the library to its end anyway.
  static const HMODULE commonControls = LoadLibraryW(L"comctl32.dll");
  HCURSOR cursor = commonControls
                       ? LoadCursorW(commonControls, MAKEINTRESOURCEW(kCommonControlsHandCursor))
                       : nullptr;
  return cursor ? cursor : LoadCursorW(nullptr, IDC_HAND);
}

TLinkLabel::TLinkLabel(TComponent* owner) : TCustomLabel(owner) {
  Font().SetStyle(fsUnderline);
  Font().SetColor(clBlue);
  // An address is shown as it is: an "&" in it is no access key.
  SetShowAccelChar(false);
  Screen().SetCursors(kLinkCursor, LoadLinkCursor());
  SetCursor(kLinkCursor);
}

void TLinkLabel::SetLinkColor(TColor color) {
  linkColor_ = color;
  Font().SetColor(color);
  Refresh();
}

void TLinkLabel::WMLButtonDown(TMessage&) {
  ShellExecuteCall(GetDesktopWindow(), L"open", LinkTo.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

namespace {
const TPropertyInfo kLinkLabelProperties[] = {
    PropColor<&TLinkLabel::SetLinkColor>(L"LinkColor"),
    PropString<&TLinkLabel::LinkTo>(L"LinkTo"),
};
} // namespace

const TPropertyMap& TLinkLabel::ClassProperties() {
  static const TPropertyMap map{&TCustomLabel::ClassProperties(), kLinkLabelProperties};
  return map;
}

const TMessageMap& TLinkLabel::ClassMessages() {
  static const TMessageHandler handlers[] = {Handler<&TLinkLabel::WMLButtonDown>(WM_LBUTTONDOWN)};
  static const TMessageMap map{&TCustomLabel::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
