/*
 * Checks how a message finds its handler in a class hierarchy. Each class lists its handlers in a
 * static table that points to its base's table, and the virtual Messages gives Dispatch the table
 * of the object's real class. Handlers append their name to Log and set Result, so a case can tell
 * both which one ran and what it left in the message.
 */
#include "ui/core/Object.h"

#include <gtest/gtest.h>

#include <string>

using namespace trelvix;

namespace {

class Base : public TObject {
public:
  std::wstring Log;
  void OnA(TMessage& m) {
    Log += L"Base.A ";
    m.Result = 1;
  }
  void OnB(TMessage& m) {
    Log += L"Base.B ";
    m.Result = 2;
  }
  // Leaves Result alone, so an unhandled message keeps the 0 its case started with.
  void DefaultHandler(TMessage& m) override { Log += L"default(" + std::to_wstring(m.Msg) + L") "; }
  static const TMessageMap& ClassMessages() {
    static const TMessageHandler handlers[] = {Handler<&Base::OnA>(0x400),
                                               Handler<&Base::OnB>(0x401)};
    static const TMessageMap map{&TObject::ClassMessages(), handlers};
    return map;
  }
  const TMessageMap& Messages() const override { return ClassMessages(); }
};

// Overrides one number and adds one; inherits the other.
class Derived : public Base {
public:
  void OnA(TMessage& m) {
    Log += L"Derived.A ";
    m.Result = 10;
  }
  void OnC(TMessage& m) {
    Log += L"Derived.C ";
    m.Result = 30;
  }
  static const TMessageMap& ClassMessages() {
    static const TMessageHandler handlers[] = {Handler<&Derived::OnA>(0x400),
                                               Handler<&Derived::OnC>(0x402)};
    // The link to Base's table lets 0x401, which is not listed here, still reach Base::OnB.
    static const TMessageMap map{&Base::ClassMessages(), handlers};
    return map;
  }
  const TMessageMap& Messages() const override { return ClassMessages(); }
};

// No handlers of its own: its base's table applies.
class Leaf : public Derived {};

} // namespace

TEST(Dispatch, TheMostDerivedHandlerWins) {
  struct Case {
    UINT Msg;
    const wchar_t* Log;
    LRESULT Result;
  };
  const Case cases[] = {
      {0x400, L"Derived.A ", 10},
      {0x401, L"Base.B ", 2},
      {0x402, L"Derived.C ", 30},
      {0x403, L"default(1027) ", 0},
      // Dispatch looks at the low 16 bits only.
      {0x10400, L"Derived.A ", 10},
      // 0 and registered messages go to the default handler.
      {0, L"default(0) ", 0},
      {0xC123, L"default(49443) ", 0},
      {0xFFFF, L"default(65535) ", 0},
  };
  for (const Case& c : cases) {
    // A new object for each case keeps Log down to the entries of a single dispatch.
    Leaf leaf;
    TMessage m{c.Msg, 0, 0, 0};
    leaf.Dispatch(m);
    EXPECT_EQ(leaf.Log, c.Log) << std::hex << c.Msg;
    EXPECT_EQ(m.Result, c.Result) << std::hex << c.Msg;
  }
}

TEST(Dispatch, BaseObjectIgnoresEverything) {
  TObject object;
  // Result starts at 7 rather than 0, so that a default handler clearing it would be noticed.
  TMessage m{0x400, 1, 2, 7};
  object.Dispatch(m);
  EXPECT_EQ(m.Result, 7); // nothing touched it
}
