/*
 * Moves the launcher's choices and its hotkey between the current user's registry key and the
 * fields of one process-wide object. Each method opens the key through its own TRegistry, with
 * read access to load and full access to save, and returns early when the key does not open. The
 * two saving methods set a field only after its value is written, while LoadHotkey clears its
 * field before it reads. The hotkey has its own pair of methods, so a failure among the other
 * values does not touch it.
 */
#include "app/LauncherSettings.h"

#include "ui/core/Exception.h"
#include "ui/system/Registry.h"

namespace trelvix {

TLauncherSettings LauncherSettings;

namespace {
constexpr wchar_t kAppName[] = L"AppName";
constexpr wchar_t kAppShow[] = L"AppShow";
constexpr wchar_t kAppLaunch[] = L"AppLaunch";
constexpr wchar_t kHotkey[] = L"Hotkey";
} // namespace

void TLauncherSettings::Load() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  // Reading needs no more: a key that policy keeps the user from changing is
  // still the user's settings.
  registry.SetAccess(KEY_READ);
  if (!registry.OpenKey(kLauncherSettingsKey, false)) return;
  AppName = registry.ReadString(kAppName);
  AppShow = registry.ReadString(kAppShow);
  AppLaunch = registry.ReadString(kAppLaunch);
}

void TLauncherSettings::Save(const std::wstring& appName,
                             const std::optional<std::wstring>& appShow,
                             const std::optional<std::wstring>& appLaunch) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  registry.SetAccess(KEY_ALL_ACCESS);
  if (!registry.OpenKey(kLauncherSettingsKey, true)) return;
  // A throw from either way of writing skips the assignment below, so the field does not run ahead
  // of the registry.
  auto write = [&](const wchar_t* name, const std::wstring& value, std::wstring& field) {
    if (WriteValue)
      WriteValue(registry, name, value);
    else
      registry.WriteString(name, value);
    field = value;
  };
  write(kAppName, appName, AppName);
  // A code not given keeps its stored value: with no appShow and appLaunch "2", only AppName and
  // AppLaunch are written.
  if (appShow) write(kAppShow, *appShow, AppShow);
  if (appLaunch) write(kAppLaunch, *appLaunch, AppLaunch);
}

} // namespace trelvix

namespace trelvix {

std::wstring TLauncherSettings::LoadHotkey() {
  // Cleared first, so that every early return below means no hotkey, even after an earlier
  // successful load.
  MenuHotkey.reset();
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  registry.SetAccess(KEY_READ);
  // Settings that cannot be opened give an empty text, so the caller has nothing to report.
  if (!registry.OpenKey(kLauncherSettingsKey, false)) return {};
  std::wstring text;
  try {
    // A failed read becomes text instead of leaving this method, so the caller can go on to load
    // the other settings.
    text = registry.ReadString(kHotkey);
  } catch (const Exception& error) {
    return error.Message() + L"; Trelvix has no hotkey.";
  }
  const HotkeyReading reading = ParseHotkey(text);
  if (!reading.Understood)
    return L"The stored hotkey \"" + text + L"\" names no key; Trelvix has no hotkey.";
  MenuHotkey = reading.Key;
  return {};
}

void TLauncherSettings::SaveHotkey(const std::optional<Hotkey>& hotkey) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  registry.SetAccess(KEY_ALL_ACCESS);
  if (!registry.OpenKey(kLauncherSettingsKey, true)) return;
  // None is converted and written too, so taking the hotkey away replaces the text stored before.
  const std::wstring text = HotkeyText(hotkey);
  if (WriteValue)
    WriteValue(registry, kHotkey, text);
  else
    registry.WriteString(kHotkey, text);
  MenuHotkey = hotkey;
}

} // namespace trelvix
