#pragma once
// The common base of the Office 97 style menu components: it turns the items
// of a menu into owner-drawn items, measures and draws them, and can paint a
// banner down the left edge of a dropped-down menu.
#include "menus97/Menus97Types.h"
#include "ui/core/Component.h"
#include "ui/core/WindowSubclass.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Brush.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/Dpi.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Palette.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace trelvix {

class TForm;
class TImageList;
class TMenu;
class TMenuItem;

// Base of TCustomPopupMenus97 and TCustomMainMenus97; never used by itself.
//
// Every item it converts carries the component as its item data, so that each
// measuring and drawing request reaches the component that converted the
// item, through whichever procedure sees it. When its owner is a form, the
// component puts FormWndProc in front of the form window's procedure for its
// whole life; components on one window must go in the reverse order of their
// creation (a form frees its components so).
class TCustomMenus97 : public TComponent {
public:
  explicit TCustomMenus97(TComponent* owner);
  ~TCustomMenus97() override;

  std::wstring_view ClassName() const override { return L"TCustomMenus97"; }

  void Notification(TComponent* component, TOperation operation) override;

  // --- Settings (published by the usable classes) ---
  int BannerImage() const { return bannerImage_; }
  void SetBannerImage(int value) { bannerImage_ = value; }
  TBannerJustification BannerJustification() const { return bannerJustification_; }
  void SetBannerJustification(TBannerJustification value) { bannerJustification_ = value; }
  int BannerWidth() const { return bannerWidth_; }
  void SetBannerWidth(int value) { bannerWidth_ = value; }
  const std::wstring& BannerText() const { return bannerText_; }
  void SetBannerText(const std::wstring& value) { bannerText_ = value; }
  TFont& BannerFont() { return bannerFont_; }
  void SetBannerFont(const TFont& value) { bannerFont_.Assign(value); }
  TColor BannerColor() const { return bannerColor_; }
  void SetBannerColor(TColor value) { bannerColor_ = value; }
  bool Banner() const { return banner_; }
  void SetBanner(bool value) { banner_ = value; }
  TMenu* AttachedMenu() const { return attachedMenu_; }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int value) { itemHeight_ = value; }
  int ItemWidth() const { return itemWidth_; }
  void SetItemWidth(int value) { itemWidth_ = value; }
  TImageList* Images() const { return images_; }
  // Cells are the images' size plus 4 once a list is set; none keeps them.
  void SetImages(TImageList* value);
  TFont& Font() { return font_; }
  void SetFont(const TFont& value) { font_.Assign(value); }
  TBrush& Brush() { return brush_; }
  void SetBrush(const TBrush& value) { brush_.Assign(value); }
  // The surface of each measuring and drawing request, which lends it its
  // device context; it has none between requests.
  TCanvas& Canvas() { return canvas_; }
  TColor HiliteBar() const { return hiliteBar_; }
  void SetHiliteBar(TColor value) { hiliteBar_ = value; }
  TFont& HiliteFont() { return hiliteFont_; }
  void SetHiliteFont(const TFont& value) { hiliteFont_.Assign(value); }
  TMenus97Look Menus97Look() const { return menus97Look_; }
  // A main-menu flavour redraws its menu bar at once; a popup shows the new
  // look when its items are next drawn.
  void SetMenus97Look(TMenus97Look value);
  // The Windows mode whose palette the menus are drawn in: the app mode by
  // default; a menu that opens from the taskbar follows the Windows mode.
  TColorMode ColorMode() const { return colorMode_; }
  void SetColorMode(TColorMode value);

  TDrawMenuItemEvent OnDrawItem;
  TMeasureMenuItemEvent OnMeasureItem;

  // Takes every setting of source but the bound menu and the banner's text,
  // so that another menu shows in the same look.
  void AssignLook(TCustomMenus97& source);

  // --- State ---
  int CheckCellWidth() const { return checkCellWidth_; }
  int CheckCellHeight() const { return checkCellHeight_; }
  TBitmap& CheckMarkBitmap() { return checkMarkBitmap_; }
  TBitmap& RadioMarkBitmap() { return radioMarkBitmap_; }
  // Every size above is a value at 96 dpi; the menu is measured and drawn at
  // the DPI of the monitor it opens on (a main menu: its form's), or at the
  // one fixed here (0 follows the monitor again).
  UINT Dpi() const { return dpi_; }
  void SetFixedDpi(UINT dpi);
  // The font items are drawn in, at the menu's DPI; valid until the next call.
  TFont& FontAtDpi();
  // How tall an item of a caption with no sub-items is drawn at the menu's DPI.
  int RowHeight();
  // The banner's band in the coordinates of the menu's item area.
  const RECT& BannerRect() const { return bannerRect_; }
  // The colours of the drawing, read afresh each time a menu opens.
  const TPalette& Palette() const { return palette_; }
  bool BannerPending() const { return bannerPending_; }
  // Copies of the entries of an MDI form's window list, newest first.
  const std::vector<TMenuItem*>& WindowItemCopies() const { return windowItemCopies_; }
  bool WindowListCopied() const { return windowListCopied_; }
  WNDPROC PrevFormWndProc() const { return formSubclass_.Previous(); }
  WNDPROC FormWndInstance() const { return formSubclass_.Instance(); }

  // --- Operations, in the order the flavours build on ---
  // Gives the items of the menu bound so far their plain form back, then
  // converts those of value. Binding the bound menu again does nothing.
  virtual void SetMenu(TMenu* value);
  virtual void DrawItem(TMenuItem* item, const RECT& rect, TOwnerDrawState state);
  // Fires OnMeasureItem.
  virtual void MeasureItem(TMenuItem* item, int& height, int& width);
  // Turns the sub-items of item, at every depth, into owner-drawn items
  // (restore false) or back into plain text items. Items whose caption is
  // exactly "-" stay the platform's separators.
  virtual void ConvertItems(TMenuItem* item, bool restore);
  // The bound menu's item with that command, else a window-list copy with it.
  virtual TMenuItem* FindCommandItem(WORD command);
  // Gives every sub-item whose tag is 0 its default tag: -1 for the top-level
  // items of a menu bar, -2 (no image) for all others.
  virtual void InitItemTags(TMenuItem* item, int level);
  // The change handler of Font, HiliteFont and Brush.
  virtual void StyleChanged(TObject* sender);
  // Draws a menu-bar item (tag -1); main-menu flavours only.
  virtual void DrawBarItem(TMenuItem* item, RECT& rect, TOwnerDrawState state);
  // Computes BannerRect from the first drop-down menu of the bound menu.
  virtual void CalcBannerRect();
  virtual void Reserved();
  virtual void InitTags();
  // The owner form's window procedure while the component lives.
  virtual void FormWndProc(TMessage& message);

  // --- Message handlers ---
  void WMDrawItem(TMessage& message) { CNDrawItem(message); }
  void WMMeasureItem(TMessage& message) { CNMeasureItem(message); }
  void CNDrawItem(TMessage& message);
  void CNMeasureItem(TMessage& message);

  // The live component that an owner-drawn item's data names, or none.
  static TCustomMenus97* FromItemData(ULONG_PTR data);

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }
  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  // The flavours answer these.
  virtual bool IsPopupFlavour() const { return false; }
  virtual bool IsMainMenuFlavour() const { return false; }

  TForm* OwnerForm() const;
  // The window the bound menu belongs to: for a popup menu the application
  // window, for a main menu its form's.
  HWND MenuWindowHandle() const;
  // Runs the procedure the owner form's window had before this component.
  void PassOnToForm(TMessage& message);
  // Converts the bound menu's items afresh (the platform rebuilt them).
  void ConvertAttachedItems(bool restore);
  // The answer to WM_MENUCHAR for the bound menu: an item's accelerator, or
  // the first letter of items without one; false when nothing matches.
  bool AnswerMenuChar(TMessage& message);
  // What every procedure of the component does alike: typed characters are
  // answered (true: the message ends here), and the end of a menu loop lets
  // go of what its menu windows needed.
  bool HandleMenuMessage(TMessage& message);
  // Hands a measuring or drawing request to the item's component, once for
  // the whole chain of styling procedures on a window: made by each
  // procedure before it passes the message on, it answers in the first one
  // and marks the request until that one returns, so that the procedures
  // further down pass it on unanswered (each answer would be the same, and
  // drawing a large menu once per procedure doubled its cost).
  class ItemRequestRoute {
  public:
    // Nothing is handed over unless active.
    ItemRequestRoute(TMessage& message, bool active);
    ~ItemRequestRoute();
    ItemRequestRoute(const ItemRequestRoute&) = delete;
    ItemRequestRoute& operator=(const ItemRequestRoute&) = delete;

  private:
    LPARAM outer_ = 0; // the request an enclosing procedure answered
    bool answered_ = false;
  };
  // A menu opened: the palette is read, the menu's own background (its
  // margins, separators and gaps) takes its face, and the banner is placed
  // anew at the next drawing.
  void MenuOpening(HMENU menu);
  // The menu loop ended: what was kept for its menu windows goes.
  void MenuLoopEnded();
  // Takes the DPI of the menu's monitor before a measuring or drawing request.
  void FollowDpi();
  // The check and radio glyphs at dpi_, in the palette's colours.
  void LoadMarks();
  // Draws from now on in palette (the glyphs made again for its colours).
  void UsePalette(const TPalette& palette);
  // The face as menu's background in the dark look and high contrast; the
  // platform's own background in the light look.
  void PaintMenuBackground(HMENU menu);
  // The canvas's font: source at the menu's DPI, its colour drawn in role.
  void UseFont(const TFont& source, COLORREF TPalette::*role);
  // The canvas's brush: Brush, its colour drawn in role.
  void UseBrush(COLORREF TPalette::*role = &TPalette::Face);
  // A 96-dpi size at the menu's DPI.
  int Scaled(int value) const { return ScaleToDpi(value, dpi_); }
  // source's settings with its height at the menu's DPI.
  void AssignScaledFont(TFont& target, const TFont& source) const;
  void SetBannerRect(const RECT& rect) { bannerRect_ = rect; }
  // Writes text into rect in the canvas's font: default items bold, disabled
  // ones embossed, the shortcut text right-aligned.
  void DrawItemText(TMenuItem* item, RECT& rect, const std::wstring& text);

private:
  // Text widths of the children of one parent, as CalcItemWidth needs them.
  struct SiblingWidths {
    const TMenuItem* Parent;
    unsigned Revision;
    unsigned FontRevision;
    int Widest;             // widest caption
    int WidestWithShortCut; // widest caption of an item with a shortcut
    int WidestShortCut;     // widest shortcut text
  };
  // The banner as drawn for one size and one set of banner settings.
  struct BannerPicture {
    int Width = 0, Height = 0;
    std::wstring Text;
    TFont Font;
    COLORREF Color = 0;     // the band, as drawn
    COLORREF TextColor = 0; // its text, as drawn
    TBannerJustification Justification = bjCenter;
    bool ImageSquare = false;
    std::unique_ptr<TBitmap> Bitmap;
  };

  void ClearWindowItems();
  // Whether the item with command is owner-drawn by this component already,
  // with the break and disabled flags given.
  bool IsConverted(HMENU menu, UINT command, UINT flags) const;
  int FindAccelIndex(TMessage& message);
  void CopyWindowList(TMessage& message);
  int CalcItemHeight(TMenuItem* item);
  // The height of an item with this caption, measured in canvas_.
  int TextRowHeight(std::wstring_view caption);
  int CalcItemWidth(TMenuItem* item);
  const SiblingWidths& WidthsOf(TMenuItem* parent);
  int AmpersandWidth();
  // The image (or check mark) cell at the menu's DPI.
  int CellWidth() const;
  int CellHeight() const;
  void DrawStandardItem(TMenuItem* item, RECT& rect, TOwnerDrawState state);
  void DrawItemBackground(TMenuItem* item, const RECT& rect, bool selected);
  RECT ImageCellRect(TMenuItem* item, const RECT& rect, int imageWidth);
  void DrawCellFrame(const RECT& cell, bool raised);
  void DrawDisabledImage(const RECT& rect, int index);
  void DrawBanner(TMenuItem* item, const RECT& itemRect, RECT& rect);
  POINT ItemAreaOrigin(TMenuItem* item, const RECT& itemRect);
  TBitmap& BannerBitmap(int width, int height);
  void RenderBanner(BannerPicture& picture);
  void FontChanged(TObject* sender);

  TImageList* images_ = nullptr;
  TCanvas canvas_;
  // Where measuring requests measure text: a device context of the screen
  // kept from the first request on (see CNMeasureItem).
  UniqueHDC measuringDc_;
  TMenu* attachedMenu_ = nullptr;
  TFont font_;
  TBrush brush_;
  int itemHeight_ = 0;
  int itemWidth_ = 0;
  TWindowSubclass formSubclass_; // FormWndInstance and PrevFormWndProc
  TColor hiliteBar_;
  TFont hiliteFont_;
  TFont fontAtDpi_; // lent out by FontAtDpi
  int checkCellWidth_;
  int checkCellHeight_;
  TBitmap radioMarkBitmap_;
  TBitmap checkMarkBitmap_;
  bool banner_ = false;
  std::wstring bannerText_;
  TFont bannerFont_;
  int bannerWidth_ = 20;
  TColor bannerColor_ = 0;
  TBannerJustification bannerJustification_ = bjCenter;
  int bannerImage_ = 0;
  std::vector<TMenuItem*> windowItemCopies_; // owned
  bool windowListCopied_ = false;
  TMenus97Look menus97Look_ = mlOffice97Look;
  RECT bannerRect_{};
  bool bannerPending_ = false;
  UINT dpi_ = kDesignDpi;
  UINT fixedDpi_ = 0;
  TColorMode colorMode_ = cmAppMode;
  TPalette palette_;
  // The background given to the menus, and the ones it replaced within the
  // menu loop, which the loop's open menus may still paint with.
  UniqueHBrush menuBackground_;
  std::vector<UniqueHBrush> replacedBackgrounds_;

  // Kept so that measuring a menu of n items takes time linear in n, and the
  // banner is drawn once per menu window and size.
  std::optional<SiblingWidths> siblingWidths_;
  unsigned fontRevision_ = 0;
  std::optional<std::pair<unsigned, int>> ampersandWidth_; // font revision, width
  struct CommandIndex {
    const TMenuItem* Root = nullptr;
    unsigned Revision = 0;
    std::unordered_map<WORD, TMenuItem*> Items;
  } commandIndex_;
  BannerPicture bannerPicture_;
  // Where the items of each open menu window start, found at its first drawing.
  std::vector<std::pair<HMENU, POINT>> itemAreaOrigins_;
};

} // namespace trelvix
