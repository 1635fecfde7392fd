#pragma once
#include "ui/core/Message.h"

#include <span>
#include <string_view>

namespace trelvix {

class TObject;

// One message handler of a class: the message number and a thunk that calls
// the member function on an object of that class.
struct TMessageHandler {
  UINT Msg;
  void (*Call)(TObject& self, TMessage& message);
};

// The handlers one class declares, linked to those of its base class.
struct TMessageMap {
  const TMessageMap* Base;
  std::span<const TMessageHandler> Handlers;
};

template <class T> struct MemberClass;
template <class C, class R, class A> struct MemberClass<R (C::*)(A)> { using Type = C; };

// Builds a table entry for Class::Method, e.g. Handler<&TkxTray::WMTrayNotify>(0x278C).
template <auto Method> constexpr TMessageHandler Handler(UINT msg) {
  return {msg, [](TObject& self, TMessage& message) {
            using Class = typename MemberClass<decltype(Method)>::Type;
            (static_cast<Class&>(self).*Method)(message);
          }};
}

// Root of the class tree: message dispatch by number.
//
// A class that handles messages defines a static ClassMessages() returning a
// map whose Base is its base class's ClassMessages(), and overrides Messages()
// to return it. Dispatch looks from the most derived class upwards, so the
// most derived handler of a number wins.
class TObject {
public:
  virtual ~TObject() = default;
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // The class name, as form descriptions and window classes know it.
  virtual std::wstring_view ClassName() const { return L"TObject"; }

  // Calls the handler for the low 16 bits of message.Msg. Numbers 0 and
  // 0xC000-0xFFFF (registered messages) and numbers without a handler go to
  // DefaultHandler.
  void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage& message);

  static const TMessageMap& ClassMessages();
  virtual const TMessageMap& Messages() const { return ClassMessages(); }
};

} // namespace trelvix
