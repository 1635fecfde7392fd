#include "ui/dialogs/FolderDialog.h"

#include "ui/dialogs/DialogOwner.h"
#include "ui/forms/PropertySetters.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace trelvix {

namespace {

// Releases a COM object at the end of the scope.
template <class T> struct Released {
  T* object = nullptr;
  ~Released() {
    if (object) object->Release();
  }
  Released() = default;
  Released(const Released&) = delete;
  Released& operator=(const Released&) = delete;
};

HRESULT MakeFileDialog(IFileOpenDialog** dialog) {
  HRESULT result = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IFileOpenDialog, reinterpret_cast<void**>(dialog));
  // The thread keeps the object services: the dialog's own shell calls need them.
  if (result == CO_E_NOTINITIALIZED && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    result = CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileOpenDialog, reinterpret_cast<void**>(dialog));
  return result;
}

// The folder browser selects the start folder once its window is there.
int CALLBACK BrowserStarted(HWND wnd, UINT message, LPARAM, LPARAM start) noexcept {
  if (message == BFFM_INITIALIZED && start) SendMessageW(wnd, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

} // namespace

TFolderDialog::TPick TFolderDialog::ShowFileDialog(HWND owner, const std::wstring& title,
                                                   const std::wstring& start) {
  Released<IFileOpenDialog> dialog;
  if (FAILED(MakeFileDialog(&dialog.object)) || !dialog.object) return {TOutcome::Unavailable};
  FILEOPENDIALOGOPTIONS options = 0;
  dialog.object->GetOptions(&options);
  if (FAILED(dialog.object->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM |
                                       FOS_PATHMUSTEXIST)))
    return {TOutcome::Unavailable};
  if (!title.empty()) dialog.object->SetTitle(title.c_str());
  if (!start.empty()) {
    Released<IShellItem> folder;
    if (SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(&folder.object))))
      dialog.object->SetFolder(folder.object);
  }
  const HRESULT shown = dialog.object->Show(owner);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return {TOutcome::Cancelled};
  if (FAILED(shown)) return {TOutcome::Unavailable};
  Released<IShellItem> chosen;
  if (FAILED(dialog.object->GetResult(&chosen.object)) || !chosen.object)
    return {TOutcome::Cancelled};
  wchar_t* path = nullptr;
  if (FAILED(chosen.object->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
    return {TOutcome::Cancelled};
  TPick pick{TOutcome::Picked, path};
  CoTaskMemFree(path);
  return pick;
}

TFolderDialog::TPick TFolderDialog::ShowFolderBrowser(HWND owner, const std::wstring& title,
                                                      const std::wstring& start) {
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.lpszTitle = title.empty() ? nullptr : title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = &BrowserStarted;
  info.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return {TOutcome::Cancelled};
  wchar_t path[MAX_PATH] = {};
  const bool isPath = SHGetPathFromIDListW(chosen, path) != FALSE;
  CoTaskMemFree(chosen);
  if (!isPath || !path[0]) return {TOutcome::Cancelled};
  return {TOutcome::Picked, path};
}

bool TFolderDialog::Execute() {
  const HWND owner = DialogOwner(*this);
  TPick pick = FileDialogCall(owner, title_, path_);
  if (pick.Outcome == TOutcome::Unavailable) pick = FolderBrowserCall(owner, title_, path_);
  if (pick.Outcome != TOutcome::Picked) return false;
  path_ = pick.Path;
  return true;
}

namespace {
const TPropertyInfo kFolderDialogProperties[] = {
    PropString<&TFolderDialog::SetTitle>(L"Title"),
};
} // namespace

const TPropertyMap& TFolderDialog::ClassProperties() {
  static const TPropertyMap map{&TComponent::ClassProperties(), kFolderDialogProperties};
  return map;
}

} // namespace trelvix
