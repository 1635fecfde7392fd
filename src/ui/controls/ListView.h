#pragma once
#include "ui/controls/WinControl.h"

#include <functional>
#include <string>
#include <vector>

namespace trelvix {

class TImageList;

// A list of rows in columns with a small image before each row's first text
// (the common controls' list view in report mode). One row at a time is
// selected; the arrow keys move the selection. Every column but the last is
// ColumnWidth wide; the last takes what is left. The rows are kept by the
// control, so a window made later shows them too.
class TListView : public TWinControl {
public:
  struct Item {
    std::wstring Caption;               // the first column
    std::vector<std::wstring> SubItems; // the columns after it
    int ImageIndex = -1;                // in SmallImages; -1 for none
  };

  explicit TListView(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TListView"; }

  // The columns' headings, in order.
  void SetColumns(const std::vector<std::wstring>& headings);
  int ColumnWidth() const { return columnWidth_; }
  void SetColumnWidth(int width);
  // The images of the rows; borrowed, it must outlive the control.
  void SetSmallImages(TImageList* images);

  int Count() const { return static_cast<int>(items_.size()); }
  const Item& Items(int index) const { return items_.at(index); }
  // The rows, in place of the ones before; none is selected.
  void SetItems(std::vector<Item> items);
  // The selected row, -1 for none.
  int ItemIndex() const;
  // Selects the row (and shows it), or none for -1.
  void SetItemIndex(int index);

  // The selection changed, by the user or by the program.
  TNotifyEvent OnChange;
  // A key was pressed while the list has the focus (the virtual key).
  std::function<void(TObject* sender, WORD key)> OnKeyDown;

  void ChangeScale(UINT toDpi, UINT fromDpi) override;

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }
  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void CNNotify(TMessage& message);
  void WMSize(TMessage& message);
  void WMDestroy(TMessage& message);

private:
  void FillColumns();
  void FillItems();
  void SizeColumns();
  void Change();

  std::vector<std::wstring> headings_;
  int columnWidth_ = 100;
  TImageList* smallImages_ = nullptr;
  std::vector<Item> items_;
  int itemIndex_ = -1; // kept for a window made later
  bool filling_ = false;
};

} // namespace trelvix
