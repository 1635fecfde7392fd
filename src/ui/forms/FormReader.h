#pragma once
#include "ui/core/Component.h"
#include "ui/core/Exception.h"

#include <functional>
#include <string>
#include <vector>

namespace trelvix {

class TForm;

// A refused form description: names the resource, the line and the fault.
class EReadError : public Exception {
public:
  using Exception::Exception;
};

// Creates a component of a registered class, owned by owner.
using TComponentFactory = TComponent* (*)(TComponent* owner);
void RegisterComponentClass(std::wstring_view className, TComponentFactory factory);
template <class T> void RegisterComponentClass(std::wstring_view className) {
  RegisterComponentClass(className, [](TComponent* owner) -> TComponent* { return new T(owner); });
}

// Reads a form description (UTF-8 text) into its root form:
//
//   object Form1: TForm1
//     Caption = 'Trelvix'
//     Font.Height = -11
//     Menu = MainMenu1
//     OnCreate = FormCreate
//     object MainMenu1: TMainMenu
//     end
//   end
//
// Values: integers (-11, $1F), strings ('it''s', #1234 character codes,
// joined with +), identifiers (True, clBtnFace, enumeration values, component
// names, method names), sets ([fsBold]) and string lists (('a' 'b')).
// Components are created by registered class name in the written order, each
// named before its properties are set; references to components written later
// are resolved when the whole description is read. Then every component's
// Loaded runs, then the form's OnCreate.
class TFormReader {
public:
  TFormReader(TForm& root, std::wstring resourceName);

  // Reads text into the root form. Raises EReadError for a malformed description.
  void Read(std::string_view text);

  TForm& Root() { return root_; }
  // Raises EReadError naming the resource and line.
  [[noreturn]] void Fail(int line, const std::wstring& what) const;
  // The root form's component of that name (or the form itself), resolved now
  // if it exists, else when the description has been read. A name that never
  // appears is an error.
  void ResolveReference(const std::wstring& name, int line,
                        std::function<void(TComponent*)> assign);

private:
  struct Fixup {
    std::wstring Name;
    int Line;
    std::function<void(TComponent*)> Assign;
  };
  TComponent* Lookup(const std::wstring& name) const;

  TForm& root_;
  std::wstring resourceName_;
  std::vector<Fixup> fixups_;
  friend class FormParser;
};

// Loads the RCDATA resource of that name from the program's module (UTF-8
// text) and reads it into form.
void ReadFormResource(TForm& form, const std::wstring& resourceName);

} // namespace trelvix
