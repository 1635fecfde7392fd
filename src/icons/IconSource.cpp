#include "icons/IconSource.h"

#include "ui/system/Registry.h"
#include "ui/system/ShellLink.h"

#include <algorithm>

namespace trelvix {

namespace {

// Every file of these types carries its own icon (or, for shortcuts, its
// target's), whatever the registry says about the type.
constexpr std::wstring_view kOwnIconTypes[] = {L".exe", L".lnk", L".ico", L".cur",
                                               L".ani", L".scr", L".pif", L".cpl"};
// ...and these hold it themselves, as their first icon.
constexpr std::wstring_view kIconFileTypes[] = {L".exe", L".ico", L".cur",
                                                L".ani", L".scr", L".cpl"};
constexpr std::wstring_view kShortcutType = L".lnk";
// A folder with the read-only or system attribute may name an icon of its
// own in this file.
constexpr wchar_t kFolderSettings[] = L"\\desktop.ini";
constexpr DWORD kCustomisedFolder = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM;
// The program a user chose for a type, over the one the type names.
constexpr wchar_t kUserChoiceKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";
// What the shell is asked about for the picture every plain folder shares,
// and for a type's placeholder: names only, no file is opened.
constexpr wchar_t kAnyFolder[] = L"folder";
constexpr wchar_t kAnyFile[] = L"file";

std::wstring LowerCase(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring StampText(ULONGLONG size, ULONGLONG lastWrite, DWORD attributes) {
  return std::to_wstring(size) + L"/" + std::to_wstring(lastWrite) + L"/" +
         std::to_wstring(attributes);
}

ULONGLONG Combined(DWORD high, DWORD low) { return static_cast<ULONGLONG>(high) << 32 | low; }

// A file as it is now, for telling whether it changed.
struct FileState {
  bool Exists = false;
  DWORD Attributes = 0;
  ULONGLONG Size = 0;
  ULONGLONG LastWrite = 0;

  static FileState Of(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
    return {true, data.dwFileAttributes, Combined(data.nFileSizeHigh, data.nFileSizeLow),
            Combined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
  }
  std::wstring Stamp() const { return Exists ? StampText(Size, LastWrite, Attributes) : L"none"; }
};

bool HasIconHandler(const std::wstring& key) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  registry.SetAccess(KEY_READ);
  return registry.OpenKey(key + L"\\ShellEx\\IconHandler", false);
}

template <size_t N> bool IsOneOf(const std::wstring& type, const std::wstring_view (&types)[N]) {
  return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// A folder named "name.{class identifier}": the shell shows it with that
// class's icon.
bool NamesAClass(std::wstring_view name) {
  const size_t open = name.rfind(L".{");
  return open != std::wstring_view::npos && name.size() > open + 3 && name.back() == L'}';
}

// A drive's or a share's root ("C:\", "\\server\share"): the shell shows the
// drive's or the share's icon, not a folder's.
bool IsRoot(std::wstring_view path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.remove_suffix(1);
  if (path.size() == 2 && path[1] == L':') return true;
  if (!path.starts_with(L"\\\\")) return false;
  path.remove_prefix(2);
  const size_t server = path.find(L'\\');
  return server != std::wstring_view::npos && server > 0 && server + 1 < path.size() &&
         path.find(L'\\', server + 1) == std::wstring_view::npos;
}

IconSource OwnIcon(const std::wstring& path, const std::wstring& stamp) {
  return {L"own|" + path + L"|" + stamp, IconSource::Lookup::Path, path};
}

} // namespace

std::wstring TypeOf(std::wstring_view name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring_view::npos ? std::wstring()
                                        : LowerCase(std::wstring(name.substr(dot)));
}

bool IsCustomisedFolder(DWORD attributes) { return (attributes & kCustomisedFolder) != 0; }

std::wstring FolderSettingsState(const std::wstring& folder) {
  return FileState::Of(folder + kFolderSettings).Stamp();
}

IconSource IconSources::OfFolderPath(const std::wstring& path) {
  return {std::wstring(kFolderPathKey) + path, IconSource::Lookup::Path, path};
}

IconSource IconSources::Of(const std::wstring& path, const std::wstring& name, DWORD attributes,
                           ULONGLONG size, ULONGLONG lastWrite,
                           const std::wstring& folderSettings) {
  return Resolved(path, name, attributes, size, lastWrite, true, &folderSettings);
}

IconSource IconSources::Resolved(const std::wstring& path, const std::wstring& name,
                                 DWORD attributes, ULONGLONG size, ULONGLONG lastWrite,
                                 bool followShortcut, const std::wstring* folderSettings) {
  const std::wstring stamp = StampText(size, lastWrite, attributes);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (IsCustomisedFolder(attributes))
      return {L"own|" + path + L"|" + stamp + L"|" +
                  (folderSettings ? *folderSettings : FolderSettingsState(path)),
              IconSource::Lookup::Path, path};
    // Only a plain folder shows the picture all of them share, looked up by
    // attributes alone so that no folder's own icon can stand for the rest.
    if (NamesAClass(name) || IsRoot(path)) return OwnIcon(path, stamp);
    return {FolderKey(), IconSource::Lookup::Kind, kAnyFolder, FILE_ATTRIBUTE_DIRECTORY};
  }
  const std::wstring type = TypeOf(name);
  if (followShortcut && type == kShortcutType)
    return {L"lnk|" + path + L"|" + stamp, IconSource::Lookup::Shortcut, path};
  const TypeDescription& description = Describe(type);
  if (description.OwnIcons) {
    IconSource source = OwnIcon(path, stamp);
    if (description.IconInFile) source.IconFile = path;
    return source;
  }
  return {description.Key, IconSource::Lookup::Path, path};
}

IconSource IconSources::OfShortcut(const std::wstring& path, const IconSource& shortcut,
                                   const std::optional<ShortcutInfo>& info) {
  if (info && !info->IconFile.empty())
    return {L"at|" + info->IconFile + L"|" + std::to_wstring(info->IconIndex) + L"|" +
                FileState::Of(info->IconFile).Stamp(),
            IconSource::Lookup::Path,
            path,
            0,
            info->IconFile,
            info->IconIndex};
  if (info && !info->Target.empty()) {
    const FileState target = FileState::Of(info->Target);
    if (target.Exists)
      return Resolved(info->Target, FileNameOf(info->Target), target.Attributes, target.Size,
                      target.LastWrite, false, nullptr);
  }
  // Not readable, or no file behind it: the shell's view of the shortcut itself.
  return {L"own|" + shortcut.Key.substr(4), IconSource::Lookup::Path, path};
}

std::optional<IconSource> IconSources::PlaceholderOf(const std::wstring& name, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  const std::wstring type = TypeOf(name);
  if (type != kShortcutType && !Describe(type).OwnIcons) return std::nullopt;
  return IconSource{L"kind|" + type, IconSource::Lookup::Kind, kAnyFile + type,
                    FILE_ATTRIBUTE_NORMAL};
}

const IconSources::TypeDescription& IconSources::Describe(const std::wstring& type) {
  if (auto known = types_.find(type); known != types_.end()) return known->second;
  TypeDescription description;
  if (IsOneOf(type, kOwnIconTypes)) {
    description = {true, IsOneOf(type, kIconFileTypes), {}};
  } else if (type.empty()) {
    description = {false, false, L"type|"};
  } else {
    std::wstring program =
        ReadRegistryText(HKEY_CURRENT_USER, kUserChoiceKey + type + L"\\UserChoice", L"ProgId");
    if (program.empty()) program = ReadRegistryText(HKEY_CLASSES_ROOT, type, L"");
    std::wstring defaultIcon;
    if (!program.empty())
      defaultIcon = ReadRegistryText(HKEY_CLASSES_ROOT, program + L"\\DefaultIcon", L"");
    if (defaultIcon.empty())
      defaultIcon = ReadRegistryText(HKEY_CLASSES_ROOT, type + L"\\DefaultIcon", L"");
    // "%1" stands for the file itself: every file shows its own icon.
    if (defaultIcon == L"%1" || defaultIcon == L"\"%1\"") {
      description = {true, true, {}};
    } else if (defaultIcon.find(L"%1") != std::wstring::npos ||
               (!program.empty() && HasIconHandler(program)) || HasIconHandler(type) ||
               HasIconHandler(L"SystemFileAssociations\\" + type)) {
      description = {true, false, {}};
    } else {
      const std::wstring command =
          program.empty()
              ? std::wstring()
              : ReadRegistryText(HKEY_CLASSES_ROOT, program + L"\\shell\\open\\command", L"");
      description = {false, false,
                     L"type|" + type + L"|" + program + L"|" + defaultIcon + L"|" + command};
    }
  }
  return types_.emplace(type, std::move(description)).first->second;
}

const std::wstring& IconSources::FolderKey() {
  if (folderKey_.empty())
    folderKey_ = L"folder|" + ReadRegistryText(HKEY_CLASSES_ROOT, L"Folder\\DefaultIcon", L"") +
                 L"|" + ReadRegistryText(HKEY_CLASSES_ROOT, L"Directory\\DefaultIcon", L"");
  return folderKey_;
}

} // namespace trelvix
