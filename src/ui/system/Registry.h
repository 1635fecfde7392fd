#pragma once
#include "ui/core/Handles.h"

#include <optional>
#include <string>
#include <vector>

namespace trelvix {

// Access to one registry key below a root key, for string values.
//
// Errors: a value of a non-string type raises "Invalid data type for '%s'",
// a refused write raises "Failed to set data for '%s'", a failed read of an
// existing value raises "Failed to get data for '%s'" (trelvix::Exception).
class TRegistry {
public:
  TRegistry() = default;
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return root_; }
  // Closes the open key: paths are relative to the new root from now on.
  void SetRootKey(HKEY root);
  // The rights asked for by the next OpenKey.
  REGSAM Access() const { return access_; }
  void SetAccess(REGSAM access) { access_ = access; }

  // The open key, or null.
  HKEY CurrentKey() const { return current_.get(); }
  // Opens path below the root key, closing the key open before. With
  // canCreate, a missing key is created together with any missing key above
  // it. False when the key cannot be opened (or created).
  bool OpenKey(const std::wstring& path, bool canCreate);
  void CloseKey() { current_.reset(); }

  // The text of a string value of the open key: empty for an absent value or
  // one without data; REG_SZ and REG_EXPAND_SZ data as stored (references are
  // not expanded), up to the first zero character.
  std::wstring ReadString(const std::wstring& name) const;
  // Stores value as REG_SZ (or REG_EXPAND_SZ when asked), with its
  // terminating zero.
  void WriteString(const std::wstring& name, const std::wstring& value, DWORD type = REG_SZ);
  bool ValueExists(const std::wstring& name) const;
  // The type of a value of the open key; none when there is no such value.
  std::optional<DWORD> ValueType(const std::wstring& name) const;
  // The names of the open key's values, in the order the registry gives them.
  std::vector<std::wstring> ValueNames() const;
  // Removes a value of the open key; true when it is gone (or was not there).
  bool DeleteValue(const std::wstring& name);

private:
  HKEY root_ = HKEY_CURRENT_USER;
  REGSAM access_ = KEY_ALL_ACCESS;
  UniqueHKey current_;
};

// The text of a string value of an open key, read as TRegistry::ReadString
// reads it (with its errors); none when there is no such value.
std::optional<std::wstring> ReadStringValue(HKEY key, const std::wstring& name);

// The text of a string value below root, read-only; empty when the key or the
// value is missing, or the value is no string or cannot be read. For settings
// of other programs, whose absence or damage must not stop this one.
std::wstring ReadRegistryText(HKEY root, const std::wstring& path, const std::wstring& name);

} // namespace trelvix
