#include "app/RemoteCommand.h"

#include "ui/core/Handles.h"
#include "ui/system/ShellPath.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace trelvix {

namespace {

constexpr wchar_t kMainWindowClass[] = L"TForm1";
constexpr wchar_t kMainWindowCaption[] = L"Trelvix";
// A running copy that does not answer within this time is taken as gone.
constexpr UINT kSendTimeoutMs = 5000;

// The user of process's token, copied; empty when it cannot be read.
std::vector<BYTE> TokenUserOf(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
  const UniqueKernelHandle tokenOwner(token);
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
  const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
  if (!IsValidSid(user->User.Sid)) return {};
  const auto* sid = static_cast<const BYTE*>(user->User.Sid);
  return std::vector<BYTE>(sid, sid + GetLengthSid(user->User.Sid));
}

DWORD FileSystemAttributes(const std::wstring& folder) {
  return GetFileAttributesW(ExtendedLengthPath(folder).c_str());
}

// The folders whose check is still running. Kept for the process's whole
// life: a check stuck on a file system may outlast everything else.
struct FoldersBeingChecked {
  std::mutex Lock;
  std::set<std::wstring> Folders;
};
FoldersBeingChecked& BeingChecked() {
  static auto* const checked = new FoldersBeingChecked;
  return *checked;
}

// The attributes of folder as check asks them, on a thread of its own so
// that a file system that does not answer holds neither this thread nor the
// sender waiting for it; none when they did not come within check's wait.
// A folder whose earlier check still runs is not asked again: a dead share
// asked at every request would leave one more stuck thread each time.
std::optional<DWORD> AttributesInTime(const std::wstring& folder, const FolderCheck& check) {
  struct Answer {
    std::mutex Lock;
    std::condition_variable Came;
    std::optional<DWORD> Attributes;
  };
  FoldersBeingChecked& checked = BeingChecked();
  {
    const std::lock_guard lock(checked.Lock);
    if (!checked.Folders.insert(folder).second) return std::nullopt;
  }
  auto answer = std::make_shared<Answer>();
  std::function<DWORD(const std::wstring&)> ask = check.Attributes;
  if (!ask) ask = &FileSystemAttributes;
  try {
    // Left to finish on its own when the file system is stuck.
    std::thread([answer, folder, ask, &checked]() noexcept {
      DWORD attributes = INVALID_FILE_ATTRIBUTES;
      try {
        attributes = ask(folder);
      } catch (...) {}
      {
        const std::lock_guard lock(checked.Lock);
        checked.Folders.erase(folder);
      }
      const std::lock_guard lock(answer->Lock);
      answer->Attributes = attributes;
      answer->Came.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    const std::lock_guard lock(checked.Lock);
    checked.Folders.erase(folder);
    return std::nullopt; // no thread to be had: taken, its listing tells
  }
  std::unique_lock lock(answer->Lock);
  answer->Came.wait_for(lock, check.Wait, [&] { return answer->Attributes.has_value(); });
  return answer->Attributes;
}

} // namespace

bool RunsAsThisUser(HWND window) {
  DWORD processId = 0;
  if (!window || !GetWindowThreadProcessId(window, &processId) || processId == 0) return false;
  if (processId == GetCurrentProcessId()) return true;
  // A process whose token this one may not read is taken as another user's.
  const UniqueKernelHandle process(
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  const std::vector<BYTE> theirs = TokenUserOf(process.get());
  return !theirs.empty() && theirs == TokenUserOf(GetCurrentProcess());
}

bool IsWindowOfThisProcess(HWND window) {
  DWORD processId = 0;
  return window && GetWindowThreadProcessId(window, &processId) &&
         processId == GetCurrentProcessId();
}

bool SendToRunningCopy(TrelvixCommand command, HWND sender, const std::wstring& folder) {
  std::vector<std::uint8_t> bytes = RemoteRequestBytes({command, folder});
  if (bytes.empty()) return false;
  // FindWindowW matches class and caption both, so only Trelvix's main window
  // is ever sent the command.
  const HWND running = FindWindowW(kMainWindowClass, kMainWindowCaption);
  if (!running) return false;
  // The running copy needs the foreground for the menu or the dialog; this
  // start, just made by the user, may hand it on.
  DWORD runningProcess = 0;
  GetWindowThreadProcessId(running, &runningProcess);
  AllowSetForegroundWindow(runningProcess);
  COPYDATASTRUCT data{kRemoteCommandData, static_cast<DWORD>(bytes.size()), bytes.data()};
  DWORD_PTR taken = FALSE;
  return SendMessageTimeoutW(running, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                             reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                             &taken) &&
         taken == TRUE;
}

std::optional<RemoteRequest> ReceivedRequest(HWND sender, const COPYDATASTRUCT* data,
                                             const std::function<bool(HWND)>& isOwnWindow,
                                             const FolderCheck& check) {
  if (!data || data->dwData != kRemoteCommandData || !data->lpData) return std::nullopt;
  std::optional<RemoteRequest> request =
      ParseRemoteRequest(static_cast<const std::uint8_t*>(data->lpData), data->cbData);
  if (!request) return std::nullopt;
  // A window of this very process is no later start: whatever sent it in
  // this process's name is not the user asking.
  if (!sender || (isOwnWindow && isOwnWindow(sender)) || !RunsAsThisUser(sender))
    return std::nullopt;
  if (request->Command == TrelvixCommand::FolderMenu) {
    // The sender checked it; it may have gone since, or the sender lied.
    // One whose file system does not answer in time is taken: its menu
    // shows that it waits, or why it cannot be read.
    const std::optional<DWORD> attributes = AttributesInTime(request->Folder, check);
    if (attributes &&
        (*attributes == INVALID_FILE_ATTRIBUTES || !(*attributes & FILE_ATTRIBUTE_DIRECTORY)))
      return std::nullopt;
  }
  return request;
}

} // namespace trelvix
