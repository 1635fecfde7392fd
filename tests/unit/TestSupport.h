#pragma once
#include <windows.h>

#include "ui/core/Exception.h"
#include "ui/forms/Application.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace trelvix::test {

// Messages that Application->HandleException reported during the tests.
inline std::vector<std::wstring>& ReportedErrors() {
  static std::vector<std::wstring> errors;
  return errors;
}

// Pumps messages until condition holds or the deadline passes.
template <class Condition>
bool PumpUntil(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
  auto end = std::chrono::steady_clock::now() + deadline;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!condition()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// Pumps what is waiting now.
inline void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The message of the error that action raised, or none when it raised none.
template <class F> std::optional<std::wstring> ErrorOf(F&& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.Message();
  }
  return std::nullopt;
}

// The full long form of an existing path, for comparing what a short form
// names; empty when the path does not exist.
inline std::wstring LongPathName(const std::wstring& path) {
  std::wstring buffer(32768, L'\0');
  const DWORD length =
      GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return L"";
  buffer.resize(length);
  return buffer;
}

} // namespace trelvix::test
