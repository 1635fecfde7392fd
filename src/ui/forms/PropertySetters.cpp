/*
 * Converts the values the parser delivers into what property setters take: Booleans, enumeration
 * values, bit sets, colours, handlers and icons. The Parse functions check the kind through
 * Expect, then look the text up. A mismatch ends in the reader's Fail, which throws with the
 * value's line, so a result that comes back can go straight to the setter.
 */
#include "ui/forms/PropertySetters.h"

#include "ui/forms/Form.h"

namespace trelvix::detail {

const wchar_t* KindName(TPropertyValue::Kind kind) {
  switch (kind) {
  case TPropertyValue::Kind::Integer:
    return L"a number";
  case TPropertyValue::Kind::String:
    return L"a string";
  case TPropertyValue::Kind::Identifier:
    return L"a name";
  case TPropertyValue::Kind::Set:
    return L"a set";
  case TPropertyValue::Kind::List:
    return L"a list of strings";
  }
  return L"a value";
}

// The message names both kinds, as in "a number expected, not a string".
void Expect(const TPropertyValue& value, TPropertyValue::Kind kind, TFormReader& reader) {
  if (value.Type != kind)
    reader.Fail(value.Line,
                std::wstring(KindName(kind)) + L" expected, not " + KindName(value.Type));
}

bool ParseBool(const TPropertyValue& value, TFormReader& reader) {
  Expect(value, TPropertyValue::Kind::Identifier, reader);
  if (value.Text == L"True") return true;
  if (value.Text == L"False") return false;
  reader.Fail(value.Line, L"True or False expected, not '" + value.Text + L"'");
}

int ParseEnum(const TPropertyValue& value, std::span<const TEnumName> names, TFormReader& reader) {
  Expect(value, TPropertyValue::Kind::Identifier, reader);
  for (const TEnumName& name : names)
    if (value.Text == name.Name) return name.Value;
  reader.Fail(value.Line, L"'" + value.Text + L"' is not a value of this property");
}

// The elements are ORed together, so their order does not matter, a repeated one changes nothing
// and an empty set gives 0.
unsigned ParseSet(const TPropertyValue& value, std::span<const TEnumName> names,
                  TFormReader& reader) {
  Expect(value, TPropertyValue::Kind::Set, reader);
  unsigned result = 0;
  for (const std::wstring& item : value.Items) {
    bool known = false;
    for (const TEnumName& name : names)
      if (item == name.Name) {
        result |= static_cast<unsigned>(name.Value);
        known = true;
      }
    if (!known) reader.Fail(value.Line, L"'" + item + L"' is not an element of this set");
  }
  return result;
}

TColor ParseColor(const TPropertyValue& value, TFormReader& reader) {
  // A number is taken as the colour value itself, without a name lookup.
  if (value.Type == TPropertyValue::Kind::Integer) return static_cast<TColor>(value.Integer);
  Expect(value, TPropertyValue::Kind::Identifier, reader);
  if (auto color = ColorFromName(value.Text)) return *color;
  reader.Fail(value.Line, L"'" + value.Text + L"' is not a colour");
}

TNotifyEvent ParseEvent(const TPropertyValue& value, TFormReader& reader) {
  Expect(value, TPropertyValue::Kind::Identifier, reader);
  // Searched on the root form even when the event belongs to a nested component.
  TNotifyEvent handler = reader.Root().FindMethod(value.Text);
  if (!handler) reader.Fail(value.Line, L"the form has no method '" + value.Text + L"'");
  return handler;
}

void ParseIconResource(const TPropertyValue& value, TFormReader& reader, TIcon& picture) {
  Expect(value, TPropertyValue::Kind::String, reader);
  try {
    picture.LoadFromResourceName(GetModuleHandleW(nullptr), value.Text);
  } catch (const Exception& error) {
    // Raised again through Fail so that the message gains the resource name and line.
    reader.Fail(value.Line, error.Message());
  }
}

} // namespace trelvix::detail
