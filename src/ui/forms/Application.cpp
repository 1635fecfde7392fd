/*
 * Keeps the program's hidden window, runs the message loop and reports the errors that window
 * procedures hand over. A message taken from the queue is offered first to the MDI keys of the
 * main form, then to the form whose window it belongs to, and is dispatched only when neither
 * takes it. Released forms wait in a list until a message posted to the hidden window frees them;
 * Initialize has to make that window before anything can be posted. Errors travel through
 * HandleCurrentException to the Application global.
 */
#include "ui/forms/Application.h"

#include "ui/core/Exception.h"
#include "ui/forms/Form.h"

#include <algorithm>

namespace trelvix {

TApplication* Application = nullptr;

namespace {
constexpr wchar_t kApplicationClass[] = L"TApplication";
// Posted to the application window: free the released forms.
constexpr UINT kReleaseForms = WM_APP + 0x21;
} // namespace

LRESULT CALLBACK ApplicationWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == kReleaseForms && Application && Application->Handle() == wnd) {
    try {
      Application->FreeReleasedForms();
    } catch (...) {
      HandleCurrentException();
    }
    return 0;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

TApplication::TApplication() : TComponent(nullptr) {
  if (!Application) Application = this;
}

TApplication::~TApplication() {
  DestroyComponents(); // forms go first, while the application window exists
  if (handle_) DestroyWindow(handle_);
  // Cleared last, so that window procedures running while the forms go can still report errors
  // through it.
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  if (handle_) return;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.lpfnWndProc = &ApplicationWndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kApplicationClass;
  RegisterClassExW(&wc); // fails harmlessly when already registered
  handle_ = CreateWindowExW(0, kApplicationClass, title_.c_str(), WS_POPUP | WS_CAPTION, 0, 0, 0, 0,
                            nullptr, nullptr, wc.hInstance, nullptr);
}

void TApplication::SetTitle(const std::wstring& title) {
  title_ = title;
  if (handle_) SetWindowTextW(handle_, title_.c_str());
}

void TApplication::SetHint(const std::wstring& hint) {
  hint_ = hint;
  if (OnHint) OnHint(this);
}

bool TApplication::HandleMessage(MSG& msg) {
  BOOL got = GetMessageW(&msg, nullptr, 0, 0);
  // GetMessageW gives 0 for the quit message and -1 for an error; both end the loop.
  if (got == 0 || got == -1) {
    terminated_ = true;
    return false;
  }
  if (!IsMDIMessage(msg) && !IsFormDialogMessage(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

bool TApplication::IsMDIMessage(MSG& msg) const {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !mainForm_) return false;
  HWND client = mainForm_->ClientHandle();
  return client && TranslateMDISysAccel(client, &msg);
}

void TApplication::ReleaseForm(TForm* form) {
  if (std::find(released_.begin(), released_.end(), form) != released_.end()) return;
  released_.push_back(form);
  // If something else frees the form before the posted message arrives, Notification takes it off
  // the list, so no dangling pointer stays behind.
  FreeNotification(form);
  if (handle_) PostMessageW(handle_, kReleaseForms, 0, 0);
}

void TApplication::FreeReleasedForms() {
  while (!released_.empty()) {
    TForm* form = released_.back();
    // Taken off before Free, and the list is read afresh each turn, so the loop copes with forms
    // added or erased while one is destroyed.
    released_.pop_back();
    RemoveFreeNotification(form);
    form->Free();
  }
}

bool TApplication::IsFormDialogMessage(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !msg.hwnd) return false;
  // For a control or an MDI child the root is the top-level window around it, so keys typed in an
  // MDI child go to the parent form.
  HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TForm*>(Components(i));
        form && form->HandleAllocated() && form->Handle() == root) {
      try {
        return form->HandleDialogMessage(msg);
      } catch (...) {
        HandleCurrentException(); // reported, and the loop goes on
        return true;
      }
    }
  return false;
}

void TApplication::Run() {
  terminated_ = false;
  if (ShowMainForm && mainForm_) mainForm_->Show();
  MSG msg;
  while (!terminated_ && HandleMessage(msg)) {}
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      // PeekMessageW has removed the quit message, and Run clears terminated_ when it starts, so a
      // loop begun later needs the message itself to end.
      PostQuitMessage(static_cast<int>(msg.wParam)); // leave it for Run
      return;
    }
    if (IsMDIMessage(msg) || IsFormDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void TApplication::Terminate() { PostQuitMessage(0); }

void TApplication::HandleException(const std::exception& error) {
  const std::wstring message = ExceptionMessage(error);
  if (OnException) {
    OnException(message);
    return;
  }
  MessageBoxW(handle_, message.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::SetMainForm(TForm* form) {
  if (form == mainForm_) return;
  if (mainForm_ && mainForm_->Owner() != this) RemoveFreeNotification(mainForm_);
  mainForm_ = form;
  if (form && form->Owner() != this) FreeNotification(form);
}

void TApplication::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == mainForm_) mainForm_ = nullptr;
  std::erase(released_, component);
}

void HandleCurrentException() noexcept {
  try {
    // Rethrown to learn its type, which works only while an exception is being handled: otherwise
    // this statement ends the program. The inner catch blocks drop errors of the report itself,
    // since none may leave a noexcept function.
    throw;
  } catch (const std::exception& error) {
    try {
      if (Application) Application->HandleException(error);
    } catch (...) {}
  } catch (...) {
    try {
      if (Application) Application->HandleException(Exception(L"Unknown error"));
    } catch (...) {}
  }
}

} // namespace trelvix
