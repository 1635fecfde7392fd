/*
 * Feeds form descriptions to TFormReader as text and compares the components, property values,
 * references and events that result, or the exact error message when the text is malformed.
 * TTestWidget offers the properties, while TTestForm supplies the methods that event properties
 * name. Both record what happens to them: the widgets' static Order is shared by all objects, so
 * the sequence of the reader's steps can be compared across them, and Calls belongs to one form.
 * The later tests look at descriptions embedded as resources and at nested menu items.
 */
#include "ui/forms/FormReader.h"
#include "TestSupport.h"
#include "ui/core/Strings.h"
#include "ui/forms/Form.h"
#include "ui/forms/PropertySetters.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/PopupMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trelvix;

namespace {

enum TShade { shLight, shDark };

// A component with one property of every kind the reader knows.
class TTestWidget : public TComponent {
public:
  using TComponent::TComponent;
  std::wstring_view ClassName() const override { return L"TTestWidget"; }

  long long Number = 0;
  std::wstring Text;
  bool Flag = false;
  // Kept as an int, not a TShade; the names and numbers the reader accepts for it come from
  // kShades.
  int Shade = shLight;
  TColor Color = 0;
  TFont Font;
  std::vector<std::wstring> Lines;
  TPopupMenu* Menu = nullptr;
  TTestWidget* Partner = nullptr;
  TNotifyEvent OnPing;
  std::vector<std::wstring>* Log = nullptr;

  void SetNumber(long long value) { Number = value; }
  void SetText(const std::wstring& value) { Text = value; }
  void SetMenu(TPopupMenu* value) { Menu = value; }
  void SetPartner(TTestWidget* value) { Partner = value; }
  // The entry is added after the base call, so a name the base refuses by throwing leaves no trace
  // in Order.
  void SetName(const std::wstring& name) override {
    TComponent::SetName(name);
    Order.push_back(L"name " + name);
  }
  // Writes down the partner as it is at this moment. If references were resolved after Loaded, the
  // entry would read "partner=none" and the order check would fail.
  void Loaded() override {
    TComponent::Loaded();
    Order.push_back(L"loaded " + Name() + L" partner=" + (Partner ? Partner->Name() : L"none"));
  }
  // Static, so entries from different widgets and from the form's Created handler fall into one
  // sequence. It outlives the widgets, which is why SetUp has to clear it.
  static inline std::vector<std::wstring> Order;

  // Used as a template argument of PropEnum, which requires an object with static storage; a local
  // array would not compile there.
  static constexpr TEnumName kShades[] = {{L"shLight", shLight}, {L"shDark", shDark}};
  static const TPropertyMap& ClassProperties() {
    // Some entries name a setter, which receives the converted value, and others name the field
    // itself. A new property needs an entry here before a description can use it; without one the
    // reader reports an unknown property, as it does for "Colour".
    static const TPropertyInfo properties[] = {
        PropInt<&TTestWidget::SetNumber>(L"Number"),
        PropString<&TTestWidget::SetText>(L"Text"),
        PropBool<&TTestWidget::Flag>(L"Flag"),
        PropEnum<&TTestWidget::Shade, kShades>(L"Shade"),
        PropColor<&TTestWidget::Color>(L"Color"),
        PropObject<&TTestWidget::Font>(L"Font"),
        PropStrings<&TTestWidget::Lines>(L"Lines"),
        PropComponent<TPopupMenu, &TTestWidget::SetMenu>(L"Menu"),
        PropComponent<TTestWidget, &TTestWidget::SetPartner>(L"Partner"),
        PropEvent<&TTestWidget::OnPing>(L"OnPing"),
    };
    // Linked to TComponent's map so that inherited properties are found too. Both statics are made
    // on the first call, the array before the map that is built from it.
    static const TPropertyMap map{&TComponent::ClassProperties(), properties};
    return map;
  }
  const TPropertyMap& Properties() const override { return ClassProperties(); }
};

class TTestForm : public TForm {
public:
  using TForm::TForm;
  std::wstring_view ClassName() const override { return L"TTestForm"; }
  std::vector<std::wstring> Calls;
  // Turns a method name from the description into a callable event. The returned functions capture
  // this form, so they must not be called once it is gone. Names not known here go on to the base
  // class; for "Pong" the outcome is the reader's "the form has no method" error.
  TNotifyEvent FindMethod(std::wstring_view name) override {
    if (name == L"Ping")
      return [this](TObject* sender) {
        // The cast is unchecked, so whoever fires this event must pass a TComponent as the sender.
        // The test passes the widget First, which gives "Ping from First".
        Calls.push_back(L"Ping from " + static_cast<TComponent*>(sender)->Name());
      };
    if (name == L"Created")
      return [this](TObject*) {
        // Also noted in the widgets' list, because Calls alone could not show that this came after
        // every Loaded.
        TTestWidget::Order.push_back(L"created");
        Calls.push_back(L"Created");
      };
    return TForm::FindMethod(name);
  }
};

struct ReaderTest : testing::Test {
  void SetUp() override {
    // Descriptions name classes as text, so the widget has to be registered before any Read;
    // otherwise it would fail as TNoSuchClass does.
    RegisterComponentClass<TTestWidget>(L"TTestWidget");
    TTestWidget::Order.clear();
  }
  TComponentPtr<TTestForm> form{new TTestForm(nullptr)};

  // Reads the text into a form of its own, so components left by one failed case cannot clash with
  // the names in the next. Only EReadError is turned into text; another exception type escapes and
  // fails the test. The "(no error)" result matches no expected message, so a description that is
  // wrongly accepted is reported as well.
  std::wstring ErrorOf(const char* text) {
    try {
      TComponentPtr<TTestForm> fresh(new TTestForm(nullptr));
      TFormReader(*fresh, L"TTestForm").Read(text);
    } catch (const EReadError& error) {
      return error.Message();
    }
    return L"(no error)";
  }
};

// Covers the value forms in one text: joined strings, hexadecimal ($14 is 20), a set in brackets,
// a doubled quote for a single one, characters by number, and a list in parentheses. PopupMenu,
// Menu and Partner = Second name components written further down, so they cannot be resolved at
// the point where they are read. First and Second refer to each other, so no order of writing
// would avoid that.
const char* kTestForm = R"(// a test form
object TestForm1: TTestForm
  Caption = 'Test ' + 'form'
  Left = 10
  Top = $14
  Width = 300
  Height = 200
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = [fsBold, fsItalic]
  PopupMenu = Popup1
  Menu = Main1
  OnCreate = Created
  object First: TTestWidget
    Number = -42
    Text = 'it''s ' #947 #8364
    Flag = True
    Shade = shDark
    Color = clBtnFace
    Font.Color = $0000FF
    Font.Charset = EASTEUROPE_CHARSET
    Lines = (
      'MAINICON'
      'OTHER')
    Partner = Second
    Menu = Popup1
    OnPing = Ping
  end
  object Second: TTestWidget
    Color = 255
    Partner = First
  end
  object Popup1: TPopupMenu
    AutoPopup = False
  end
  object Main1: TMainMenu
  end
end
)";

} // namespace

TEST_F(ReaderTest, BuildsTheFormInTheWrittenOrder) {
  try {
    // An exception would otherwise end the test without its message; the handler prints the
    // reader's text, which names the line.
    TFormReader(*form, L"TTestForm").Read(kTestForm);
  } catch (const Exception& error) {
    FAIL() << testing::PrintToString(error.Message());
  }
  // Read only assigns the event and the test fires it. Had Read fired it too, Calls would hold
  // "Created" twice.
  if (form->OnCreate) form->OnCreate(form.get());
  EXPECT_EQ(form->Name(), L"TestForm1");
  EXPECT_EQ(form->Caption(), L"Test form");
  EXPECT_EQ(form->Left(), 10);
  EXPECT_EQ(form->Top(), 20);
  // The bracketed set becomes the two style bits combined, and the cast makes both sides unsigned
  // for the comparison.
  EXPECT_EQ(form->Font().Style(), unsigned(fsBold | fsItalic));
  // An ASSERT, because the lines below index components 0 to 3. The count takes in menus as well
  // as widgets, in the order they are written.
  ASSERT_EQ(form->ComponentCount(), 4);
  auto* first = dynamic_cast<TTestWidget*>(form->Components(0));
  auto* second = dynamic_cast<TTestWidget*>(form->Components(1));
  auto* popup = dynamic_cast<TPopupMenu*>(form->Components(2));
  ASSERT_TRUE(first && second && popup);
  EXPECT_EQ(form->PopupMenu(), popup);
  EXPECT_EQ(form->Menu(), form->Components(3));
  EXPECT_EQ(first->Number, -42);
  // #947 is 0x3B3 and #8364 is 0x20AC. The space before them belongs to the quoted part, while the
  // spaces between the parts add nothing.
  EXPECT_EQ(first->Text, L"it's \u03B3\u20AC");
  EXPECT_TRUE(first->Flag);
  EXPECT_EQ(first->Shade, shDark);
  EXPECT_EQ(first->Color, clBtnFace);
  EXPECT_EQ(first->Font.Color(), 0x0000FF);
  EXPECT_EQ(first->Font.Charset(), EASTEUROPE_CHARSET);
  EXPECT_EQ(first->Lines, (std::vector<std::wstring>{L"MAINICON", L"OTHER"}));
  EXPECT_EQ(first->Partner, second); // written before Second existed
  EXPECT_EQ(second->Partner, first);
  EXPECT_EQ(first->Menu, popup);
  EXPECT_EQ(second->Color, 255);
  EXPECT_FALSE(popup->AutoPopup);
  // Stops here if the event was not set, since calling an empty function would throw.
  ASSERT_TRUE(first->OnPing);
  first->OnPing(first);
  EXPECT_EQ(form->Calls, (std::vector<std::wstring>{L"Created", L"Ping from First"}));
  // Names first, references resolved, then every Loaded, then OnCreate.
  EXPECT_EQ(TTestWidget::Order, (std::vector<std::wstring>{
                                    L"name First", L"name Second", L"loaded First partner=Second",
                                    L"loaded Second partner=First", L"created"}));
  // The loading flag must be gone from every component once Read returns, menus included.
  for (int i = 0; i < form->ComponentCount(); ++i)
    EXPECT_FALSE(form->Components(i)->Has(csLoading));
}

TEST_F(ReaderTest, RefusesMalformedDescriptionsNamingTheLine) {
  struct Case {
    const char* Text;
    const wchar_t* Error;
  };
  const Case cases[] = {
      {"object F: TTestForm\n  object W: TNoSuchClass\n  end\nend\n",
       L"Error reading form 'TTestForm', line 2: unknown class 'TNoSuchClass'"},
      {"object F: TTestForm\n  object W: TTestWidget\n    Colour = clBlack\n  end\nend\n",
       L"Error reading form 'TTestForm', line 3: unknown property 'Colour' of TTestWidget"},
      {"object F: TTestForm\n  object W: TTestWidget\n    Number = 'ten'\n  end\nend\n",
       L"Error reading form 'TTestForm', line 3: a number expected, not a string"},
      {"object F: TTestForm\n  object W: TTestWidget\n    Flag = Yes\n  end\nend\n",
       L"Error reading form 'TTestForm', line 3: True or False expected, not 'Yes'"},
      {"object F: TTestForm\n  object W: TTestWidget\n    Shade = shGrey\n  end\nend\n",
       L"Error reading form 'TTestForm', line 3: 'shGrey' is not a value of this property"},
      {"object F: TTestForm\n  object W: TTestWidget\n    Color = clPurple\n  end\nend\n",
       L"Error reading form 'TTestForm', line 3: 'clPurple' is not a colour"},
      {"object F: TTestForm\n  object W: TTestWidget\n\n    Partner = Nobody\n  end\nend\n",
       L"Error reading form 'TTestForm', line 4: no component named 'Nobody'"},
      {"object F: TTestForm\n  object W: TTestWidget\n    Menu = W\n  end\nend\n",
       L"Error reading form 'TTestForm', line 3: 'W' (TTestWidget) does not fit this property"},
      {"object F: TTestForm\n  object W: TTestWidget\n    OnPing = Pong\n  end\nend\n",
       L"Error reading form 'TTestForm', line 3: the form has no method 'Pong'"},
      {"object F: TTestForm\n  Caption = 'open\nend\n",
       L"Error reading form 'TTestForm', line 2: unterminated string"},
      {"object F: TTestForm\n  object W: TTestWidget\n  end\n",
       L"Error reading form 'TTestForm', line 4: 'end' expected before the end of the text"},
      {"object F: TOtherForm\nend\n", L"Error reading form 'TTestForm', line 1: the description is "
                                      L"of class 'TOtherForm', the form is a TTestForm"},
      {"object F: TTestForm\n  object W: TTestWidget\n  end\n  object W: TTestWidget\n  end\nend\n",
       L"Error reading form 'TTestForm', line 4: a component named 'W' exists already"},
      {"object F: TTestForm\n  Font = 3\nend\n",
       L"Error reading form 'TTestForm', line 2: property 'Font' takes sub-properties"},
      {"object F: TTestForm\n  Left = 12abc\nend\n",
       L"Error reading form 'TTestForm', line 2: malformed number"},
      {"object F: TTestForm\nend\nend\n",
       L"Error reading form 'TTestForm', line 3: text after the final 'end'"},
      {"object F: TTestForm\n  object W: TTestWidget\n    object L: TLabel\n    end\n  end\nend\n",
       L"Error reading form 'TTestForm', line 3: the control 'L' is inside 'W', which cannot hold "
       L"controls"},
      {"object F: TTestForm\n  Caption = '\xff\xfe'\nend\n",
       L"Error reading form 'TTestForm', line 1: the text is not UTF-8"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.Text), c.Error) << c.Text;
}

// With no resource there is no text, so the message carries no line number, unlike those above.
// FAIL returns from the test if nothing is thrown.
TEST_F(ReaderTest, AMissingResourceIsAClearError) {
  try {
    ReadFormResource(*form, L"TNoSuchForm");
    FAIL() << "no error";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.Message(), L"Form resource 'TNoSuchForm' not found");
  }
}

TEST_F(ReaderTest, TheMainFormDescriptionIsEmbeddedAndReadable) {
  // Searches the running test program itself, so the description has to be linked into its
  // resources for this test to pass.
  HRSRC info = FindResourceW(GetModuleHandleW(nullptr), L"TForm1", MAKEINTRESOURCEW(10));
  ASSERT_TRUE(info);
  HGLOBAL data = LoadResource(GetModuleHandleW(nullptr), info);
  ASSERT_TRUE(data);
  // Resource data has no terminating zero, so the length must come from SizeofResource. The view
  // stays valid while the module is loaded and nothing needs freeing. The strict conversion below
  // returns 0 on an invalid sequence, hence the check for more than 0.
  const std::string_view text(static_cast<const char*>(LockResource(data)),
                              SizeofResource(GetModuleHandleW(nullptr), info));
  // UTF-8 text that describes the main form from its first line to its last.
  EXPECT_GT(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                static_cast<int>(text.size()), nullptr, 0),
            0);
  EXPECT_TRUE(text.starts_with("object Form1: TForm1"));
  // Cuts the line breaks at the end and then keeps what follows the last one left, so
  // "...\r\nend\r\n" gives "end". If no line break is left, npos + 1 is 0 and the whole text is
  // kept.
  std::string_view last = text.substr(0, text.find_last_not_of("\r\n") + 1);
  last = last.substr(last.find_last_of('\n') + 1);
  EXPECT_EQ(last, "end");
}

// Items go into the menu or item whose block encloses them, at any of the depths used here.
// WindowMenu refers to an item that is nested inside a menu and written later, so names are looked
// up across the whole form and not just among its direct children.
TEST_F(ReaderTest, MenuItemsSitInTheMenuOrItemTheyAreWrittenIn) {
  const char* text = R"(object F: TTestForm
  FormStyle = fsMDIForm
  Menu = Main1
  WindowMenu = Window1
  object Main1: TMainMenu
    object File1: TMenuItem
      Caption = '&File'
      object New1: TMenuItem
        Caption = '&New'
      end
      object Exit1: TMenuItem
        Caption = 'E&xit'
      end
    end
    object Window1: TMenuItem
      Caption = '&Window'
    end
  end
  object Popup1: TPopupMenu
    object Only1: TMenuItem
      Caption = 'Only'
    end
  end
end
)";
  TFormReader(*form, L"TTestForm").Read(text);
  auto* main = dynamic_cast<TMainMenu*>(form->FindComponent(L"Main1"));
  auto* popup = dynamic_cast<TPopupMenu*>(form->FindComponent(L"Popup1"));
  ASSERT_TRUE(main && popup);
  // Only File1 and Window1 count here; New1 and Exit1 belong to File1, not to the menu's top
  // level.
  ASSERT_EQ(main->Items()->Count(), 2);
  TMenuItem* file = main->Items()->Items(0);
  EXPECT_EQ(file->Name(), L"File1");
  ASSERT_EQ(file->Count(), 2);
  EXPECT_EQ(file->Items(0)->Caption(), L"&New");
  EXPECT_EQ(file->Items(1)->Caption(), L"E&xit");
  EXPECT_EQ(main->Items()->Items(1), form->WindowMenu());
  ASSERT_EQ(popup->Items()->Count(), 1);
  EXPECT_EQ(popup->Items()->Items(0)->Caption(), L"Only");
  // The items stay the form's components.
  EXPECT_EQ(file->Owner(), form.get());
  EXPECT_EQ(form->FormStyle(), fsMDIForm);
}
