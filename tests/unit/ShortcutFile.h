#pragma once
// Saves shell shortcuts (.lnk) for test fixtures, the way the shell saves them.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

namespace trelvix::test {

// What a shortcut is saved with; empty fields are left as the shell makes them.
struct ShortcutFields {
  std::wstring Target;
  std::wstring IconFile; // an icon of its own, at IconIndex
  int IconIndex = 0;
  std::wstring Arguments;
  std::wstring WorkingDirectory;
  std::wstring Description;
  // A target that is no file (a Control Panel item, say): its ID list, in
  // place of Target.
  PCIDLIST_ABSOLUTE IdList = nullptr;
  // Whether the link records its target's attributes, as the shell of
  // Windows does when it saves one; Wine's records none (0).
  bool RecordAttributes = true;
};

// Writes the target's attributes into a saved link's header, where Windows'
// shell keeps them.
inline bool RecordTargetAttributes(const std::wstring& link, const std::wstring& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true; // nothing to record
  HANDLE file = CreateFileW(link.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  constexpr LONG kAttributesAt = 24;
  DWORD written = 0;
  const bool ok = SetFilePointer(file, kAttributesAt, nullptr, FILE_BEGIN) == kAttributesAt &&
                  WriteFile(file, &attributes, sizeof(attributes), &written, nullptr) &&
                  written == sizeof(attributes);
  CloseHandle(file);
  return ok;
}

// A shortcut at link saved by the shell's own shortcut object.
inline bool SaveShortcut(const std::wstring& link, const ShortcutFields& fields) {
  const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* shortcut = nullptr;
  IPersistFile* file = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&shortcut));
  if (SUCCEEDED(result))
    result = fields.IdList ? shortcut->SetIDList(fields.IdList)
                           : shortcut->SetPath(fields.Target.c_str());
  if (SUCCEEDED(result) && !fields.IconFile.empty())
    result = shortcut->SetIconLocation(fields.IconFile.c_str(), fields.IconIndex);
  if (SUCCEEDED(result) && !fields.Arguments.empty())
    result = shortcut->SetArguments(fields.Arguments.c_str());
  if (SUCCEEDED(result) && !fields.WorkingDirectory.empty())
    result = shortcut->SetWorkingDirectory(fields.WorkingDirectory.c_str());
  if (SUCCEEDED(result) && !fields.Description.empty())
    result = shortcut->SetDescription(fields.Description.c_str());
  if (SUCCEEDED(result))
    result = shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) result = file->Save(link.c_str(), TRUE);
  if (file) file->Release();
  if (shortcut) shortcut->Release();
  if (SUCCEEDED(initialized)) CoUninitialize();
  return SUCCEEDED(result) &&
         (!fields.RecordAttributes || fields.IdList || RecordTargetAttributes(link, fields.Target));
}

// A shortcut at link to target; with iconFile, naming that icon of its own.
inline bool SaveShortcut(const std::wstring& link, const std::wstring& target,
                         const std::wstring& iconFile = {}, int iconIndex = 0) {
  ShortcutFields fields;
  fields.Target = target;
  fields.IconFile = iconFile;
  fields.IconIndex = iconIndex;
  return SaveShortcut(link, fields);
}

} // namespace trelvix::test
