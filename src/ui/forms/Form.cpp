#include "ui/forms/Form.h"

#include "ui/forms/Application.h"
#include "ui/core/Exception.h"

namespace trelvix {

namespace {
// The form whose window is being created on this thread: its first message
// links the new window to it.
thread_local TForm* creatingForm = nullptr;
} // namespace

LRESULT CALLBACK InitFormWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  TForm* form = creatingForm;
  if (!form) return DefWindowProcW(wnd, msg, wParam, lParam);
  creatingForm = nullptr;
  form->handle_ = wnd;
  SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(form->instance_));
  return CallWindowProcW(form->instance_, wnd, msg, wParam, lParam);
}

TForm::TForm(TComponent* owner) : TComponent(owner) {
  instance_ = MakeObjectInstance([this](TMessage& message) { WndProc(message); });
}

TForm::~TForm() {
  // Components go first, while the window they may have subclassed exists.
  DestroyComponents();
  if (handle_) {
    HWND wnd = handle_;
    // Messages sent while the window goes still reach this form's procedure.
    DestroyWindow(wnd);
    handle_ = nullptr;
  }
  FreeObjectInstance(instance_);
}

TNotifyEvent TForm::FindMethod(std::wstring_view) { return {}; }

void TForm::RegisterWindowClass() {
  const std::wstring className(ClassName());
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{sizeof(existing)};
  if (GetClassInfoExW(module, className.c_str(), &existing)) return;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &InitFormWndProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = className.c_str();
  if (!RegisterClassExW(&wc))
    throw Exception(FormatMessageText(L"Cannot register window class %s", className));
}

void TForm::CreateWnd() {
  RegisterWindowClass();
  DWORD style = WS_CLIPCHILDREN;
  DWORD exStyle = 0;
  switch (borderStyle_) {
  case bsDialog:
    style |= WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    exStyle |= WS_EX_DLGMODALFRAME;
    break;
  case bsNone:
    style |= WS_POPUP;
    break;
  default:
    style |= WS_OVERLAPPEDWINDOW;
    break;
  }
  int width = width_, height = height_;
  if (clientWidth_ >= 0) {
    RECT rect{0, 0, clientWidth_, clientHeight_};
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    width = rect.right - rect.left;
    height = rect.bottom - rect.top;
  }
  int left = left_, top = top_;
  if (position_ == poScreenCenter) {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  HWND owner = Application && Application->Handle() ? Application->Handle() : nullptr;
  const std::wstring className(ClassName());
  creatingForm = this;
  HWND wnd = CreateWindowExW(exStyle, className.c_str(), caption_.c_str(), style, left, top, width,
                             height, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  creatingForm = nullptr;
  if (!wnd) throw Exception(FormatMessageText(L"Cannot create window of %s", className));
  handle_ = wnd;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyIcon();
  MenuChanged();
}

HWND TForm::Handle() {
  if (!handle_) CreateWnd();
  return handle_;
}

void TForm::SetCaption(const std::wstring& caption) {
  caption_ = caption;
  if (handle_) SetWindowTextW(handle_, caption_.c_str());
}

void TForm::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (handle_) MoveWindow(handle_, left, top, width, height, TRUE);
}

void TForm::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
}

void TForm::SetIcon(const TIcon& icon) {
  icon_.Assign(icon);
  ApplyIcon();
}

void TForm::ApplyIcon() {
  if (!handle_) return;
  SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Handle()));
  SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.Handle()));
}

void TForm::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible) {
    HWND wnd = Handle();
    if (OnShow) OnShow(this);
    ShowWindow(wnd, SW_SHOW);
  } else if (handle_) {
    ShowWindow(handle_, SW_HIDE);
  }
}

void TForm::Show() {
  SetVisible(true);
  BringWindowToTop(Handle());
}

void TForm::Close() {
  if (Application && Application->MainForm() == this)
    Application->Terminate();
  else
    Hide();
}

void TForm::SetFocus() {
  if (!visible_) return;
  SetForegroundWindow(Handle());
  ::SetFocus(Handle());
}

void TForm::WndProc(TMessage& message) { Dispatch(message); }

void TForm::DefaultHandler(TMessage& message) {
  message.Result = DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
}

void TForm::WMClose(TMessage&) { Close(); }

const TMessageMap& TForm::ClassMessages() {
  static const TMessageHandler handlers[] = {Handler<&TForm::WMClose>(WM_CLOSE)};
  static const TMessageMap map{&TComponent::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
