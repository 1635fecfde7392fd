#pragma once
#include "app/CommandLine.h"

#include <windows.h>

#include <optional>

namespace trelvix {

// A command travels from a new start of trelvix.exe to the running copy as a
// WM_COPYDATA message to the running copy's main window (class "TForm1",
// caption "Trelvix"):
//   dwData  kRemoteCommandData ("TRLV")
//   lpData  one 32-bit unsigned number, a TrelvixCommand (1 menu, 2 options, 3 exit)
//   cbData  4
//   wParam  a window of the sending process, so the receiver can tell whose it is
// Anything else is ignored by the receiver, and so is a sender that does not
// run as the same user.
inline constexpr ULONG_PTR kRemoteCommandData = 0x54524C56;

// Hands command to the running copy; false when there is none or it did not
// take the command. sender is a window of this process.
bool SendToRunningCopy(TrelvixCommand command, HWND sender);

// The command a WM_COPYDATA carries, or none when it is not one of ours: the
// wrong number or size, an unknown command, or a sender window that is missing
// or belongs to a process of another user.
std::optional<TrelvixCommand> ReceivedCommand(HWND sender, const COPYDATASTRUCT* data);

// True when window belongs to a process that runs as the same user as this one.
bool RunsAsThisUser(HWND window);

} // namespace trelvix
