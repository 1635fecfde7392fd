/*
 * Reads, writes, lists and deletes values under one open registry key. A TRegistry holds a root,
 * an access mask and an open key; OpenKey uses the first two to obtain the third, and the value
 * methods work on that key, so opening comes first. String reads go through the free
 * ReadStringValue, which also serves callers that hold a bare key handle. Failed string reads and
 * writes throw, while opening, probing and deleting report through their results.
 */
#include "ui/system/Registry.h"

#include "ui/core/Exception.h"

#include <algorithm>

namespace trelvix {

namespace {
constexpr wchar_t kInvalidDataType[] = L"Invalid data type for '%s'";
constexpr wchar_t kGetDataFailed[] = L"Failed to get data for '%s'";
constexpr wchar_t kSetDataFailed[] = L"Failed to set data for '%s'";

// A value that changes size between the size query and the read is read again,
// a few times at most.
constexpr int kReadAttempts = 4;

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }
} // namespace

void TRegistry::SetRootKey(HKEY root) {
  CloseKey();
  root_ = root;
}

bool TRegistry::OpenKey(const std::wstring& path, bool canCreate) {
  // The platform refuses a leading separator; the path is below the root anyway.
  const wchar_t* subKey = path.c_str();
  // Drops one separator only: "\Software\X" is opened as "Software\X". An empty path is fine, as
  // c_str() then points at the terminating zero.
  if (*subKey == L'\\') ++subKey;
  HKEY key = nullptr;
  LSTATUS status = canCreate ? RegCreateKeyExW(root_, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                               access_, nullptr, &key, nullptr)
                             : RegOpenKeyExW(root_, subKey, 0, access_, &key);
  if (status != ERROR_SUCCESS) return false;
  // Reached only on success, so a failed open leaves the previously opened key current.
  current_.reset(key);
  return true;
}

std::wstring TRegistry::ReadString(const std::wstring& name) const {
  return ReadStringValue(current_.get(), name).value_or(std::wstring());
}

std::optional<std::wstring> ReadStringValue(HKEY key, const std::wstring& name) {
  // Each pass measures, then reads. ERROR_MORE_DATA on the fourth pass no longer continues and
  // ends in the throw below.
  for (int attempt = 1;; ++attempt) {
    DWORD type = REG_NONE;
    DWORD size = 0;
    LSTATUS status = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (status != ERROR_SUCCESS) throw Exception(FormatMessageText(kGetDataFailed, name));
    // Tested before the type, so a value without data reads as empty whatever its type.
    if (size == 0) return std::wstring();
    if (!IsStringType(type)) throw Exception(FormatMessageText(kInvalidDataType, name));

    // Room for every byte, an odd last one included, so the read never
    // reports a short buffer for the size just measured.
    std::wstring text(size / 2 + 1, L'\0');
    // Capacity is in bytes: a measured size of 7 gives 7 / 2 + 1 = 4 characters, or 8 bytes. The
    // cap keeps the cast from wrapping for sizes near MAXDWORD.
    DWORD capacity = static_cast<DWORD>(
        std::min<size_t>(text.size() * sizeof(wchar_t), static_cast<size_t>(MAXDWORD)));
    DWORD read = capacity;
    status = RegQueryValueExW(key, name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(text.data()), &read);
    if (status == ERROR_MORE_DATA && attempt < kReadAttempts) continue;
    if (status == ERROR_FILE_NOT_FOUND) return std::nullopt;
    if (status != ERROR_SUCCESS) throw Exception(FormatMessageText(kGetDataFailed, name));
    // Checked again because the value may have been replaced with another type since the size
    // query.
    if (!IsStringType(type)) throw Exception(FormatMessageText(kInvalidDataType, name));

    // Whole characters only: an odd last byte belongs to none.
    text.resize(std::min<size_t>(read, capacity) / sizeof(wchar_t));
    // Stored data may or may not include a terminating zero; "ab" held in 4 or 6 bytes gives the
    // same two characters.
    if (auto zero = text.find(L'\0'); zero != std::wstring::npos) text.resize(zero);
    return text;
  }
}

void TRegistry::WriteString(const std::wstring& name, const std::wstring& value, DWORD type) {
  const size_t bytes = (value.size() + 1) * sizeof(wchar_t);
  // The size is tested before it is narrowed to DWORD, and a failed test skips the write, leaving
  // the stored value untouched.
  if (bytes > MAXDWORD || !IsStringType(type) ||
      RegSetValueExW(current_.get(), name.c_str(), 0, type,
                                         reinterpret_cast<const BYTE*>(value.c_str()),
                                         static_cast<DWORD>(bytes)) != ERROR_SUCCESS)
    throw Exception(FormatMessageText(kSetDataFailed, name));
}

bool TRegistry::ValueExists(const std::wstring& name) const {
  return RegQueryValueExW(current_.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

std::optional<DWORD> TRegistry::ValueType(const std::wstring& name) const {
  DWORD type = REG_NONE;
  if (RegQueryValueExW(current_.get(), name.c_str(), nullptr, &type, nullptr, nullptr) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return type;
}

std::vector<std::wstring> TRegistry::ValueNames() const {
  std::vector<std::wstring> names;
  // A value name is at most 16,383 characters.
  std::wstring name(16384, L'\0');
  for (DWORD index = 0;; ++index) {
    // Set anew on each pass, because the call overwrites it with the length of the name it
    // returned, without the zero.
    DWORD length = static_cast<DWORD>(name.size());
    const LSTATUS status = RegEnumValueW(current_.get(), index, name.data(), &length, nullptr,
                                         nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) break; // ERROR_NO_MORE_ITEMS past the last one
    names.emplace_back(name.data(), length);
  }
  return names;
}

bool TRegistry::DeleteValue(const std::wstring& name) {
  const LSTATUS status = RegDeleteValueW(current_.get(), name.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::wstring ReadRegistryText(HKEY root, const std::wstring& path, const std::wstring& name) {
  TRegistry registry;
  registry.SetRootKey(root);
  // Must precede OpenKey: the default KEY_ALL_ACCESS would be refused on keys the user may only
  // read.
  registry.SetAccess(KEY_READ);
  if (!registry.OpenKey(path, false)) return {};
  try {
    return registry.ReadString(name);
  } catch (const Exception&) {
    return {};
  }
}

} // namespace trelvix
