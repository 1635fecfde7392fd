#include "app/ClassList.h"
#include "app/MainForm.h"
#include "ui/Application.h"

#include <memory>

using namespace trelvix;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RegisterTrelvixClasses();
  auto application = std::make_unique<TApplication>();
  application->Initialize();
  application->SetTitle(L"Trelvix");
  try {
    application->CreateForm(Form1);
  } catch (const std::exception& error) {
    application->HandleException(error);
  }
  application->ShowMainForm = false;
  application->Run();
  return 0;
}
