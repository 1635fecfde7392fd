// Keeps the Wine desktop of a prefix in use while a test run goes on.
//
// Wine closes a desktop about a second after its last program ends, and the next
// program starts a new desktop process, which inherits that program's output
// pipe and so makes CTest wait for it. Held open by this windowless program, the
// one desktop serves every test. It runs until it is ended.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  GetDesktopWindow(); // joins the desktop
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
