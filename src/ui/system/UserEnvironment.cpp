/*
 * Rebuilds the environment from the registry and brings the process's own variables into line with
 * it. RegistryEnvironment reads the system key, then the user key, and AddVariables expands and
 * merges each into one map. RefreshIfChanged does this only while stale_ is set and hands the map
 * to Apply, which remembers it in applied_ so that the next refresh can tell which variables have
 * gone.
 */
#include "ui/system/UserEnvironment.h"

#include "ui/core/Handles.h"
#include "ui/core/TextCompare.h"

#include <optional>
#include <vector>

namespace trelvix {

namespace {

constexpr wchar_t kSystemEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr wchar_t kUserEnvironmentKey[] = L"Environment";
constexpr wchar_t kPath[] = L"Path";
// The platform's limit for one variable, its terminating zero included.
constexpr size_t kMaxVariableLength = 32767;

struct StoredVariable {
  std::wstring Name;
  std::wstring Value;
  bool Expandable = false;
};

// A key that cannot be opened or queried gives an empty list; a single value that cannot be read
// is skipped.
std::vector<StoredVariable> StoredVariables(HKEY root, const wchar_t* path) {
  std::vector<StoredVariable> variables;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &opened) != ERROR_SUCCESS) return variables;
  const UniqueHKey key(opened);
  DWORD count = 0, longestName = 0, longestData = 0;
  if (RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                       &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
    return variables;
  // The reported name length leaves out the terminating zero, for which RegEnumValueW needs room.
  std::wstring name(longestName + 1, L'\0');
  std::vector<BYTE> data(longestData + sizeof(wchar_t));
  for (DWORD i = 0; i < count; ++i) {
    // Both lengths are overwritten by each call, so they are set back to the full buffer sizes
    // every time.
    DWORD nameLength = DWORD(name.size());
    DWORD type = 0;
    DWORD size = DWORD(data.size());
    if (RegEnumValueW(opened, i, name.data(), &nameLength, nullptr, &type, data.data(), &size) !=
        ERROR_SUCCESS)
      continue;
    // Only strings are variables; anything else in the key is not one.
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    // Registry strings need not end in a zero, so the length comes from the byte count and the
    // text is then cut at the first zero, if any.
    std::wstring value(reinterpret_cast<const wchar_t*>(data.data()), size / sizeof(wchar_t));
    if (auto zero = value.find(L'\0'); zero != std::wstring::npos) value.resize(zero);
    variables.push_back({name.substr(0, nameLength), value, type == REG_EXPAND_SZ});
  }
  return variables;
}

// A variable that is set but empty still measures 1, for its zero, so it gives an empty string;
// none means the lookup failed.
std::optional<std::wstring> ProcessVariable(const std::wstring& name) {
  DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  size = GetEnvironmentVariableW(name.c_str(), value.data(), size);
  value.resize(size);
  return value;
}

// text with every %NAME% replaced by known's value, else the process's; an
// unknown name stays as written. None when the result passes the limit.
std::optional<std::wstring> Expanded(const std::wstring& text, const EnvironmentVariables& known) {
  // Inserted values are not scanned again. With x unknown and TEMP as C:\T, "50%x%TEMP%" first
  // keeps "50%" and resumes at x; the second "%" then opens TEMP, giving "50%xC:\T".
  std::wstring result;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find(L'%', at);
    const size_t close = open == std::wstring::npos ? open : text.find(L'%', open + 1);
    if (close == std::wstring::npos) {
      result.append(text, at);
      break;
    }
    result.append(text, at, open - at);
    const std::wstring name = text.substr(open + 1, close - open - 1);
    std::optional<std::wstring> value;
    if (auto found = known.find(name); found != known.end())
      value = found->second;
    else if (!name.empty())
      value = ProcessVariable(name);
    if (value) {
      result += *value;
      at = close + 1;
    } else {
      // Not a reference: the "%" stays, and the second one may open the next.
      result += L'%';
      at = open + 1;
    }
    // Checked in every round as well, so that repeated references cannot build up a huge text
    // first.
    if (result.size() >= kMaxVariableLength) return std::nullopt;
  }
  if (result.size() >= kMaxVariableLength) return std::nullopt;
  return result;
}

// Adds one key's variables: plain ones first, so that expandable ones may
// refer to them. pathBefore is the Path that this key's Path follows.
void AddVariables(EnvironmentVariables& variables, const std::vector<StoredVariable>& stored,
                  const std::optional<std::wstring>& pathBefore) {
  // Among expandable variables the stored order counts: one sees those added before it, while a
  // name not yet in the map falls back to the process's value.
  for (bool expandable : {false, true})
    for (const StoredVariable& variable : stored) {
      if (variable.Expandable != expandable) continue;
      std::optional<std::wstring> value =
          expandable ? Expanded(variable.Value, variables) : variable.Value;
      if (!value) continue;
      const bool joinsPath =
          pathBefore && !pathBefore->empty() && SameTextIgnoringCase(variable.Name, kPath);
      // A system Path of C:\Windows and a user Path of D:\Tools give C:\Windows;D:\Tools. If the
      // joined text is too long it is skipped and the system's Path stays.
      if (joinsPath) *value = value->empty() ? *pathBefore : *pathBefore + L";" + *value;
      if (value->size() >= kMaxVariableLength) continue;
      // The user's spelling of Path takes the place of the system's.
      if (joinsPath) variables.erase(kPath);
      // Replaces the value of a name already present but keeps the stored key, which is why Path
      // is erased beforehand.
      variables.insert_or_assign(variable.Name, *value);
    }
}

} // namespace

// Names differing only in case are equivalent here: neither "Path" nor "PATH" is less than the
// other.
bool EnvironmentNameLess::operator()(const std::wstring& a, const std::wstring& b) const {
  return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) ==
         CSTR_LESS_THAN;
}

EnvironmentVariables RegistryEnvironment() {
  EnvironmentVariables variables;
  AddVariables(variables, StoredVariables(HKEY_LOCAL_MACHINE, kSystemEnvironmentKey), std::nullopt);
  std::optional<std::wstring> systemPath;
  // Copied before the user's variables are added, since that step may erase the map's Path entry.
  if (auto path = variables.find(kPath); path != variables.end()) systemPath = path->second;
  AddVariables(variables, StoredVariables(HKEY_CURRENT_USER, kUserEnvironmentKey), systemPath);
  return variables;
}

void UserEnvironment::RefreshIfChanged() {
  if (!stale_) return;
  // Cleared before the registry is read, so a mark set during the refresh survives for the next
  // call.
  stale_ = false;
  Apply(RegistryEnvironment());
}

void UserEnvironment::Apply(const EnvironmentVariables& fresh) {
  // Removes a variable applied earlier and now gone from the registry, but only while it still
  // holds the applied value; one that has since been changed in the process is left alone.
  for (const auto& [name, value] : applied_)
    if (!fresh.contains(name) && ProcessVariable(name) == value)
      SetEnvironmentVariableW(name.c_str(), nullptr);
  for (const auto& [name, value] : fresh) SetEnvironmentVariableW(name.c_str(), value.c_str());
  applied_ = fresh;
}

} // namespace trelvix
