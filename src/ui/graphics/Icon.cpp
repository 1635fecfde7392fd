#include "ui/graphics/Icon.h"

#include "ui/core/Exception.h"

namespace trelvix {

void TIcon::SetHandle(HICON icon) { handle_.reset(icon); }

void TIcon::LoadFromResourceName(HINSTANCE module, const std::wstring& name) {
  auto icon =
      static_cast<HICON>(LoadImageW(module, name.c_str(), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  if (!icon) throw Exception(FormatMessageText(L"Icon resource '%s' not found", name));
  handle_.reset(icon);
}

void TIcon::Assign(const TIcon& source) {
  if (&source == this) return;
  handle_.reset(source.handle_ ? CopyIcon(source.handle_.get()) : nullptr);
}

} // namespace trelvix
