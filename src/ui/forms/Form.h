#pragma once
#include "ui/controls/WinControl.h"
#include "ui/core/Events.h"
#include "ui/graphics/Icon.h"

#include <string>

namespace trelvix {

class TMainMenu;
class TPopupMenu;
class TMenuItem;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition { poDesigned, poDefault, poScreenCenter };

// A top-level window read from its form description. The window is created
// when its handle is first asked for; its window class bears the name of the
// form's class ("TForm1"), so a running copy can be found by class and caption.
//
// FormStyle fsMDIForm makes an MDI parent: its window gets an MDI client
// window that holds the fsMDIChild forms, and its WindowMenu lists them. The
// window is never made again for a new style (see SetFormStyle).
//
// Forms are modeless. While one shows, the application's message loop gives
// its keyboard messages to the platform's dialog navigation (IsDialogMessage):
// Tab and Shift+Tab, the arrow keys in radio groups, access keys, Enter for
// the active button and Escape for the Cancel button.
class TForm : public TWinControl {
public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  std::wstring_view ClassName() const override { return L"TForm"; }

  // Reads the form description named after the class and runs OnCreate.
  void ReadForm();
  // The form's published method of that name, bound to this form; empty if
  // there is none. Descendants list their handlers here.
  virtual TNotifyEvent FindMethod(std::wstring_view name);

  void SetClientSize(int width, int height);
  int ClientWidthSetting() const { return clientWidth_ < 0 ? Width() : clientWidth_; }
  int ClientHeightSetting() const { return clientHeight_ < 0 ? Height() : clientHeight_; }
  TIcon& Icon() { return icon_; }
  void SetIcon(const TIcon& icon);
  void ApplyIcon();

  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);
  TFormStyle FormStyle() const { return formStyle_; }
  // Takes effect on the window as it is, so that whatever subclassed it stays
  // valid: an MDI parent's client window is made or destroyed (its children
  // with it), a stay-on-top form moves in or out of the topmost band. Raises
  // an error for a change to or from fsMDIChild once the window exists (a
  // child needs a window of another kind). An MDI child is visible from the
  // start.
  void SetFormStyle(TFormStyle style);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style) { borderStyle_ = style; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  // The drop-down of the main menu where an MDI parent lists its children.
  TMenuItem* WindowMenu() const { return windowMenu_; }
  void SetWindowMenu(TMenuItem* item);
  // The MDI client window of an MDI parent form whose window exists, else none.
  HWND ClientHandle() const { return clientHandle_; }
  // The active MDI child of an MDI parent form, if any.
  TForm* ActiveMDIChild() const;
  int MDIChildCount() const;
  // Frees the form once the messages now in the queue are handled: the way a
  // form goes from inside its own handlers. Closing an MDI child releases it.
  void Release();
  // The DPI the form's positions, sizes and fonts are at: the description's
  // (96), then the DPI of the monitor the form is on.
  int PixelsPerInch = 96;
  // Scales the layout and fonts from PixelsPerInch to dpi. Before the window
  // exists the form's size scales too; afterwards the caller places it.
  void ScaleTo(UINT dpi);
  int TextHeight = 13;

  // Showing makes the window (OnShow runs before it appears); hiding keeps it.
  void SetVisible(bool visible) override;
  bool Showing() const override { return Visible(); }
  void Show();
  void Hide() { SetVisible(false); }
  // Hides a form that is not the main form (an MDI child is released);
  // closing the main form ends the application.
  void Close();
  // Brings a shown form to the foreground with the focus on its active control.
  void SetFocus() override;
  // The control that has (or last had) the focus within the form, if any.
  TWinControl* ActiveControl() const { return activeControl_; }

  // Handles msg if it is a keyboard message for this form's window or its
  // controls: Ctrl+Tab and Ctrl+Shift+Tab turn the pages, the rest goes to
  // the platform's dialog navigation. True when msg was handled.
  bool HandleDialogMessage(MSG& msg);

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;

  void Notification(TComponent* component, TOperation operation) override;

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }
  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

  // The main menu rebuilt its platform menu: attach the new one.
  void MenuChanged();

  void DefaultHandler(TMessage& message) override;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  HWND CreateWindowHandle(const TCreateParams& params) override;
  void AlignedClientArea(const RECT& area) override;
  void WMCommand(TMessage& message);
  void WMNCDestroy(TMessage& message);
  void FocusChanged(TWinControl* focused) override;
  // An MDI child passes Alt+character on to its parent form's controls.
  TWinControl* DialogCharSuccessor() override;
  void WMClose(TMessage& message);
  // Moved to a monitor of another scale: the layout follows, in the window
  // rectangle the system suggests.
  void WMDpiChanged(TMessage& message);
  void WMSetFocus(TMessage& message);
  void DMGetDefId(TMessage& message);
  void WMNextDlgCtl(TMessage& message);
  // A switch of the modes or of high contrast: the palettes are read again
  // and the form shows them at once.
  void WMSettingChange(TMessage& message);

private:
  void MenuNotification(TComponent* component, TOperation operation);
  // The DPI of the monitor the form will appear on.
  UINT DpiToMakeAt() const;
  // The title bar dark while the app mode is (a top-level form's only).
  void ApplyTitleBarMode();
  void CreateClientWindow();
  void CreateMDIChildParams(TCreateParams& params);
  // Gives the MDI client the frame's menu bar and the window menu (again:
  // a rebuilt window menu has lost the list of children).
  void UpdateWindowMenu(HMENU bar);

  int clientWidth_ = -1, clientHeight_ = -1;
  TIcon icon_;
  TMainMenu* menu_ = nullptr;
  TPopupMenu* popupMenu_ = nullptr;
  TMenuItem* windowMenu_ = nullptr;
  HWND clientHandle_ = nullptr; // a child window of the form's: goes with it
  TFormStyle formStyle_ = fsNormal;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TPosition position_ = poDesigned;
  TWinControl* activeControl_ = nullptr;
  bool titleBarDark_ = false;
};

} // namespace trelvix
