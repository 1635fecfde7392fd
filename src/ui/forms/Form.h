#pragma once
#include "ui/core/Component.h"
#include "ui/core/Events.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Icon.h"
#include "ui/core/ObjectInstance.h"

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
class TForm : public TComponent {
public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  std::wstring_view ClassName() const override { return L"TForm"; }

  // Reads the form description named after the class and runs OnCreate.
  void ReadForm();
  // The form's published method of that name, bound to this form; empty if
  // there is none. Descendants list their handlers here.
  virtual TNotifyEvent FindMethod(std::wstring_view name);

  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }

  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetClientSize(int width, int height);
  int ClientWidthSetting() const { return clientWidth_ < 0 ? width_ : clientWidth_; }
  int ClientHeightSetting() const { return clientHeight_ < 0 ? height_ : clientHeight_; }
  TFont& Font() { return font_; }
  TIcon& Icon() { return icon_; }
  void SetIcon(const TIcon& icon);
  void ApplyIcon();

  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style) { formStyle_ = style; }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style) { borderStyle_ = style; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TMenuItem* WindowMenu() const { return windowMenu_; }
  void SetWindowMenu(TMenuItem* item) { windowMenu_ = item; }
  int PixelsPerInch = 96;
  int TextHeight = 13;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show();
  void Hide() { SetVisible(false); }
  // Hides a form that is not the main form; closing the main form ends the
  // application.
  void Close();
  void SetFocus();

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;

  void Notification(TComponent* component, TOperation operation) override;

  // The window procedure: dispatches to the handlers, the rest goes to
  // DefaultHandler, which calls the platform's default procedure.
  virtual void WndProc(TMessage& message);
  void DefaultHandler(TMessage& message) override;

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }
  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

  // The main menu rebuilt its platform menu: attach the new one.
  void MenuChanged();

protected:
  virtual void CreateWnd();
  void WMClose(TMessage& message);

private:
  friend LRESULT CALLBACK InitFormWndProc(HWND, UINT, WPARAM, LPARAM) noexcept;
  void RegisterWindowClass();

  HWND handle_ = nullptr;
  WNDPROC instance_ = nullptr;
  std::wstring caption_;
  int left_ = 0, top_ = 0, width_ = 320, height_ = 240;
  int clientWidth_ = -1, clientHeight_ = -1;
  TFont font_;
  TIcon icon_;
  TMainMenu* menu_ = nullptr;
  TPopupMenu* popupMenu_ = nullptr;
  TMenuItem* windowMenu_ = nullptr;
  TFormStyle formStyle_ = fsNormal;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TPosition position_ = poDesigned;
  bool visible_ = false;
};

} // namespace trelvix
