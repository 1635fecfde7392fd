#pragma once
// kxMsgCmp: lets non-visual components listen to the messages of a window,
// normally the window of the form that owns them.
#include "ui/core/Component.h"

#include <deque>

namespace trelvix {

class TForm;
class TkxMsgComponent;

// One hook a component made on a window. Entries are never freed while the
// program runs: a component that unhooks only clears Component, and the entry
// keeps chaining the window's messages to OldWndProc.
struct TMsgCmpEntry {
  TkxMsgComponent* Component; // not owned; none once the component unhooked
  HWND Wnd;
  WNDPROC OldWndProc;
};

// The registry of hooks, in the order in which they were made. Entries are
// only appended and never move, so an index, once given out, stays valid even
// while a dispatch loop runs and listeners hook or unhook.
class TMsgCmpList {
public:
  int Count() const { return static_cast<int>(entries_.size()); }
  const TMsgCmpEntry& Items(int index) const { return entries_.at(index); }

  // The smallest index above after whose entry names wnd, dead or alive;
  // -1 if none. after = -1 searches from the start.
  int NextIndexOf(int after, HWND wnd) const;
  // Appends an entry and puts MsgCmpWndProc on the window if it is not
  // hooked (or no longer hooked) yet; returns the new index.
  int AddHook(TkxMsgComponent* component, HWND wnd);
  // Clears the first entry of component on wnd and returns its index; -1 if
  // there is none. The window keeps MsgCmpWndProc.
  int RemoveHook(TkxMsgComponent* component, HWND wnd);
  // Clears every entry of component, on every window; for a component that
  // goes away.
  void RemoveHooksOf(TkxMsgComponent* component);

  // The nearest entry below index that names the same window but chains to
  // another procedure: the hook that an intervening window procedure was
  // installed over. -1 if the entry belongs to the window's first hook.
  int EarlierChainOf(int index) const;

private:
  // A deque: appending never moves the entries a running loop refers to.
  std::deque<TMsgCmpEntry> entries_;
};

// The one registry of the program. It is never released: hooked windows may
// receive messages until the very end of the process (the main form and its
// tray component are destroyed after static destruction has begun).
TMsgCmpList& MsgCmpList();

// The window procedure shared by every hooked window: hands each message to
// the window's live listeners in hook order, then runs the procedure the
// window had before and returns that procedure's result.
LRESULT CALLBACK MsgCmpWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

// Base of non-visual components that listen to the messages of one window.
// Descendants declare handlers for the message numbers they need; numbers
// without a handler are ignored.
class TkxMsgComponent : public TComponent {
public:
  explicit TkxMsgComponent(TComponent* owner);
  ~TkxMsgComponent() override;

  std::wstring_view ClassName() const override { return L"TkxMsgComponent"; }

  // The form found through the chain of owners (not of parent controls).
  static TForm* FindOwnerForm(TComponent* component);
  TForm* Form() const { return FForm; }
  HWND WindowHandle() const { return FWindowHandle; }

  // Starts, moves or stops listening. While loading the handle is only
  // stored; Loaded hooks it.
  void SetWindowHandle(HWND value);

  virtual int HookWindow(HWND wnd);
  virtual int UnhookWindow(HWND wnd);

  void Loaded() override;

protected:
  TForm* const FForm;
  HWND FWindowHandle = nullptr;
};

} // namespace trelvix
