#pragma once
#include "app/CommandLine.h"
#include "app/RemoteRequest.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace trelvix {

// A command travels from a new start of trelvix.exe to the running copy as a
// WM_COPYDATA message to the running copy's main window (class "TForm1",
// caption "Trelvix"):
//   dwData  kRemoteCommandData ("TRLV")
//   lpData  a request as RemoteRequest.h lays it out: one 32-bit unsigned
//           number, a TrelvixCommand (1 menu, 2 options, 3 exit), or 4 (a
//           folder's menu) followed by the folder's path: its length in
//           UTF-16 units (at most 32,767) and the units, without a NUL
//   cbData  the request's size: 4, or 8 + 2 x the path's length
//   wParam  a window of the sending process, so the receiver can tell whose it is
// Anything else is ignored by the receiver, and so is a sender that does not
// run as the same user or is a window of the receiving process itself, and a
// folder that the file system says is missing (or no folder) when the
// request arrives. A folder whose file system does not say so at once (a
// share whose server is off) is taken: its menu waits for its listing as any
// folder's does, and the sender does not wait for the file system.
inline constexpr ULONG_PTR kRemoteCommandData = 0x54524C56;

// Hands command (with its folder, for FolderMenu) to the running copy; false
// when there is none or it did not take the command. sender is a window of
// this process.
bool SendToRunningCopy(TrelvixCommand command, HWND sender, const std::wstring& folder = {});

// Whether window belongs to this process.
bool IsWindowOfThisProcess(HWND window);

// How the receiver asks whether a requested folder is one: its attributes
// (INVALID_FILE_ATTRIBUTES for none), asked on a thread of its own, and how
// long it waits for them before it takes the request. A folder whose earlier
// check has not answered yet is taken without asking again.
struct FolderCheck {
  // A folder that answers at all answers well within it, as its listing does.
  static constexpr std::chrono::milliseconds kWait{150};
  // Replaceable for tests: the file system's answer.
  std::function<DWORD(const std::wstring& folder)> Attributes;
  std::chrono::milliseconds Wait = kWait;
};

// The request a WM_COPYDATA carries, or none when it is not one of ours: the
// wrong number, an unknown command, bytes that are not its request (see
// ParseRemoteRequest), a folder that the file system says is no existing
// folder within check's wait, or a sender window that is missing, belongs to
// a process of another user, or is one of the receiver's own (isOwnWindow).
std::optional<RemoteRequest>
ReceivedRequest(HWND sender, const COPYDATASTRUCT* data,
                const std::function<bool(HWND)>& isOwnWindow = &IsWindowOfThisProcess,
                const FolderCheck& check = {});

// True when window belongs to a process that runs as the same user as this one.
bool RunsAsThisUser(HWND window);

} // namespace trelvix
