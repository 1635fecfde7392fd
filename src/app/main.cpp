#include "app/ClassList.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "ui/core/Handles.h"
#include "ui/forms/Application.h"

#include <objbase.h>

#include <memory>

using namespace trelvix;

namespace {

// Copies started at the same moment cannot yet see each other's main window:
// the one that creates this mutex first is the one that stays.
constexpr wchar_t kSingleInstanceMutex[] = L"Local\\Quorvane.Trelvix.SingleInstance";
using UniqueMutex = UniqueHandle<HANDLE, &CloseHandle>;

// A copy that finds another one still starts up, but leaves its message loop
// at once through the quit request posted here.
UniqueMutex ClaimSingleInstance(TApplication& application) {
  UniqueMutex mutex(CreateMutexW(nullptr, FALSE, kSingleInstanceMutex));
  const bool anotherCopy = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
  // A losing copy lets go at once, so that it never keeps a later start out.
  if (anotherCopy) mutex.reset();
  if (anotherCopy || FindWindowW(L"TForm1", L"Trelvix")) application.Terminate();
  return mutex;
}

// The program's own loads of DLLs by name look in the system folder only,
// never in the current directory or the program's folder.
// Windows 7 has SetDefaultDllDirectories only with its update KB2533623, so it
// is looked up rather than imported.
void RestrictDllSearch() {
  SetDllDirectoryW(L"");
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  if (auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFn>(
          GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")))
    setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The shell may open some file types and give some icons through COM
// extensions, which need COM on the calling thread: the GUI thread, in a
// single-threaded apartment.
class ComApartment {
public:
  ComApartment()
      : initialized_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~ComApartment() {
    if (initialized_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

private:
  bool initialized_;
};

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RestrictDllSearch();
  const ComApartment com;
  RegisterTrelvixClasses();
  auto application = std::make_unique<TApplication>();
  application->Initialize();
  // Held for the life of the process by the copy that stays.
  const UniqueMutex instanceMutex = ClaimSingleInstance(*application);
  application->SetTitle(L"Trelvix");
  try {
    application->CreateForm(Form1);
    // The hidden main window exists from the start: a later copy finds it,
    // launches are owned by it, and the tray notifications reach it.
    Form1->Handle();
  } catch (const std::exception& error) {
    application->HandleException(error);
  }
  try {
    application->CreateForm(Options);
  } catch (const std::exception& error) {
    application->HandleException(error);
  }
  application->ShowMainForm = false;
  application->Run();
  // The application frees its forms, the last created first.
  application.reset();
  return 0;
}
