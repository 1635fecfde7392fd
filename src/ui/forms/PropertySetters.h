#pragma once
// Builders for published-property table entries, e.g.
//   PropInt<&TMenuItem::SetTag>(L"Tag")
//   PropEvent<&TMenuItem::OnClick>(L"OnClick")
// Setters may be member functions taking the value, or data members.
#include "ui/core/Events.h"
#include "ui/core/Persistent.h"
#include "ui/forms/FormReader.h"
#include "ui/graphics/Color.h"
#include "ui/graphics/Icon.h"

#include <span>
#include <string>
#include <type_traits>

namespace trelvix {

struct TEnumName {
  const wchar_t* Name;
  int Value;
};

namespace detail {

template <class T> struct MemberOf;
template <class C, class R, class A> struct MemberOf<R (C::*)(A)> {
  using Class = C;
  using Arg = std::remove_cvref_t<A>;
};
template <class C, class R> struct MemberOf<R (C::*)()> {
  using Class = C;
  using Arg = void;
};
template <class C, class F> struct MemberOf<F C::*> {
  using Class = C;
  using Arg = F;
};

template <auto Member, class Value> void Assign(TPersistent& self, Value&& value) {
  using Info = MemberOf<decltype(Member)>;
  auto& object = static_cast<typename Info::Class&>(self);
  if constexpr (std::is_member_function_pointer_v<decltype(Member)>)
    (object.*Member)(static_cast<typename Info::Arg>(value));
  else
    object.*Member = static_cast<typename Info::Arg>(value);
}

const wchar_t* KindName(TPropertyValue::Kind kind);
void Expect(const TPropertyValue& value, TPropertyValue::Kind kind, TFormReader& reader);
bool ParseBool(const TPropertyValue& value, TFormReader& reader);
int ParseEnum(const TPropertyValue& value, std::span<const TEnumName> names, TFormReader& reader);
TColor ParseColor(const TPropertyValue& value, TFormReader& reader);
unsigned ParseSet(const TPropertyValue& value, std::span<const TEnumName> names,
                  TFormReader& reader);
TNotifyEvent ParseEvent(const TPropertyValue& value, TFormReader& reader);
// Loads the program's icon resource named by value into picture.
void ParseIconResource(const TPropertyValue& value, TFormReader& reader, TIcon& picture);
} // namespace detail

template <auto Member> constexpr TPropertyInfo PropInt(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            detail::Expect(value, TPropertyValue::Kind::Integer, reader);
            detail::Assign<Member>(self, value.Integer);
          }};
}

template <auto Member> constexpr TPropertyInfo PropString(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            detail::Expect(value, TPropertyValue::Kind::String, reader);
            detail::Assign<Member>(self, value.Text);
          }};
}

template <auto Member> constexpr TPropertyInfo PropBool(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            detail::Assign<Member>(self, detail::ParseBool(value, reader));
          }};
}
// A Boolean data member or setter (same as PropBool; reads better for fields).
template <auto Member> constexpr TPropertyInfo PropField(const wchar_t* name) {
  return PropBool<Member>(name);
}

template <auto Member, const auto& Names> constexpr TPropertyInfo PropEnum(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            detail::Assign<Member>(self, detail::ParseEnum(value, Names, reader));
          }};
}

template <auto Member, const auto& Names> constexpr TPropertyInfo PropSet(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            detail::Assign<Member>(self, detail::ParseSet(value, Names, reader));
          }};
}

template <auto Member> constexpr TPropertyInfo PropColor(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            detail::Assign<Member>(self, detail::ParseColor(value, reader));
          }};
}

// A notify event, bound to the root form's published method of that name.
template <auto Member> constexpr TPropertyInfo PropEvent(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            detail::Assign<Member>(self, detail::ParseEvent(value, reader));
          }};
}

// An icon picture, written as the name of one of the program's icon
// resources: Icon = 'MAINICON'. The setter takes a const TIcon&.
template <auto Member> constexpr TPropertyInfo PropIcon(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            TIcon picture;
            detail::ParseIconResource(value, reader, picture);
            using Info = detail::MemberOf<decltype(Member)>;
            (static_cast<typename Info::Class&>(self).*Member)(picture);
          }};
}

// A string list: ('line 1' 'line 2').
template <auto Member> constexpr TPropertyInfo PropStrings(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            detail::Expect(value, TPropertyValue::Kind::List, reader);
            detail::Assign<Member>(self, value.Items);
          }};
}

// A reference to another component of the form by name, of class Target
// (or derived); nil clears it.
template <class Target, auto Member> constexpr TPropertyInfo PropComponent(const wchar_t* name) {
  return {name, [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
            detail::Expect(value, TPropertyValue::Kind::Identifier, reader);
            if (value.Text == L"nil") {
              detail::Assign<Member>(self, static_cast<Target*>(nullptr));
              return;
            }
            TPersistent* target = &self;
            const int line = value.Line;
            reader.ResolveReference(
                value.Text, line, [target, line, &reader, text = value.Text](TComponent* found) {
                  auto* typed = dynamic_cast<Target*>(found);
                  if (!typed)
                    reader.Fail(line, L"'" + text + L"' (" + std::wstring(found->ClassName()) +
                                          L") does not fit this property");
                  detail::Assign<Member>(*target, typed);
                });
          }};
}

// A property that is an object of its own (Font, Brush): the reader sets its
// sub-properties, as in Font.Height = -11.
template <auto Getter> constexpr TPropertyInfo PropObject(const wchar_t* name) {
  return {name, nullptr, [](TPersistent& self) -> TPersistent* {
            using Info = detail::MemberOf<decltype(Getter)>;
            auto& object = static_cast<typename Info::Class&>(self);
            if constexpr (std::is_member_function_pointer_v<decltype(Getter)>)
              return &(object.*Getter)();
            else
              return &(object.*Getter);
          }};
}

} // namespace trelvix
