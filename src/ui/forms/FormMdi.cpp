// The form's side of the multiple-document interface: the MDI client window
// of a parent form, the window menu that lists the children, the children's
// windows, and the platform's default handling of frames and children.
#include "ui/core/Exception.h"
#include "ui/forms/Application.h"
#include "ui/forms/Form.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/MenuItem.h"

namespace trelvix {

namespace {

// The children's entries in the window menu take the commands from here up;
// menu items never get commands this high (see MenuItem.cpp).
constexpr UINT kFirstMDIChildCommand = 0xFF00;

HWND ClientHandleOf(const TComponent* component) {
  auto* form = dynamic_cast<const TForm*>(component);
  return form && form->FormStyle() == fsMDIForm ? form->ClientHandle() : nullptr;
}

// The client window that holds the children: the application's main form's,
// else that of its first MDI parent form with a window.
HWND MainClientHandle() {
  if (!Application) return nullptr;
  if (HWND client = ClientHandleOf(Application->MainForm())) return client;
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (HWND client = ClientHandleOf(Application->Components(i))) return client;
  return nullptr;
}

} // namespace

// A change keeps the window (whatever subclassed it stays valid): an MDI
// parent's client window is made or destroyed, a window kept on top is moved
// in or out of the topmost band. Only an MDI child needs a window of another
// kind, so a window cannot become one or stop being one.
void TForm::SetFormStyle(TFormStyle style) {
  if (style == formStyle_) return;
  if (HandleAllocated() && (style == fsMDIChild || formStyle_ == fsMDIChild))
    throw Exception(L"The form " + Name() +
                    L" cannot become or stop being an MDI child once its window exists");
  const TFormStyle old = formStyle_;
  formStyle_ = style;
  if (style == fsMDIChild) visible_ = true;
  if (!HandleAllocated()) return;
  HWND wnd = Handle();
  if (old == fsMDIForm && clientHandle_) {
    // The children go with the client window; the bar stays the form's own.
    HWND client = clientHandle_;
    clientHandle_ = nullptr;
    DestroyWindow(client);
  }
  if (style == fsMDIForm) {
    CreateClientWindow();
    AlignControls();
  }
  if (old == fsStayOnTop || style == fsStayOnTop)
    SetWindowPos(wnd, style == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  MenuChanged();
}

void TForm::SetWindowMenu(TMenuItem* item) {
  if (item == windowMenu_) return;
  if (windowMenu_) RemoveFreeNotification(windowMenu_);
  windowMenu_ = item;
  if (windowMenu_) FreeNotification(windowMenu_);
  if (clientHandle_) UpdateWindowMenu(::GetMenu(Handle()));
}

void TForm::CreateClientWindow() {
  if (clientHandle_) return;
  CLIENTCREATESTRUCT client{};
  client.hWindowMenu = windowMenu_ ? windowMenu_->Handle() : nullptr;
  client.idFirstChild = kFirstMDIChildCommand;
  RECT area{};
  GetClientRect(Handle(), &area);
  clientHandle_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"MDICLIENT", nullptr,
      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL, 0, 0,
      area.right, area.bottom, Handle(), nullptr, GetModuleHandleW(nullptr), &client);
  if (!clientHandle_) throw Exception(L"Cannot create the MDI client window of " + Name());
}

// The window menu and the bar go in separate requests: the client window
// ignores the whole request when the bar is the one it has already.
void TForm::UpdateWindowMenu(HMENU bar) {
  HMENU windowMenu = windowMenu_ && menu_ ? windowMenu_->Handle() : nullptr;
  if (windowMenu)
    SendMessageW(clientHandle_, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(windowMenu));
  // Without a bar, WM_MDISETMENU would keep the frame's menu as it is.
  if (bar)
    SendMessageW(clientHandle_, WM_MDISETMENU, reinterpret_cast<WPARAM>(bar), 0);
  else
    ::SetMenu(Handle(), nullptr);
  SendMessageW(clientHandle_, WM_MDIREFRESHMENU, 0, 0);
  DrawMenuBar(Handle());
}

// An MDI child's window is made by the client window of the main form.
HWND TForm::CreateWindowHandle(const TCreateParams& params) {
  if (formStyle_ != fsMDIChild) return TWinControl::CreateWindowHandle(params);
  MDICREATESTRUCTW create{};
  create.szClass = params.WinClassName.c_str();
  create.szTitle = text_.c_str();
  create.hOwner = GetModuleHandleW(nullptr);
  create.x = params.X;
  create.y = params.Y;
  create.cx = params.Width;
  create.cy = params.Height;
  create.style = params.Style;
  return reinterpret_cast<HWND>(
      SendMessageW(params.WndParent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
}

void TForm::AlignedClientArea(const RECT& area) {
  if (clientHandle_)
    SetWindowPos(clientHandle_, nullptr, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

TForm* TForm::ActiveMDIChild() const {
  if (!clientHandle_) return nullptr;
  auto child = reinterpret_cast<HWND>(SendMessageW(clientHandle_, WM_MDIGETACTIVE, 0, 0));
  return dynamic_cast<TForm*>(FromHandle(child));
}

int TForm::MDIChildCount() const {
  int count = 0;
  if (!clientHandle_) return count;
  for (HWND child = GetWindow(clientHandle_, GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT))
    if (auto* form = dynamic_cast<TForm*>(FromHandle(child));
        form && form->formStyle_ == fsMDIChild)
      ++count;
  return count;
}

void TForm::DefaultHandler(TMessage& message) {
  if (HandleAllocated() && formStyle_ == fsMDIForm) {
    message.Result =
        DefFrameProcW(Handle(), clientHandle_, message.Msg, message.WParam, message.LParam);
    return;
  }
  if (HandleAllocated() && formStyle_ == fsMDIChild) {
    message.Result = DefMDIChildProcW(Handle(), message.Msg, message.WParam, message.LParam);
    return;
  }
  TWinControl::DefaultHandler(message);
}

// Commands of the main menu run their items; the rest (the window list's
// entries among them) go to the default handling.
void TForm::WMCommand(TMessage& message) {
  if (message.LParam == 0 && HIWORD(message.WParam) == 0 && menu_ &&
      LOWORD(message.WParam) < kFirstMDIChildCommand &&
      menu_->DispatchCommand(LOWORD(message.WParam)))
    return;
  TWinControl::WMCommand(message);
}

// The form whose client window holds this child.
TWinControl* TForm::DialogCharSuccessor() {
  if (formStyle_ != fsMDIChild || !HandleAllocated()) return nullptr;
  HWND client = GetParent(Handle());
  TWinControl* parent = client ? FromHandle(GetParent(client)) : nullptr;
  return parent != this ? parent : nullptr;
}

void TForm::WMNCDestroy(TMessage& message) {
  clientHandle_ = nullptr; // went with the form's window
  TWinControl::WMNCDestroy(message);
}

void TForm::Release() {
  if (Application)
    Application->ReleaseForm(this);
  else
    Free();
}

// A child's window sits in the main form's client window, with a frame and
// caption of its own, shown from the start (the window menu lists only
// children that show).
void TForm::CreateMDIChildParams(TCreateParams& params) {
  HWND client = MainClientHandle();
  if (!client)
    throw Exception(L"Cannot create the MDI child " + Name() +
                    L": no MDI parent form has a window");
  params.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
  if (visible_) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  // The client window places each new child below and right of the last.
  if (position_ == poDefault) params.X = params.Y = CW_USEDEFAULT;
  params.ExStyle = WS_EX_MDICHILD;
  params.WndParent = client;
  params.Menu = nullptr;
}

} // namespace trelvix
