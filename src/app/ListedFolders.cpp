#include "app/LauncherSettings.h"
#include "app/ListedFolder.h"

#include "ui/core/Exception.h"
#include "ui/system/Environment.h"
#include "ui/system/Registry.h"

#include <windows.h>

#include <algorithm>
#include <map>

namespace trelvix {

namespace {

constexpr wchar_t kShowDesktop[] = L"ShowDesktop";
constexpr wchar_t kFoldersSubkey[] = L"Folders";
// More places than anyone lists; a larger number is taken for a stray name.
constexpr unsigned long kMostPlaces = 100000;

// The place a value's name stands for: "1", "2", ... without leading zeros;
// 0 for any other name.
unsigned long PlaceOf(const std::wstring& name) {
  if (name.empty() || name.size() > 6 || name[0] == L'0') return 0;
  unsigned long place = 0;
  for (wchar_t c : name) {
    if (c < L'0' || c > L'9') return 0;
    place = place * 10 + (c - L'0');
  }
  return place <= kMostPlaces ? place : 0;
}

std::wstring Quoted(const std::wstring& name) {
  return L"'" + std::wstring(kFoldersSubkey) + L"\\" + name + L"'";
}

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

} // namespace

bool SameFolderPath(const std::wstring& a, const std::wstring& b) {
  const std::wstring left = WithoutTrailingSeparators(a);
  const std::wstring right = WithoutTrailingSeparators(b);
  return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                              static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

std::wstring TLauncherSettings::LoadFolders() {
  Folders.clear();
  ShowDesktop = true;
  std::vector<std::wstring> skipped;
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  registry.SetAccess(KEY_READ);
  if (registry.OpenKey(kLauncherSettingsKey, false) && registry.ValueExists(kShowDesktop)) {
    std::wstring text;
    try {
      text = registry.ReadString(kShowDesktop);
    } catch (const Exception&) {
      skipped.push_back(L"'ShowDesktop' is not text");
    }
    if (text == L"0")
      ShowDesktop = false;
    else if (text != L"1" && skipped.empty())
      skipped.push_back(L"'ShowDesktop' is \"" + text + L"\", neither \"1\" nor \"0\"");
  }

  if (registry.OpenKey(kListedFoldersKey, false)) {
    std::map<unsigned long, std::wstring> places;
    std::vector<std::wstring> names = registry.ValueNames();
    std::sort(names.begin(), names.end()); // stray names in one order, whatever the registry's
    for (const std::wstring& name : names) {
      if (const unsigned long place = PlaceOf(name))
        places.emplace(place, name);
      else
        skipped.push_back(Quoted(name) + L" is not a place (1, 2, ...)");
    }
    std::vector<std::wstring> placeOf; // per folder taken, its value's name
    unsigned long next = 1;
    for (const auto& [place, name] : places) {
      if (place > next)
        skipped.push_back(place == next + 1
                              ? L"there is no " + Quoted(std::to_wstring(next))
                              : L"there are no " + Quoted(std::to_wstring(next)) + L" to " +
                                    Quoted(std::to_wstring(place - 1)));
      next = place + 1;
      const std::optional<DWORD> type = registry.ValueType(name);
      std::wstring text;
      try {
        text = registry.ReadString(name);
      } catch (const Exception&) {
        skipped.push_back(Quoted(name) + L" is not text");
        continue;
      }
      const std::wstring path = ExpandEnvironment(text);
      if (path.empty()) {
        skipped.push_back(Quoted(name) + L" is empty");
        continue;
      }
      const auto same = std::find_if(Folders.begin(), Folders.end(), [&](const ListedFolder& f) {
        return SameFolderPath(f.Path, path);
      });
      if (same != Folders.end()) {
        skipped.push_back(Quoted(name) + L" repeats " + Quoted(placeOf[same - Folders.begin()]));
        continue;
      }
      placeOf.push_back(name);
      Folders.push_back({path, text, type == REG_EXPAND_SZ});
    }
  }

  if (skipped.empty()) return {};
  std::wstring report = L"Some listed folders were skipped: ";
  for (size_t index = 0; index < skipped.size(); ++index)
    report += (index ? L"; " : L"") + skipped[index];
  return report + L".";
}

void TLauncherSettings::SaveFolders(const std::vector<ListedFolder>& folders, bool showDesktop) {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  registry.SetAccess(KEY_ALL_ACCESS);
  auto write = [&](const std::wstring& name, const std::wstring& value, DWORD type) {
    if (WriteValue)
      WriteValue(registry, name, value);
    else
      registry.WriteString(name, value, type);
  };
  if (!registry.OpenKey(kListedFoldersKey, true)) return;
  for (size_t index = 0; index < folders.size(); ++index)
    write(std::to_wstring(index + 1), folders[index].Stored,
          folders[index].Expandable ? REG_EXPAND_SZ : REG_SZ);
  // The places after the last one go, whatever they held; other names stay.
  for (const std::wstring& name : registry.ValueNames())
    if (PlaceOf(name) > folders.size()) registry.DeleteValue(name);
  if (!registry.OpenKey(kLauncherSettingsKey, true)) return;
  write(kShowDesktop, showDesktop ? L"1" : L"0", REG_SZ);
  Folders = folders;
  ShowDesktop = showDesktop;
}

} // namespace trelvix
