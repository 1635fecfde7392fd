#include "app/ClassList.h"
#include "app/CommandLine.h"
#include "app/CriticalErrorMode.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "app/RemoteCommand.h"
#include "ui/core/Handles.h"
#include "ui/forms/Application.h"
#include "ui/system/ShellIconSetUp.h"

#include <objbase.h>

#include <memory>
#include <string>
#include <vector>

using namespace trelvix;

namespace {

// Copies started at the same moment cannot yet see each other's main window:
// the one that creates this mutex first is the one that stays.
constexpr wchar_t kSingleInstanceMutex[] = L"Local\\Quorvane.Trelvix.SingleInstance";
using UniqueMutex = UniqueHandle<HANDLE, &CloseHandle>;

// The claim of the copy that stays: the mutex, held for the life of the
// process. A copy that finds another one makes no window of its own: a main
// form, even for a moment, would show a second tray icon and could take a
// command meant for the copy that stays.
struct InstanceClaim {
  UniqueMutex Mutex;
  bool Stays = false;
};

InstanceClaim ClaimSingleInstance() {
  UniqueMutex mutex(CreateMutexW(nullptr, FALSE, kSingleInstanceMutex));
  const bool anotherCopy = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
  // A losing copy lets go at once, so that it never keeps a later start out.
  if (anotherCopy || FindWindowW(L"TForm1", L"Trelvix")) return {};
  return {std::move(mutex), true};
}

// True while some copy holds the single-instance mutex.
bool AnotherCopyIsStarting() {
  return UniqueMutex(OpenMutexW(SYNCHRONIZE, FALSE, kSingleInstanceMutex)) != nullptr;
}

// How long a command waits for a copy that is starting to show its main window.
constexpr DWORD kStartingCopyWaitMs = 5000;
constexpr DWORD kStartingCopyPollMs = 50;

// Hands command to the running copy; a copy that holds the mutex but has no
// main window yet is still starting, and is given a few seconds.
bool HandToRunningCopy(const CommandLineRequest& request, HWND sender) {
  const ULONGLONG deadline = GetTickCount64() + kStartingCopyWaitMs;
  for (;;) {
    if (SendToRunningCopy(*request.Command, sender, request.Folder)) return true;
    if (!AnotherCopyIsStarting() || GetTickCount64() >= deadline) return false;
    Sleep(kStartingCopyPollMs);
  }
}

constexpr int kExitCommandLineNotUnderstood = 1;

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
  // Before anything touches a file: a drive without its disk fails the call
  // instead of holding a thread behind the system's box.
  FailCriticalErrorsQuietly();
  RestrictDllSearch();
  const std::vector<std::wstring> arguments = ArgumentsOf(GetCommandLineW());
  const CommandLineRequest request = ParseArguments(arguments);
  if (!request.Understood) {
    // Nothing is started and no running copy is asked anything.
    MessageBoxW(nullptr, CommandLineHelpText(arguments, request).c_str(), L"Trelvix",
                MB_OK | MB_ICONERROR);
    return kExitCommandLineNotUnderstood;
  }
  const ComApartment com;
  RegisterTrelvixClasses();
  auto application = std::make_unique<TApplication>();
  application->Initialize();
  if (request.Command) {
    // The command is the running copy's job; with none running, /exit has
    // nothing to end and the others start Trelvix to do it.
    if (HandToRunningCopy(request, application->Handle())) return 0;
    if (*request.Command == TrelvixCommand::Exit) return 0;
  }
  const InstanceClaim instance = ClaimSingleInstance();
  if (!instance.Stays) {
    // Another copy runs or is starting, and stays: it takes this start's
    // command (once its main window is there), and this copy shows nothing.
    if (request.Command) HandToRunningCopy(request, application->Handle());
    return 0;
  }
  // This copy stays: the shell's pictures are set up while it starts.
  StartShellIconSetUp();
  application->SetTitle(L"Trelvix");
  try {
    application->CreateForm(Form1);
    // The hidden main window exists from the start: a later copy finds it,
    // launches are owned by it, and the tray notifications reach it.
    Form1->Handle();
    Form1->RegisterStoredHotkey();
    if (request.Command) Form1->PostCommand(*request.Command, request.Folder);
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
