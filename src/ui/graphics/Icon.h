#pragma once
#include "ui/core/Handles.h"
#include "ui/core/Persistent.h"

namespace trelvix {

// An icon picture. It owns its icon handle; Handle() is 0 while the picture
// holds no image.
class TIcon : public TPersistent {
public:
  std::wstring_view ClassName() const override { return L"TIcon"; }

  HICON Handle() const { return handle_.get(); }
  bool Empty() const { return !handle_; }
  // Takes ownership of icon (0 empties the picture).
  void SetHandle(HICON icon);
  // Loads the named icon resource of module as a picture of its own.
  void LoadFromResourceName(HINSTANCE module, const std::wstring& name);
  // Takes a copy of source's image (an empty source empties this picture).
  virtual void Assign(const TIcon& source);

private:
  UniqueHIcon handle_;
};

// The named icon resource of module as a square picture of size pixels, made
// from the resource's best image for that size (scaled down from a larger one
// where the system can); empty when there is no such resource. The picture is
// the caller's own: a shared load would give back whatever size was loaded
// first under that name.
UniqueHIcon LoadIconResourceAtSize(HINSTANCE module, const std::wstring& name, int size);

} // namespace trelvix
