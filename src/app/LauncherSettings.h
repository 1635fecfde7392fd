#pragma once
#include "app/Hotkey.h"
#include "app/ListedFolder.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

class TRegistry;

// The three choices that decide what a tray click starts and how. Codes are
// compared as whole strings: AppShow "0" normal, "1" maximized, "2"
// minimized; AppLaunch "1" single click, "2" double click. Anything else
// means that no choice was made.
//
// Stored as REG_SZ values of the same names under
// HKEY_CURRENT_USER\Software\Quorvane\Trelvix.
class TLauncherSettings {
public:
  std::wstring AppName;
  std::wstring AppShow;
  std::wstring AppLaunch;
  // The key that opens the Desktop menu from anywhere; none by default, so
  // that nothing is taken from the user unasked. Stored as readable text
  // (see HotkeyText) in the REG_SZ value "Hotkey" beside the three above.
  std::optional<Hotkey> MenuHotkey;

  // Reads the three values in order, each field set as soon as its value is
  // read. A key that cannot be opened leaves the fields as they are; a value
  // of a non-string type raises "Invalid data type for '%s'" and leaves the
  // fields after it as they are.
  void Load();
  // Stores AppName, then each code that is given, each field set right after
  // its value is written. A key that cannot be opened or created stores and
  // changes nothing; a refused write raises "Failed to set data for '%s'",
  // leaving that value and those after it unstored and their fields as they
  // are.
  void Save(const std::wstring& appName, const std::optional<std::wstring>& appShow = std::nullopt,
            const std::optional<std::wstring>& appLaunch = std::nullopt);

  // Reads "Hotkey" on its own, whatever became of the others. A value of
  // another type, or text that names no hotkey, means none; the returned text
  // then says so, for one report (empty when all is well).
  std::wstring LoadHotkey();
  // Stores the hotkey as text and sets the field; a refused write raises
  // "Failed to set data for 'Hotkey'" and leaves the field as it was.
  void SaveHotkey(const std::optional<Hotkey>& hotkey);

  // The folders the tray menu lists after the Desktop's entries, in their
  // order, and whether it shows the Desktop's entries at all. Stored in the
  // subkey "Folders", one value per folder named by its place ("1", "2",
  // ...), REG_SZ or REG_EXPAND_SZ, references expanded in both; and in the
  // value "ShowDesktop", "1" or "0" ("1" when missing).
  std::vector<ListedFolder> Folders;
  bool ShowDesktop = true;

  // Reads the folders and ShowDesktop on their own, whatever became of the
  // other values. What cannot be taken (a value of another type, a name that
  // is no place, a gap in the places, an empty path, a folder listed twice,
  // a ShowDesktop other than "1" or "0") is skipped and named in the
  // returned text, for one report (empty when all is well); nothing stored
  // is changed.
  std::wstring LoadFolders();
  // Stores the folders as the places 1 to N (each as it was stored, a new
  // one as REG_SZ), removes the places after them, stores ShowDesktop and
  // sets the fields. A refused write raises "Failed to set data for '%s'"
  // and leaves the fields as they were.
  void SaveFolders(const std::vector<ListedFolder>& folders, bool showDesktop);

  // Writes one value of the open key; tests replace it to make a write fail
  // part way through a save.
  std::function<void(TRegistry& registry, const std::wstring& name, const std::wstring& value)>
      WriteValue;
};

inline constexpr wchar_t kLauncherSettingsKey[] = L"Software\\Quorvane\\Trelvix";
inline constexpr wchar_t kListedFoldersKey[] = L"Software\\Quorvane\\Trelvix\\Folders";

// The settings of this process: loaded once by the main form's FormCreate,
// stored by the options dialog, released when the process ends.
extern TLauncherSettings LauncherSettings;

} // namespace trelvix
