#include "ui/core/ObjectInstance.h"
#include "TestSupport.h"
#include "ui/core/Exception.h"

#include <gtest/gtest.h>

#include <string>

using namespace trelvix;

namespace {

constexpr UINT kProbe = WM_USER + 7;
std::wstring g_log;

LRESULT CALLBACK PlainWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kProbe) {
    g_log += L"window ";
    return 100 + static_cast<LRESULT>(lParam);
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND MakePlainWindow() {
  WNDCLASSEXW wc{sizeof(wc)};
  wc.lpfnWndProc = &PlainWndProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TrelvixPlainTestWindow";
  RegisterClassExW(&wc);
  return CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

// A listener that puts itself in front of a window's procedure and chains.
struct Subclass {
  std::wstring Name;
  HWND Wnd;
  WNDPROC Instance = nullptr;
  WNDPROC Previous = nullptr;

  Subclass(std::wstring name, HWND wnd) : Name(std::move(name)), Wnd(wnd) {
    Instance = MakeObjectInstance([this](TMessage& m) { WndProc(m); });
    Previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(Wnd, GWLP_WNDPROC));
    SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Instance));
  }
  ~Subclass() {
    SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Previous));
    FreeObjectInstance(Instance);
  }
  void WndProc(TMessage& m) {
    if (m.Msg == kProbe) g_log += Name + L" ";
    if (m.Msg == kProbe && m.WParam == 1 && Name == L"outer") throw Exception(L"handler failed");
    m.Result = CallWindowProcW(Previous, Wnd, m.Msg, m.WParam, m.LParam);
    if (m.Msg == kProbe) m.Result += 1;
  }
};

} // namespace

TEST(ObjectInstance, InstancesChainUnderARealWindow) {
  HWND wnd = MakePlainWindow();
  ASSERT_TRUE(wnd);
  {
    Subclass inner(L"inner", wnd);
    Subclass outer(L"outer", wnd);
    EXPECT_NE(inner.Instance, outer.Instance);
    g_log.clear();
    // Each level adds one to the window's own result.
    EXPECT_EQ(SendMessageW(wnd, kProbe, 0, 5), 107);
    EXPECT_EQ(g_log, L"outer inner window ");
  }
  // Both gave the window its procedure back.
  EXPECT_EQ(GetWindowLongPtrW(wnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&PlainWndProc));
  DestroyWindow(wnd);
}

TEST(ObjectInstance, AFreedSlotIsReusedForANewMethod) {
  int calls = 0;
  WNDPROC first = MakeObjectInstance([&](TMessage& m) { m.Result = 1; });
  FreeObjectInstance(first);
  WNDPROC second = MakeObjectInstance([&](TMessage& m) {
    ++calls;
    m.Result = static_cast<LRESULT>(m.WParam) * 2;
  });
  // The slot just freed is the next one handed out, now running the new method.
  EXPECT_EQ(second, first);
  EXPECT_EQ(CallWindowProcW(second, nullptr, WM_USER, 21, 0), 42);
  EXPECT_EQ(calls, 1);
  FreeObjectInstance(second);
}

TEST(ObjectInstance, NoPageIsWritableAndExecutableAtOnce) {
  WNDPROC first = MakeObjectInstance([](TMessage& m) { m.Result = 1; });
  WNDPROC second = MakeObjectInstance([](TMessage& m) { m.Result = 2; });
  FreeObjectInstance(first);
  for (WNDPROC instance : {first, second}) {
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_TRUE(VirtualQuery(reinterpret_cast<void*>(instance), &info, sizeof(info)));
    EXPECT_EQ(info.Protect, static_cast<DWORD>(PAGE_EXECUTE_READ));
  }
  EXPECT_EQ(CallWindowProcW(second, nullptr, WM_USER, 0, 0), 2);
  FreeObjectInstance(second);
}

TEST(ObjectInstance, AnErrorInAHandlerIsReportedAndTheLoopGoesOn) {
  HWND wnd = MakePlainWindow();
  ASSERT_TRUE(wnd);
  {
    Subclass inner(L"inner", wnd);
    Subclass outer(L"outer", wnd);
    test::ReportedErrors().clear();
    g_log.clear();
    PostMessageW(wnd, kProbe, 1, 0); // outer throws on this one
    PostMessageW(wnd, kProbe, 0, 0);
    // The application's own loop: it reports the error and goes on to the
    // next message, then to the quit request.
    Application->Terminate();
    Application->Run();
    ASSERT_EQ(test::ReportedErrors().size(), 1u);
    EXPECT_EQ(test::ReportedErrors()[0], L"handler failed");
    // The failing message went no further; the next one went all the way.
    EXPECT_EQ(g_log, L"outer outer inner window ");
  }
  DestroyWindow(wnd);
}
