#include "folders/ShellContextMenu.h"

#include "ui/core/Handles.h"

#include <objbase.h>

#include <memory>

namespace trelvix {

namespace {

// The shell's commands are numbered from here up to kLastCommand; 0 is
// "nothing chosen".
constexpr UINT kFirstCommand = 1;
constexpr UINT kLastCommand = 0x7FFF;

struct ComRelease {
  void operator()(IUnknown* object) const {
    if (object) object->Release();
  }
};
template <class T> using ComPtr = std::unique_ptr<T, ComRelease>;

struct PidlFree {
  void operator()(ITEMIDLIST* pidl) const { CoTaskMemFree(pidl); }
};

// Clears the pointers the owner's messages are handed to, on every way out.
struct ShownMenu {
  IContextMenu2*& Menu2;
  IContextMenu3*& Menu3;
  ~ShownMenu() {
    if (Menu2) Menu2->Release();
    if (Menu3) Menu3->Release();
    Menu2 = nullptr;
    Menu3 = nullptr;
  }
};

ComPtr<IContextMenu> ContextMenuOf(HWND owner, const std::wstring& path) {
  ITEMIDLIST* parsed = nullptr;
  HRESULT result = SHParseDisplayName(path.c_str(), nullptr, &parsed, 0, nullptr);
  // The shell's services on this thread are set up by whoever first needs them.
  if (result == CO_E_NOTINITIALIZED && SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    result = SHParseDisplayName(path.c_str(), nullptr, &parsed, 0, nullptr);
  if (FAILED(result) || !parsed) return nullptr;
  std::unique_ptr<ITEMIDLIST, PidlFree> pidl(parsed);
  IShellFolder* parent = nullptr;
  LPCITEMIDLIST child = nullptr;
  if (FAILED(
          SHBindToParent(pidl.get(), IID_IShellFolder, reinterpret_cast<void**>(&parent), &child)))
    return nullptr;
  ComPtr<IShellFolder> folder(parent);
  IContextMenu* menu = nullptr;
  if (FAILED(folder->GetUIObjectOf(owner, 1, &child, IID_IContextMenu, nullptr,
                                   reinterpret_cast<void**>(&menu))))
    return nullptr;
  return ComPtr<IContextMenu>(menu);
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

} // namespace

bool ShellContextMenu::Show(HWND owner, const std::wstring& path, POINT at) {
  if (menu2_) return false; // one at a time
  chosen_ = nullptr;
  ComPtr<IContextMenu> menu = ContextMenuOf(owner, path);
  if (!menu) return false;
  UniqueHMenu popup(CreatePopupMenu());
  if (!popup ||
      FAILED(menu->QueryContextMenu(popup.get(), 0, kFirstCommand, kLastCommand, CMF_NORMAL)))
    return false;
  ShownMenu shown{menu2_, menu3_};
  menu->QueryInterface(IID_IContextMenu3, reinterpret_cast<void**>(&menu3_));
  menu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&menu2_));
  // Opened from inside the Desktop menu's loop: a nested loop of its own.
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      popup.get(), TPM_RETURNCMD | TPM_RECURSE | TPM_RIGHTBUTTON, at.x, at.y, owner, nullptr));
  if (chosen < kFirstCommand) return true;
  // Kept alive with the menu object until the command has run.
  std::shared_ptr<IContextMenu> kept(menu.release(), ComRelease());
  chosen_ = [kept, owner, verb = chosen - kFirstCommand, directory = FolderOf(path), at] {
    CMINVOKECOMMANDINFOEX invoke{};
    invoke.cbSize = sizeof(invoke);
    invoke.fMask = CMIC_MASK_UNICODE | CMIC_MASK_PTINVOKE;
    invoke.hwnd = owner;
    invoke.lpVerb = MAKEINTRESOURCEA(verb);
    invoke.lpVerbW = MAKEINTRESOURCEW(verb);
    invoke.lpDirectoryW = directory.c_str();
    invoke.nShow = SW_SHOWNORMAL;
    invoke.ptInvoke = at;
    kept->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&invoke));
  };
  return true;
}

void ShellContextMenu::RunChosen() {
  const std::function<void()> command = std::move(chosen_);
  chosen_ = nullptr;
  if (command) command();
}

bool ShellContextMenu::HandleMenuMessage(TMessage& message) {
  switch (message.Msg) {
  case WM_INITMENUPOPUP:
  case WM_DRAWITEM:
  case WM_MEASUREITEM:
  case WM_MENUCHAR:
    break;
  default:
    return false;
  }
  LRESULT result = 0;
  if (menu3_ &&
      SUCCEEDED(menu3_->HandleMenuMsg2(message.Msg, message.WParam, message.LParam, &result))) {
    message.Result = result;
    return true;
  }
  if (menu2_ && message.Msg != WM_MENUCHAR &&
      SUCCEEDED(menu2_->HandleMenuMsg(message.Msg, message.WParam, message.LParam))) {
    message.Result = message.Msg == WM_INITMENUPOPUP ? 0 : TRUE;
    return true;
  }
  return false;
}

} // namespace trelvix
