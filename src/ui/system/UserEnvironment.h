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
// plain values first, then expandable ones with %NAME% references to what is
// known so far (else to this process's variables); a user's Path is added to
// the system's after a ";". A value that expands beyond the platform's limit
// for a variable is left out.
EnvironmentVariables RegistryEnvironment();

// The process environment that programs started by Trelvix inherit. Once the
// system says that the environment changed, the next launch first takes the
// stored variables as they are now: new and changed ones are set, and those
// gone from the store are removed unless the process has changed them. The
// process's own variables (those the store never had) stay as they are, as
// Explorer keeps its own.
class UserEnvironment {
public:
  UserEnvironment() : applied_(RegistryEnvironment()) {}

  // The settings-change broadcast named "Environment".
  void Changed() { stale_ = true; }
  bool Stale() const { return stale_; }
  // Before a launch: applies the stored variables after a change.
  void RefreshIfChanged();
  // Applies fresh to the process, measured against what was applied before.
  void Apply(const EnvironmentVariables& fresh);

private:
  EnvironmentVariables applied_;
  bool stale_ = false;
};

} // namespace trelvix
