/*
 * Loads icon resources and keeps each image under a single owner. TIcon loads at the system's
 * default icon size, while LoadIconResourceAtSize takes a pixel size and prefers the scale-down
 * loader, with LoadImageW behind it.
 */
#include "ui/graphics/Icon.h"

#include "ui/core/Exception.h"

namespace trelvix {

namespace {

// comctl32's LoadIconWithScaleDown (version 6, Windows Vista and later): it
// shrinks a larger image rather than stretching a smaller one.
using LoadIconWithScaleDownCall = HRESULT(WINAPI*)(HINSTANCE, PCWSTR, int, int, HICON*);

// The lookup runs once and its result, null included, is kept for the process. GetModuleHandleW
// does not load comctl32, so the library must already be loaded at the first call for the newer
// loader to be found.
LoadIconWithScaleDownCall ScaleDownLoader() {
  static const LoadIconWithScaleDownCall call = [] {
    HMODULE library = GetModuleHandleW(L"comctl32.dll");
    if (!library) return LoadIconWithScaleDownCall{};
    return reinterpret_cast<LoadIconWithScaleDownCall>(
        reinterpret_cast<void*>(GetProcAddress(library, "LoadIconWithScaleDown")));
  }();
  return call;
}

} // namespace

UniqueHIcon LoadIconResourceAtSize(HINSTANCE module, const std::wstring& name, int size) {
  if (size <= 0) return UniqueHIcon();
  if (auto scaleDown = ScaleDownLoader()) {
    HICON icon = nullptr;
    if (SUCCEEDED(scaleDown(module, name.c_str(), size, size, &icon)) && icon)
      return UniqueHIcon(icon);
  }
  return UniqueHIcon(
      static_cast<HICON>(LoadImageW(module, name.c_str(), IMAGE_ICON, size, size, 0)));
}

void TIcon::SetHandle(HICON icon) { handle_.reset(icon); }

void TIcon::LoadFromResourceName(HINSTANCE module, const std::wstring& name) {
  auto icon =
      static_cast<HICON>(LoadImageW(module, name.c_str(), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  // Thrown before handle_ is touched, so a failed load keeps the previous image.
  if (!icon) throw Exception(FormatMessageText(L"Icon resource '%s' not found", name));
  handle_.reset(icon);
}

void TIcon::Assign(const TIcon& source) {
  if (&source == this) return;
  // The copy gives each picture its own handle to destroy; sharing one would delete it twice.
  handle_.reset(source.handle_ ? CopyIcon(source.handle_.get()) : nullptr);
}

} // namespace trelvix
