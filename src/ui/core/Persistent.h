#pragma once
#include "ui/core/Object.h"

#include <span>
#include <string>
#include <vector>

namespace trelvix {

class TPersistent;
class TFormReader;

// A property value as written in a form description.
struct TPropertyValue {
  enum class Kind { Integer, String, Identifier, Set, List };
  Kind Type = Kind::Integer;
  long long Integer = 0;           // Integer
  std::wstring Text;               // String, Identifier
  std::vector<std::wstring> Items; // Set (identifiers), List (strings)
  int Line = 0;                    // where it was written
};

// One published property: its exact name and how the reader sets it. A
// property that is itself an object (a font, a brush) has Object instead of
// Set; the reader then sets its sub-properties ("Font.Height").
struct TPropertyInfo {
  const wchar_t* Name;
  void (*Set)(TPersistent& self, const TPropertyValue& value, TFormReader& reader);
  TPersistent* (*Object)(TPersistent& self) = nullptr;
};

struct TPropertyMap {
  const TPropertyMap* Base;
  std::span<const TPropertyInfo> Properties;
};

// An object with published properties. A class that publishes properties
// defines a static ClassProperties() whose Base is its base class's map and
// overrides Properties(); lookup goes from the most derived class upwards.
class TPersistent : public TObject {
public:
  std::wstring_view ClassName() const override { return L"TPersistent"; }

  static const TPropertyMap& ClassProperties();
  virtual const TPropertyMap& Properties() const { return ClassProperties(); }
  const TPropertyInfo* FindProperty(std::wstring_view name) const;
};

} // namespace trelvix
