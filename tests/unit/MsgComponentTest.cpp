// Components listening to the messages of a form's window: real windows, real
// window procedures, every message sent through user32.
#include "tray/MsgComponent.h"

#include "TestSupport.h"
#include "ui/core/Exception.h"
#include "ui/forms/Form.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace trelvix;

namespace {

constexpr UINT kProbe = WM_APP + 7;
constexpr LRESULT kFormResult = 42;

std::vector<std::wstring>& Log() {
  static std::vector<std::wstring> log;
  return log;
}

// A form whose own procedure answers kProbe with 42 and logs it.
class TProbeForm : public TForm {
public:
  using TForm::TForm;
  std::wstring_view ClassName() const override { return L"TMsgProbeForm"; }
  void WndProc(TMessage& message) override {
    if (message.Msg == kProbe) {
      Log().push_back(L"form " + std::to_wstring(message.WParam));
      message.Result = kFormResult;
      return;
    }
    TForm::WndProc(message);
  }
};

// Logs each kProbe with the Result it found, then runs OnProbe.
class TListener : public TkxMsgComponent {
public:
  TListener(TComponent* owner, std::wstring tag) : TkxMsgComponent(owner), Tag(std::move(tag)) {}
  std::wstring Tag;
  std::function<void(TMessage&)> OnProbe;

  void WMProbe(TMessage& message) {
    Log().push_back(Tag + L" " + std::to_wstring(message.WParam) + L" saw " +
                    std::to_wstring(message.Result));
    if (OnProbe) OnProbe(message);
  }
  static const TMessageMap& ClassMessages() {
    static const TMessageHandler handlers[] = {Handler<&TListener::WMProbe>(kProbe)};
    static const TMessageMap map{&TkxMsgComponent::ClassMessages(), handlers};
    return map;
  }
  const TMessageMap& Messages() const override { return ClassMessages(); }
};

WNDPROC ProcOf(HWND wnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC)); }

// The entries naming wnd from index from on (earlier tests may have left
// entries for a handle value that is now recycled).
std::vector<int> EntriesOf(HWND wnd, int from = 0) {
  std::vector<int> indexes;
  for (int i = MsgCmpList().NextIndexOf(from - 1, wnd); i != -1;
       i = MsgCmpList().NextIndexOf(i, wnd))
    indexes.push_back(i);
  return indexes;
}

LRESULT Probe(HWND wnd, WPARAM wParam = 0) { return SendMessageW(wnd, kProbe, wParam, 0); }

using Lines = std::vector<std::wstring>;

class MsgComponent : public testing::Test {
protected:
  void SetUp() override {
    Log().clear();
    test::ReportedErrors().clear();
    form_.reset(new TProbeForm(nullptr));
    wnd_ = form_->Handle();
    formProc_ = ProcOf(wnd_);
    first_ = MsgCmpList().Count();
  }
  std::vector<int> Entries() const { return EntriesOf(wnd_, first_); }
  TComponentPtr<TProbeForm> form_;
  int first_ = 0;
  HWND wnd_ = nullptr;
  WNDPROC formProc_ = nullptr;
};

} // namespace

TEST_F(MsgComponent, TwoListenersShareOneHookAndTheFormAnswers) {
  auto* a = new TListener(form_.get(), L"a");
  auto* b = new TListener(form_.get(), L"b");
  a->SetWindowHandle(wnd_);
  b->SetWindowHandle(wnd_);

  EXPECT_EQ(ProcOf(wnd_), &MsgCmpWndProc);
  const std::vector<int> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  for (int index : entries) EXPECT_EQ(MsgCmpList().Items(index).OldWndProc, formProc_);
  EXPECT_EQ(MsgCmpList().Items(entries[0]).Component, a);
  EXPECT_EQ(MsgCmpList().Items(entries[1]).Component, b);

  // The first listener leaves 1; the next one finds it; the form's answer is returned.
  a->OnProbe = [](TMessage& message) { message.Result = 1; };
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"a 0 saw 0", L"b 0 saw 1", L"form 0"}));
}

TEST_F(MsgComponent, ADestroyedListenerLeavesADeadEntryThatStillChains) {
  auto* a = new TListener(form_.get(), L"a");
  a->SetWindowHandle(wnd_);
  const int first = Entries().at(0);
  a->Free();

  EXPECT_EQ(ProcOf(wnd_), &MsgCmpWndProc);
  EXPECT_EQ(MsgCmpList().Items(first).Component, nullptr);
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"form 0"}));

  // A later listener chains to the saved procedure; the window is not hooked again.
  Log().clear();
  auto* c = new TListener(form_.get(), L"c");
  c->SetWindowHandle(wnd_);
  const std::vector<int> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(MsgCmpList().Items(entries[1]).OldWndProc, formProc_);
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"c 0 saw 0", L"form 0"}));
}

TEST_F(MsgComponent, AListenerWhoseDestructionHasBegunHearsNothing) {
  // The holder frees its components last created first: the sender goes
  // while the listener is marked but still registered.
  struct Seen {
    bool ListenerStillRegistered = false;
    bool ListenerDestroying = false;
    LRESULT Result = 0;
  };
  struct TSender : TComponent {
    TSender(TComponent* owner, HWND wnd, TListener* listener, Seen& seen)
        : TComponent(owner), Wnd(wnd), Listener(listener), Out(seen) {}
    ~TSender() override {
      const std::vector<int> entries = EntriesOf(Wnd);
      Out.ListenerStillRegistered =
          !entries.empty() && MsgCmpList().Items(entries.back()).Component == Listener;
      Out.ListenerDestroying = Listener->Has(csDestroying);
      Out.Result = Probe(Wnd);
    }
    HWND Wnd;
    TListener* Listener;
    Seen& Out;
  };
  Seen seen;
  auto* holder = new TComponent(form_.get());
  auto* listener = new TListener(holder, L"a");
  listener->SetWindowHandle(wnd_);
  new TSender(holder, wnd_, listener, seen);
  holder->Free();

  EXPECT_TRUE(seen.ListenerStillRegistered);
  EXPECT_TRUE(seen.ListenerDestroying);
  EXPECT_EQ(seen.Result, kFormResult);
  EXPECT_EQ(Log(), (Lines{L"form 0"}));
}

TEST_F(MsgComponent, SetWindowHandleStartsMovesAndStopsListening) {
  TComponentPtr<TProbeForm> other(new TProbeForm(nullptr));
  const HWND otherWnd = other->Handle();
  auto* a = new TListener(form_.get(), L"a");
  const int before = MsgCmpList().Count();

  a->SetWindowHandle(nullptr); // the present handle: nothing
  EXPECT_EQ(MsgCmpList().Count(), before);

  a->SetWindowHandle(wnd_);
  ASSERT_EQ(MsgCmpList().Count(), before + 1);
  a->SetWindowHandle(wnd_);
  EXPECT_EQ(MsgCmpList().Count(), before + 1);

  // Moving turns the old entry into a dead one and adds a new one.
  a->SetWindowHandle(otherWnd);
  ASSERT_EQ(MsgCmpList().Count(), before + 2);
  EXPECT_EQ(MsgCmpList().Items(before).Component, nullptr);
  EXPECT_EQ(MsgCmpList().Items(before + 1).Component, a);
  EXPECT_EQ(MsgCmpList().Items(before + 1).Wnd, otherWnd);
  EXPECT_EQ(ProcOf(wnd_), &MsgCmpWndProc); // never given back
  EXPECT_EQ(Probe(otherWnd), kFormResult);
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"a 0 saw 0", L"form 0", L"form 0"}));

  // 0 stops listening; destroying a component that listens to nothing
  // leaves the registry alone.
  a->SetWindowHandle(nullptr);
  EXPECT_EQ(MsgCmpList().Items(before + 1).Component, nullptr);
  a->Free();
  EXPECT_EQ(MsgCmpList().Count(), before + 2);
}

TEST_F(MsgComponent, AHandleGivenWhileLoadingIsStoredAndHookedWhenLoadingEnds) {
  auto* a = new TListener(form_.get(), L"a");
  const int before = MsgCmpList().Count();
  a->SetLoading();
  a->SetWindowHandle(wnd_);
  EXPECT_EQ(a->WindowHandle(), wnd_);
  EXPECT_EQ(MsgCmpList().Count(), before);
  EXPECT_EQ(ProcOf(wnd_), formProc_);

  a->Loaded();
  EXPECT_EQ(MsgCmpList().Count(), before + 1);
  EXPECT_EQ(ProcOf(wnd_), &MsgCmpWndProc);
  a->Loaded(); // a second end of loading does not hook twice
  EXPECT_EQ(MsgCmpList().Count(), before + 1);
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"a 0 saw 0", L"form 0"}));
}

TEST_F(MsgComponent, HookAndUnhookLeaveTheStoredHandleAlone) {
  auto* a = new TListener(form_.get(), L"a");
  const int index = a->HookWindow(wnd_);
  EXPECT_EQ(index, MsgCmpList().Count() - 1);
  EXPECT_EQ(a->WindowHandle(), nullptr);
  EXPECT_EQ(a->UnhookWindow(wnd_), index);
  EXPECT_EQ(a->UnhookWindow(wnd_), -1); // no live entry left
  EXPECT_EQ(MsgCmpList().RemoveHook(a, reinterpret_cast<HWND>(0x1234)), -1);
}

TEST_F(MsgComponent, ADestroyedListenerLeavesNoEntryOnAnyWindow) {
  TComponentPtr<TProbeForm> other(new TProbeForm(nullptr));
  const HWND otherWnd = other->Handle();
  auto* a = new TListener(form_.get(), L"a");
  a->SetWindowHandle(wnd_);
  const int second = a->HookWindow(wnd_);
  const int elsewhere = a->HookWindow(otherWnd);
  a->Free();
  for (int index : {Entries().at(0), second, elsewhere})
    EXPECT_EQ(MsgCmpList().Items(index).Component, nullptr);
  // Both windows go on answering, and nothing reaches the component that is gone.
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Probe(otherWnd, 1), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"form 0", L"form 1"}));
}

TEST_F(MsgComponent, TheFormIsFoundThroughTheChainOfOwners) {
  auto* holder = new TComponent(form_.get());
  auto* deep = new TListener(holder, L"deep");
  EXPECT_EQ(deep->Form(), form_.get());
  EXPECT_EQ(TkxMsgComponent::FindOwnerForm(form_.get()), form_.get());
  EXPECT_EQ(TkxMsgComponent::FindOwnerForm(nullptr), nullptr);

  // Without a form it still listens to a window it is given.
  TComponentPtr<TComponent> loose(new TComponent(nullptr));
  auto* orphan = new TListener(loose.get(), L"orphan");
  EXPECT_EQ(orphan->Form(), nullptr);
  orphan->SetWindowHandle(wnd_);
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"orphan 0 saw 0", L"form 0"}));
}

TEST_F(MsgComponent, ListenersMayComeAndGoWhileAMessageIsHandedOut) {
  auto* a = new TListener(form_.get(), L"a");
  auto* b = new TListener(form_.get(), L"b");
  auto* d = new TListener(form_.get(), L"d");
  a->SetWindowHandle(wnd_);
  b->SetWindowHandle(wnd_);
  d->SetWindowHandle(wnd_);
  TListener* c = nullptr;
  a->OnProbe = [&](TMessage&) {
    if (c) return;
    b->SetWindowHandle(nullptr); // unhooked: skipped
    d->Free();                   // destroyed: skipped
    c = new TListener(form_.get(), L"c");
    c->SetWindowHandle(wnd_); // appended: visited in the same loop
  };
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"a 0 saw 0", L"c 0 saw 0", L"form 0"}));
}

TEST_F(MsgComponent, AMessageSentFromAHandlerIsHandledInside) {
  auto* a = new TListener(form_.get(), L"a");
  a->SetWindowHandle(wnd_);
  a->OnProbe = [&](TMessage& message) {
    if (message.WParam == 0) {
      EXPECT_EQ(Probe(wnd_, 1), kFormResult);
    }
  };
  EXPECT_EQ(Probe(wnd_, 0), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"a 0 saw 0", L"a 1 saw 0", L"form 1", L"form 0"}));
}

namespace {
// Another party's procedure put over a hooked window; it chains to what it found.
WNDPROC foreignPrevious = nullptr;
LRESULT CALLBACK ForeignProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == kProbe) Log().push_back(L"foreign " + std::to_wstring(wParam));
  return CallWindowProcW(foreignPrevious, wnd, msg, wParam, lParam);
}
// A procedure that answers by itself, like the one of a new window that got
// a recycled handle value.
LRESULT CALLBACK StandaloneProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == kProbe) {
    Log().push_back(L"standalone");
    return 7;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}
} // namespace

TEST_F(MsgComponent, AWindowSubclassedByAnotherPartyIsHookedAnewWithoutLooping) {
  auto* a = new TListener(form_.get(), L"a");
  a->SetWindowHandle(wnd_);
  foreignPrevious = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ForeignProc)));
  ASSERT_EQ(foreignPrevious, &MsgCmpWndProc);

  auto* b = new TListener(form_.get(), L"b");
  b->SetWindowHandle(wnd_);
  EXPECT_EQ(ProcOf(wnd_), &MsgCmpWndProc);
  EXPECT_EQ(MsgCmpList().Items(Entries().back()).OldWndProc, &ForeignProc);

  // The foreign procedure leads back into the shared one: each listener, the
  // foreign procedure and the form still see the message once.
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"a 0 saw 0", L"b 0 saw 0", L"foreign 0", L"form 0"}));

  // A further listener keeps the foreign procedure in the chain.
  Log().clear();
  auto* c = new TListener(form_.get(), L"c");
  c->SetWindowHandle(wnd_);
  EXPECT_EQ(MsgCmpList().Items(Entries().back()).OldWndProc, &ForeignProc);
  // A nested message inside the foreign procedure's chain is handed out again.
  c->OnProbe = [&](TMessage& message) {
    if (message.WParam == 0) {
      EXPECT_EQ(Probe(wnd_, 1), kFormResult);
    }
  };
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"a 0 saw 0", L"b 0 saw 0", L"c 0 saw 0", L"a 1 saw 0", L"b 1 saw 0",
                          L"c 1 saw 0", L"foreign 1", L"form 1", L"foreign 0", L"form 0"}));
}

TEST_F(MsgComponent, AHandleWhoseProcedureIsNoLongerOursChainsThroughItsNewestEntry) {
  auto* a = new TListener(form_.get(), L"a");
  a->SetWindowHandle(wnd_);
  a->SetWindowHandle(nullptr); // only a dead entry is left
  SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StandaloneProc));

  auto* b = new TListener(form_.get(), L"b");
  b->SetWindowHandle(wnd_);
  EXPECT_EQ(ProcOf(wnd_), &MsgCmpWndProc);
  EXPECT_EQ(Probe(wnd_), 7);
  EXPECT_EQ(Log(), (Lines{L"b 0 saw 0", L"standalone"}));
  // Give the form its procedure back so that it can close its window.
  b->SetWindowHandle(nullptr);
  SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(formProc_));
}

TEST_F(MsgComponent, AListenersErrorIsReportedAndEndsThatMessage) {
  auto* a = new TListener(form_.get(), L"a");
  auto* b = new TListener(form_.get(), L"b");
  a->SetWindowHandle(wnd_);
  b->SetWindowHandle(wnd_);
  const int count = MsgCmpList().Count();
  a->OnProbe = [](TMessage&) { throw Exception(L"listener failed"); };

  EXPECT_EQ(Probe(wnd_), 0);
  EXPECT_EQ(Log(), (Lines{L"a 0 saw 0"}));
  EXPECT_EQ(test::ReportedErrors(), (Lines{L"listener failed"}));
  EXPECT_EQ(MsgCmpList().Count(), count);
  EXPECT_EQ(ProcOf(wnd_), &MsgCmpWndProc);

  // The next message goes through as before.
  a->OnProbe = nullptr;
  Log().clear();
  EXPECT_EQ(Probe(wnd_), kFormResult);
  EXPECT_EQ(Log(), (Lines{L"a 0 saw 0", L"b 0 saw 0", L"form 0"}));
}
