#include "ui/system/ShellLink.h"

#include "ui/system/Environment.h"

#include <objbase.h>

namespace trelvix {

ShortcutReader::~ShortcutReader() {
  if (file_) file_->Release();
  if (link_) link_->Release();
}

HRESULT ShortcutReader::MakeShellLink(IShellLinkW** link) {
  return CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                          reinterpret_cast<void**>(link));
}

bool ShortcutReader::Create() {
  if (link_ || failed_) return link_ != nullptr;
  HRESULT result = makeLink_(&link_);
  // The thread keeps the object services until it ends: the shell's own
  // calls on this thread need them as well.
  if (result == CO_E_NOTINITIALIZED && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    startedServices_ = true;
    result = makeLink_(&link_);
  }
  if (SUCCEEDED(result) && link_)
    result = link_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file_));
  failed_ = FAILED(result) || !link_ || !file_;
  // A shortcut object without a file interface cannot read: none is kept,
  // so that no later call goes through a missing interface.
  if (failed_) {
    if (file_) file_->Release();
    if (link_) link_->Release();
    file_ = nullptr;
    link_ = nullptr;
  }
  return !failed_;
}

std::optional<ShortcutInfo> ShortcutReader::Read(const std::wstring& path) {
  if (!Create() || FAILED(file_->Load(path.c_str(), STGM_READ))) return std::nullopt;
  ShortcutInfo info;
  wchar_t buffer[MAX_PATH] = {};
  WIN32_FIND_DATAW recorded{};
  if (link_->GetPath(buffer, MAX_PATH, &recorded, 0) == S_OK) {
    info.Target = buffer;
    info.TargetAttributes = recorded.dwFileAttributes;
  }
  buffer[0] = L'\0';
  int index = 0;
  if (SUCCEEDED(link_->GetIconLocation(buffer, MAX_PATH, &index)) && buffer[0]) {
    info.IconFile = ExpandEnvironment(buffer);
    info.IconIndex = index;
  }
  return info;
}

} // namespace trelvix
