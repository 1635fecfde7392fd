#pragma once
#include "ui/controls/CustomLabel.h"
#include "ui/system/Shell.h"

#include <string>

namespace trelvix {

// A label that works as a hyperlink: underlined blue text, the link cursor
// (number kLinkCursor of the screen's cursor table), and a press of the left
// button hands LinkTo to the shell at once. The press goes no further: no
// mouse capture, no click.
class TLinkLabel : public TCustomLabel {
public:
  // Every link label installs the link cursor under this number.
  static constexpr TCursor kLinkCursor = 1;

  explicit TLinkLabel(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TLinkLabel"; }

  TColor LinkColor() const { return linkColor_; }
  // Colours the text at once.
  void SetLinkColor(TColor color);
  std::wstring LinkTo;

  // Tests replace it to see what the shell is asked.
  TShellExecute ShellExecuteCall = &ShellExecuteW;

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }
  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }

protected:
  void WMLButtonDown(TMessage& message);
  COLORREF TPalette::*TextRole() const override { return &TPalette::Link; }

private:
  TColor linkColor_ = clBlue;
};

// The link cursor: the common controls' hand (their cursor resource 108), or
// the system's hand where that library has none; null if neither loads.
HCURSOR LoadLinkCursor();

} // namespace trelvix
