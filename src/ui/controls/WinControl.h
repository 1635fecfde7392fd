#pragma once
#include "ui/controls/Control.h"

#include <vector>

namespace trelvix {

// Notifications that a parent hands back to the child control they came from
// (the platform sends them to the parent): WM_COMMAND and WM_NOTIFY.
inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
inline constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;

// How a control's window is made.
struct TCreateParams {
  std::wstring WinClassName;
  // True: a window class of the program's own, registered on first use with
  // the class style and background below. False: a class of the platform
  // (BUTTON, EDIT, ...) whose procedure the control's procedure is put in
  // front of.
  bool OwnClass = false;
  UINT ClassStyle = 0;
  HBRUSH Background = nullptr;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  // The child window identifier, or the menu of a top-level window.
  HMENU Menu = nullptr;

  void UsePlatformClass(const wchar_t* name) {
    WinClassName = name;
    OwnClass = false;
  }
};

// A control with a window of its own: a real platform window made when its
// handle is first needed (or when its parent's is made), holding child
// controls. Windowless children are painted by it and get their mouse
// messages through it; the notifications of windowed children come back to
// them as CN_COMMAND and CN_NOTIFY.
//
// The windows of the children are made in tab order, so that the platform's
// dialog navigation (which follows the window order) follows TabOrder.
class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  std::wstring_view ClassName() const override { return L"TWinControl"; }

  // The window, made (with the parents' windows) if there is none yet.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  // The control whose window this is, or none.
  static TWinControl* FromHandle(HWND wnd);

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(index); }
  // The windowed children in tab order.
  const std::vector<TWinControl*>& TabList() const { return tabList_; }

  // The position in the parent's tab order; setting it moves the others along.
  int TabOrder() const;
  void SetTabOrder(int order);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value);

  // Showing and enabled, with every parent.
  bool CanFocus() const;
  bool Focused() const;
  virtual void SetFocus();

  // The topmost visible and enabled windowless child at a point of the
  // client area.
  TControl* ControlAtPos(POINT point) const;
  // The windowless child the mouse is over (it had CM_MOUSEENTER last).
  TControl* MouseControl() const { return mouseControl_; }
  // The windowless child that holds the mouse while a button is down.
  TControl* CaptureControl() const { return captureControl_; }
  void SetCaptureControl(TControl* control);

  std::wstring Caption() const override;
  void SetCaption(const std::wstring& caption) override;
  void SetBounds(int left, int top, int width, int height) override;
  // Scales the control, then every control in it.
  void ChangeScale(UINT toDpi, UINT fromDpi) override;
  RECT ClientRect() override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void Invalidate() override;

  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void Loaded() override;

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }
  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  friend class TControl;
  // A child joined or left this control.
  virtual void InsertControl(TControl* control);
  virtual void RemoveControl(TControl* control);

  virtual void CreateParams(TCreateParams& params);
  // Makes the window alone.
  virtual void CreateWnd();
  // The platform call that makes the window (CreateWindowExW); forms whose
  // windows another window makes for them (MDI children) replace it.
  virtual HWND CreateWindowHandle(const TCreateParams& params);
  // Makes the window, then the children's.
  virtual void CreateHandle();
  void DestroyHandle();
  // Places the children that have an alignment within the client area.
  virtual void AlignControls();
  void ScaleControls(UINT toDpi, UINT fromDpi);
  // What the aligned children leave of the client area, after each alignment
  // (an MDI parent form puts its client window there).
  virtual void AlignedClientArea(const RECT&) {}
  // Paints what the window itself shows (own window classes only).
  virtual void PaintWindow(HDC) {}
  // Paints the visible windowless children.
  void PaintControls(HDC dc);
  // A control of this window's family got the focus; the form hears of it.
  virtual void FocusChanged(TWinControl* focused);

  void FontChanged() override;
  void TextChanged() override {}

  void WMPaint(TMessage& message);
  void WMCommand(TMessage& message);
  void WMNotify(TMessage& message);
  void WMSetCursor(TMessage& message);
  void WMSetFocus(TMessage& message);
  void WMSize(TMessage& message);
  void WMWindowPosChanged(TMessage& message);
  void WMCaptureChanged(TMessage& message);
  void WMDestroy(TMessage& message);
  void WMNCDestroy(TMessage& message);
  void WMMouseLeave(TMessage& message);
  void WMSysChar(TMessage& message);
  // Offers a typed character to every child until one takes it.
  void CMDialogChar(TMessage& message);
  // Where a character typed with Alt goes when no control of this top-level
  // control takes it (an MDI child's parent form), or none.
  virtual TWinControl* DialogCharSuccessor() { return nullptr; }

private:
  friend LRESULT CALLBACK InitWndProc(HWND, UINT, WPARAM, LPARAM) noexcept;
  bool ForwardMouseMessage(TMessage& message);
  // Tells the windowless children the mouse left and entered.
  void UpdateMouseControl(TControl* control);
  // The bounds as the window has them now.
  void UpdateBoundsFromWindow();
  void UpdateWindowOrder();

  HWND handle_ = nullptr;
  WNDPROC instance_ = nullptr;
  WNDPROC defWndProc_ = nullptr;
  bool ownClass_ = false;
  WORD id_ = 0;
  bool tabStop_ = false;
  std::vector<TControl*> controls_; // every child, the last one on top
  std::vector<TWinControl*> tabList_;
  TControl* captureControl_ = nullptr;
  TControl* mouseControl_ = nullptr;
};

} // namespace trelvix
