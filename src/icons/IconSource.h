#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace trelvix {

struct ShortcutInfo;

// Where the picture of a Desktop entry, a shortcut's target or a type comes
// from, and the key it is kept under: the same key always means the same
// picture, in this process and in the icon cache of the next one.
struct IconSource {
  enum class Lookup {
    Path,     // the shell's icon of Path (after IconFile, when that is set)
    Kind,     // the shell's icon for any file named like Path with Attributes,
              // without touching a file (plain folders, a type's placeholder)
    Shortcut, // read the shortcut at Path first: reading it may touch the network
  };
  std::wstring Key;
  Lookup How = Lookup::Path;
  std::wstring Path;
  DWORD Attributes = 0;
  std::wstring IconFile; // when set: the icon at IconIndex in this file, before asking the shell
  int IconIndex = 0;
};

// The keys of folders' own pictures looked up by path alone begin so.
inline constexpr std::wstring_view kFolderPathKey = L"dir|";

// The type of a file name: its extension in lower case with its ".", or empty.
std::wstring TypeOf(std::wstring_view name);

// Whether a folder with these attributes may have settings of its own (an
// icon named in its desktop.ini): the read-only or system attribute.
bool IsCustomisedFolder(DWORD attributes);
// The state of the desktop.ini of a customised folder (its full path), as
// its picture's key holds it. Touches the file system: found by whatever
// lists the folder's parent, off the thread that shows menus.
std::wstring FolderSettingsState(const std::wstring& folder);

// Works out sources from what a listing gives, without touching a file
// (only the registry's descriptions of types); a shortcut's target's is
// worked out from the file system. Keeps each type's description for its life.
class IconSources {
public:
  // A shortcut is not read here: it gets a source of Lookup::Shortcut.
  // folderSettings: for a customised folder, the state of its desktop.ini
  // as the listing found it (FolderSettingsState).
  IconSource Of(const std::wstring& path, const std::wstring& name, DWORD attributes,
                ULONGLONG size, ULONGLONG lastWrite, const std::wstring& folderSettings = {});
  // A folder known by its path alone (a listed folder: nothing of it is read
  // before its own picture is looked up, on the worker's thread): its own
  // icon, customised or not, looked up by path once in each process.
  static IconSource OfFolderPath(const std::wstring& path);
  // The source of what a shortcut read from path (with its stamp) shows.
  IconSource OfShortcut(const std::wstring& path, const IconSource& shortcut,
                        const std::optional<ShortcutInfo>& info);
  // The picture to show until an entry's own is found: its type's, whose
  // source this is; none for types that share one picture anyway.
  std::optional<IconSource> PlaceholderOf(const std::wstring& name, DWORD attributes);

private:
  struct TypeDescription {
    bool OwnIcons = false;   // each file has an icon of its own
    bool IconInFile = false; // which is the first icon the file holds
    std::wstring Key;        // otherwise: names the type's icon; changes with its description
  };
  // folderSettings: none to read a customised folder's desktop.ini now.
  IconSource Resolved(const std::wstring& path, const std::wstring& name, DWORD attributes,
                      ULONGLONG size, ULONGLONG lastWrite, bool followShortcut,
                      const std::wstring* folderSettings);
  const TypeDescription& Describe(const std::wstring& type);
  const std::wstring& FolderKey();

  std::unordered_map<std::wstring, TypeDescription> types_;
  std::wstring folderKey_;
};

} // namespace trelvix
