#include "app/DesktopIcons.h"

#include "ui/graphics/IconFileReader.h"
#include "ui/graphics/IconRenderer.h"
#include "ui/system/AssociatedIcon.h"
#include "ui/system/Registry.h"

#include <algorithm>
#include <string_view>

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
constexpr wchar_t kGenericKey[] = L"generic";

std::wstring LowerCase(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The type of a file name: its extension in lower case with its ".", or empty.
std::wstring TypeOf(std::wstring_view name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring_view::npos ? std::wstring()
                                        : LowerCase(std::wstring(name.substr(dot)));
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

// What the registry says about the icons of a file type.
struct TypeDescription {
  bool OwnIcons = false;   // each file has an icon of its own
  bool IconInFile = false; // which is the first icon the file holds
  std::wstring Key;        // otherwise: names the type's icon; changes with its description
};

TypeDescription DescribeType(const std::wstring& type) {
  if (IsOneOf(type, kOwnIconTypes)) return {true, IsOneOf(type, kIconFileTypes), {}};
  if (type.empty()) return {false, false, L"type|"};
  std::wstring program =
      ReadRegistryText(HKEY_CURRENT_USER, kUserChoiceKey + type + L"\\UserChoice", L"ProgId");
  if (program.empty()) program = ReadRegistryText(HKEY_CLASSES_ROOT, type, L"");
  std::wstring defaultIcon;
  if (!program.empty())
    defaultIcon = ReadRegistryText(HKEY_CLASSES_ROOT, program + L"\\DefaultIcon", L"");
  if (defaultIcon.empty())
    defaultIcon = ReadRegistryText(HKEY_CLASSES_ROOT, type + L"\\DefaultIcon", L"");
  // "%1" stands for the file itself: every file shows its own icon.
  if (defaultIcon == L"%1" || defaultIcon == L"\"%1\"") return {true, true, {}};
  if (defaultIcon.find(L"%1") != std::wstring::npos) return {true, false, {}};
  if ((!program.empty() && HasIconHandler(program)) || HasIconHandler(type) ||
      HasIconHandler(L"SystemFileAssociations\\" + type))
    return {true, false, {}};
  const std::wstring command =
      program.empty()
          ? std::wstring()
          : ReadRegistryText(HKEY_CLASSES_ROOT, program + L"\\shell\\open\\command", L"");
  return {false, false, L"type|" + type + L"|" + program + L"|" + defaultIcon + L"|" + command};
}

// Where the icon of an entry comes from.
struct IconSource {
  std::wstring Key;      // the same key always means the same picture
  std::wstring Path;     // what to ask the shell about
  std::wstring IconFile; // when set: the icon at IconIndex in this file, before asking the shell
  int IconIndex = 0;
};

using Picture = std::shared_ptr<const IconPicture>;

// One call's work: sources, lookups, and what is kept for the next call.
class PictureFinder {
public:
  PictureFinder(const DesktopIcons::PictureMap& previousPictures,
                const DesktopIcons::ShortcutMap& previousShortcuts, int width, int height,
                const IconLookup& iconOf)
      : previousPictures_(previousPictures), previousShortcuts_(previousShortcuts), width_(width),
        height_(height), iconOf_(iconOf) {}

  Picture PictureOf(const DesktopEntry& entry) {
    return Find(
        SourceOf(entry.Path(), entry.Name, entry.Attributes, entry.Size, entry.LastWrite, true));
  }

  DesktopIcons::PictureMap Pictures;
  DesktopIcons::ShortcutMap Shortcuts;

private:
  IconSource SourceOf(const std::wstring& path, const std::wstring& name, DWORD attributes,
                      ULONGLONG size, ULONGLONG lastWrite, bool followShortcut) {
    const std::wstring stamp = StampText(size, lastWrite, attributes);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (attributes & kCustomisedFolder)
        return {L"own|" + path + L"|" + stamp + L"|" +
                    FileState::Of(path + kFolderSettings).Stamp(),
                path};
      return {FolderKey(), path};
    }
    const std::wstring type = TypeOf(name);
    if (followShortcut && type == kShortcutType) return ShortcutSource(path, stamp);
    const TypeDescription& description = Describe(type);
    if (description.OwnIcons)
      return {L"own|" + path + L"|" + stamp, path, description.IconInFile ? path : std::wstring()};
    return {description.Key, path};
  }

  IconSource ShortcutSource(const std::wstring& path, const std::wstring& stamp) {
    const std::optional<ShortcutInfo>& shortcut = Shortcut(path + L"|" + stamp, path);
    if (shortcut && !shortcut->IconFile.empty())
      return {L"at|" + shortcut->IconFile + L"|" + std::to_wstring(shortcut->IconIndex) + L"|" +
                  FileState::Of(shortcut->IconFile).Stamp(),
              path, shortcut->IconFile, shortcut->IconIndex};
    if (shortcut && !shortcut->Target.empty()) {
      const FileState target = FileState::Of(shortcut->Target);
      if (target.Exists)
        return SourceOf(shortcut->Target, FileNameOf(shortcut->Target), target.Attributes,
                        target.Size, target.LastWrite, false);
    }
    // Not readable, or no file behind it: the shell's view of the shortcut itself.
    return {L"own|" + path + L"|" + stamp, path};
  }

  const std::optional<ShortcutInfo>& Shortcut(const std::wstring& key, const std::wstring& path) {
    if (auto kept = Shortcuts.find(key); kept != Shortcuts.end()) return kept->second;
    if (auto earlier = previousShortcuts_.find(key); earlier != previousShortcuts_.end())
      return Shortcuts.emplace(key, earlier->second).first->second;
    return Shortcuts.emplace(key, shortcutReader_.Read(path)).first->second;
  }

  const TypeDescription& Describe(const std::wstring& type) {
    if (auto known = types_.find(type); known != types_.end()) return known->second;
    return types_.emplace(type, DescribeType(type)).first->second;
  }

  const std::wstring& FolderKey() {
    if (folderKey_.empty())
      folderKey_ = L"folder|" + ReadRegistryText(HKEY_CLASSES_ROOT, L"Folder\\DefaultIcon", L"") +
                   L"|" + ReadRegistryText(HKEY_CLASSES_ROOT, L"Directory\\DefaultIcon", L"");
    return folderKey_;
  }

  Picture Find(const IconSource& source) {
    if (Picture kept = Kept(source.Key)) return kept;
    UniqueHIcon icon;
    if (!source.IconFile.empty()) {
      // Read straight from the file where it can be: no icon object to make.
      if (std::optional<IconPicture> read =
              ReadIconPicture(source.IconFile, source.IconIndex, width_, height_))
        return Keep(source.Key, std::make_shared<const IconPicture>(std::move(*read)));
      icon = IconAt(source.IconFile, source.IconIndex);
    }
    if (!icon) icon = iconOf_(source.Path);
    if (!icon) return Keep(source.Key, Generic());
    return Keep(source.Key, std::make_shared<const IconPicture>(Renderer().Render(icon.get())));
  }

  // Entries without an icon share the generic one's picture.
  Picture Generic() {
    if (Picture generic = Kept(kGenericKey)) return generic;
    UniqueHIcon icon = GenericIcon();
    return Keep(kGenericKey, std::make_shared<const IconPicture>(Renderer().Render(icon.get())));
  }

  Picture Kept(const std::wstring& key) {
    if (auto kept = Pictures.find(key); kept != Pictures.end()) return kept->second;
    if (auto earlier = previousPictures_.find(key); earlier != previousPictures_.end())
      return Keep(key, earlier->second);
    return nullptr;
  }

  Picture Keep(const std::wstring& key, Picture picture) {
    Pictures.insert_or_assign(key, picture);
    return picture;
  }

  IconRenderer& Renderer() {
    if (!renderer_) renderer_ = std::make_unique<IconRenderer>(width_, height_);
    return *renderer_;
  }

  const DesktopIcons::PictureMap& previousPictures_;
  const DesktopIcons::ShortcutMap& previousShortcuts_;
  int width_;
  int height_;
  const IconLookup& iconOf_;
  std::unordered_map<std::wstring, TypeDescription> types_;
  std::wstring folderKey_;
  std::unique_ptr<IconRenderer> renderer_;
  ShortcutReader shortcutReader_;
};

} // namespace

std::vector<Picture> DesktopIcons::PicturesFor(const std::vector<DesktopEntry>& entries, int width,
                                               int height, const IconLookup& iconOf) {
  if (width != width_ || height != height_) {
    pictures_.clear();
    width_ = width;
    height_ = height;
  }
  PictureFinder finder(pictures_, shortcuts_, width, height, iconOf);
  std::vector<Picture> pictures;
  pictures.reserve(entries.size());
  for (const DesktopEntry& entry : entries) pictures.push_back(finder.PictureOf(entry));
  // Only what this Desktop uses is kept: memory stays flat however often it changes.
  pictures_ = std::move(finder.Pictures);
  shortcuts_ = std::move(finder.Shortcuts);
  return pictures;
}

} // namespace trelvix
