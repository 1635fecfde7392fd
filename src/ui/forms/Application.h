#pragma once
#include "ui/core/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace trelvix {

class TForm;

// The application: its hidden window, title, forms, message loop and error
// report. One instance, Application, exists between Initialize and the end of
// the program.
class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  std::wstring_view ClassName() const override { return L"TApplication"; }

  // Creates the hidden application window.
  void Initialize();

  const std::wstring& Title() const { return title_; }
  void SetTitle(const std::wstring& title);

  // The hidden top-level window of the application (class "TApplication").
  HWND Handle() const { return handle_; }

  // Creates a form of class T owned by the application; the first form
  // created becomes the main form.
  template <class T> void CreateForm(T*& reference) {
    reference = new T(this);
    if (!mainForm_) mainForm_ = reference;
    reference->ReadForm();
  }
  TForm* MainForm() const { return mainForm_; }
  // Makes form the main form (a host that creates its forms itself); the
  // application forgets it when it is freed.
  void SetMainForm(TForm* form);

  bool ShowMainForm = true;

  // Runs the message loop until the quit message arrives. Every form gets
  // the keyboard messages of its window first (TForm::HandleDialogMessage),
  // after the MDI keys of an MDI main form (Ctrl+F4, Ctrl+F6, Alt+-).
  void Run();
  // Asks the message loop to end (posts the quit message).
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles the messages waiting in the queue, then returns.
  void ProcessMessages();

  // The hint of the menu item or control under the mouse.
  const std::wstring& Hint() const { return hint_; }
  void SetHint(const std::wstring& hint);
  std::function<void(TObject* sender)> OnHint;

  // The error report: a message box with the error icon under the title, or
  // OnException when it is set. The message loop goes on afterwards.
  void HandleException(const std::exception& error);
  std::function<void(const std::wstring& message)> OnException;

  // Frees form once the messages now in the queue are handled (TForm::Release).
  void ReleaseForm(TForm* form);

  void Notification(TComponent* component, TOperation operation) override;

private:
  friend LRESULT CALLBACK ApplicationWndProc(HWND, UINT, WPARAM, LPARAM) noexcept;
  void FreeReleasedForms();
  bool IsMDIMessage(MSG& msg) const;
  bool HandleMessage(MSG& msg);
  // Keyboard messages of a form's window or controls go to the form's dialog
  // navigation; true when it handled msg.
  bool IsFormDialogMessage(MSG& msg);

  HWND handle_ = nullptr;
  std::wstring title_;
  std::wstring hint_;
  TForm* mainForm_ = nullptr;
  std::vector<TForm*> released_; // forms waiting to be freed
  bool terminated_ = false;
};

extern TApplication* Application;

// Hands the exception being handled to Application's error report. Called at
// the edge of every Windows callback, inside a catch block.
void HandleCurrentException() noexcept;

} // namespace trelvix
