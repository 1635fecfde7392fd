// Published properties of forms and fonts, as form descriptions set them (the
// caption, bounds and font of a form are those of every control).
#include "ui/forms/Form.h"
#include "ui/forms/PropertySetters.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"

namespace trelvix {

namespace {

// ParseEnum compares these names exactly, case included, and fails the reading for a name the
// table lacks.
const TEnumName kCharsets[] = {
    {L"ANSI_CHARSET", ANSI_CHARSET},       {L"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {L"SYMBOL_CHARSET", SYMBOL_CHARSET},   {L"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
    {L"RUSSIAN_CHARSET", RUSSIAN_CHARSET}, {L"GREEK_CHARSET", GREEK_CHARSET},
    {L"TURKISH_CHARSET", TURKISH_CHARSET}, {L"BALTIC_CHARSET", BALTIC_CHARSET},
    {L"OEM_CHARSET", OEM_CHARSET},         {L"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
};
// ParseSet ORs the values of the listed elements, so the entries act as bits: [fsBold, fsItalic]
// reaches SetStyle as fsBold | fsItalic, and [] as 0.
const TEnumName kFontStyles[] = {{L"fsBold", fsBold},
                                 {L"fsItalic", fsItalic},
                                 {L"fsUnderline", fsUnderline},
                                 {L"fsStrikeOut", fsStrikeOut}};

// The charset constants lie between 0 and 255, so the cast to BYTE keeps their value.
void SetCharset(TFont& font, int charset) { font.SetCharset(static_cast<BYTE>(charset)); }
void SetFontHeight(TFont& font, long long height) { font.SetHeight(static_cast<int>(height)); }
void SetFontSize(TFont& font, long long size) { font.SetSize(static_cast<int>(size)); }

// The setters cast self to TFont without a check, so this table may serve only TFont and classes
// derived from it.
const TPropertyInfo kFontProperties[] = {
    {L"Charset",
     [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
       // A name that is not in the table throws inside ParseEnum, before the font is touched.
       SetCharset(static_cast<TFont&>(self), detail::ParseEnum(value, kCharsets, reader));
     }},
    PropColor<&TFont::SetColor>(L"Color"),
    {L"Height",
     [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
       // Expect throws on another kind, so value.Integer is read only when the parser has filled
       // it.
       detail::Expect(value, TPropertyValue::Kind::Integer, reader);
       SetFontHeight(static_cast<TFont&>(self), value.Integer);
     }},
    {L"Size",
     [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
       detail::Expect(value, TPropertyValue::Kind::Integer, reader);
       SetFontSize(static_cast<TFont&>(self), value.Integer);
     }},
    PropString<&TFont::SetName>(L"Name"),
    PropSet<&TFont::SetStyle, kFontStyles>(L"Style"),
};

const TEnumName kFormStyles[] = {{L"fsNormal", fsNormal},
                                 {L"fsMDIChild", fsMDIChild},
                                 {L"fsMDIForm", fsMDIForm},
                                 {L"fsStayOnTop", fsStayOnTop}};
const TEnumName kBorderStyles[] = {
    {L"bsNone", bsNone},     {L"bsSingle", bsSingle},         {L"bsSizeable", bsSizeable},
    {L"bsDialog", bsDialog}, {L"bsToolWindow", bsToolWindow}, {L"bsSizeToolWin", bsSizeToolWin}};
// A description can choose among these three; another name fails the reading.
const TEnumName kPositions[] = {
    {L"poDesigned", poDesigned}, {L"poDefault", poDefault}, {L"poScreenCenter", poScreenCenter}};

// Menu, PopupMenu and WindowMenu go through ResolveReference, so their setters may run after the
// properties written below them. The other entries take effect as soon as their line is parsed.
const TPropertyInfo kFormProperties[] = {
    {L"ClientWidth",
     [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
       detail::Expect(value, TPropertyValue::Kind::Integer, reader);
       auto& form = static_cast<TForm&>(self);
       // SetClientSize takes both dimensions, so the one not being set is passed back as the form
       // reports it. ClientWidth = 400 followed by ClientHeight = 300 makes two calls: 400 with
       // the current height setting, then the current width setting with 300.
       form.SetClientSize(static_cast<int>(value.Integer), form.ClientHeightSetting());
     }},
    {L"ClientHeight",
     [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
       detail::Expect(value, TPropertyValue::Kind::Integer, reader);
       auto& form = static_cast<TForm&>(self);
       form.SetClientSize(form.ClientWidthSetting(), static_cast<int>(value.Integer));
     }},
    PropIcon<&TForm::SetIcon>(L"Icon"),
    PropComponent<TMainMenu, &TForm::SetMenu>(L"Menu"),
    PropComponent<TPopupMenu, &TForm::SetPopupMenu>(L"PopupMenu"),
    PropEnum<&TForm::SetFormStyle, kFormStyles>(L"FormStyle"),
    PropEnum<&TForm::SetBorderStyle, kBorderStyles>(L"BorderStyle"),
    PropEnum<&TForm::SetPosition, kPositions>(L"Position"),
    PropComponent<TMenuItem, &TForm::SetWindowMenu>(L"WindowMenu"),
    PropInt<&TForm::PixelsPerInch>(L"PixelsPerInch"),
    PropInt<&TForm::TextHeight>(L"TextHeight"),
    PropEvent<&TForm::OnCreate>(L"OnCreate"),
    PropEvent<&TForm::OnShow>(L"OnShow"),
};

} // namespace

// The map keeps the address of the base class's map, so that one must outlive it; both are handed
// out by reference.
const TPropertyMap& TFont::ClassProperties() {
  static const TPropertyMap map{&TPersistent::ClassProperties(), kFontProperties};
  return map;
}

const TPropertyMap& TForm::ClassProperties() {
  // Built on the first call, and the initializer calls TWinControl's function first, so the base
  // map exists whatever the order in which source files are initialized.
  static const TPropertyMap map{&TWinControl::ClassProperties(), kFormProperties};
  return map;
}

} // namespace trelvix
