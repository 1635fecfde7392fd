// The options dialog as the program reads it from its embedded description:
// its layout, the mapping between its controls and the launcher settings, its
// buttons and its keyboard, on real windows with HKEY_CURRENT_USER redirected.
#include "app/OptionsForm.h"
#include "OptionsFixture.h"
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "TrelvixVersion.h"
#include "app/LauncherSettings.h"
#include "dialogs/LinkLabel.h"
#include "ui/buttons/Button.h"
#include "ui/buttons/CheckBox.h"
#include "ui/controls/CustomLabel.h"
#include "ui/controls/Edit.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/HotKey.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"
#include "ui/controls/PageControl.h"
#include "ui/buttons/RadioButton.h"
#include "ui/controls/TabSheet.h"
#include "ui/dialogs/OpenDialog.h"
#include "ui/forms/FormReader.h"
#include "ui/graphics/Dpi.h"
#include "ui/system/Registry.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::ScratchRegistry;
using namespace std::string_literals;

// Drives the options dialog through its own controls and compares what it shows, stores and
// answers with expected values. Most tests put values into LauncherSettings, open the form, press
// buttons or keys, then look at three places: the controls, the settings in memory and the
// registry key behind them. Those three can differ, because Find changes memory at once while Ok
// writes the registry. The Find button's file dialog is replaced by a scripted function that
// shares one static record with the tests, so the record must be reset before each test. The last
// two tests stand apart from the fixture and check the form reader's error and the version
// resource.
std::optional<std::wstring> Stored(const wchar_t* name) {
  return ScratchRegistry::GetString(kLauncherSettingsKey, name);
}

// What a stand-in for the platform's file dialog saw, and what it answers.
struct FileDialogScript {
  bool Confirm = false;
  std::wstring Chosen;
  int Calls = 0;
  // A shallow copy: the pointers in it lead to the caller's buffers, which may be gone once the
  // call returns. Tests read just its plain values, and the strings are copied separately below.
  OPENFILENAMEW Seen{};
  std::wstring SeenFilter; // up to the double zero, zeros included
  std::wstring SeenStart;
};
// The replaced call is a plain function pointer with no room for a context argument, so the fake
// and the tests meet in this one static object. It outlives each test, which is why SetUp assigns
// a fresh one.
FileDialogScript& Script() {
  static FileDialogScript script;
  return script;
}

// Stands in for GetOpenFileNameW. It records the request first and answers afterwards, because the
// answer overwrites the same buffer that holds the starting file name.
BOOL WINAPI ScriptedFileDialog(OPENFILENAMEW* data) {
  FileDialogScript& script = Script();
  ++script.Calls;
  script.Seen = *data;
  // The filter is a run of strings ended by two zeros, so a single zero is copied and the loop
  // stops where two meet. The text "a", zero, "b", zero, zero is recorded as three characters:
  // "a", zero, "b". A null filter is recorded as empty.
  const wchar_t* filter = data->lpstrFilter;
  script.SeenFilter.clear();
  while (filter && (filter[0] || filter[1])) script.SeenFilter += *filter++;
  script.SeenStart = data->lpstrFile;
  // A dialog scribbles into the buffer whether it is confirmed or not.
  const std::wstring written = script.Confirm ? script.Chosen : L"C:\\scribble.exe";
  // The terminator needs a place too: the 15 characters of the scribbled path need a buffer of 16.
  // A buffer that is too small makes even a confirmed script answer FALSE, so nothing is written
  // past its end.
  if (written.size() + 1 > data->nMaxFile) return FALSE;
  // copy() adds no terminator, so the next line has to, or the tail of a longer starting name
  // would remain behind the new one.
  written.copy(data->lpstrFile, written.size());
  data->lpstrFile[written.size()] = L'\0';
  return script.Confirm ? TRUE : FALSE;
}

// Adds the scripted file dialog to the shared options fixture, so that pressing Find never waits
// for a user.
class OptionsFormTest : public test::OptionsFixture {
protected:
  // The fake is in place before the base class sets up and stays until the base class has torn
  // down, so the platform's dialog cannot be reached in between.
  void SetUp() override {
    Script() = FileDialogScript();
    savedFileDialog_ = TOpenDialog::GetOpenFileNameCall;
    TOpenDialog::GetOpenFileNameCall = &ScriptedFileDialog;
    OptionsFixture::SetUp();
  }
  void TearDown() override {
    OptionsFixture::TearDown();
    // The hook is shared by all open dialogs of the process, so the saved function must come back
    // or later tests would run with the script.
    TOpenDialog::GetOpenFileNameCall = savedFileDialog_;
  }

  // Lists the checked buttons in a fixed order, the window state group before the launch group,
  // whatever the order they were pressed in. Expected lists in the tests must follow that order.
  std::vector<TRadioButton*> Checked() const {
    std::vector<TRadioButton*> checked;
    for (TRadioButton* radio : {options_->Normal, options_->Maximized, options_->Minimized,
                                options_->Single, options_->Double})
      if (radio->Checked()) checked.push_back(radio);
    return checked;
  }

  TOpenDialog::TGetOpenFileName savedFileDialog_ = nullptr;
};

// --- Layout ------------------------------------------------------------------

struct Placed {
  const wchar_t* Name;
  const wchar_t* Class;
  const wchar_t* Parent;
  // In the parent's client coordinates. A windowless entry that gives just two numbers leaves
  // right at zero, and its size is then not compared.
  RECT Bounds; // left, top, right, bottom; labels: only the top left counts
  // Null leaves the caption unchecked, while an empty string demands an empty caption.
  const wchar_t* Caption;
  int TabOrder; // -1 for windowless controls
};

// Looks each control up by name and compares its class, parent, caption, place, tab order and font
// with a table, then checks what the table does not hold: the pages, the default and cancel
// buttons, the links and the picture.
TEST_F(OptionsFormTest, ControlsAreLaidOutAsDescribed) {
  // Rectangles are written as left, top, left + width, top + height, so the sizes can be read off.
  // Ok at {264, 76, 264 + 81, 76 + 25} runs to 345 and 101.
  const Placed table[] = {
      {L"PageControl1", L"TPageControl", L"Options", {0, 0, 362, 222}, L"", 0},
      {L"Label1",
       L"TLabel",
       L"General",
       {16, 8},
       L"Application to launch by clicking the icon :",
       -1},
      {L"Edit1", L"TEdit", L"General", {224, 8, 224 + 113, 8 + 21}, L"", 0},
      {L"Cancel", L"TButton", L"General", {264, 108, 264 + 81, 108 + 25}, L"Cancel", 1},
      {L"Ok", L"TButton", L"General", {264, 76, 264 + 81, 76 + 25}, L"Ok", 2},
      {L"Launch", L"TGroupBox", L"General", {120, 40, 120 + 105, 40 + 65}, L"Launch With", 3},
      {L"Single", L"TRadioButton", L"Launch", {8, 16, 8 + 81, 16 + 17}, L"Single Click", 0},
      {L"Double", L"TRadioButton", L"Launch", {8, 40, 8 + 81, 40 + 17}, L"Double Click", 1},
      {L"AppShow", L"TGroupBox", L"General", {8, 40, 8 + 97, 40 + 89}, L"Windowstate", 4},
      {L"Normal", L"TRadioButton", L"AppShow", {16, 16, 16 + 65, 16 + 17}, L"Normal", 0},
      {L"Maximized", L"TRadioButton", L"AppShow", {16, 40, 16 + 73, 40 + 17}, L"Maximized", 1},
      {L"Minimized", L"TRadioButton", L"AppShow", {16, 64, 16 + 73, 64 + 17}, L"Minimized", 2},
      {L"Find", L"TButton", L"General", {264, 40, 264 + 81, 40 + 25}, L"Find", 5},
      {L"Label4", L"TLabel", L"General", {8, 140}, L"Hotkey for the menu :", -1},
      {L"HotKey1", L"THotKey", L"General", {120, 136, 120 + 105, 136 + 21}, nullptr, 6},
      {L"HotkeyState", L"TLabel", L"General", {8, 162}, L"", -1},
      {L"FolderList", L"TListView", L"Folders", {8, 8, 8 + 248, 8 + 153}, nullptr, 0},
      {L"ShowDesktop",
       L"TCheckBox",
       L"Folders",
       {8, 168, 8 + 248, 168 + 17},
       L"&Show the Desktop's entries",
       1},
      {L"AddFolder", L"TButton", L"Folders", {264, 8, 264 + 81, 8 + 25}, L"&Add...", 2},
      {L"RemoveFolder", L"TButton", L"Folders", {264, 36, 264 + 81, 36 + 25}, L"&Remove", 3},
      {L"MoveUp", L"TButton", L"Folders", {264, 64, 264 + 81, 64 + 25}, L"Move &up", 4},
      {L"MoveDown", L"TButton", L"Folders", {264, 92, 264 + 81, 92 + 25}, L"Move &down", 5},
      {L"FoldersOk", L"TButton", L"Folders", {264, 128, 264 + 81, 128 + 25}, L"Ok", 6},
      {L"FoldersCancel", L"TButton", L"Folders", {264, 160, 264 + 81, 160 + 25}, L"Cancel", 7},
      {L"Label2", L"TLabel", L"About", {72, 8}, L"Quorvane Trelvix", -1},
      {L"Label5", L"TLabel", L"About", {8, 72}, L"Internet :", -1},
      {L"Label6", L"TLabel", L"About", {8, 112}, L"email :", -1},
      {L"LinkLabel1", L"TLinkLabel", L"About", {56, 72}, nullptr, -1},
      {L"LinkLabel2", L"TLinkLabel", L"About", {56, 112}, nullptr, -1},
      {L"Image1", L"TImage", L"About", {8, 8, 8 + 41, 8 + 33}, L"", -1},
      {L"Label7", L"TLabel", L"About", {8, 96}, L"Comments and suggestions :", -1},
      {L"Button1", L"TButton", L"About", {264, 104, 264 + 81, 104 + 25}, L"&Ok", 0},
  };
  Open();
  for (const Placed& placed : table) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(placed.Name)));
    // A name that is unknown and a component that is no control both give null here, so the next
    // line catches either.
    auto* control = dynamic_cast<TControl*>(options_->FindComponent(placed.Name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->ClassName(), placed.Class);
    ASSERT_NE(control->Parent(), nullptr);
    EXPECT_EQ(control->Parent()->Name(), placed.Parent);
    if (placed.Caption) {
      EXPECT_EQ(control->Caption(), placed.Caption);
    }
    EXPECT_EQ(control->Left(), placed.Bounds.left);
    EXPECT_EQ(control->Top(), placed.Bounds.top);
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) {
      EXPECT_EQ(windowed->TabOrder(), placed.TabOrder);
      // Left and Top above are what the control says of itself; this asks the window where it
      // really is. The answer comes in screen coordinates, and the rectangle is mapped to the
      // parent as two points, its corners.
      RECT rect{};
      GetWindowRect(windowed->Handle(), &rect);
      MapWindowPoints(nullptr, control->Parent()->Handle(), reinterpret_cast<POINT*>(&rect), 2);
      EXPECT_EQ(rect.left, placed.Bounds.left);
      EXPECT_EQ(rect.top, placed.Bounds.top);
      EXPECT_EQ(rect.right, placed.Bounds.right);
      EXPECT_EQ(rect.bottom, placed.Bounds.bottom);
    } else if (placed.Bounds.right) {
      EXPECT_EQ(control->Width(), placed.Bounds.right - placed.Bounds.left);
      EXPECT_EQ(control->Height(), placed.Bounds.bottom - placed.Bounds.top);
    }
    // Every control takes the form's font, unless it has its own.
    if (!dynamic_cast<TLinkLabel*>(control)) {
      EXPECT_EQ(control->Font().Name(), L"MS Sans Serif");
      // A negative font height measures the characters without the leading above them: 8 points at
      // 96 dpi is 8 * 96 / 72 = 10.67, rounded to 11.
      EXPECT_EQ(control->Font().Height(), -11);
    }
  }
  // The pages, in order, fill the page control below its tabs.
  ASSERT_EQ(options_->PageControl1->PageCount(), 3);
  EXPECT_EQ(options_->PageControl1->Pages(0), options_->General);
  EXPECT_EQ(options_->PageControl1->Pages(1), options_->Folders);
  EXPECT_EQ(options_->PageControl1->Pages(2), options_->About);
  EXPECT_EQ(options_->General->Caption(), L"General");
  EXPECT_EQ(options_->Folders->Caption(), L"Folders");
  EXPECT_EQ(options_->About->Caption(), L"About");
  EXPECT_EQ(options_->PageControl1->ActivePage(), options_->General);
  const RECT area = options_->PageControl1->DisplayRect();
  EXPECT_EQ(options_->General->BoundsRect().top, area.top);
  EXPECT_EQ(options_->General->Width(), area.right - area.left);
  // IsWindowVisible also looks at the parents, so this proves that the form and the page control
  // are showing as well.
  EXPECT_TRUE(IsWindowVisible(options_->General->Handle()));
  EXPECT_FALSE(IsWindowVisible(options_->Folders->Handle()));
  EXPECT_FALSE(IsWindowVisible(options_->About->Handle()));
  // Buttons, the opening page's default, the link labels, the picture, the version.
  EXPECT_TRUE(options_->Ok->Default());
  EXPECT_FALSE(options_->Ok->Cancel());
  EXPECT_TRUE(options_->Cancel->Cancel());
  // Three buttons are marked as default, one on each page. The window style checked below shows
  // that Ok has the default frame while its page is in front.
  EXPECT_TRUE(options_->Button1->Default());
  EXPECT_TRUE(options_->Button1->Cancel());
  EXPECT_TRUE(options_->FoldersOk->Default());
  EXPECT_TRUE(options_->FoldersCancel->Cancel());
  EXPECT_EQ(GetWindowLongW(options_->Ok->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(options_->Label3->Caption(), L"Version " TRELVIX_VERSION_TEXT_W);
  // The web link opens exactly the text it shows, while the mail link puts a scheme before it.
  // Changing a caption therefore means changing its target too.
  EXPECT_EQ(options_->LinkLabel1->LinkTo, options_->LinkLabel1->Caption());
  EXPECT_EQ(options_->LinkLabel2->LinkTo, L"mailto:" + options_->LinkLabel2->Caption());
  for (TLinkLabel* link : {options_->LinkLabel1, options_->LinkLabel2}) {
    EXPECT_FALSE(link->Caption().empty());
    EXPECT_EQ(link->Font().Color(), clBlue);
    EXPECT_EQ(link->Font().Style(), static_cast<unsigned>(fsUnderline));
    EXPECT_EQ(link->Cursor(), TLinkLabel::kLinkCursor);
  }
  ASSERT_NE(options_->Image1->Picture().Handle(), nullptr);
  EXPECT_NE(options_->OpenDialog1, nullptr);
  EXPECT_NE(options_->FolderDialog1, nullptr);
}

// --- Text that fits, at every scale ------------------------------------------

// A caption as drawn: a single '&' underlines the next letter and takes no room.
std::wstring ShownText(const std::wstring& caption) {
  std::wstring shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    // Skips the marker and takes the character after it, so "&Add..." gives "Add..." and "A && B"
    // gives "A & B". A '&' at the very end has nothing to mark and is kept.
    if (caption[i] == L'&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

// Measures one line of text in a memory device context. The guards are destroyed in reverse order,
// so the font is deselected before its context is deleted, and the screen's context is released
// last.
SIZE TextExtent(HFONT font, const std::wstring& text) {
  ScopedGetDC screen(nullptr);
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  ScopedSelectObject select(dc.get(), font);
  SIZE size{};
  GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// The font a control draws its text with: a window's own, else its settings'.
HFONT FontOf(TControl& control) {
  // A window that was never given a font answers zero to WM_GETFONT, and the control's own font
  // setting is used instead.
  if (auto* windowed = dynamic_cast<TWinControl*>(&control))
    if (auto font = reinterpret_cast<HFONT>(SendMessageW(windowed->Handle(), WM_GETFONT, 0, 0)))
      return font;
  return control.Font().Handle();
}

// Room the platform's controls keep beside their text, at 96 dpi.
constexpr int kButtonTextMargin = 3;     // each side of a push button's text
constexpr int kRadioBoxWithGap = 13 + 4; // a radio button's circle (a check box's box) and its gap
constexpr int kGroupCaptionIndent = 8;   // a group box's caption from either edge
constexpr int kTabTextMargin = 2;        // each side of a tab's caption

// Every visible control with text shows all of it: a button's fits inside its
// face, a radio button's beside its circle, a group box's caption on its top
// edge, a label's inside its parent and clear of its windowed neighbours, each
// tab's caption on its tab. Checked at the description's 96 dpi and made at
// 144 dpi, where every size and font is scaled and nothing is laid out anew.
TEST_F(OptionsFormTest, EveryCaptionFitsItsControlAt96And144Dpi) {
  for (const UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    // A new form for each scale, so the second pass does not scale sizes that were already scaled.
    // The order matters: the description is read at 96 dpi, then scaled, then shown.
    options_.reset(new TOptions(Application));
    options_->ReadForm();
    options_->ScaleTo(dpi);
    ASSERT_EQ(options_->PixelsPerInch, static_cast<int>(dpi));
    Open();
    // The margins are given for 96 dpi and must grow with the form: the caption indent of 8
    // becomes 12 at 144 dpi.
    const auto scaled = [dpi](int value) { return ScaleToDpi(value, dpi); };
    int checked = 0;
    for (int i = 0; i < options_->ComponentCount(); ++i) {
      auto* control = dynamic_cast<TControl*>(options_->Components(i));
      if (!control || !control->Visible() || control->Caption().empty()) continue;
      if (dynamic_cast<TTabSheet*>(control)) continue; // its caption is on its tab, below
      SCOPED_TRACE(::testing::PrintToString(control->Name()));
      const SIZE text = TextExtent(FontOf(*control), ShownText(control->Caption()));
      // Stays all zero for a windowless control. Labels are therefore measured against their
      // parent's client area instead.
      RECT client{};
      if (auto* windowed = dynamic_cast<TWinControl*>(control))
        GetClientRect(windowed->Handle(), &client);
      if (dynamic_cast<TButton*>(control)) {
        EXPECT_LE(text.cx + 2 * scaled(kButtonTextMargin), client.right);
        EXPECT_LE(text.cy + 2 * scaled(kButtonTextMargin), client.bottom);
      } else if (dynamic_cast<TRadioButton*>(control) || dynamic_cast<TCheckBox*>(control)) {
        EXPECT_LE(text.cx + scaled(kRadioBoxWithGap), client.right);
        EXPECT_LE(text.cy, client.bottom);
      } else if (dynamic_cast<TGroupBox*>(control)) {
        EXPECT_LE(text.cx + 2 * scaled(kGroupCaptionIndent), client.right);
      } else if (dynamic_cast<TCustomLabel*>(control)) {
        // Built from the measured text, not from the label's own width and height, so text running
        // out of a label counts with its full extent. The corner is relative to the parent, as are
        // the neighbours' bounds below.
        const RECT shown{control->Left(), control->Top(), control->Left() + text.cx,
                         control->Top() + text.cy};
        RECT area{};
        GetClientRect(control->Parent()->Handle(), &area);
        EXPECT_LE(shown.right, area.right);
        EXPECT_LE(shown.bottom, area.bottom);
        // Windowless neighbours are passed over; a window is what would be painted on top of the
        // label's text. Rectangles that just touch do not intersect and are accepted.
        for (int j = 0; j < control->Parent()->ControlCount(); ++j) {
          auto* sibling = dynamic_cast<TWinControl*>(control->Parent()->Controls(j));
          if (!sibling || !sibling->Visible()) continue;
          const RECT other = sibling->BoundsRect();
          RECT overlap{};
          EXPECT_FALSE(IntersectRect(&overlap, &shown, &other))
              << "covered by " << ::testing::PrintToString(sibling->Name());
        }
      } else {
        // Other kinds of control have no rule here and are left out of the count.
        continue;
      }
      ++checked;
    }
    // Keeps the test from passing because the loop skipped nearly everything. The first page
    // yields 12 and the second 7, so 25 is reached just when controls on pages behind the front
    // one are measured too.
    EXPECT_GE(checked, 25); // every button, radio button, check box, group box and label with text

    TPageControl* pages = options_->PageControl1;
    const HFONT tabFont = FontOf(*pages);
    for (int page = 0; page < pages->PageCount(); ++page) {
      // The tab's rectangle comes from the tab control itself, by the same zero-based index as the
      // page.
      RECT tab{};
      ASSERT_TRUE(
          SendMessageW(pages->Handle(), TCM_GETITEMRECT, page, reinterpret_cast<LPARAM>(&tab)));
      const SIZE text = TextExtent(tabFont, ShownText(pages->Pages(page)->Caption()));
      EXPECT_LE(text.cx + 2 * scaled(kTabTextMargin), tab.right - tab.left) << page;
      EXPECT_LE(text.cy, tab.bottom - tab.top) << page;
    }
  }
}

// --- Showing: the controls from the settings ------------------------------------

struct ShowCase {
  // The codes as they are stored, compared as text: AppShow "0", "1" and "2" are Normal, Maximized
  // and Minimized, and AppLaunch "1" and "2" are Single and Double. So " 1" and "01" match no
  // button.
  const wchar_t* AppShow;
  const wchar_t* AppLaunch;
  const wchar_t* WindowState; // the checked button of the group afterwards
  const wchar_t* Trigger;
};

TEST_F(OptionsFormTest, ShowingSelectsTheButtonOfEachStoredCode) {
  // Before each showing the user left Maximized and Double checked; a code of
  // no button leaves its group so.
  const ShowCase cases[] = {
      {L"0", L"1", L"Normal", L"Single"},      {L"1", L"2", L"Maximized", L"Double"},
      {L"2", L"1", L"Minimized", L"Single"},   {L"3", L"0", L"Maximized", L"Double"},
      {L"", L"", L"Maximized", L"Double"},     {L" 1", L"1 ", L"Maximized", L"Double"},
      {L"01", L"02", L"Maximized", L"Double"}, {L"2", L"", L"Minimized", L"Double"},
  };
  const std::wstring path = L"C:\\Tools\\app.exe";
  for (const ShowCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.AppShow) + L"|" + c.AppLaunch));
    // The controls are filled when a hidden form is shown, so without this the second case would
    // still show the first one's values.
    options_->Hide();
    options_->Maximized->SetChecked(true);
    options_->Double->SetChecked(true);
    LauncherSettings.AppName = path;
    LauncherSettings.AppShow = c.AppShow;
    LauncherSettings.AppLaunch = c.AppLaunch;
    Open();
    EXPECT_EQ(options_->Edit1->Text(), path);
    std::vector<std::wstring> checked;
    for (TRadioButton* radio : Checked()) checked.push_back(radio->Name());
    EXPECT_EQ(checked, (std::vector<std::wstring>{c.WindowState, c.Trigger}));
  }
}

// With no settings stored, no code matches a button and both groups stay empty; the form does not
// choose a default for the user.
TEST_F(OptionsFormTest, FirstShowingHasNothingSelected) {
  Open();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(options_->PageControl1->ActivePage(), options_->General);
  EXPECT_EQ(options_->Edit1->Text(), L"");
  EXPECT_TRUE(Checked().empty());
  EXPECT_EQ(FocusedControl(), options_->Edit1);
}

TEST_F(OptionsFormTest, AnyStoredApplicationShowsUnchanged) {
  // Mixes characters outside the code page, a surrogate pair, quotes, '&', '%' and a tab, then
  // grows past 65535 characters. A length kept in 16 bits or an edit control's default text limit
  // would cut it short.
  std::wstring path = L"C:\\\u65e5\u672c\\\U0001F600 'quoted' \"double\" & percent %PATH% \t tab\\";
  while (path.size() < 70000) path += L"deep\\folder\\";
  path += L"app.exe";
  LauncherSettings.AppName = path;
  Open();
  EXPECT_EQ(options_->Edit1->Text(), path);
  Press(options_->Ok);
  EXPECT_EQ(Stored(L"AppName"), path);
}

// --- Ok and Cancel ------------------------------------------------------------------

TEST_F(OptionsFormTest, OkStoresOnlyWhatIsChosenAndHides) {
  Open();
  Press(options_->Ok);
  EXPECT_FALSE(Shown());
  // An empty string means the value was written and is empty; nullopt below means it was never
  // written. The edit box is stored even when blank, a group without a checked button is not.
  EXPECT_EQ(Stored(L"AppName"), L"");
  EXPECT_EQ(Stored(L"AppShow"), std::nullopt);
  EXPECT_EQ(Stored(L"AppLaunch"), std::nullopt);

  Open();
  options_->Edit1->SetText(L"C:\\Tools\\app.exe");
  Press(options_->Minimized);
  Press(options_->Single);
  Press(options_->Ok);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Stored(L"AppName"), L"C:\\Tools\\app.exe");
  EXPECT_EQ(Stored(L"AppShow"), L"2");
  EXPECT_EQ(Stored(L"AppLaunch"), L"1");
  // Ok updates the settings in memory along with the registry, so the next showing agrees with
  // what was stored.
  EXPECT_EQ(LauncherSettings.AppName, L"C:\\Tools\\app.exe");
  EXPECT_EQ(LauncherSettings.AppShow, L"2");
  EXPECT_EQ(LauncherSettings.AppLaunch, L"1");
  EXPECT_TRUE(test::ReportedErrors().empty());
}

TEST_F(OptionsFormTest, AFailedWriteIsReportedAndTheDialogStays) {
  // Lets the other values through to the real registry and fails at AppLaunch, which leaves the
  // save half done.
  LauncherSettings.WriteValue = [](TRegistry& registry, const std::wstring& name,
                                   const std::wstring& value) {
    if (name == L"AppLaunch")
      throw Exception(FormatMessageText(L"Failed to set data for '%s'", name));
    registry.WriteString(name, value);
  };
  Open();
  options_->Edit1->SetText(L"new.exe");
  Press(options_->Maximized);
  Press(options_->Double);
  Press(options_->Ok);
  EXPECT_EQ(test::ReportedErrors(),
            (std::vector<std::wstring>{L"Failed to set data for 'AppLaunch'"}));
  EXPECT_TRUE(Shown());
  // Nothing is rolled back: the two values written before the failure stay in the registry and in
  // memory, while the failed one keeps its old value in both. The dialog stays open, so the user
  // can try again.
  EXPECT_EQ(Stored(L"AppName"), L"new.exe");
  EXPECT_EQ(Stored(L"AppShow"), L"1");
  EXPECT_EQ(Stored(L"AppLaunch"), std::nullopt);
  EXPECT_EQ(LauncherSettings.AppName, L"new.exe");
  EXPECT_EQ(LauncherSettings.AppShow, L"1");
  EXPECT_EQ(LauncherSettings.AppLaunch, L"");
}

TEST_F(OptionsFormTest, AKeyThatCannotBeOpenedStoresNothingAndHides) {
  // Needs a registry that enforces key permissions. Where it does not, the key would open and the
  // test would prove nothing.
  if (!ScratchRegistry::LockKey(kLauncherSettingsKey))
    GTEST_SKIP() << "key security is not enforced here";
  Open();
  options_->Edit1->SetText(L"new.exe");
  Press(options_->Normal);
  Press(options_->Single);
  Press(options_->Ok);
  // Unlocked before the checks, because Stored has to read the same key.
  ScratchRegistry::UnlockKey(kLauncherSettingsKey);
  // Unlike a failed write, a key that does not open is passed over silently: the dialog closes,
  // nothing is reported, and the settings in memory stay as they were.
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(test::ReportedErrors().empty());
  EXPECT_EQ(Stored(L"AppName"), std::nullopt);
  EXPECT_EQ(LauncherSettings.AppName, L"");
  EXPECT_EQ(LauncherSettings.AppShow, L"");
}

TEST_F(OptionsFormTest, CancelHidesAndTheNextShowingShowsTheSettingsAgain) {
  LauncherSettings.AppShow = L"0";
  LauncherSettings.AppLaunch = L"1";
  Open();
  Press(options_->Maximized);
  Press(options_->Double);
  Press(options_->Cancel);
  EXPECT_FALSE(Shown());
  // The key was absent before, so its absence shows that Cancel wrote nothing at all, not even an
  // empty key.
  EXPECT_FALSE(ScratchRegistry::KeyExists(kLauncherSettingsKey));
  Open();
  EXPECT_EQ(Checked(), (std::vector<TRadioButton*>{options_->Normal, options_->Single}));
}

// --- Find ------------------------------------------------------------------------

TEST_F(OptionsFormTest, FindPutsTheConfirmedFileInTheEditBoxAndTheSettingAtOnce) {
  // Grows to at least 408 characters with the file name, well past MAX_PATH, and holds characters
  // from several scripts, so a short buffer or a narrow conversion would damage it.
  std::wstring chosen = L"C:\\Programme \u00fcber\\\u65e5\u672c\\";
  while (chosen.size() < 400) chosen += L"long folder name\\";
  chosen += L"tool.exe";
  Script().Confirm = true;
  Script().Chosen = chosen;
  LauncherSettings.AppName = L"old.exe";
  Open();
  Press(options_->Find);
  ASSERT_EQ(Script().Calls, 1);
  // The s suffix keeps the zeros inside the literal; as a plain pointer the text would end at the
  // first one. The closing pair of zeros is not part of it, just as the fake leaves it out.
  EXPECT_EQ(Script().SeenFilter, L"Program files (*.exe)\0*.exe\0All Files (*.*)\0*.*"s);
  EXPECT_EQ(Script().Seen.nFilterIndex, 1u);
  EXPECT_EQ(Script().Seen.hwndOwner, options_->Handle());
  // Room for the longest path Windows takes, 32767 characters, and its terminator.
  EXPECT_GE(Script().Seen.nMaxFile, 32768u);
  const DWORD flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
  // Masked, so the form may pass further flags without failing here.
  EXPECT_EQ(Script().Seen.Flags & flags, flags);
  EXPECT_EQ(options_->Edit1->Text(), chosen);
  EXPECT_EQ(LauncherSettings.AppName, chosen);
  EXPECT_FALSE(ScratchRegistry::KeyExists(kLauncherSettingsKey));

  // Cancel undoes nothing of it; the next showing shows it; only Ok stores it.
  Press(options_->Cancel);
  EXPECT_EQ(LauncherSettings.AppName, chosen);
  EXPECT_FALSE(ScratchRegistry::KeyExists(kLauncherSettingsKey));
  Open();
  EXPECT_EQ(options_->Edit1->Text(), chosen);
  // The dialog starts from the file chosen last time.
  Press(options_->Find);
  EXPECT_EQ(Script().SeenStart, chosen);
}

// The script is not confirmed here, yet the fake still writes a path into the buffer. The old
// texts survive only if the form goes by the returned FALSE and ignores the buffer.
TEST_F(OptionsFormTest, ACancelledFindChangesNothing) {
  LauncherSettings.AppName = L"old.exe";
  Open();
  options_->Edit1->SetText(L"typed.exe");
  Press(options_->Find);
  EXPECT_EQ(Script().Calls, 1);
  EXPECT_EQ(options_->Edit1->Text(), L"typed.exe");
  EXPECT_EQ(LauncherSettings.AppName, L"old.exe");
  EXPECT_TRUE(Shown());
}

// --- Radio buttons ------------------------------------------------------------------

TEST_F(OptionsFormTest, RadioButtonsExcludeEachOtherOnlyWithinTheirGroup) {
  Open();
  Press(options_->Maximized);
  Press(options_->Minimized);
  EXPECT_EQ(Checked(), (std::vector<TRadioButton*>{options_->Minimized}));
  Press(options_->Double);
  EXPECT_EQ(Checked(), (std::vector<TRadioButton*>{options_->Minimized, options_->Double}));
  // Checking a button from code must clear its neighbours just as a click does, and must leave the
  // other group alone.
  options_->Normal->SetChecked(true);
  options_->Single->SetChecked(true);
  EXPECT_EQ(Checked(), (std::vector<TRadioButton*>{options_->Normal, options_->Single}));
  // The arrow keys move within a group and select as they go.
  options_->Normal->SetFocus();
  KeyDown(VK_DOWN);
  EXPECT_EQ(FocusedControl(), options_->Maximized);
  EXPECT_EQ(Checked(), (std::vector<TRadioButton*>{options_->Maximized, options_->Single}));
}

// --- Keyboard ---------------------------------------------------------------------

TEST_F(OptionsFormTest, TabAndShiftTabFollowTheTabOrder) {
  Open();
  Press(options_->Double); // the checked button is its group's stop
  options_->Edit1->SetFocus();
  // Follows the TabOrder values 1 to 6 and then wraps to Edit1 at 0. Each group box counts as one
  // stop: Launch stops at its checked button Double, AppShow, with none checked, at its first
  // button Normal.
  const std::vector<TWinControl*> order = {options_->Cancel, options_->Ok,   options_->Double,
                                           options_->Normal, options_->Find, options_->HotKey1,
                                           options_->Edit1};
  for (TWinControl* next : order) {
    EXPECT_TRUE(KeyDown(VK_TAB));
    EXPECT_EQ(FocusedControl(), next) << ::testing::PrintToString(next->Name());
  }
  EXPECT_TRUE(KeyDown(VK_TAB, {VK_SHIFT}));
  EXPECT_EQ(FocusedControl(), options_->HotKey1);
}

struct KeyCase {
  const wchar_t* Focus;  // the control with the focus
  const wchar_t* Active; // the button that wears the default frame then
  WPARAM Key;
  bool Stores; // Ok was pressed
};

// A focused button takes over the default frame and Enter with it, so Enter on Cancel cancels.
// Focus on an edit box or a radio button leaves both with Ok. Escape goes to Cancel wherever the
// focus is.
TEST_F(OptionsFormTest, EnterPressesTheActiveButtonAndEscapeTheCancelButton) {
  const KeyCase cases[] = {
      {L"Edit1", L"Ok", VK_RETURN, true},       {L"Normal", L"Ok", VK_RETURN, true},
      {L"Cancel", L"Cancel", VK_RETURN, false}, {L"Ok", L"Ok", VK_RETURN, true},
      {L"Edit1", L"Ok", VK_ESCAPE, false},      {L"Ok", L"Ok", VK_ESCAPE, false},
  };
  int serial = 0;
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.Focus)) + " key " + std::to_string(c.Key));
    // A new text for each case, "typed 1.exe" and so on, so a value stored by an earlier case
    // cannot be taken for this one's.
    const std::wstring typed = L"typed " + std::to_wstring(++serial) + L".exe";
    Open();
    options_->Edit1->SetText(typed);
    dynamic_cast<TWinControl*>(options_->FindComponent(c.Focus))->SetFocus();
    for (TButton* button : {options_->Ok, options_->Cancel, options_->Find})
      EXPECT_EQ(button->Active(), button->Name() == c.Active)
          << ::testing::PrintToString(button->Name());
    KeyDown(c.Key);
    // The dialog closes either way; what was stored then tells which of the two buttons was
    // pressed.
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Stored(L"AppName") == typed, c.Stores);
  }
}

TEST_F(OptionsFormTest, TheAboutPageClosesWithEscapeEnterAndAltO) {
  Open();
  // Ctrl+Shift+Tab goes round from the first page to the last.
  KeyDown(VK_TAB, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(options_->PageControl1->ActivePage(), options_->About);
  EXPECT_TRUE(IsWindowVisible(options_->About->Handle()));
  EXPECT_FALSE(IsWindowVisible(options_->General->Handle()));
  EXPECT_EQ(FocusedControl(), options_->Button1);
  // Button1 is both default and cancel button of its page, so Enter and Escape reach it.
  // WM_SYSCHAR with 'o' is Alt+O, the letter marked in its caption "&Ok".
  const std::vector<std::pair<UINT, WPARAM>> keys = {
      {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_RETURN}, {WM_SYSCHAR, 'o'}};
  for (auto [message, key] : keys) {
    SCOPED_TRACE(key);
    // Holds because each pass ends by opening the form again for the next key.
    ASSERT_TRUE(Shown());
    Key(message, key);
    EXPECT_FALSE(Shown());
    // The page shown last stays for the next showing.
    Open();
    EXPECT_EQ(options_->PageControl1->ActivePage(), options_->About);
  }
  // The Ok of this page just closes the dialog: three closings have left no key behind.
  EXPECT_FALSE(ScratchRegistry::KeyExists(kLauncherSettingsKey));
  KeyDown(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(options_->PageControl1->ActivePage(), options_->General);
  KeyDown(VK_TAB, {VK_CONTROL});
  EXPECT_EQ(options_->PageControl1->ActivePage(), options_->Folders);
}

// The controls are filled on the way from hidden to visible. Opening a form that is already up
// must not throw away what the user is typing.
TEST_F(OptionsFormTest, ShowingAgainWhileVisibleDoesNotRefillTheControls) {
  Open();
  options_->Edit1->SetText(L"being typed");
  LauncherSettings.AppName = L"changed meanwhile";
  Open();
  EXPECT_EQ(options_->Edit1->Text(), L"being typed");
}

// --- The description -----------------------------------------------------------

TEST(OptionsFormDescription, AMissingComponentIsAClearError) {
  // The form is built but not given its embedded description; the reader gets one with the bare
  // form instead. The message must name the first missing component and its class, so a damaged
  // description can be traced.
  TComponentPtr<TOptions> options(new TOptions(nullptr));
  TFormReader reader(*options, L"TOptions");
  EXPECT_EQ(test::ErrorOf([&] { reader.Read("object Options: TOptions\nend\n"); }),
            L"The form TOptions has no TPageControl named 'PageControl1'");
}

// The version resource of the program says what the About page says.
std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
  // Will point into the info block rather than to a copy, so the block must outlive it. The return
  // converts the text to a string of its own.
  void* value = nullptr;
  UINT length = 0;
  // The strings are filed under a language and a code page in hexadecimal: 0409 is US English and
  // 04B0 is 1200, Unicode. A resource built with another pair would not be found here.
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value) return L"(none)";
  return static_cast<const wchar_t*>(value);
}

TEST(OptionsFormDescription, TheVersionResourceCarriesTheSameVersion) {
  wchar_t module[MAX_PATH] = {};
  // A null module means the running executable, so the resource under test is the one linked into
  // the test program.
  GetModuleFileNameW(nullptr, module, MAX_PATH);
  DWORD ignored = 0;
  // The size is zero when there is no version resource, which the check below catches before the
  // empty block is used.
  std::vector<BYTE> info(GetFileVersionInfoSizeW(module, &ignored));
  ASSERT_FALSE(info.empty());
  ASSERT_TRUE(GetFileVersionInfoW(module, 0, static_cast<DWORD>(info.size()), info.data()));
  EXPECT_EQ(VersionString(info, L"ProductName"), L"Trelvix");
  EXPECT_EQ(VersionString(info, L"CompanyName"), L"Quorvane");
  EXPECT_EQ(VersionString(info, L"ProductVersion"), TRELVIX_VERSION_TEXT_W);
  EXPECT_EQ(VersionString(info, L"FileVersion"), TRELVIX_VERSION_TEXT_W);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The fixed part packs two numbers into one value, major in the high word and minor in the low:
  // version 1.2 would be 0x00010002. MAKELONG takes the low word first, hence minor before major.
  EXPECT_EQ(fixed->dwProductVersionMS,
            static_cast<DWORD>(MAKELONG(TRELVIX_VERSION_MINOR, TRELVIX_VERSION_MAJOR)));
}

} // namespace
} // namespace trelvix
