#pragma once
#include <map>
#include <string>

namespace trelvix {

// Environment names compare without regard to case, as the platform compares them.
struct EnvironmentNameLess {
  bool operator()(const std::wstring& a, const std::wstring& b) const;
};
using EnvironmentVariables = std::map<std::wstring, std::wstring, EnvironmentNameLess>;

// The system's variables (HKLM\SYSTEM\CurrentControlSet\Control\Session
// Manager\Environment) and then the user's (HKCU\Environment) as they are
// stored now, expanded as Explorer expands them for the programs it starts:
// a %NAME% reference takes the value stored for NAME in the same store (in
// whatever order the two are read) or in the system's, from the user's; a
// user's value of a name the system has too takes its place, and a user's
// Path is added to the system's after a ";" (its own %Path% is the
// system's). Only a name that no store defines is taken from this process;
// an unknown one stays as written. A variable whose value cannot be read, or
// would expand beyond the platform's limit for a variable, keeps the value
// this process has (none when it has none).
EnvironmentVariables RegistryEnvironment();

// The process environment that programs started by Trelvix inherit. Once the
// system says that the environment changed, the next launch first takes the
// stored variables as they are now: new and changed ones are set, and those
// gone from the store are removed unless the process has changed them. The
// process's own variables (those the store never had) stay as they are, as
// Explorer keeps its own. What cannot be taken keeps its value (see
// RegistryEnvironment); a store that cannot be read at all changes nothing.
class UserEnvironment {
public:
  UserEnvironment() : applied_(RegistryEnvironment()) {}

  // The settings-change broadcast named "Environment".
  void Changed() { stale_ = true; }
  bool Stale() const { return stale_; }
  // Before a launch: applies the stored variables after a change. Returns,
  // for the user, what could not be taken, said once: empty when all was
  // taken or the same was said the last time. A store that could not be read
  // is read again before the next launch.
  std::wstring RefreshIfChanged();
  // Applies fresh to the process, measured against what was applied before.
  void Apply(const EnvironmentVariables& fresh);

private:
  EnvironmentVariables applied_;
  bool stale_ = false;
  std::wstring said_; // what the last refresh said could not be taken
};

} // namespace trelvix
