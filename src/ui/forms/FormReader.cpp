/*
 * Turns the text of a form description into live components and then lets the form's creation
 * handler run. ReadForm finds the resource named after the form's class, Read checks and decodes
 * its bytes, and FormParser creates components and sets properties in one pass over the text. A
 * reference to a name that does not exist yet waits in the reader's fixups_ and is assigned after
 * the pass, before the Loaded calls. Factories must be registered before a description that uses
 * their class is read. A malformed description ends in an EReadError, with the components created
 * so far already attached to the form.
 */
#include "ui/forms/FormReader.h"

#include "ui/forms/Application.h"
#include "ui/forms/Form.h"
#include "ui/menus/Menu.h"

#include <map>

namespace trelvix {

namespace {

// A static inside the function exists from the first call on, so classes can be registered from
// static initializers of other source files in whatever order these run.
std::map<std::wstring, TComponentFactory, std::less<>>& Factories() {
  static std::map<std::wstring, TComponentFactory, std::less<>> factories;
  return factories;
}

// Converts in two passes: the first call measures, the second fills. Invalid bytes and empty input
// both give an empty string, so Read tests the encoding itself beforehand to tell the two apart.
std::wstring FromUtf8(std::string_view text) {
  if (text.empty()) return {};
  // The length is passed explicitly because resource bytes carry no terminating zero; the measured
  // length then counts none either.
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                   static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return {};
  std::wstring result(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                      length);
  return result;
}

// Names are limited to ASCII letters, digits and underscores; a digit cannot come first.
bool IsIdentStart(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_';
}
bool IsIdentChar(wchar_t c) { return IsIdentStart(c) || (c >= L'0' && c <= L'9'); }

} // namespace

void RegisterComponentClass(std::wstring_view className, TComponentFactory factory) {
  // Registering a name again replaces its earlier factory.
  Factories()[std::wstring(className)] = factory;
}

// A line-oriented recursive-descent parser over the description text.
class FormParser {
public:
  // The reader is kept by reference and must outlive the parser; the text is moved in and owned
  // here.
  FormParser(TFormReader& reader, std::wstring text) : reader_(reader), text_(std::move(text)) {}

  // The outermost object is handled apart from Child because the form exists already: nothing is
  // created, and its class must equal the one written.
  void Parse() {
    SkipSpace();
    ExpectWord(L"object");
    std::wstring name = Identifier(L"a component name");
    Expect(L':');
    std::wstring className = Identifier(L"a class name");
    TForm& root = reader_.Root();
    if (className != root.ClassName())
      reader_.Fail(line_, L"the description is of class '" + className + L"', the form is a " +
                              std::wstring(root.ClassName()));
    // The root goes in first, so its Loaded runs before those of its components.
    created_.push_back(&root);
    root.SetLoading();
    root.SetName(name);
    Body(root);
    SkipSpace();
    // Blanks and comments may still follow the final 'end', since SkipSpace has passed them.
    if (pos_ < text_.size()) reader_.Fail(line_, L"text after the final 'end'");
  }

  // In creation order, a parent before what is nested in it. Read walks this list to call Loaded.
  // The pointers do not own; the components were created with the root form as owner.
  std::vector<TComponent*> created_;

private:
  // Properties and nested objects up to the matching "end".
  void Body(TComponent& component) {
    // Child calls Body again for a nested object, so each 'end' closes the innermost open one and
    // the call depth follows the nesting.
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size()) reader_.Fail(line_, L"'end' expected before the end of the text");
      // Taken before the value is parsed: a value may run over several lines, and errors should
      // point at the line of the property name.
      const int line = line_;
      std::wstring word = PropertyPath();
      if (word == L"end") return;
      if (word == L"object") {
        Child(component);
        continue;
      }
      SkipSpace();
      Expect(L'=');
      TPropertyValue value = Value();
      value.Line = line;
      // Set at once, so setters run in the written order and a later line can override an earlier
      // one.
      SetProperty(component, word, value, line);
    }
  }

  void Child(TComponent& parent) {
    const int line = line_;
    std::wstring name = Identifier(L"a component name");
    Expect(L':');
    std::wstring className = Identifier(L"a class name");
    auto found = Factories().find(className);
    // Fail throws and does not return, so found is valid from here on.
    if (found == Factories().end()) reader_.Fail(line, L"unknown class '" + className + L"'");
    TForm& root = reader_.Root();
    if (root.FindComponent(name))
      reader_.Fail(line, L"a component named '" + name + L"' exists already");
    // The owner is the root at every depth; nesting decides the parent, not the owner. That is why
    // one FindComponent call on the root finds deeply nested components too.
    TComponent* component = found->second(&root);
    created_.push_back(component);
    component->SetLoading();
    component->SetName(name);
    // A control sits in the object it is written in, and so does a menu item
    // written in a menu or another item; for other components the nesting is
    // only a matter of layout.
    if (auto* control = dynamic_cast<TControl*>(component)) {
      auto* container = dynamic_cast<TWinControl*>(&parent);
      if (!container)
        reader_.Fail(line, L"the control '" + name + L"' is inside '" + parent.Name() +
                               L"', which cannot hold controls");
      // The parent is set before Body runs, so the control's own properties are applied with its
      // parent in place.
      control->SetParent(container);
    } else if (auto* item = dynamic_cast<TMenuItem*>(component)) {
      if (auto* parentItem = dynamic_cast<TMenuItem*>(&parent))
        parentItem->Add(item);
      else if (auto* menu = dynamic_cast<TMenu*>(&parent))
        menu->Items()->Add(item);
    }
    Body(*component);
  }

  // Walks a dotted path one name at a time. For Font.Height it finds Font on the component, moves
  // to the object its getter returns, finds Height there and calls that entry's Set.
  void SetProperty(TPersistent& object, const std::wstring& path, const TPropertyValue& value,
                   int line) {
    TPersistent* target = &object;
    size_t start = 0;
    for (;;) {
      size_t dot = path.find(L'.', start);
      std::wstring name =
          path.substr(start, dot == std::wstring::npos ? std::wstring::npos : dot - start);
      const TPropertyInfo* info = target->FindProperty(name);
      if (!info)
        reader_.Fail(line,
                     L"unknown property '" + path + L"' of " + std::wstring(object.ClassName()));
      // The last name needs a setter. Entries built by PropObject have none, so assigning to Font
      // itself is refused.
      if (dot == std::wstring::npos) {
        if (!info->Set) reader_.Fail(line, L"property '" + path + L"' takes sub-properties");
        info->Set(*target, value, reader_);
        return;
      }
      if (!info->Object) reader_.Fail(line, L"property '" + name + L"' has no sub-properties");
      target = info->Object(*target);
      start = dot + 1;
    }
  }

  // The first character alone decides the kind. An identifier is not interpreted here: whether it
  // is a Boolean, a colour, a method or a component is up to the property's setter.
  TPropertyValue Value() {
    SkipSpace();
    TPropertyValue value;
    if (pos_ >= text_.size()) reader_.Fail(line_, L"value expected");
    wchar_t c = text_[pos_];
    if (c == L'\'' || c == L'#') {
      value.Type = TPropertyValue::Kind::String;
      value.Text = StringValue();
    } else if (c == L'-' || c == L'$' || (c >= L'0' && c <= L'9')) {
      value.Type = TPropertyValue::Kind::Integer;
      value.Integer = Integer();
    } else if (c == L'[') {
      value.Type = TPropertyValue::Kind::Set;
      ++pos_;
      for (;;) {
        SkipSpace();
        if (Peek(L']')) break;
        // A comma is required between elements and must be followed by one: [] gives no items,
        // while [fsBold,] fails in Identifier.
        if (!value.Items.empty()) Expect(L',');
        value.Items.push_back(Identifier(L"a set element"));
      }
    } else if (c == L'(') {
      value.Type = TPropertyValue::Kind::List;
      ++pos_;
      for (;;) {
        SkipSpace();
        if (Peek(L')')) break;
        if (pos_ >= text_.size() || (text_[pos_] != L'\'' && text_[pos_] != L'#'))
          reader_.Fail(line_, L"a string or ')' expected in a list");
        value.Items.push_back(StringValue());
      }
    } else if (IsIdentStart(c)) {
      value.Type = TPropertyValue::Kind::Identifier;
      value.Text = Identifier(L"a value");
    } else {
      reader_.Fail(line_, std::wstring(L"unexpected character '") + c + L"' in a value");
    }
    return value;
  }

  // 'text' pieces and #code characters, optionally joined with + across lines.
  std::wstring StringValue() {
    std::wstring result;
    for (;;) {
      if (pos_ < text_.size() && text_[pos_] == L'\'') {
        ++pos_;
        for (;;) {
          // A quoted piece must close on its own line, so a forgotten quote is reported there
          // instead of swallowing the lines below.
          if (pos_ >= text_.size() || text_[pos_] == L'\n')
            reader_.Fail(line_, L"unterminated string");
          if (text_[pos_] == L'\'') {
            // A doubled quote stands for one quote and a single one ends the piece: 'it''s' yields
            // it's.
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == L'\'') {
              result += L'\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          result += text_[pos_++];
        }
      } else if (pos_ < text_.size() && text_[pos_] == L'#') {
        ++pos_;
        // Integer also reads hexadecimal, so #65 and #$41 are both the letter A.
        long long code = Integer();
        if (code < 0 || code > 0x10FFFF) reader_.Fail(line_, L"character code out of range");
        // A wchar_t holds 16 bits on Windows, so higher codes become a surrogate pair. For #$1F600
        // the remainder is 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits 0x200
        // give 0xDE00.
        if (code > 0xFFFF) {
          code -= 0x10000;
          result += static_cast<wchar_t>(0xD800 + (code >> 10));
          result += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
        } else {
          result += static_cast<wchar_t>(code);
        }
      } else {
        break;
      }
      // Pieces side by side on one line join; so does a +, across lines too.
      while (pos_ < text_.size() && (text_[pos_] == L' ' || text_[pos_] == L'\t')) ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == L'\'' || text_[pos_] == L'#')) continue;
      // Looking for a + may cross line ends. If there is none, position and line go back together;
      // otherwise the caller would pass the same line ends again and count them twice.
      size_t save = pos_;
      int saveLine = line_;
      SkipSpace();
      if (Peek(L'+')) {
        SkipSpace();
        continue;
      }
      pos_ = save;
      line_ = saveLine;
      break;
    }
    return result;
  }

  // Reads an optional minus, then an optional $ for hexadecimal, then digits: -$1F is -31. A sign
  // or $ without digits is an error.
  long long Integer() {
    bool negative = false;
    if (Peek(L'-')) negative = true;
    int base = 10;
    if (Peek(L'$')) base = 16;
    size_t start = pos_;
    long long value = 0;
    while (pos_ < text_.size()) {
      wchar_t c = text_[pos_];
      int digit = (c >= L'0' && c <= L'9')                 ? c - L'0'
                  : (base == 16 && c >= L'a' && c <= L'f') ? c - L'a' + 10
                  : (base == 16 && c >= L'A' && c <= L'F') ? c - L'A' + 10
                                                           : -1;
      if (digit < 0) break;
      value = value * base + digit;
      // Checked after each digit, so value stays far below the limit of long long however many
      // digits follow. The magnitude may reach 0xFFFFFFFF, more than an int can hold.
      if (value > 0xFFFFFFFFLL) reader_.Fail(line_, L"number out of range");
      ++pos_;
    }
    if (pos_ == start) reader_.Fail(line_, L"number expected");
    // Refuses 12px or 1F as a whole instead of reading the digits and leaving the rest as a
    // separate word.
    if (pos_ < text_.size() && IsIdentChar(text_[pos_])) reader_.Fail(line_, L"malformed number");
    return negative ? -value : value;
  }

  std::wstring Identifier(const wchar_t* what) {
    SkipSpace();
    if (pos_ >= text_.size() || !IsIdentStart(text_[pos_]))
      reader_.Fail(line_, std::wstring(what) + L" expected");
    size_t start = pos_;
    while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // A property name, possibly dotted (Font.Height), or a keyword.
  std::wstring PropertyPath() {
    // Identifier skips leading blanks, so a blank after a dot is accepted. One before a dot ends
    // the path, and the caller then fails because it expects '='.
    std::wstring path = Identifier(L"a property name, 'object' or 'end'");
    while (pos_ < text_.size() && text_[pos_] == L'.') {
      ++pos_;
      path += L'.';
      path += Identifier(L"a property name after '.'");
    }
    return path;
  }

  // The comparison respects case: 'Object' is not accepted for 'object'.
  void ExpectWord(const wchar_t* word) {
    const int line = line_;
    if (Identifier(word) != word) reader_.Fail(line, std::wstring(L"'") + word + L"' expected");
  }

  void Expect(wchar_t c) {
    SkipSpace();
    if (!Peek(c)) reader_.Fail(line_, std::wstring(L"'") + c + L"' expected");
  }

  // Consumes the character when it matches and leaves the position alone when it does not. Blanks
  // are not skipped; callers do that first where they are allowed.
  bool Peek(wchar_t c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Blanks, line ends and // comments.
  void SkipSpace() {
    while (pos_ < text_.size()) {
      wchar_t c = text_[pos_];
      if (c == L'\n') {
        // Line ends are counted nowhere else. This holds because quoted text cannot contain one
        // and comments stop in front of it.
        ++line_;
        ++pos_;
      } else if (c == L' ' || c == L'\t' || c == L'\r' || c == 0xFEFF) {
        // 0xFEFF is the byte order mark, which the UTF-8 conversion leaves in the text.
        ++pos_;
      } else if (c == L'/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == L'/') {
        while (pos_ < text_.size() && text_[pos_] != L'\n') ++pos_;
      } else {
        break;
      }
    }
  }

  TFormReader& reader_;
  std::wstring text_;
  size_t pos_ = 0;
  int line_ = 1;
};

TFormReader::TFormReader(TForm& root, std::wstring resourceName)
    : root_(root), resourceName_(std::move(resourceName)) {}

void TFormReader::Fail(int line, const std::wstring& what) const {
  throw EReadError(L"Error reading form '" + resourceName_ + L"', line " + std::to_wstring(line) +
                   L": " + what);
}

TComponent* TFormReader::Lookup(const std::wstring& name) const {
  // The root is compared separately because FindComponent searches the components it owns, not the
  // form itself. The comparison ignores case and does not depend on the locale.
  if (CompareStringOrdinal(name.c_str(), -1, root_.Name().c_str(), -1, TRUE) == CSTR_EQUAL)
    return &root_;
  return root_.FindComponent(name);
}

void TFormReader::ResolveReference(const std::wstring& name, int line,
                                   std::function<void(TComponent*)> assign) {
  if (TComponent* found = Lookup(name)) {
    assign(found);
    return;
  }
  // The line is stored with the name so that a reference still unresolved at the end is reported
  // where it was written.
  fixups_.push_back({name, line, std::move(assign)});
}

void TFormReader::Read(std::string_view text) {
  if (!text.empty() && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                           static_cast<int>(text.size()), nullptr, 0) == 0)
    Fail(1, L"the text is not UTF-8");
  FormParser parser(*this, FromUtf8(text));
  parser.Parse();
  // All components exist by now, so a name still not found is an error. Assignments run in the
  // order the references were written.
  for (Fixup& fixup : fixups_) {
    TComponent* found = Lookup(fixup.Name);
    if (!found) Fail(fixup.Line, L"no component named '" + fixup.Name + L"'");
    fixup.Assign(found);
  }
  fixups_.clear();
  // Comes after the fixups, so Loaded sees references to components written further down as well.
  for (TComponent* component : parser.created_) component->Loaded();
}

void ReadFormResource(TForm& form, const std::wstring& resourceName) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, resourceName.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (!info) throw EReadError(L"Form resource '" + resourceName + L"' not found");
  HGLOBAL data = LoadResource(module, info);
  // Resource memory belongs to the loaded module: it stays valid without being copied and needs no
  // release.
  const char* bytes = data ? static_cast<const char*>(LockResource(data)) : nullptr;
  if (!bytes) throw EReadError(L"Form resource '" + resourceName + L"' cannot be loaded");
  TFormReader reader(form, resourceName);
  reader.Read(std::string_view(bytes, SizeofResource(module, info)));
}

void TForm::ReadForm() {
  // A form of class TForm1 reads the resource TForm1. Errors in the description are not caught
  // here and reach the caller.
  ReadFormResource(*this, std::wstring(ClassName()));
  if (OnCreate) {
    try {
      OnCreate(this);
    } catch (const std::exception& error) {
      // An error in the creation handler is reported; creation goes on.
      if (Application) Application->HandleException(error);
    }
  }
}

} // namespace trelvix
