/*
 * Turns the form's stored settings into a window and handles the messages that change or close it.
 * Sizes, icon and styles can be set before the window exists; CreateParams and CreateWnd apply
 * them when it is made. Window messages then reach the handlers through a message map chained to
 * that of TWinControl. ScaleTo and ApplyTitleBarMode remember the state last applied and return
 * early when it is asked for again.
 */
#include "ui/forms/Form.h"

#include "ui/core/Exception.h"
#include "ui/forms/Application.h"
#include "ui/forms/TitleBarMode.h"
#include "ui/graphics/Dpi.h"
#include "ui/graphics/Palette.h"

namespace trelvix {

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  visible_ = false;
  SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
  // An MDI parent's children go while the window menu that lists them exists.
  if (clientHandle_) {
    DestroyWindow(clientHandle_);
    clientHandle_ = nullptr;
  }
  // Components go first, while the window they may have subclassed exists.
  DestroyComponents();
  // Messages sent while the window goes still reach this form's procedure.
  // The client window takes its children out of the window menu.
  if (formStyle_ == fsMDIChild && HandleAllocated())
    SendMessageW(GetParent(Handle()), WM_MDIDESTROY, reinterpret_cast<WPARAM>(Handle()), 0);
  DestroyHandle();
}

TNotifyEvent TForm::FindMethod(std::wstring_view) { return {}; }

void TForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // Assigned, not combined: the styles the base class chose are dropped, and the cases below add
  // to this value.
  params.Style = WS_CLIPCHILDREN;
  params.ExStyle = 0;
  switch (borderStyle_) {
  case bsDialog:
    params.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    params.ExStyle |= WS_EX_DLGMODALFRAME;
    break;
  case bsNone:
    params.Style |= WS_POPUP;
    break;
  default:
    params.Style |= WS_OVERLAPPEDWINDOW;
    break;
  }
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (formStyle_ == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
  // A negative width means no client size was set. The frame's thickness depends on the styles, so
  // they must be complete before the client size is widened to the window size.
  if (clientWidth_ >= 0) {
    RECT rect{0, 0, clientWidth_, clientHeight_};
    AdjustWindowRectEx(&rect, params.Style, FALSE, params.ExStyle);
    params.Width = rect.right - rect.left;
    params.Height = rect.bottom - rect.top;
  }
  // Centring needs the final size: on a screen 1920 wide, a window 800 wide gets X = (1920 - 800)
  // / 2 = 560.
  if (position_ == poScreenCenter) {
    params.X = (GetSystemMetrics(SM_CXSCREEN) - params.Width) / 2;
    params.Y = (GetSystemMetrics(SM_CYSCREEN) - params.Height) / 2;
  }
  params.WndParent = Application && Application->Handle() ? Application->Handle() : nullptr;
  params.Menu = nullptr;
  if (formStyle_ == fsMDIChild) CreateMDIChildParams(params);
}

void TForm::CreateWnd() {
  // The base call makes the window first; ApplyIcon and ApplyTitleBarMode do nothing while there
  // is no handle.
  TWinControl::CreateWnd();
  if (formStyle_ == fsMDIForm) CreateClientWindow();
  ApplyIcon();
  ApplyTitleBarMode();
  MenuChanged();
}

void TForm::ApplyTitleBarMode() {
  if (!HandleAllocated() || formStyle_ == fsMDIChild) return;
  const bool dark = CurrentPalette(cmAppMode).Kind == TPaletteKind::Dark;
  // A light form is left to the system, unless it was made dark before.
  if (dark == titleBarDark_) return;
  titleBarDark_ = dark;
  SetTitleBarDark(Handle(), dark);
  // The frame is drawn anew in its new colours.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::WMSettingChange(TMessage& message) {
  DefaultHandler(message);
  if (!IsColorSchemeChange(message.WParam, message.LParam)) return;
  // The palettes are read again first, because ApplyTitleBarMode takes its answer from the current
  // one.
  RefreshPalettes();
  ApplyTitleBarMode();
  RedrawWindow(Handle(), nullptr, nullptr,
               RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TForm::SetClientSize(int width, int height) {
  // Only stored: CreateParams turns it into a window size, so a window that already exists is not
  // resized.
  clientWidth_ = width;
  clientHeight_ = height;
}

void TForm::SetIcon(const TIcon& icon) {
  icon_.Assign(icon);
  ApplyIcon();
}

void TForm::ApplyIcon() {
  if (!HandleAllocated()) return;
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Handle()));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.Handle()));
}

void TForm::SetVisible(bool visible) {
  if (visible == Visible()) return;
  // Set before OnShow runs, so a handler that shows the form again returns at the check above
  // instead of recursing.
  visible_ = visible;
  if (visible) {
    HWND wnd = Handle();
    if (OnShow) OnShow(this);
    ShowWindow(wnd, SW_SHOW);
  } else if (HandleAllocated()) {
    ShowWindow(Handle(), SW_HIDE);
  }
}

void TForm::Show() {
  SetVisible(true);
  // SetVisible returns at once for a form already shown; this call still raises it.
  BringWindowToTop(Handle());
}

void TForm::Close() {
  // The main form is tested first, so closing it ends the message loop whatever its style is.
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else if (formStyle_ == fsMDIChild)
    Release();
  else
    Hide();
}

void TForm::SetFocus() {
  // Leaving here also keeps Handle() from making the window of a form that is not shown.
  if (!Visible()) return;
  SetForegroundWindow(Handle());
  if (activeControl_ && activeControl_->CanFocus())
    activeControl_->SetFocus();
  else
    ::SetFocus(Handle());
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == TOperation::opRemove && component == activeControl_) activeControl_ = nullptr;
  MenuNotification(component, operation);
}

// The message is not passed to the default handler, which would destroy the window; Close decides
// what becomes of the form.
void TForm::WMClose(TMessage&) { Close(); }

void TForm::ScaleTo(UINT dpi) {
  const UINT from = PixelsPerInch > 0 ? static_cast<UINT>(PixelsPerInch) : kDesignDpi;
  if (dpi == 0 || dpi == from) return;
  // Sizes change in proportion: going from 96 to 144, a client width of 320 becomes 480.
  ScaleFont(dpi, from);
  if (clientWidth_ >= 0) {
    clientWidth_ = ScaleToDpi(clientWidth_, dpi, from);
    clientHeight_ = ScaleToDpi(clientHeight_, dpi, from);
  }
  // Where the form is on the screen is in the screen's pixels already.
  if (!HandleAllocated())
    SetBounds(Left(), Top(), ScaleToDpi(Width(), dpi, from), ScaleToDpi(Height(), dpi, from));
  ScaleControls(dpi, from);
  // Recorded last, since the steps above scale from the old value; a second call with the same dpi
  // then changes nothing.
  PixelsPerInch = static_cast<int>(dpi);
}

UINT TForm::DpiToMakeAt() const {
  // A form placed by the system or centred appears on the primary monitor.
  if (position_ != poDesigned) return DpiAtPoint(POINT{0, 0});
  // The form's centre decides: with Left 1800 and Width 320 the point is at 1960, on the second of
  // two monitors 1920 wide side by side, although the left edge is on the first.
  return DpiAtPoint(POINT{Left() + Width() / 2, Top() + Height() / 2});
}

void TForm::WMDpiChanged(TMessage& message) {
  const UINT dpi = HIWORD(message.WParam);
  const auto* suggested = reinterpret_cast<const RECT*>(message.LParam);
  // ScaleTo leaves the bounds of an existing window alone, so the suggested rectangle below sets
  // them, and the controls are aligned once both are done.
  ScaleTo(dpi);
  if (suggested)
    SetBounds(suggested->left, suggested->top, suggested->right - suggested->left,
              suggested->bottom - suggested->top);
  AlignControls();
  message.Result = 0;
}

const TMessageMap& TForm::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TForm::WMClose>(WM_CLOSE),
      Handler<&TForm::WMSetFocus>(WM_SETFOCUS),
      Handler<&TForm::DMGetDefId>(DM_GETDEFID),
      Handler<&TForm::WMNextDlgCtl>(WM_NEXTDLGCTL),
      Handler<&TForm::WMCommand>(WM_COMMAND),
      Handler<&TForm::WMNCDestroy>(WM_NCDESTROY),
      Handler<&TForm::WMDpiChanged>(kDpiChangedMessage),
      Handler<&TForm::WMSettingChange>(WM_SETTINGCHANGE),
  };
  static const TMessageMap map{&TWinControl::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
