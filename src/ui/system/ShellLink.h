#pragma once
#include <windows.h>

#include <objidl.h>
#include <shlobj.h>

#include <optional>
#include <string>

namespace trelvix {

// What a shell shortcut (.lnk) points to and the icon it names.
struct ShortcutInfo {
  std::wstring Target; // the target's path; empty for a target that is no file
  // The target's attributes as the shortcut recorded them when it was saved
  // (read without touching the target); 0 when it recorded none.
  DWORD TargetAttributes = 0;
  std::wstring IconFile; // empty when the shortcut names no icon of its own
  int IconIndex = 0;
};

// Reads shell shortcuts through the shell's shortcut object, without
// resolving them (no search for a moved target). One reader serves many
// shortcuts: making the object costs more than reading one. The object is
// made on the first read, and the shell's object services set up for the
// calling thread then if nothing has yet; use on one thread. ReadShortcutFile
// (LinkFile.h) reads most shortcuts without it.
class ShortcutReader {
public:
  // Makes the shell's shortcut object; replaceable so that a test can hand
  // over one of its own.
  using LinkMaker = HRESULT (*)(IShellLinkW** link);
  static HRESULT MakeShellLink(IShellLinkW** link);

  explicit ShortcutReader(LinkMaker makeLink = &MakeShellLink) : makeLink_(makeLink) {}
  ShortcutReader(const ShortcutReader&) = delete;
  ShortcutReader& operator=(const ShortcutReader&) = delete;
  ~ShortcutReader();

  // None when the shortcut at path cannot be read.
  std::optional<ShortcutInfo> Read(const std::wstring& path);

  // Whether this reader set up the thread's object services; they stay
  // until the thread ends them (CoUninitialize).
  bool StartedObjectServices() const { return startedServices_; }

private:
  bool Create();

  LinkMaker makeLink_;
  IShellLinkW* link_ = nullptr;
  IPersistFile* file_ = nullptr;
  bool failed_ = false;
  bool startedServices_ = false;
};

} // namespace trelvix
