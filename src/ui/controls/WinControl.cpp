/*
 * Ties a control object to a platform window and keeps the two in step. CreateHandle makes the
 * window and then those of the children; from then on messages arrive through instance_ in
 * WndProc, which first offers mouse messages to the windowless children and otherwise dispatches
 * to the handlers, with DefaultHandler passing the rest to the procedure underneath. Bounds,
 * caption and flags are held in fields, so they can be set before the window exists and survive
 * its destruction. The children stand in two lists: controls_ gives the painting order, tabList_
 * the order of windows and focus.
 */
#include "ui/controls/WinControl.h"

#include "ui/controls/GraphicControl.h"
#include "ui/core/Exception.h"
#include "ui/core/ObjectInstance.h"
#include "ui/forms/PropertySetters.h"
#include "ui/system/Screen.h"

#include <windowsx.h>

#include <algorithm>

namespace trelvix {

// The procedure of the program's own window classes until a window's first
// message, which installs the control's own procedure.
LRESULT CALLBACK InitWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

namespace {

// Each window names its control through this window property.
constexpr wchar_t kControlProperty[] = L"Trelvix.Control";

// Identifiers below this one are the dialog manager's (IDOK, IDCANCEL, ...).
constexpr WORD kFirstControlId = 0x100;

// Unique in the process, so that the dialog manager, which looks controls up
// by identifier through the whole window tree, finds the right one.
WORD NextControlId() {
  // Runs from 0x100 up to 0xFFFF and then starts again at 0x100, so the dialog manager's low
  // identifiers are not handed out.
  static WORD next = kFirstControlId;
  const WORD id = next;
  next = next == 0xFFFF ? kFirstControlId : static_cast<WORD>(next + 1);
  return id;
}

// The control whose own-class window is being created on this thread: the
// window's first message links the two.
thread_local TWinControl* creatingControl = nullptr;

// The range covers moves and the left, right and middle buttons. Wheel messages lie beyond it;
// they carry screen coordinates, which the child lookup could not use.
bool IsMouseMessage(UINT msg) { return msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK; }

void RegisterOwnClass(const TCreateParams& params, HINSTANCE module) {
  WNDCLASSEXW existing{sizeof(existing)};
  // The class name alone decides: a later control with the same name gets the style and background
  // of the first registration.
  if (GetClassInfoExW(module, params.WinClassName.c_str(), &existing)) return;
  WNDCLASSEXW wc{sizeof(wc)};
  wc.style = params.ClassStyle;
  wc.lpfnWndProc = &InitWndProc;
  wc.hInstance = module;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = params.Background;
  wc.lpszClassName = params.WinClassName.c_str();
  if (!RegisterClassExW(&wc))
    throw Exception(FormatMessageText(L"Cannot register window class %s", params.WinClassName));
}

} // namespace

LRESULT CALLBACK InitWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  TWinControl* control = creatingControl;
  if (!control) return DefWindowProcW(wnd, msg, wParam, lParam);
  // Cleared at the first message, so that a window created while this one is still being set up is
  // not linked to the same control.
  creatingControl = nullptr;
  control->handle_ = wnd;
  control->defWndProc_ = &DefWindowProcW;
  SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(control->instance_));
  // The message that brought the window here is passed on too, so the control sees the window's
  // messages from the first one.
  return CallWindowProcW(control->instance_, wnd, msg, wParam, lParam);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  // Gives the platform a plain window procedure that leads to this object's virtual WndProc; it
  // must live as long as the window does.
  instance_ = MakeObjectInstance([this](TMessage& message) { WndProc(message); });
}

TWinControl::~TWinControl() {
  // The loop below relies on SetParent(nullptr) taking the child out of controls_ through
  // RemoveControl; otherwise it would not end.
  SetParent(nullptr);
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
  DestroyHandle();
  // Freed last, because DestroyWindow still sends WM_DESTROY and WM_NCDESTROY through it.
  FreeObjectInstance(instance_);
}

TWinControl* TWinControl::FromHandle(HWND wnd) {
  return wnd ? static_cast<TWinControl*>(GetPropW(wnd, kControlProperty)) : nullptr;
}

HWND TWinControl::Handle() {
  if (!handle_) CreateHandle();
  return handle_;
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.WinClassName = std::wstring(ClassName());
  params.OwnClass = true;
  params.ClassStyle = CS_DBLCLKS;
  // The window class takes a system colour as its index plus one, cast to a brush.
  params.Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  params.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_GROUP;
  if (visible_) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  if (tabStop_) params.Style |= WS_TABSTOP;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
  // Handle() makes the parent's window if there is none, as a child window cannot be created
  // without it.
  params.WndParent = Parent() ? Parent()->Handle() : nullptr;
  // Drawn once and kept, so a window made again has the same identifier.
  if (!id_) id_ = NextControlId();
  params.Menu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id_));
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  HINSTANCE module = GetModuleHandleW(nullptr);
  if (params.OwnClass) RegisterOwnClass(params, module);
  ownClass_ = params.OwnClass;
  // A class of our own is linked by InitWndProc during creation. A platform class handles its
  // creation messages itself, and the control's procedure is put in front afterwards.
  creatingControl = ownClass_ ? this : nullptr;
  HWND wnd = nullptr;
  try {
    wnd = CreateWindowHandle(params);
  } catch (...) {
    // Otherwise the next window created on this thread through InitWndProc would be tied to this
    // control.
    creatingControl = nullptr;
    throw;
  }
  // Still set if creation failed before the window got a message.
  creatingControl = nullptr;
  if (!wnd) throw Exception(FormatMessageText(L"Cannot create window of %s", ClassName()));
  if (!ownClass_) {
    handle_ = wnd;
    // The platform's own procedure is kept, since DefaultHandler needs it to make the control
    // behave and paint as usual.
    defWndProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(instance_)));
  }
  // From here FromHandle finds the control; during the creation messages it still returns null.
  SetPropW(wnd, kControlProperty, this);
  // The platform may have given the window another position or size than was asked for.
  UpdateBoundsFromWindow();
}

HWND TWinControl::CreateWindowHandle(const TCreateParams& params) {
  return CreateWindowExW(params.ExStyle, params.WinClassName.c_str(), text_.c_str(), params.Style,
                         params.X, params.Y, params.Width, params.Height, params.WndParent,
                         params.Menu, GetModuleHandleW(nullptr), nullptr);
}

void TWinControl::CreateHandle() {
  if (handle_) return;
  // Making the parent's window makes this one too, in its tab order.
  if (Parent() && !Parent()->HandleAllocated()) {
    Parent()->CreateHandle();
    if (handle_) return;
  }
  // The order matters: aligning before the children have windows changes their stored bounds, so
  // their windows are then created in the right place. Children still loading are left out here
  // and make their windows in Loaded.
  CreateWnd();
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
  AlignControls();
  for (TWinControl* child : tabList_)
    if (!child->HandleAllocated() && !child->Has(csLoading)) child->CreateHandle();
}

// The children's windows go with this one; their controls stay.
void TWinControl::DestroyHandle() {
  if (handle_) DestroyWindow(handle_);
  // WMNCDestroy has normally cleared it by now.
  handle_ = nullptr;
}

void TWinControl::InsertControl(TControl* control) {
  // New children go to the end of both lists: on top of the others and last in tab order.
  controls_.push_back(control);
  auto* windowed = dynamic_cast<TWinControl*>(control);
  if (!windowed) return;
  tabList_.push_back(windowed);
  if (handle_ && !windowed->Has(csLoading)) windowed->CreateHandle();
}

void TWinControl::RemoveControl(TControl* control) {
  // Both pointers are dropped before the control leaves the lists, so later mouse messages cannot
  // reach a control that is gone. Clearing mouseControl_ sends no CM_MOUSELEAVE.
  if (captureControl_ == control) SetCaptureControl(nullptr);
  if (mouseControl_ == control) mouseControl_ = nullptr;
  std::erase(controls_, control);
  // Compares plain pointers instead of casting the control, because dynamic_cast to TWinControl
  // gives null once its destruction has reached TControl.
  std::erase_if(tabList_, [control](TWinControl* child) { return child == control; });
  // A control being destroyed has given up its window already.
  if (auto* windowed = dynamic_cast<TWinControl*>(control)) windowed->DestroyHandle();
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // Makes up for the window that InsertControl and CreateHandle put off while the control was
  // loading.
  if (Parent() && Parent()->HandleAllocated() && !handle_) CreateHandle();
}

int TWinControl::TabOrder() const {
  if (!Parent()) return -1;
  const auto& list = Parent()->tabList_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

// Orders are taken one at a time, as a description sets them: an order
// beyond the controls inserted so far puts the control last for now.
void TWinControl::SetTabOrder(int order) {
  if (!Parent()) return;
  auto& list = Parent()->tabList_;
  // Taken out first, so the order counts among the others. With A, B, C, giving A order 2 leaves
  // B, C and inserts at 2: B, C, A. Order 7 is clamped to 2 with the same result, and a negative
  // one becomes 0.
  std::erase(list, this);
  const int last = static_cast<int>(list.size());
  list.insert(list.begin() + std::clamp(order, 0, last), this);
  Parent()->UpdateWindowOrder();
}

// The platform's dialog navigation follows the window order.
void TWinControl::UpdateWindowOrder() {
  // The first window goes to the top and each following one directly behind the one before it;
  // children without a window are skipped and do not break the chain.
  HWND after = HWND_TOP;
  for (TWinControl* child : tabList_) {
    if (!child->handle_) continue;
    SetWindowPos(child->handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = child->handle_;
  }
}

void TWinControl::SetTabStop(bool value) {
  tabStop_ = value;
  if (!handle_) return;
  // CreateParams applies the flag only at creation, so an existing window has its style changed
  // here.
  LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE);
  style = value ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  SetWindowLongPtrW(handle_, GWL_STYLE, style);
}

bool TWinControl::CanFocus() const {
  for (const TControl* control = this; control; control = control->Parent())
    if (!control->Visible() || !control->Enabled()) return false;
  return true;
}

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

TControl* TWinControl::ControlAtPos(POINT point) const {
  // Searched from the back, because the last child is painted on top. Windowed children are passed
  // over: they get their mouse messages from the platform.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* control = *it;
    if (dynamic_cast<TWinControl*>(control) || !control->Visible() || !control->Enabled()) continue;
    RECT bounds = control->BoundsRect();
    if (PtInRect(&bounds, point)) return control;
  }
  return nullptr;
}

void TWinControl::SetCaptureControl(TControl* control) {
  // Set before the platform calls: ReleaseCapture sends WM_CAPTURECHANGED, whose handler clears
  // the field as well.
  captureControl_ = control;
  if (control)
    SetCapture(Handle());
  else if (handle_ && GetCapture() == handle_)
    ReleaseCapture();
}

std::wstring TWinControl::Caption() const {
  if (!handle_) return text_;
  // One more character than the length, for the terminator, which the resize then cuts off: "OK"
  // needs a buffer of 3 and ends with size 2.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
  text.resize(
      static_cast<size_t>(GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()))));
  return text;
}

void TWinControl::SetCaption(const std::wstring& caption) {
  text_ = caption;
  if (handle_) SetWindowTextW(handle_, text_.c_str());
  TextChanged();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  // The resulting WM_WINDOWPOSCHANGED reads the bounds back, so the fields end with what the
  // window really took.
  if (handle_)
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::ChangeScale(UINT toDpi, UINT fromDpi) {
  TControl::ChangeScale(toDpi, fromDpi);
  ScaleControls(toDpi, fromDpi);
}

void TWinControl::ScaleControls(UINT toDpi, UINT fromDpi) {
  for (TControl* control : controls_) control->ChangeScale(toDpi, fromDpi);
}

RECT TWinControl::ClientRect() {
  if (!handle_) return TControl::ClientRect();
  RECT rect{};
  GetClientRect(handle_, &rect);
  return rect;
}

void TWinControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (handle_) ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
  // An aligned control gives up or takes its strip when it is hidden or shown, so its neighbours
  // are placed again.
  if (Parent() && Align() != alNone) Parent()->AlignControls();
}

void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (handle_) EnableWindow(handle_, enabled);
}

void TWinControl::Invalidate() {
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::FontChanged() {
  if (handle_) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
  // Children that follow their parent's font take the new one, and windowed ones pass it on by the
  // same route.
  for (TControl* control : controls_)
    if (control->ParentFont()) control->TakeParentFont();
}

void TWinControl::AlignControls() {
  if (!handle_) return; // the client area is known once the window exists
  RECT rect = ClientRect();
  // Each kind cuts its strip off what is left, in this order whatever the order of the children.
  // In a client area of 400 by 300, a top child 30 high and a left child 100 wide leave 300 by 270
  // at (100, 30) for alClient.
  for (TAlign kind : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* control : controls_) {
      if (control->Align() != kind || !control->Visible()) continue;
      const int width = rect.right - rect.left, height = rect.bottom - rect.top;
      switch (kind) {
      case alTop:
        control->SetBounds(rect.left, rect.top, width, control->Height());
        // Height() is read again after SetBounds, so a control that settled on another height
        // moves the next one correctly.
        rect.top += control->Height();
        break;
      case alBottom:
        control->SetBounds(rect.left, rect.bottom - control->Height(), width, control->Height());
        rect.bottom -= control->Height();
        break;
      case alLeft:
        control->SetBounds(rect.left, rect.top, control->Width(), height);
        rect.left += control->Width();
        break;
      case alRight:
        control->SetBounds(rect.right - control->Width(), rect.top, control->Width(), height);
        rect.right -= control->Width();
        break;
      default:
        control->SetBounds(rect.left, rect.top, width, height);
        break;
      }
    }
  }
  AlignedClientArea(rect);
}

void TWinControl::PaintControls(HDC dc) {
  for (TControl* control : controls_) {
    auto* graphic = dynamic_cast<TGraphicControl*>(control);
    if (!graphic || !graphic->Visible()) continue;
    // Each child paints with its own top left corner as (0, 0) and clipped to its size; the saved
    // state is restored before the next one.
    ScopedSaveDC saved(dc);
    OffsetViewportOrgEx(dc, graphic->Left(), graphic->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, graphic->Width(), graphic->Height());
    graphic->Paint(dc);
  }
}

void TWinControl::FocusChanged(TWinControl* focused) {
  // Climbs from parent to parent until an override handles it or there is no parent.
  if (Parent()) Parent()->FocusChanged(focused);
}

// The mouse over a windowless child is the child's: the one that holds the
// mouse, else the one under it.
bool TWinControl::ForwardMouseMessage(TMessage& message) {
  const POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  TControl* target = captureControl_ ? captureControl_ : ControlAtPos(point);
  if (!target) return false;
  TMessage forwarded = message;
  // The child sees its own coordinates: a point at (50, 40) over a child at (30, 25) arrives as
  // (20, 15). With the mouse held they can be negative. The copy leaves the LParam of the original
  // message as it was.
  forwarded.LParam = MAKELPARAM(point.x - target->Left(), point.y - target->Top());
  target->WndProc(forwarded);
  message.Result = forwarded.Result;
  return true;
}

void TWinControl::UpdateMouseControl(TControl* control) {
  if (control == mouseControl_) return;
  TControl* left = mouseControl_;
  // Stored before the children are told. The handler of CM_MOUSELEAVE may change it, for instance
  // by removing the new child, so it is compared again before CM_MOUSEENTER.
  mouseControl_ = control;
  if (left) left->Perform(CM_MOUSELEAVE);
  if (control && mouseControl_ == control) {
    // The window tells when the mouse leaves it, so the last child hears too.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, handle_, 0};
    if (handle_) TrackMouseEvent(&track);
    control->Perform(CM_MOUSEENTER);
  }
}

void TWinControl::WMMouseLeave(TMessage& message) {
  UpdateMouseControl(nullptr);
  DefaultHandler(message);
}

void TWinControl::WMSysChar(TMessage& message) {
  // The character is offered from the top-level control downwards, not just below the focused one.
  // Unclaimed, it goes to the default procedure, which looks for a menu with that letter.
  TWinControl* root = this;
  while (root->Parent()) root = root->Parent();
  for (TWinControl* target = root; target; target = target->DialogCharSuccessor())
    if (target->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0) {
      message.Result = 0;
      return;
    }
  DefaultHandler(message);
}

void TWinControl::CMDialogChar(TMessage& message) {
  // A copy: a control that takes the character may change the list.
  const std::vector<TControl*> children = controls_;
  // A windowed child that has this same handler asks its own children in turn, so the search goes
  // down the whole tree and stops at the first taker.
  for (TControl* child : children) {
    if (child->Perform(message.Msg, message.WParam, message.LParam) != 0) {
      message.Result = 1;
      return;
    }
  }
}

void TWinControl::WndProc(TMessage& message) {
  // Enter and leave follow the position even while another child holds the mouse, and are sent
  // before the move itself is forwarded.
  if (message.Msg == WM_MOUSEMOVE)
    UpdateMouseControl(
        ControlAtPos(POINT{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)}));
  if (IsMouseMessage(message.Msg) && ForwardMouseMessage(message)) return;
  Dispatch(message);
}

void TWinControl::DefaultHandler(TMessage& message) {
  // For a class of our own this is DefWindowProcW, for a platform class the procedure that was
  // replaced.
  if (handle_ && defWndProc_)
    message.Result =
        CallWindowProcW(defWndProc_, handle_, message.Msg, message.WParam, message.LParam);
}

void TWinControl::WMPaint(TMessage& message) {
  if (!ownClass_) {
    // The platform paints its control; windowless children go on top.
    DefaultHandler(message);
    // The platform's painting has already validated the window, so a second pass needs a plain
    // window DC; it is taken only when there is something to draw.
    const bool anyWindowless =
        std::any_of(controls_.begin(), controls_.end(), [](TControl* control) {
          return dynamic_cast<TGraphicControl*>(control) && control->Visible();
        });
    if (anyWindowless) {
      ScopedGetDC dc(handle_);
      PaintControls(dc.get());
    }
    return;
  }
  // The window's own picture comes first, so that the windowless children lie over it.
  ScopedPaint paint(handle_);
  PaintWindow(paint.get());
  PaintControls(paint.get());
}

void TWinControl::WMCommand(TMessage& message) {
  // LParam is the window of the control that sent the notification. It is 0 for menus and
  // accelerators, which therefore go to the default handling.
  TWinControl* control = FromHandle(reinterpret_cast<HWND>(message.LParam));
  if (control && control != this) {
    message.Result = control->Perform(CN_COMMAND, message.WParam, message.LParam);
    return;
  }
  DefaultHandler(message);
}

void TWinControl::WMNotify(TMessage& message) {
  auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
  TWinControl* control = header ? FromHandle(header->hwndFrom) : nullptr;
  if (control && control != this) {
    message.Result = control->Perform(CN_NOTIFY, message.WParam, message.LParam);
    return;
  }
  DefaultHandler(message);
}

void TWinControl::WMSetCursor(TMessage& message) {
  const auto target = reinterpret_cast<HWND>(message.WParam);
  // Outside the client area the platform chooses the cursor, such as the sizing arrows on a
  // border.
  if (target == handle_ && LOWORD(message.LParam) == HTCLIENT) {
    TControl* control = captureControl_;
    if (!control) {
      POINT point{};
      GetCursorPos(&point);
      ScreenToClient(handle_, &point);
      control = ControlAtPos(point);
    }
    if (!control) control = this;
    if (control->Cursor() != crDefault) {
      ::SetCursor(Screen().Cursors(control->Cursor()));
      // TRUE tells the platform that the cursor is set and ends its search.
      message.Result = TRUE;
      return;
    }
  }
  DefaultHandler(message);
}

void TWinControl::WMSetFocus(TMessage& message) {
  // The platform's control reacts to the focus first; then the parents hear of it.
  DefaultHandler(message);
  FocusChanged(this);
}

void TWinControl::WMSize(TMessage& message) {
  DefaultHandler(message);
  AlignControls();
}

// Moves made by the platform or the user show in the bounds.
void TWinControl::WMWindowPosChanged(TMessage& message) {
  DefaultHandler(message);
  UpdateBoundsFromWindow();
}

void TWinControl::UpdateBoundsFromWindow() {
  // A minimized window reports a placeholder rectangle, so the fields keep the last real bounds.
  if (!handle_ || IsIconic(handle_)) return;
  RECT rect{};
  GetWindowRect(handle_, &rect);
  // GetWindowRect gives screen coordinates, but a child's bounds count from its parent's client
  // area: with that origin at (200, 100), a child at (230, 140) gets left 30 and top 40. Top-level
  // windows keep screen coordinates.
  if (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_CHILD)
    MapWindowPoints(nullptr, GetAncestor(handle_, GA_PARENT), reinterpret_cast<POINT*>(&rect), 2);
  left_ = rect.left;
  top_ = rect.top;
  width_ = rect.right - rect.left;
  height_ = rect.bottom - rect.top;
}

void TWinControl::WMCaptureChanged(TMessage& message) {
  // Also reached when the platform or another window takes the mouse, so the child does not go on
  // receiving moves.
  captureControl_ = nullptr;
  DefaultHandler(message);
}

// The text outlives the window.
void TWinControl::WMDestroy(TMessage& message) {
  // Caption() still reads from the window here; once handle_ is null it returns this stored text.
  text_ = Caption();
  RemovePropW(handle_, kControlProperty);
  DefaultHandler(message);
}

void TWinControl::WMNCDestroy(TMessage& message) {
  DefaultHandler(message);
  // The last message of the window: DefaultHandler needs handle_, so it is cleared afterwards.
  // This also covers children whose windows went with the parent's; Handle() can then make new
  // ones.
  handle_ = nullptr;
  captureControl_ = nullptr;
  mouseControl_ = nullptr;
}

const TMessageMap& TWinControl::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TWinControl::WMPaint>(WM_PAINT),
      Handler<&TWinControl::WMCommand>(WM_COMMAND),
      Handler<&TWinControl::WMNotify>(WM_NOTIFY),
      Handler<&TWinControl::WMSetCursor>(WM_SETCURSOR),
      Handler<&TWinControl::WMSetFocus>(WM_SETFOCUS),
      Handler<&TWinControl::WMSize>(WM_SIZE),
      Handler<&TWinControl::WMWindowPosChanged>(WM_WINDOWPOSCHANGED),
      Handler<&TWinControl::WMCaptureChanged>(WM_CAPTURECHANGED),
      Handler<&TWinControl::WMDestroy>(WM_DESTROY),
      Handler<&TWinControl::WMNCDestroy>(WM_NCDESTROY),
      Handler<&TWinControl::WMMouseLeave>(WM_MOUSELEAVE),
      Handler<&TWinControl::WMSysChar>(WM_SYSCHAR),
      Handler<&TWinControl::CMDialogChar>(CM_DIALOGCHAR),
  };
  static const TMessageMap map{&TControl::ClassMessages(), handlers};
  return map;
}

namespace {
const TPropertyInfo kWinControlProperties[] = {
    PropInt<&TWinControl::SetTabOrder>(L"TabOrder"),
    PropBool<&TWinControl::SetTabStop>(L"TabStop"),
};
} // namespace

const TPropertyMap& TWinControl::ClassProperties() {
  static const TPropertyMap map{&TControl::ClassProperties(), kWinControlProperties};
  return map;
}

} // namespace trelvix
