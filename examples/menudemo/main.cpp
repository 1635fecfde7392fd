// The menu demo: an MDI parent form whose main menu shows the Office97-style
// menu components; "New window" opens documents that the Window menu lists.
#include "DocumentForm.h"
#include "MenuDemoForm.h"
#include "app/ClassList.h"
#include "ui/forms/Application.h"

#include <memory>

using namespace trelvix;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RegisterTrelvixClasses();
  auto application = std::make_unique<TApplication>();
  application->Initialize();
  application->SetTitle(L"Menu demo");
  try {
    application->CreateForm(MenuDemoForm);
  } catch (const std::exception& error) {
    application->HandleException(error);
    return 1;
  }
  application->Run();
  // The application frees its forms, the last created first.
  application.reset();
  return 0;
}
