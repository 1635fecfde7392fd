#include "tray/MsgComponent.h"

#include "ui/forms/Application.h"
#include "ui/forms/Form.h"

namespace trelvix {

namespace {

// One running MsgCmpWndProc. The innermost one tells a nested call whether
// it is the chained procedure coming straight back with the same message.
//
// That happens when another party put its procedure over a hooked window,
// chaining back to MsgCmpWndProc, and a later hook then installed
// MsgCmpWndProc over that party's procedure: the newest entry chains to the
// party, and the party back into MsgCmpWndProc. Such a return is recognised
// (same window and message, while an entry over an earlier hook is being
// chained to) and answered by chaining on to that earlier hook's procedure,
// without handing the message to the listeners again. Every return goes to a
// lower entry, so the chain always ends. When a window was hooked only once
// nothing is recognised, so nested messages, even identical ones, are
// handled as any other message.
struct Activation {
  HWND Wnd;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
  int ChainedEntry = -1;    // while chaining: the entry whose procedure runs
  bool MayComeBack = false; // that procedure was installed over an earlier hook
  Activation* Outer;

  Activation(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  ~Activation();
  Activation(const Activation&) = delete;
  Activation& operator=(const Activation&) = delete;

  bool IsComingBack(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) const {
    return MayComeBack && Wnd == wnd && Msg == msg && WParam == wParam && LParam == lParam;
  }
  LRESULT ChainTo(int index);
};

thread_local Activation* innermost = nullptr;

Activation::Activation(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
    : Wnd(wnd), Msg(msg), WParam(wParam), LParam(lParam), Outer(innermost) {
  innermost = this;
}

Activation::~Activation() { innermost = Outer; }

LRESULT Activation::ChainTo(int index) {
  const TMsgCmpList& list = MsgCmpList();
  ChainedEntry = index;
  MayComeBack = list.EarlierChainOf(index) != -1;
  return CallWindowProcW(list.Items(index).OldWndProc, Wnd, Msg, WParam, LParam);
}

} // namespace

TMsgCmpList& MsgCmpList() {
  static TMsgCmpList* list = new TMsgCmpList; // never released, see the header
  return *list;
}

int TMsgCmpList::NextIndexOf(int after, HWND wnd) const {
  for (int i = after + 1; i < Count(); ++i)
    if (entries_[i].Wnd == wnd) return i;
  return -1;
}

int TMsgCmpList::AddHook(TkxMsgComponent* component, HWND wnd) {
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC));
  // The window's newest hook, dead or alive.
  int newest = -1;
  for (int i = NextIndexOf(-1, wnd); i != -1; i = NextIndexOf(i, wnd)) newest = i;
  // A window whose procedure is no longer ours was subclassed again by
  // someone else, or the handle value now names another window: hook anew.
  const bool hooked = newest != -1 && current == &MsgCmpWndProc;
  entries_.push_back({component, wnd, hooked ? entries_[newest].OldWndProc : current});
  const int index = Count() - 1;
  if (!hooked) SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MsgCmpWndProc));
  return index;
}

int TMsgCmpList::RemoveHook(TkxMsgComponent* component, HWND wnd) {
  for (int i = 0; i < Count(); ++i) {
    TMsgCmpEntry& entry = entries_[i];
    if (entry.Component == component && entry.Wnd == wnd) {
      entry.Component = nullptr;
      return i;
    }
  }
  return -1;
}

void TMsgCmpList::RemoveHooksOf(TkxMsgComponent* component) {
  for (TMsgCmpEntry& entry : entries_)
    if (entry.Component == component) entry.Component = nullptr;
}

int TMsgCmpList::EarlierChainOf(int index) const {
  const TMsgCmpEntry& entry = entries_.at(index);
  for (int i = index - 1; i >= 0; --i)
    if (entries_[i].Wnd == entry.Wnd && entries_[i].OldWndProc != entry.OldWndProc) return i;
  return -1;
}

LRESULT CALLBACK MsgCmpWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    const TMsgCmpList& list = MsgCmpList();
    const Activation* outer = innermost;
    Activation self(wnd, msg, wParam, lParam);
    if (outer && outer->IsComingBack(wnd, msg, wParam, lParam))
      return self.ChainTo(list.EarlierChainOf(outer->ChainedEntry));

    // The count is read on every step: listeners may hook, unhook or be
    // destroyed while the loop runs.
    LRESULT result = 0;
    int last = -1;
    for (int i = list.NextIndexOf(-1, wnd); i != -1; i = list.NextIndexOf(i, wnd)) {
      last = i;
      TkxMsgComponent* component = list.Items(i).Component;
      if (!component || component->Has(csDestroying)) continue;
      TMessage message{msg, wParam, lParam, result};
      component->Dispatch(message);
      result = message.Result;
    }
    if (last != -1) result = self.ChainTo(last);
    return result;
  } catch (...) {
    // A listener's error ends the message here: later listeners and the
    // window's own procedure do not see it.
    HandleCurrentException();
    return 0;
  }
}

TkxMsgComponent::TkxMsgComponent(TComponent* owner)
    : TComponent(owner), FForm(FindOwnerForm(owner)) {}

// Hooks made with HookWindow on other windows, or made twice, go too: no
// entry may name a component that no longer exists.
TkxMsgComponent::~TkxMsgComponent() { MsgCmpList().RemoveHooksOf(this); }

TForm* TkxMsgComponent::FindOwnerForm(TComponent* component) {
  for (; component; component = component->Owner())
    if (auto* form = dynamic_cast<TForm*>(component)) return form;
  return nullptr;
}

void TkxMsgComponent::SetWindowHandle(HWND value) {
  if (value == FWindowHandle) return;
  if (Has(csLoading)) {
    FWindowHandle = value;
    return;
  }
  if (FWindowHandle) MsgCmpList().RemoveHook(this, FWindowHandle);
  FWindowHandle = value;
  if (value) MsgCmpList().AddHook(this, value);
}

int TkxMsgComponent::HookWindow(HWND wnd) { return MsgCmpList().AddHook(this, wnd); }

int TkxMsgComponent::UnhookWindow(HWND wnd) { return MsgCmpList().RemoveHook(this, wnd); }

void TkxMsgComponent::Loaded() {
  TComponent::Loaded();
  // A handle given while loading was only stored: listen to it now.
  if (!FWindowHandle) return;
  const TMsgCmpList& list = MsgCmpList();
  for (int i = list.NextIndexOf(-1, FWindowHandle); i != -1; i = list.NextIndexOf(i, FWindowHandle))
    if (list.Items(i).Component == this) return;
  MsgCmpList().AddHook(this, FWindowHandle);
}

} // namespace trelvix
