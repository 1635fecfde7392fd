/*
 * Ties Windows resources to C++ scopes. UniqueHandle aliases own a handle and release it through
 * the function named in their type, while the Scoped classes change or borrow a device context and
 * undo that in their destructors. Scoped objects end in reverse order of declaration, so nested
 * changes to one device context unwind correctly.
 */
#pragma once
#include <windows.h>

#include <memory>
#include <type_traits>

namespace trelvix {

// Move-only owners of Windows handles, the deleter part of the type.
template <class Handle, auto Deleter> struct HandleDeleter {
  using pointer = Handle;
  void operator()(Handle handle) const {
    // Only null counts as empty. INVALID_HANDLE_VALUE is not null, so a caller must test for it
    // before handing over a handle from FindFirstFile or CreateFile.
    if (handle) Deleter(handle);
  }
};
template <class Handle, auto Deleter>
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<Handle>, HandleDeleter<Handle, Deleter>>;

using UniqueHFont = UniqueHandle<HFONT, &DeleteObject>;
using UniqueHBrush = UniqueHandle<HBRUSH, &DeleteObject>;
using UniqueHPen = UniqueHandle<HPEN, &DeleteObject>;
using UniqueHBitmap = UniqueHandle<HBITMAP, &DeleteObject>;
using UniqueHIcon = UniqueHandle<HICON, &DestroyIcon>;
using UniqueHMenu = UniqueHandle<HMENU, &DestroyMenu>;
using UniqueHKey = UniqueHandle<HKEY, &RegCloseKey>;
using UniqueFind = UniqueHandle<HANDLE, &FindClose>;
using UniqueHDC = UniqueHandle<HDC, &DeleteDC>;
using UniqueHwnd = UniqueHandle<HWND, &DestroyWindow>;
using UniqueLocal = UniqueHandle<HLOCAL, &LocalFree>;
using UniqueKernelHandle = UniqueHandle<HANDLE, &CloseHandle>;

// Selects an object into a DC for the scope.
class ScopedSelectObject {
public:
  // The object must outlive this scope: declare its owner first, so that it is deselected before
  // it is deleted.
  ScopedSelectObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelectObject() {
    if (previous_) SelectObject(dc_, previous_);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

private:
  HDC dc_;
  HGDIOBJ previous_;
};

// GetDC/ReleaseDC for the scope.
class ScopedGetDC {
public:
  // A null window gives the DC of the whole screen, released with the same null.
  explicit ScopedGetDC(HWND wnd) : wnd_(wnd), dc_(GetDC(wnd)) {}
  ~ScopedGetDC() {
    if (dc_) ReleaseDC(wnd_, dc_);
  }
  ScopedGetDC(const ScopedGetDC&) = delete;
  ScopedGetDC& operator=(const ScopedGetDC&) = delete;
  HDC get() const { return dc_; }

private:
  HWND wnd_;
  HDC dc_;
};

// SaveDC/RestoreDC for the scope.
class ScopedSaveDC {
public:
  explicit ScopedSaveDC(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
  ~ScopedSaveDC() {
    // Restoring to the stored level also drops later saves: with saved_ 1, a level 2 still open is
    // discarded too.
    if (saved_) RestoreDC(dc_, saved_);
  }
  ScopedSaveDC(const ScopedSaveDC&) = delete;
  ScopedSaveDC& operator=(const ScopedSaveDC&) = delete;

private:
  HDC dc_;
  int saved_;
};

// BeginPaint/EndPaint for the scope.
class ScopedPaint {
public:
  // For use while handling WM_PAINT: BeginPaint validates the update region, which stops further
  // paint messages for it.
  explicit ScopedPaint(HWND wnd) : wnd_(wnd) { BeginPaint(wnd, &paint_); }
  ~ScopedPaint() { EndPaint(wnd_, &paint_); }
  ScopedPaint(const ScopedPaint&) = delete;
  ScopedPaint& operator=(const ScopedPaint&) = delete;
  HDC get() const { return paint_.hdc; }
  const RECT& Area() const { return paint_.rcPaint; }

private:
  HWND wnd_;
  PAINTSTRUCT paint_{};
};

} // namespace trelvix
