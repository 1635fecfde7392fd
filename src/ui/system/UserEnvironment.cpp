#include "ui/system/UserEnvironment.h"

#include "ui/core/Exception.h"
#include "ui/core/Handles.h"
#include "ui/core/TextCompare.h"
#include "ui/system/Registry.h"

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace trelvix {

namespace {

constexpr wchar_t kSystemEnvironmentKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr wchar_t kUserEnvironmentKey[] = L"Environment";
constexpr wchar_t kPath[] = L"Path";
// The platform's limit for one variable, its terminating zero included.
constexpr size_t kMaxVariableLength = 32767;
// The platform's limit for the name of a registry value.
constexpr size_t kMaxValueNameLength = 16383;

struct StoredVariable {
  std::wstring Name;
  std::wstring Value;
  bool Expandable = false;
  bool Readable = true; // false: the value could not be read
};

// One store of variables as it is now. A key that exists but cannot be read
// tells nothing of its variables, not even their names.
struct Store {
  const wchar_t* Label; // for the user
  std::vector<StoredVariable> Variables;
  bool Read = true;
};

Store ReadStore(HKEY root, const wchar_t* path, const wchar_t* label) {
  Store store{label, {}, true};
  HKEY opened = nullptr;
  const LSTATUS status = RegOpenKeyExW(root, path, 0, KEY_READ, &opened);
  if (status == ERROR_FILE_NOT_FOUND) return store;
  if (status != ERROR_SUCCESS) {
    store.Read = false;
    return store;
  }
  const UniqueHKey key(opened);
  std::wstring name(kMaxValueNameLength + 1, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD type = REG_NONE;
    const LSTATUS listed =
        RegEnumValueW(opened, index, name.data(), &nameLength, nullptr, &type, nullptr, nullptr);
    if (listed == ERROR_NO_MORE_ITEMS) break;
    if (listed != ERROR_SUCCESS) {
      store.Read = false;
      return store;
    }
    // Only strings are variables; anything else in the key is not one.
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    StoredVariable variable{name.substr(0, nameLength), {}, type == REG_EXPAND_SZ};
    try {
      std::optional<std::wstring> value = ReadStringValue(opened, variable.Name);
      if (!value) continue; // gone since it was listed
      variable.Value = std::move(*value);
    } catch (const Exception&) {
      variable.Readable = false;
    }
    store.Variables.push_back(std::move(variable));
  }
  return store;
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

bool SameName(const std::wstring& a, const std::wstring& b) { return SameTextIgnoringCase(a, b); }

// The value of a %NAME% reference, or none to leave it as written.
using ReferenceLookup = std::function<std::optional<std::wstring>(const std::wstring& name)>;

// text with every %NAME% replaced as lookup says. None when the result passes
// the limit.
std::optional<std::wstring> Expanded(const std::wstring& text, const ReferenceLookup& lookup) {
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
    const std::optional<std::wstring> value = name.empty() ? std::nullopt : lookup(name);
    if (value) {
      result += *value;
      at = close + 1;
    } else {
      // Not a reference: the "%" stays, and the second one may open the next.
      result += L'%';
      at = open + 1;
    }
    if (result.size() >= kMaxVariableLength) return std::nullopt;
  }
  if (result.size() >= kMaxVariableLength) return std::nullopt;
  return result;
}

using NameSet = std::set<std::wstring, EnvironmentNameLess>;

// Why a stored variable's new value cannot be taken.
enum class Failure { None, Unreadable, TooLong };
using KeptVariables = std::map<std::wstring, Failure, EnvironmentNameLess>;

// The values one store gives its variables, each worked out when it is first
// asked for, so that a reference takes the value of a variable of the same
// store whatever order the two are read in. before holds the variables of the
// stores read earlier, keptBefore those of them that keep their previous
// value; stored every name that any store defines.
class StoreExpansion {
public:
  StoreExpansion(const Store& store, const EnvironmentVariables& before,
                 const KeptVariables& keptBefore, const NameSet& stored)
      : before_(before), keptBefore_(keptBefore), stored_(stored) {
    for (const StoredVariable& variable : store.Variables)
      own_.try_emplace(variable.Name, &variable);
  }

  struct Result {
    std::optional<std::wstring> Value; // none unless Why is None
    Failure Why = Failure::None;
  };

  // The variable's value once its store is read (a user's Path after the
  // system's and a ";").
  Result ValueOf(const std::wstring& name) {
    Entry& entry = own_.at(name);
    if (entry.Progress == State::Done) return entry.Value;
    entry.Progress = State::Resolving;
    entry.Value = Worked(*entry.Variable);
    entry.Progress = State::Done;
    return entry.Value;
  }

private:
  enum class State { Pending, Resolving, Done };
  struct Entry {
    explicit Entry(const StoredVariable* variable) : Variable(variable) {}
    const StoredVariable* Variable;
    State Progress = State::Pending;
    Result Value;
  };

  Result Worked(const StoredVariable& variable) {
    if (!variable.Readable) return {std::nullopt, Failure::Unreadable};
    std::optional<std::wstring> value =
        variable.Expandable
            ? Expanded(variable.Value,
                       [&](const std::wstring& name) { return Reference(name, variable.Name); })
            : variable.Value;
    if (!value) return {std::nullopt, Failure::TooLong};
    if (SameName(variable.Name, kPath)) {
      // What this Path would add to keeps its previous value: so does the whole.
      if (auto kept = keptBefore_.find(kPath); kept != keptBefore_.end())
        return {std::nullopt, kept->second};
      if (auto path = before_.find(kPath); path != before_.end() && !path->second.empty())
        value = value->empty() ? path->second : path->second + L";" + *value;
    }
    if (value->size() >= kMaxVariableLength) return {std::nullopt, Failure::TooLong};
    return {std::move(value), Failure::None};
  }

  // A reference in the value of self: its own name means the value before
  // this store (the user's Path may add to the system's), a variable of this
  // store its value (or, when that cannot be taken, the value it keeps), one
  // of an earlier store its value there. A name that only a later store
  // defines is not seen, as Explorer reads the stores one after the other;
  // the process's value only stands in for names that no store defines.
  std::optional<std::wstring> Reference(const std::wstring& name, const std::wstring& self) {
    if (!SameName(name, self))
      if (auto own = own_.find(name); own != own_.end()) {
        if (own->second.Progress == State::Resolving) return std::nullopt; // a circle
        const Result result = ValueOf(own->first);
        return result.Why == Failure::None ? result.Value : ProcessVariable(name);
      }
    if (auto earlier = before_.find(name); earlier != before_.end()) return earlier->second;
    if (stored_.contains(name)) return std::nullopt;
    return ProcessVariable(name);
  }

  const EnvironmentVariables& before_;
  const KeptVariables& keptBefore_;
  const NameSet& stored_;
  std::map<std::wstring, Entry, EnvironmentNameLess> own_;
};

// The stores read, combined as RegistryEnvironment describes, and what could
// not be taken.
struct StoredEnvironment {
  EnvironmentVariables Variables;
  std::vector<std::wstring> Unreadable; // variables that keep the process's value
  std::vector<std::wstring> TooLong;    // likewise
  std::vector<std::wstring> UnreadableStores;
};

StoredEnvironment ReadStoredEnvironment() {
  const Store stores[] = {
      ReadStore(HKEY_LOCAL_MACHINE, kSystemEnvironmentKey,
                L"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session "
                L"Manager\\Environment"),
      ReadStore(HKEY_CURRENT_USER, kUserEnvironmentKey, L"HKEY_CURRENT_USER\\Environment"),
  };
  StoredEnvironment environment;
  NameSet stored;
  for (const Store& store : stores) {
    if (!store.Read) environment.UnreadableStores.push_back(store.Label);
    for (const StoredVariable& variable : store.Variables) stored.insert(variable.Name);
  }
  KeptVariables kept;
  for (const Store& store : stores) {
    const EnvironmentVariables before = environment.Variables;
    const KeptVariables keptBefore = kept;
    StoreExpansion expansion(store, before, keptBefore, stored);
    for (const StoredVariable& variable : store.Variables) {
      const StoreExpansion::Result result = expansion.ValueOf(variable.Name);
      if (result.Why == Failure::None) {
        // The user's spelling of Path takes the place of the system's.
        if (SameName(variable.Name, kPath)) environment.Variables.erase(kPath);
        environment.Variables.insert_or_assign(variable.Name, *result.Value);
        kept.erase(variable.Name);
        continue;
      }
      kept.insert_or_assign(variable.Name, result.Why);
      if (std::optional<std::wstring> previous = ProcessVariable(variable.Name))
        environment.Variables.insert_or_assign(variable.Name, *previous);
      else
        environment.Variables.erase(variable.Name);
    }
  }
  for (const auto& [name, why] : kept)
    (why == Failure::TooLong ? environment.TooLong : environment.Unreadable).push_back(name);
  return environment;
}

std::wstring Listed(const std::vector<std::wstring>& names) {
  std::wstring text =
      names.size() == 1 ? L"the environment variable " : L"the environment variables ";
  for (size_t i = 0; i < names.size(); ++i) text += (i ? L", " : L"") + names[i];
  return text;
}

// What the user is told of what could not be taken; empty when all was.
std::wstring ProblemText(const StoredEnvironment& environment) {
  std::wstring text;
  const auto add = [&text](const std::wstring& line) {
    text += (text.empty() ? L"" : L"\n") + line;
  };
  for (const std::wstring& store : environment.UnreadableStores)
    add(L"The environment variables in " + store +
        L" could not be read. Programs started from Trelvix keep the variables they had.");
  const auto kept = [](const std::vector<std::wstring>& names) {
    return names.size() == 1 ? L" keep its previous value." : L" keep their previous values.";
  };
  if (!environment.TooLong.empty())
    add(L"The new value of " + Listed(environment.TooLong) +
        L" would be longer than 32,766 characters. Programs started from Trelvix" +
        kept(environment.TooLong));
  if (!environment.Unreadable.empty())
    add(L"The new value of " + Listed(environment.Unreadable) +
        L" could not be read. Programs started from Trelvix" + kept(environment.Unreadable));
  return text;
}

} // namespace

// Names differing only in case are equivalent here: neither "Path" nor "PATH" is less than the
// other.
bool EnvironmentNameLess::operator()(const std::wstring& a, const std::wstring& b) const {
  return CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) ==
         CSTR_LESS_THAN;
}

EnvironmentVariables RegistryEnvironment() { return ReadStoredEnvironment().Variables; }

std::wstring UserEnvironment::RefreshIfChanged() {
  if (!stale_) return {};
  const StoredEnvironment fresh = ReadStoredEnvironment();
  // A store that cannot be read now may be readable at the next launch.
  stale_ = !fresh.UnreadableStores.empty();
  if (!stale_) Apply(fresh.Variables);
  std::wstring problem = ProblemText(fresh);
  if (problem == said_) return {};
  said_ = problem;
  return problem;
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
