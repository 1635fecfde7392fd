#pragma once
#include "ui/core/Component.h"
#include "ui/core/Events.h"
#include "ui/menus/ShortCut.h"

#include <string>
#include <vector>

namespace trelvix {

class TMenu;

enum TMenuBreak { mbNone, mbBreak, mbBarBreak };

// One menu entry; its sub-items form a sub-menu. Every item gets a 16-bit
// command identifier, unique in the process, when it is created.
class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  std::wstring_view ClassName() const override { return L"TMenuItem"; }

  const std::wstring& Caption() const { return caption_; }
  void SetCaption(const std::wstring& caption);
  const std::wstring& Hint() const { return hint_; }
  void SetHint(const std::wstring& hint) { hint_ = hint; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  TMenuBreak Break() const { return break_; }
  void SetBreak(TMenuBreak value);
  bool Checked() const { return checked_; }
  void SetChecked(bool value);
  bool RadioItem() const { return radioItem_; }
  void SetRadioItem(bool value);
  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut value);
  int HelpContext() const { return helpContext_; }
  void SetHelpContext(int value) { helpContext_ = value; }

  WORD Command() const { return command_; }
  // The platform menu of the sub-items (made on first request).
  HMENU Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }

  TMenuItem* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(index); }
  int MenuIndex() const;
  // The menu this item belongs to, through its parents.
  TMenu* GetParentMenu() const;

  void Add(TMenuItem* item);
  void Insert(int index, TMenuItem* item);
  // Takes item out of the sub-items without freeing it.
  void Remove(TMenuItem* item);
  // Frees every sub-item.
  void Clear();

  // Many changes in a row (to the sub-items of this item, at any depth): the
  // platform menus already handed out are rebuilt once, at EndUpdate, instead
  // of at each change.
  void BeginUpdate();
  void EndUpdate();

  // Counts the changes of the sub-items at any depth (added, removed, a
  // caption or another property the platform menu shows): what was worked out
  // from them is current while the count stays the same.
  unsigned Revision() const { return revision_; }

  TMenuItem* FindByCommand(WORD command);
  TMenuItem* FindByHandle(HMENU menu);

  TNotifyEvent OnClick;
  virtual void Click();

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

private:
  friend class TMenu;
  // The sub-items changed: rebuild the platform menu and tell the menu.
  // ownEntryChanged: this item's own entry in its parent's menu changed too.
  void Changed(bool ownEntryChanged);
  // Rebuilds the handed-out platform menus that changes left stale, at any depth.
  void RebuildStale();
  void RebuildHandleIfHandedOut();
  // This item's look changed: its parent's platform menu is rebuilt.
  void ItemChanged();
  void RebuildHandle();
  bool Updating() const;

  std::wstring caption_;
  std::wstring hint_;
  int tag_ = 0;
  TMenuBreak break_ = mbNone;
  bool checked_ = false;
  bool radioItem_ = false;
  bool default_ = false;
  bool enabled_ = true;
  TShortCut shortCut_ = 0;
  int helpContext_ = 0;
  WORD command_ = 0;
  HMENU handle_ = nullptr; // owned; DestroyMenu takes the sub-menus along
  bool stale_ = false;     // sub-items changed since the platform menu was built
  int updateCount_ = 0;    // BeginUpdate calls not yet ended
  unsigned revision_ = 0;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr; // set on the root item of a menu
  std::vector<TMenuItem*> items_;
};

// BeginUpdate for the life of the scope, EndUpdate also when an error ends it.
class TMenuItemUpdate {
public:
  explicit TMenuItemUpdate(TMenuItem& items) : items_(items) { items_.BeginUpdate(); }
  ~TMenuItemUpdate() { items_.EndUpdate(); }
  TMenuItemUpdate(const TMenuItemUpdate&) = delete;
  TMenuItemUpdate& operator=(const TMenuItemUpdate&) = delete;

private:
  TMenuItem& items_;
};

} // namespace trelvix
